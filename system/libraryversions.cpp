/*
 * Gathers version facts as text and JSON from the running process, dpkg-query, the os-release
 * files, fontconfig and an X server. Parsing is kept apart from reading: parseOsRelease,
 * parseDpkgVersions and parseDpkgSearch work on bytes alone, and their callers run the process or
 * open the file. libraryVersionsObject joins what the process says with what the package database
 * says, while matchedFontObject goes from a family to a file and then to its package. A failed
 * lookup travels as an empty string or an absent key, which nullable turns into JSON null.
 */
#include "libraryversions.h"

#include <QFile>
#include <QProcess>

#include <fontconfig/fontconfig.h>
#include <xcb/xcb.h>

#include <dlfcn.h>

namespace {

// Function must be the exact pointer type of the C function, since the cast checks nothing. The
// result is null when no library in the global scope exports the name, so callers test it before
// calling.
template<class Function> Function symbol(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// GTK, GtkSourceView and VTE each give three numbers through three functions of one prefix.
QString tripleVersion(const char *major, const char *minor, const char *micro)
{
    using Part = unsigned int (*)();
    // All three are looked up before one is called, so a library that lacks one of them gives an
    // empty version rather than a partial one.
    const Part parts[] = {symbol<Part>(major), symbol<Part>(minor), symbol<Part>(micro)};
    for (Part part : parts)
        if (!part)
            return QString();
    return QStringLiteral("%1.%2.%3").arg(parts[0]()).arg(parts[1]()).arg(parts[2]());
}

QString stringVersion(const char *name)
{
    using Text = const char *(*)();
    const Text text = symbol<Text>(name);
    return text ? QString::fromLatin1(text()) : QString();
}

// FreeType tells its version only through a library handle: one of its own, at once released,
// so that no widget's handle is touched.
QString freeTypeVersion()
{
    using Init = int (*)(void **);
    using Version = void (*)(void *, int *, int *, int *);
    using Done = int (*)(void *);
    const auto init = symbol<Init>("FT_Init_FreeType");
    const auto version = symbol<Version>("FT_Library_Version");
    const auto done = symbol<Done>("FT_Done_FreeType");
    void *library = nullptr;
    // The tests run left to right: init is called only once done is known to exist, so a library
    // handle that was opened can be released.
    if (!init || !version || !done || init(&library) != 0)
        return QString();
    int major = 0;
    int minor = 0;
    int patch = 0;
    version(library, &major, &minor, &patch);
    done(library);
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

QString fontconfigVersion()
{
    const int version = FcGetVersion(); // 21400 for 2.14.0
    // 21400 splits into 21400 / 10000 = 2, 214 % 100 = 14 and 21400 % 100 = 0.
    return QStringLiteral("%1.%2.%3").arg(version / 10000).arg(version / 100 % 100).arg(version % 100);
}

// Strips one pair of matching quotes and undoes the escapes inside it; a value without such a pair
// comes back unchanged, backslashes included.
QString unquoted(QString value)
{
    // The size test keeps a lone quote character from serving as both the opening and the closing
    // one.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    }
    return value;
}

// The output of dpkg-query with those arguments; empty where it cannot run. A package or a file
// dpkg does not know makes it fail with the others still written, so its status is not read.
QByteArray dpkgQuery(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("dpkg-query"), arguments);
    // Blocks the caller for up to 30 seconds once the process has started. On a timeout the
    // partial output is dropped, and the process is killed and waited for before its object goes
    // away.
    if (!process.waitForStarted() || !process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

QJsonValue nullable(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

} // namespace

QString runtimeVersion(RuntimeQuery query)
{
    // There is no default, so a compiler can warn when an enumerator is added without a case here.
    switch (query) {
    case RuntimeQuery::None:
        return QString();
    case RuntimeQuery::Qt:
        return QString::fromLatin1(qVersion());
    case RuntimeQuery::Gtk:
        return tripleVersion("gtk_get_major_version", "gtk_get_minor_version",
                             "gtk_get_micro_version");
    case RuntimeQuery::GtkSourceView:
        return tripleVersion("gtk_source_get_major_version", "gtk_source_get_minor_version",
                             "gtk_source_get_micro_version");
    case RuntimeQuery::Vte:
        return tripleVersion("vte_get_major_version", "vte_get_minor_version",
                             "vte_get_micro_version");
    case RuntimeQuery::Pango:
        return stringVersion("pango_version_string");
    case RuntimeQuery::HarfBuzz:
        return stringVersion("hb_version_string");
    case RuntimeQuery::Cairo:
        return stringVersion("cairo_version_string");
    case RuntimeQuery::Fontconfig:
        // Called directly, unlike the symbol lookups around it: this file links fontconfig anyway,
        // for matchedFontObject.
        return fontconfigVersion();
    case RuntimeQuery::FreeType:
        return freeTypeVersion();
    }
    return QString();
}

QHash<QString, QString> parseOsRelease(const QByteArray &text)
{
    QHash<QString, QString> fields;
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // An index of -1 is a line without "=", and 0 a line with an empty key; both are skipped.
        if (line.isEmpty() || line.startsWith(u'#') || equals <= 0)
            continue;
        // The split is at the first "=", so a value may hold others. VERSION_ID="13" is stored as
        // 13, and a key met twice keeps its last value.
        fields.insert(line.left(equals).trimmed(), unquoted(line.mid(equals + 1).trimmed()));
    }
    return fields;
}

QJsonObject distributionObject()
{
    QByteArray text;
    // The first file that opens is the only one read; the two are not merged. When neither opens,
    // text stays empty and the four fields come out null.
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
            break;
        }
    }
    const QHash<QString, QString> fields = parseOsRelease(text);
    QJsonObject distribution;
    for (const char *key : {"ID", "VERSION_ID", "VERSION_CODENAME", "PRETTY_NAME"})
        distribution.insert(QString::fromLatin1(key).toLower(),
                            nullable(fields.value(QString::fromLatin1(key))));
    return distribution;
}

QHash<QString, QString> parseDpkgVersions(const QByteArray &output)
{
    QHash<QString, QString> versions;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        // The status field is padded after its letters, hence startsWith rather than equality. The
        // empty piece after the last newline has a single field and is dropped here as well.
        if (fields.size() != 3 || !fields[0].startsWith("ii") || fields[2].isEmpty())
            continue;
        // A package of two architectures is one version of the library: the first one stays.
        const QString package = QString::fromUtf8(fields[1]);
        if (!versions.contains(package))
            versions.insert(package, QString::fromUtf8(fields[2]));
    }
    return versions;
}

