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

// One thing of a context that changes the figures themselves, not only where they were taken: a
// view drawn on another platform, at another scale or in another font paints other pixels.
struct ContextAspect
{
    QString label; // for people, in French
    QString value; // as people read it; null when the context does not say
};

// The Qt platform, the screen's scale and the views' font of a context, always in that order.
std::vector<ContextAspect> comparableAspects(const QJsonObject &context);
