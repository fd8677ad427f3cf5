#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

struct RunReport;

// What the reports read of a run's context (cli/context.h makes it), whether the run was just
// made or saved long ago.

// One line of it for the reports for people.
QString contextLine(const QJsonObject &context);

// Where every widget of the run drew, for people: "xcb sur Xvfb :3 (lancé par lenteur-bench)",
// "xcb sur :0" or "offscreen"; null when the context does not say, as in a run saved before it
// did.
QString displayText(const QJsonObject &context);

// The platform each widget drew on, "Plateformes : QTextEdit xcb ; GtkTextView (GTK 4) x11", for
// the reports for people; empty when no widget says.
QString widgetPlatformsLine(const std::vector<RunReport> &widgets);

// The versions the run's widgets drew with, for people: "Versions : FreeType 2.12.1, ..., Mesa
// 22.3.6-1 (paquet) ; Debian GNU/Linux 12 (bookworm), noyau 6.1.0-18-amd64 ; serveur X The X.Org
// Foundation 1.21.1.7 ; police Liberation Sans : /usr/.../LiberationSans-Regular.ttf
// (fonts-liberation)", a version its package gave marked so; empty where the context does not
// record them, as in a run saved before it did.
QString versionsLine(const QJsonObject &context);

// The libraries each widget drew with, widgets of one list together: "Bibliothèques : QTextEdit,
// QPlainTextEdit : Qt 6, HarfBuzz, fontconfig, FreeType ; ..."; empty where the context does not
// say.
QString widgetLibrariesLine(const QJsonObject &context);

// Those two lines that the context records, for the reports for people to write under its line.
QStringList versionLines(const QJsonObject &context);

// What of the versions two contexts record differs, "label old → new" each, a library's with the
// widgets of the new run that draw with it: a library's, the distribution's, the kernel's, the X
// server's, the font file's. A library's package versions compare where both runs give one, for
// one run may have asked the library and the other only its package. What one context does not
// record is not compared.
QStringList versionDifferences(const QJsonObject &before, const QJsonObject &after);

// One thing of a context that changes the figures themselves, not only where they were taken: a
// view drawn on another platform, at another scale or in another font paints other pixels.
struct ContextAspect
{
    QString label; // for people, in French
    QString value; // as people read it; null when the context does not say
};

// The Qt platform, the screen's scale and the views' font of a context, always in that order.
std::vector<ContextAspect> comparableAspects(const QJsonObject &context);