QHash<QString, QString> installedPackageVersions(const QStringList &packages)
{
    // Without this return, dpkg-query -W with no name would list the whole package database.
    if (packages.isEmpty())
        return {};
    return parseDpkgVersions(
            dpkgQuery(QStringList{QStringLiteral("-W"),
                                  QStringLiteral("-f=${db:Status-Abbrev}\t${Package}\t${Version}\n")}
                      + packages));
}

QHash<QString, QString> parseDpkgSearch(const QByteArray &output)
{
    QHash<QString, QString> owners;
    for (const QByteArray &raw : output.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // "diversion by" lines hold ": " too, but name no file a package holds.
        const qsizetype separator = line.indexOf(QStringLiteral(": /"));
        // The colon before an architecture is followed by a letter, so it does not match ": /". In
        // "libc6:amd64: /usr/lib/x" the separator found is the second colon.
        if (separator <= 0 || line.startsWith(QStringLiteral("diversion ")))
            continue;
        // The first owner stands for all of them: "libc6:amd64, libc6:i386" is cut at the comma to
        // "libc6:amd64", then at the colon to "libc6".
        const QString package = line.left(separator).section(u',', 0, 0).section(u':', 0, 0);
        // Skipping two characters, the colon and the space, leaves the path starting at its slash,
        // which is the key owningPackages' callers look up.
        owners.insert(line.mid(separator + 2), package.trimmed());
    }
    return owners;
}

QHash<QString, QString> owningPackages(const QStringList &files)
{
    if (files.isEmpty())
        return {};
    return parseDpkgSearch(dpkgQuery(QStringList{QStringLiteral("-S")} + files));
}

