#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

// The versions of the libraries a widget draws with, and of the system under them, as a run
// records them: two runs whose figures differ may differ in one of them. Each version says where
// it came from: the library itself, asked in this process ("runtime"), Debian's package database
// ("package"), or the X server ("display").

// How a library tells its version in this process, where it is loaded.
enum class RuntimeQuery {
    None, // not loaded here, or says nothing: its package says
    Qt, // qVersion()
    Gtk, // gtk_get_{major,minor,micro}_version()
    GtkSourceView, // gtk_source_get_{major,minor,micro}_version()
    Vte, // vte_get_{major,minor,micro}_version()
    Pango, // pango_version_string()
    HarfBuzz, // hb_version_string()
    Cairo, // cairo_version_string()
    Fontconfig, // FcGetVersion()
    FreeType, // FT_Library_Version() of a library of its own
};

// A library as a run names it, and where its version is read.
struct LibrarySource
{
    QString name; // "GTK 4", "Pango"
    RuntimeQuery runtime = RuntimeQuery::None;
    // Its Debian runtime packages, the first installed of which gives its version: the name it has
    // before and after Debian 13's 64-bit time rename ("libgtk-3-0 libgtk-3-0t64").
    QStringList packages;
};

// The version the library loaded in this process gives; empty where it is not loaded. Asked by
// symbol, so that the caller links none of them: a build without GTK asks GTK nothing.
QString runtimeVersion(RuntimeQuery query);

// The fields of an os-release file (KEY=value, values quoted or not, "#" comments), unquoted.
QHash<QString, QString> parseOsRelease(const QByteArray &text);
// The distribution of /etc/os-release (or /usr/lib/os-release): id, version_id,
// version_codename and pretty_name, null where the file does not say.
QJsonObject distributionObject();

// The installed version of each package of dpkg-query -W -f '${db:Status-Abbrev}\t${Package}\t
// ${Version}\n': a package listed but not installed (status other than "ii") has none.
QHash<QString, QString> parseDpkgVersions(const QByteArray &output);
// The installed version of each of packages, in one call of dpkg-query; those not installed, or
// all of them on a system without dpkg, are absent.
QHash<QString, QString> installedPackageVersions(const QStringList &packages);
// The package owning each file of dpkg-query -S's output ("pkg[:arch][, pkg2]: /path" lines).
QHash<QString, QString> parseDpkgSearch(const QByteArray &output);
// The package owning each of files, in one call of dpkg-query; a file no package owns is absent.
QHash<QString, QString> owningPackages(const QStringList &files);

// The versions of libraries, each {version, source, package, package_version}: the library's own
// where it answers in this process, else its package's, which is given beside the library's own
// too; a library neither knows has version null. Keyed by name, one dpkg-query call for all.
QJsonObject libraryVersionsObject(const std::vector<LibrarySource> &libraries);

// X.Org's release number as people write it: 12101007 is "1.21.1.7".
QString xorgReleaseText(quint32 release);
// The X server at display (":3"): its vendor and release, as its setup gives them; null where
// display is empty or no server answers there.
QJsonValue xServerObject(const QString &display);

// The font file fontconfig matches for family, as every widget drawing through fontconfig gets
// it, with the package owning it: {family, file, package}, package null where none owns it.
QJsonObject matchedFontObject(const QString &family);
