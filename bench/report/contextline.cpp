/*
 * Turns the JSON context saved with a run into French text for people, and finds what differs
 * between the versions two contexts record. Small helpers each read one part of the context and
 * give an empty or fallback text where it is absent, so a run that recorded less can still be
 * reported. The display functions share these helpers with comparableAspects and
 * versionDifferences, so the wording of a scale, a font or an X server is also the string whose
 * equality is tested. No state is kept between calls.
 */
#include "contextline.h"

#include "benchmark.h"
#include "controlcatalogue.h"
#include "readback.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

QString numberText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble()) : QStringLiteral("inconnu");
}

// With a ratio of 2, 96 dpi and a recorded qt_scale_factor of "2", the text is "×2 à 96 ppp
// (QT_SCALE_FACTOR=2)". As comparableAspects uses the whole text, two runs of equal ratio and
// density still differ when one had the variable set and the other did not.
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
        // The context holds each variable under its name in lower case, while the text shows the
        // real name. One that is absent or not a string is left out, but one recorded as an empty
        // string is shown, as "QT_SCALE_FACTOR=".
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
    // A context without "online" reads as 0, which is not above cores, and so falls into the
    // single count. With 4 cores of 16 online the text is "4 cœurs sur 16"; with 16 of 16 it is
    // "16 cœurs".
    return online > cores ? QStringLiteral("%1 cœurs sur %2").arg(cores).arg(online)
                          : QStringLiteral("%1 cœurs").arg(cores);
}

// A context without a "qt" object gives an empty one here, so both gaps, no object and no platform
// in it, end in the same null string.
QString platformText(const QJsonObject &context)
{
    const QJsonValue platform
            = context.value(QStringLiteral("qt")).toObject().value(QStringLiteral("platform"));
    return platform.isString() ? platform.toString() : QString();
}

// A key that is missing or holds something other than a string gives an empty string, which the
// callers test as "not recorded".
QString stringOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// A library's version as people read it, and as two runs compare it.
QString libraryVersionText(const QJsonObject &library)
{
    const QString version = stringOf(library, "version");
    if (version.isEmpty())
        return QStringLiteral("inconnue");
    return stringOf(library, "source") == QLatin1String("package")
            ? QStringLiteral("%1 (paquet)").arg(version)
            : version;
}

// The "os" text stands in when the distribution has no pretty name, so a run that recorded one and
// a run that recorded the other are still compared with each other, as plain strings.
QString distributionText(const QJsonObject &context)
{
    const QJsonObject distribution = context.value(QStringLiteral("distribution")).toObject();
    const QString name = stringOf(distribution, "pretty_name");
    return name.isEmpty() ? stringOf(context, "os") : name;
}

// Servers that give no version string are told apart by their release number. Once the "x_server"
// object exists the result is not empty, for the format holds a space: its absence is what makes
// this text empty.
QString xServerText(const QJsonObject &context)
{
    const QJsonValue value = context.value(QStringLiteral("x_server"));
    if (!value.isObject())
        return QString();
    const QJsonObject server = value.toObject();
    const QString version = stringOf(server, "version");
    return QStringLiteral("%1 %2").arg(stringOf(server, "vendor"),
                                       version.isEmpty()
                                               ? QString::number(server.value(QStringLiteral("release"))
                                                                         .toInteger())
                                               : version);
}

// The package is part of the text, so versionDifferences reports the same file path coming from
// another package as a difference.
QString fontFileText(const QJsonObject &context)
{
    const QJsonObject font = context.value(QStringLiteral("font_file")).toObject();
    const QString file = stringOf(font, "file");
    if (file.isEmpty())
        return QString();
    const QString package = stringOf(font, "package");
    return package.isEmpty() ? file : QStringLiteral("%1 (%2)").arg(file, package);
}

// What two contexts compare of each library: the package's version where both give one.
QString comparedVersion(const QJsonObject &library, bool packages)
{
    return packages ? stringOf(library, "package_version") : stringOf(library, "version");
}

// The keys of the widgets whose libraries include library, by their names.
QStringList widgetsDrawingWith(const QJsonObject &context, const QString &library)
{
    QStringList names;
    const QJsonObject widgets = context.value(QStringLiteral("widget_libraries")).toObject();
    // The match is on the exact string, so the names listed for each widget have to be spelled as
    // the keys of "libraries" are.
    for (auto it = widgets.begin(); it != widgets.end(); ++it)
        if (it.value().toArray().contains(library))
            names.append(controlName(it.key()));
    return names;
}

} // namespace

QString versionsLine(const QJsonObject &context)
{
    const QJsonValue value = context.value(QStringLiteral("libraries"));
    if (!value.isObject())
        return QString();
    const QJsonObject libraries = value.toObject();
    QStringList versions;
    // QJsonObject iterates in the order of its keys, so the libraries come out in the same order
    // whatever order they were recorded in.
    for (auto it = libraries.begin(); it != libraries.end(); ++it)
        versions.append(QStringLiteral("%1 %2").arg(it.key(),
                                                    libraryVersionText(it.value().toObject())));
    QStringList parts{versions.join(QStringLiteral(", ")),
                      QStringLiteral("%1, noyau %2")
                              .arg(distributionText(context), stringOf(context, "kernel"))};
    if (const QString server = xServerText(context); !server.isEmpty())
        parts.append(QStringLiteral("serveur X ") + server);
    if (const QString font = fontFileText(context); !font.isEmpty())
        parts.append(QStringLiteral("police %1 : %2")
                             .arg(stringOf(context.value(QStringLiteral("font_file")).toObject(),
                                           "family"),
                                  font));
    // Everything is escaped in one go at the end, since the library names, versions and paths all
    // come from the context, which may be a file read back.
    return escapedText(QStringLiteral("Versions : ") + parts.join(QStringLiteral(" ; ")));
}

