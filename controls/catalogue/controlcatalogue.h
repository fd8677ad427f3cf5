#pragma once

#include <QString>

#include <memory>
#include <vector>

class RichEditControl;
class QWidget;

// A text widget that the build holds a backend for.
struct ControlBackend
{
    QString key; // for command lines and saved runs
    QString name; // the widget, as a developer knows it
    QString toolkit; // and its major version: "Qt 6", "GTK 4"
    std::unique_ptr<RichEditControl> (*create)(QWidget *parent);
    // Why the widget cannot be made in this process, in French; null, or empty, when it can.
    QString (*unavailable)() = nullptr;

    QString unavailableReason() const { return unavailable ? unavailable() : QString(); }
};

// Every backend this build has, in the order controls/CMakeLists.txt adds their folders, the
// window's QTextEdit first. A backend whose library was not found when the build was configured
// is not among them.
const std::vector<ControlBackend> &controlBackends();
// The backends this process can make now, in the same order.
std::vector<ControlBackend> availableControlBackends();
// The backend with a key; null when the build has none.
const ControlBackend *findControlBackend(const QString &key);
// The name of the widget with a key, for people; the key itself when the build has none.
QString controlName(const QString &key);
// Names a widget measured out of this process (by a probe), for controlName() and
// widgetToolkit().
void addWidgetName(const QString &key, const QString &name, const QString &toolkit);
// The toolkit of the widget with a key, as its declaration gives it; empty when the build has
// none.
QString widgetToolkit(const QString &key);
// The window's own, the first added: QTextEdit. The same backend as the first of
// controlBackends(), though not the same object: compare keys.
const ControlBackend &windowControlBackend();
