#include "rundisplay.h"

#include "controlcatalogue.h"
#include "ownxserver.h"
#include "probetable.h"

#include <QGuiApplication>
#include <QJsonValue>

namespace {

// The widgets whose declarations say display=yes, as CMake read them.
QStringList displayBackends()
{
    return QStringLiteral(LENTEUR_DISPLAY_BACKENDS).split(u',', Qt::SkipEmptyParts);
}

QJsonObject offscreenDisplay()
{
    return {{QStringLiteral("platform"), QStringLiteral("offscreen")},
            {QStringLiteral("server"), QJsonValue()},
            {QStringLiteral("own_server"), false}};
}

QJsonObject &chosenDisplay()
{
    static QJsonObject display = offscreenDisplay();
    return display;
}

bool probeDraws(const ProbeInfo &probe, const BenchOptions &options)
{
    return !options.scenarioGiven && (!options.allWidgets || probe.notInAll.isEmpty());
}

// Offscreen, with no display for a widget of another toolkit to find either: one that needs one
// is then left out of "all" with its reason, rather than drawn on another path than the others.
void drawOffscreen()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    chosenDisplay() = offscreenDisplay();
}

} // namespace

bool probeNeedsDisplay(const ProbeInfo &probe)
{
    return probe.toolkit != QLatin1String("Qt 5");
}

bool runNeedsDisplay(const BenchOptions &options)
{
    // A person types and watches the screen through the X server's own extensions.
    if (options.personScenario)
        return true;
    const QStringList displayWidgets = displayBackends();
    for (const QString &key : options.widgets) {
        if (const ProbeInfo *probe = findProbe(key)) {
            if (probeDraws(*probe, options) && probeNeedsDisplay(*probe))
                return true;
        } else if (displayWidgets.contains(key)) {
            return true;
        }
    }
    return false;
}

bool prepareRunDisplay(const BenchOptions &options, OwnXServer *server, QString *error,
                       QString *note)
{
    if (!options.display && !runNeedsDisplay(options)) {
        // As every run drew before: the user's DISPLAY is left for nothing of this run to use.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        chosenDisplay() = offscreenDisplay();
        return true;
    }
    if (!options.display) {
        QString problem;
        if (!server->start(&problem)) {
            if (options.allWidgets) {
                // "all" measures what this process can: the others are left out, as without it.
                drawOffscreen();
                *note = QStringLiteral("--widgets all : %1 ; les widgets qui demandent un écran X "
                                       "sont laissés de côté")
                                .arg(problem);
                return true;
            }
            *error = QStringLiteral("ces widgets demandent un écran X, et %1 ; --display dessine "
                                    "sur le vôtre")
                             .arg(problem);
            return false;
        }
        qputenv("DISPLAY", server->display().toLocal8Bit());
        // On Xvfb, GTK 4.18 (Debian 13's) fails to make its GL context current, then crashes: it
        // draws with cairo there. GTK 3, and GTK 4 before 4.16, ignore the variable. The report
        // names the renderer each GTK view drew with.
        if (qEnvironmentVariableIsEmpty("GDK_DISABLE"))
            qputenv("GDK_DISABLE", "gl");
    }
    // Qt and GTK on the same X server, even in a Wayland session; the probes inherit both. On
    // the user's display, a platform the user chose is theirs to keep.
    if (!options.display || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("GDK_BACKEND", "x11");
    }
    chosenDisplay() = {{QStringLiteral("platform"), QStringLiteral("xcb")},
                       {QStringLiteral("server"), qEnvironmentVariable("DISPLAY")},
                       {QStringLiteral("own_server"), !options.display}};
    return true;
}

QJsonObject runDisplayObject()
{
    // The platform Qt started, which the user may have chosen with --display.
    QJsonObject display = chosenDisplay();
    if (const QString platform = QGuiApplication::platformName(); !platform.isEmpty())
        display.insert(QStringLiteral("platform"), platform);
    return display;
}

QString widgetPlatform(const QString &key)
{
    if (const ProbeInfo *probe = findProbe(key)) {
        if (!probeNeedsDisplay(*probe))
            return QGuiApplication::platformName();
        return probe->toolkit.startsWith(QLatin1String("Qt")) ? QStringLiteral("xcb")
                                                              : QStringLiteral("x11");
    }
    return displayBackends().contains(key) ? QStringLiteral("x11")
                                           : QGuiApplication::platformName();
}
