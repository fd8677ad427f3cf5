#include "contextline.h"

#include "benchmark.h"
#include "controlcatalogue.h"

#include <QJsonObject>
#include <QStringList>

namespace {

QString numberText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble()) : QStringLiteral("inconnu");
}

QString scaleText(const QJsonObject &context)
{
    const QJsonValue value = context.value(QStringLiteral("screen"));
    if (!value.isObject())
        return QString();
    const QJsonObject screen = value.toObject();
    QString text = QStringLiteral("×%1 à %2 ppp")
                           .arg(numberText(screen.value(QStringLiteral("device_pixel_ratio"))),
                                numberText(screen.value(QStringLiteral("logical_dpi"))));
    QStringList variables;
    for (const char *name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
        const QJsonValue variable = screen.value(QString::fromLatin1(name).toLower());
        if (variable.isString())
            variables.append(QStringLiteral("%1=%2").arg(QLatin1String(name), variable.toString()));
    }
    if (!variables.isEmpty())
        text += QStringLiteral(" (%1)").arg(variables.join(QStringLiteral(", ")));
    return text;
}

// The point size follows from the pixel size and the screen's scale, said apart.
QString fontText(const QJsonObject &context)
{
    const QJsonValue value = context.value(QStringLiteral("font"));
    if (!value.isObject())
        return QString();
    const QJsonObject font = value.toObject();
    return QStringLiteral("%1 %2 px")
            .arg(font.value(QStringLiteral("family")).toString(),
                 numberText(font.value(QStringLiteral("pixel_size"))));
}

// The CPUs the run could use, and the machine's where it was held to fewer; a run saved before
// the context told them apart gives one count.
QString coresText(const QJsonObject &cpu)
{
    const int cores = cpu.value(QStringLiteral("cores")).toInt();
    const int online = cpu.value(QStringLiteral("online")).toInt();
    return online > cores ? QStringLiteral("%1 cœurs sur %2").arg(cores).arg(online)
                          : QStringLiteral("%1 cœurs").arg(cores);
}

QString platformText(const QJsonObject &context)
{
    const QJsonValue platform
            = context.value(QStringLiteral("qt")).toObject().value(QStringLiteral("platform"));
    return platform.isString() ? platform.toString() : QString();
}

} // namespace

QString displayText(const QJsonObject &context)
{
    const QJsonValue value = context.value(QStringLiteral("display"));
    if (!value.isObject())
        return QString();
    const QJsonObject display = value.toObject();
    const QString platform = display.value(QStringLiteral("platform")).toString();
    const QString server = display.value(QStringLiteral("server")).toString();
    if (server.isEmpty())
        return platform;
    return display.value(QStringLiteral("own_server")).toBool()
            ? QStringLiteral("%1 sur Xvfb %2 (lancé par lenteur-bench)").arg(platform, server)
            : QStringLiteral("%1 sur %2").arg(platform, server);
}

QString widgetPlatformsLine(const std::vector<RunReport> &widgets)
{
    QStringList platforms;
    for (const RunReport &run : widgets)
        if (!run.platform.isEmpty())
            platforms.append(QStringLiteral("%1 %2").arg(controlName(run.widget), run.platform));
    return platforms.isEmpty() ? QString()
                               : QStringLiteral("Plateformes : %1")
                                         .arg(platforms.join(QStringLiteral(" ; ")));
}

QString contextLine(const QJsonObject &context)
{
    const QJsonObject cpu = context.value(QStringLiteral("cpu")).toObject();
    const QJsonObject qt = context.value(QStringLiteral("qt")).toObject();
    const QJsonObject build = context.value(QStringLiteral("build")).toObject();
    const QJsonObject project = context.value(QStringLiteral("project")).toObject();
    const QString display = displayText(context);
    return QStringLiteral("%1, %2 (%3, %4), %5, Qt %6 (%7)%8, écran %9, police %10, "
                          "construction %11, %12, Lenteur %13 (%14)")
            .arg(context.value(QStringLiteral("date")).toString(),
                 context.value(QStringLiteral("host")).toString(),
                 cpu.value(QStringLiteral("model")).toString(),
                 coresText(cpu),
                 context.value(QStringLiteral("os")).toString(),
                 qt.value(QStringLiteral("runtime")).toString(),
                 qt.value(QStringLiteral("platform")).toString(),
                 display.isEmpty() ? QString() : QStringLiteral(", affichage ") + display,
                 scaleText(context))
            .arg(fontText(context))
            .arg(build.value(QStringLiteral("type")).toString(),
                 build.value(QStringLiteral("compiler")).toString(),
                 project.value(QStringLiteral("version")).toString(),
                 project.value(QStringLiteral("revision")).toString());
}

std::vector<ContextAspect> comparableAspects(const QJsonObject &context)
{
    return {{QStringLiteral("plateforme Qt"), platformText(context)},
            {QStringLiteral("échelle de l'écran"), scaleText(context)},
            {QStringLiteral("police des vues"), fontText(context)}};
}