QString widgetLibrariesLine(const QJsonObject &context)
{
    const QJsonObject widgets = context.value(QStringLiteral("widget_libraries")).toObject();
    QStringList lists;
    // The hash gathers the widgets of each list but has no order of its own; lists remembers the
    // order in which each was first met, and it is what the output follows.
    QHash<QString, QStringList> names;
    for (auto it = widgets.begin(); it != widgets.end(); ++it) {
        QStringList libraries;
        for (const QJsonValue &library : it.value().toArray())
            libraries.append(library.toString());
        const QString list = libraries.join(QStringLiteral(", "));
        // This test has to come before names[list], which creates the entry: after it, no list
        // would look new and lists would stay empty. The key is the joined text, so the same
        // libraries in another order form another group.
        if (!names.contains(list))
            lists.append(list);
        names[list].append(controlName(it.key()));
    }
    QStringList groups;
    for (const QString &list : std::as_const(lists))
        groups.append(QStringLiteral("%1 : %2").arg(names.value(list).join(QStringLiteral(", ")),
                                                    list));
    return groups.isEmpty() ? QString()
                            : escapedText(QStringLiteral("Bibliothèques : ")
                                          + groups.join(QStringLiteral(" ; ")));
}

QStringList versionLines(const QJsonObject &context)
{
    QStringList lines;
    for (const QString &line : {versionsLine(context), widgetLibrariesLine(context)})
        if (!line.isEmpty())
            lines.append(line);
    return lines;
}

QStringList versionDifferences(const QJsonObject &before, const QJsonObject &after)
{
    QStringList differences;
    // An empty side means that the run did not record the value, so it is passed over instead of
    // being shown as a change from nothing. The widgets are optional, and without them the line
    // ends after the new version.
    const auto differ = [&differences](const QString &label, const QString &old,
                                       const QString &fresh, const QStringList &widgets = {}) {
        if (old.isEmpty() || fresh.isEmpty() || old == fresh)
            return;
        const QString whose = widgets.isEmpty()
                ? QString()
                : QStringLiteral(" (%1)").arg(widgets.join(QStringLiteral(", ")));
        differences.append(
                escapedText(QStringLiteral("%1 %2 → %3%4").arg(label, old, fresh, whose)));
    };
    const QJsonObject oldLibraries = before.value(QStringLiteral("libraries")).toObject();
    const QJsonObject freshLibraries = after.value(QStringLiteral("libraries")).toObject();
    // The walk follows the new run's libraries. One the old run lacks gives an empty old version,
    // which differ drops; one that the old run alone has is not visited, so neither gives a line.
    for (auto it = freshLibraries.begin(); it != freshLibraries.end(); ++it) {
        const QJsonObject fresh = it.value().toObject();
        const QJsonObject old = oldLibraries.value(it.key()).toObject();
        // The choice is made for the pair, not for each side. If the old run gives version 2.12.1
        // and package 2.12.1-5 while the new one gives just version 2.13.0, packages is false and
        // the line reads 2.12.1 → 2.13.0.
        const bool packages = !stringOf(old, "package_version").isEmpty()
                && !stringOf(fresh, "package_version").isEmpty();
        const QString oldVersion = comparedVersion(old, packages);
        const QString freshVersion = comparedVersion(fresh, packages);
        // differ would drop equal versions too, but its arguments are evaluated before the call:
        // this test saves walking all the widgets for each unchanged library.
        if (oldVersion != freshVersion)
            differ(it.key(), oldVersion, freshVersion, widgetsDrawingWith(after, it.key()));
    }
    differ(QStringLiteral("distribution"), distributionText(before), distributionText(after));
    differ(QStringLiteral("noyau"), stringOf(before, "kernel"), stringOf(after, "kernel"));
    differ(QStringLiteral("serveur X"), xServerText(before), xServerText(after));
    differ(QStringLiteral("fichier de police"), fontFileText(before), fontFileText(after));
    return differences;
}

// A platform without a server, such as offscreen, is given alone. With a server, own_server
// decides whether the text says that the bench started it; a context without that flag reads as
// false.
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
    // Widgets that do not say their platform are skipped one by one, so the line may name fewer
    // widgets than the run holds.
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
    // Each arg call fills the lowest markers still left: the first takes %1 to %9, the second %10
    // and the third %11 to %14. A field added in the middle means renumbering the markers and
    // moving arguments between the calls.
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

// The values are the rendered texts, so two runs agree on an aspect when a person would read the
// same thing: pixel sizes that differ beyond the sixth significant digit count as equal.
std::vector<ContextAspect> comparableAspects(const QJsonObject &context)
{
    return {{QStringLiteral("plateforme Qt"), platformText(context)},
            {QStringLiteral("échelle de l'écran"), scaleText(context)},
            {QStringLiteral("police des vues"), fontText(context)}};
}