// Works in two passes, so that dpkg-query starts once: the first collects the candidate packages
// of all libraries, the second picks one for each and builds its entry.
QJsonObject libraryVersionsObject(const std::vector<LibrarySource> &libraries)
{
    QStringList packages;
    for (const LibrarySource &library : libraries)
        packages += library.packages;
    packages.removeDuplicates();
    const QHash<QString, QString> installed = installedPackageVersions(packages);
    QJsonObject object;
    for (const LibrarySource &library : libraries) {
        QString package;
        // The order of the list decides: when several candidates are installed, the earliest gives
        // the package and its version.
        for (const QString &candidate : library.packages) {
            if (installed.contains(candidate)) {
                package = candidate;
                break;
            }
        }
        const QString own = runtimeVersion(library.runtime);
        const QString packaged = installed.value(package);
        // With own "1.56.3" and packaged "1.56.3-1", version is "1.56.3", source is "runtime" and
        // package_version is still "1.56.3-1". With own empty, version is "1.56.3-1" and source is
        // "package"; with both empty, both are null.
        object.insert(library.name,
                      QJsonObject{{QStringLiteral("version"), nullable(own.isEmpty() ? packaged : own)},
                                  {QStringLiteral("source"),
                                   !own.isEmpty()          ? QJsonValue(QStringLiteral("runtime"))
                                           : !packaged.isEmpty() ? QJsonValue(QStringLiteral("package"))
                                                                 : QJsonValue()},
                                  {QStringLiteral("package"), nullable(package)},
                                  {QStringLiteral("package_version"), nullable(packaged)}});
    }
    return object;
}

QString xorgReleaseText(quint32 release)
{
    // For 12101007 the parts are 1, then 121 % 100 = 21, then 12101 % 100 = 1, then 7.
    return QStringLiteral("%1.%2.%3.%4")
            .arg(release / 10000000)
            .arg(release / 100000 % 100)
            .arg(release / 1000 % 100)
            .arg(release % 1000);
}

QJsonValue xServerObject(const QString &display)
{
    if (display.isEmpty())
        return QJsonValue();
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    // xcb_connect gives a connection object even when it fails, so the error has to be asked for,
    // and the object still has to be released with xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return QJsonValue();
    }
    // The setup belongs to the connection: vendor and release are copied out before the
    // disconnect, after which setup must not be used. The vendor text has no terminating NUL, so
    // its length is passed along.
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const QString vendor = QString::fromLatin1(xcb_setup_vendor(setup),
                                               xcb_setup_vendor_length(setup));
    const quint32 release = setup->release_number;
    xcb_disconnect(connection);
    // Xvfb and Xorg number their releases in X.Org's scheme; another server's number is its own.
    return QJsonObject{{QStringLiteral("vendor"), vendor},
                       {QStringLiteral("release"), qint64(release)},
                       {QStringLiteral("version"),
                        vendor.contains(QLatin1String("X.Org")) ? QJsonValue(xorgReleaseText(release))
                                                                : QJsonValue()}};
}

QJsonObject matchedFontObject(const QString &family)
{
    QString file;
    // The family as a family: parsed as a font name, a family with a dash or a colon would not be.
    FcPattern *pattern = FcPatternCreate();
    if (pattern
        && FcPatternAddString(pattern, FC_FAMILY,
                              reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()))) {
        // FcFontMatch expects both substitutions to have been made: the first applies the
        // configuration's rules and aliases, the second fills in defaults for what the pattern
        // leaves open.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // This is the closest font, not necessarily one of that family, so the file may belong to
        // another one, while the object's family stays the name asked for.
        FcPattern *match = FcFontMatch(nullptr, pattern, &result);
        FcChar8 *path = nullptr;
        // The path points into match, so it is copied into file before match is destroyed.
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = QString::fromUtf8(reinterpret_cast<const char *>(path));
        if (match)
            FcPatternDestroy(match);
    }
    if (pattern)
        FcPatternDestroy(pattern);
    // With no file the list is empty, so no process is started and the package comes out null.
    const QString package = owningPackages(file.isEmpty() ? QStringList() : QStringList{file})
                                    .value(file);
    return {{QStringLiteral("family"), family},
            {QStringLiteral("file"), nullable(file)},
            {QStringLiteral("package"), nullable(package)}};
}
