/*
 * Maps each widget key to the libraries it draws through, and builds the part of a run's context
 * that gives those libraries' versions beside the list for each widget. A widget's list joins what
 * its toolkit brings with what the widget itself adds. The context then takes the union of these
 * lists and picks the matching entries from one table of sources, which go to
 * libraryVersionsObject(). Plain library names tie the tables together, so a name must be spelled
 * the same in all of them.
 */
#include "widgetlibraries.h"

#include "controlcatalogue.h"

#include <QJsonArray>
#include <QSet>

namespace {

// Shared by the three tables and the context, so that their spellings cannot drift apart. The
// tables are built on their first call, which must come after this constant is initialized: no
// static initializer of another file may call in here.
const QString mesa = QStringLiteral("Mesa");

// Each toolkit's libraries, from the widget's API down to the glyphs' rasterizer: Debian builds Qt
// on the system's HarfBuzz, fontconfig and FreeType, GTK on Pango and cairo over them, FLTK and Tk
// on Xft, wxWidgets on GTK 3. GTK 4 and Qt WebEngine draw through GL where Mesa gives it.
QStringList toolkitLibraries(const QString &toolkit)
{
    // The keys must equal what widgetToolkit() returns, version included, while the values are
    // names from librarySources(): "FLTK 1.3" is looked up, "FLTK" is listed.
    static const QHash<QString, QStringList> table{
            {QStringLiteral("Qt 6"),
             {QStringLiteral("Qt 6"), QStringLiteral("HarfBuzz"), QStringLiteral("fontconfig"),
              QStringLiteral("FreeType")}},
            {QStringLiteral("Qt 5"),
             {QStringLiteral("Qt 5"), QStringLiteral("HarfBuzz"), QStringLiteral("fontconfig"),
              QStringLiteral("FreeType")}},
            {QStringLiteral("GTK 4"),
             {QStringLiteral("GTK 4"), QStringLiteral("Pango"), QStringLiteral("HarfBuzz"),
              QStringLiteral("fontconfig"), QStringLiteral("FreeType"), QStringLiteral("cairo"),
              mesa}},
            {QStringLiteral("GTK 3"),
             {QStringLiteral("GTK 3"), QStringLiteral("Pango"), QStringLiteral("HarfBuzz"),
              QStringLiteral("fontconfig"), QStringLiteral("FreeType"), QStringLiteral("cairo")}},
            {QStringLiteral("wxWidgets 3.2"),
             {QStringLiteral("wxWidgets"), QStringLiteral("GTK 3"), QStringLiteral("Pango"),
              QStringLiteral("HarfBuzz"), QStringLiteral("fontconfig"), QStringLiteral("FreeType"),
              QStringLiteral("cairo")}},
            {QStringLiteral("FLTK 1.3"),
             {QStringLiteral("FLTK"), QStringLiteral("Xft"), QStringLiteral("fontconfig"),
              QStringLiteral("FreeType")}},
            {QStringLiteral("Tk 8.6"),
             {QStringLiteral("Tk"), QStringLiteral("Xft"), QStringLiteral("fontconfig"),
              QStringLiteral("FreeType")}},
            {QStringLiteral("Qt WebEngine 6"),
             {QStringLiteral("Qt WebEngine"), QStringLiteral("Qt 6"), QStringLiteral("fontconfig"),
              QStringLiteral("FreeType"), mesa}},
    };
    // A toolkit with no entry gives an empty list, not an error: the widget then lists only its
    // own libraries.
    return table.value(toolkit);
}

// What a widget adds to its toolkit's, by its key.
QStringList ownLibraries(const QString &key)
{
    // Two keys may share one library, as the GtkSourceView ones do. Mesa stands here for "quick"
    // because the Qt 6 entry above does not bring it.
    static const QHash<QString, QStringList> table{
            {QStringLiteral("qscintilla"), {QStringLiteral("QScintilla (Qt 6)")}},
            {QStringLiteral("qt5qscintilla"), {QStringLiteral("QScintilla (Qt 5)")}},
            {QStringLiteral("quick"), {QStringLiteral("Qt Quick"), mesa}},
            {QStringLiteral("gtksourceview"), {QStringLiteral("GtkSourceView 5")}},
            {QStringLiteral("gtksourceviewc"), {QStringLiteral("GtkSourceView 5")}},
            {QStringLiteral("vte"), {QStringLiteral("VTE")}},
    };
    // A key with no entry adds nothing to its toolkit's libraries.
    return table.value(key);
}

// Splits on single spaces and keeps empty parts, so a doubled or trailing space in a literal would
// add an empty package name. "libgtk-3-0 libgtk-3-0t64" gives two names.
QStringList packages(const char *names)
{
    return QString::fromLatin1(names).split(u' ');
}

} // namespace

// The toolkit's libraries come first, then the widget's own. "quick" on the toolkit "Qt 6" gives
// Qt 6, HarfBuzz, fontconfig, FreeType, Qt Quick, Mesa.
QStringList widgetLibraries(const QString &key)
{
    QStringList libraries = toolkitLibraries(widgetToolkit(key)) + ownLibraries(key);
    // Keeps the first of equal names, so a library that both tables give stays at its toolkit's
    // place.
    libraries.removeDuplicates();
    return libraries;
}

// Built once and kept until the program ends, so callers may hold the reference. The order here is
// the order in which librariesContext() passes the sources on.
const std::vector<LibrarySource> &librarySources()
{
    // The runtime packages by their Debian 12 names, and the 64-bit time names Debian 13 gave
    // some of them.
    static const std::vector<LibrarySource> sources{
            {QStringLiteral("Qt 6"), RuntimeQuery::Qt, packages("libqt6core6 libqt6core6t64")},
            {QStringLiteral("Qt Quick"), RuntimeQuery::None, packages("libqt6quick6")},
            {QStringLiteral("Qt WebEngine"), RuntimeQuery::None,
             packages("libqt6webenginecore6 libqt6webenginecore6t64")},
            {QStringLiteral("Qt 5"), RuntimeQuery::None, packages("libqt5core5a libqt5core5t64")},
            {QStringLiteral("QScintilla (Qt 6)"), RuntimeQuery::None,
             packages("libqscintilla2-qt6-15 libqscintilla2-qt6-15t64")},
            {QStringLiteral("QScintilla (Qt 5)"), RuntimeQuery::None,
             packages("libqscintilla2-qt5-15 libqscintilla2-qt5-15t64")},
            {QStringLiteral("GTK 4"), RuntimeQuery::Gtk, packages("libgtk-4-1")},
            {QStringLiteral("GtkSourceView 5"), RuntimeQuery::GtkSourceView,
             packages("libgtksourceview-5-0")},
            {QStringLiteral("VTE"), RuntimeQuery::Vte, packages("libvte-2.91-gtk4-0")},
            {QStringLiteral("GTK 3"), RuntimeQuery::None, packages("libgtk-3-0 libgtk-3-0t64")},
            {QStringLiteral("wxWidgets"), RuntimeQuery::None,
             packages("libwxgtk3.2-1 libwxgtk3.2-1t64")},
            {QStringLiteral("FLTK"), RuntimeQuery::None, packages("libfltk1.3 libfltk1.3t64")},
            {QStringLiteral("Tk"), RuntimeQuery::None, packages("libtk8.6")},
            {QStringLiteral("Xft"), RuntimeQuery::None, packages("libxft2")},
            {QStringLiteral("Pango"), RuntimeQuery::Pango,
             packages("libpango-1.0-0")},
            {QStringLiteral("cairo"), RuntimeQuery::Cairo, packages("libcairo2")},
            {QStringLiteral("HarfBuzz"), RuntimeQuery::HarfBuzz, packages("libharfbuzz0b")},
            {QStringLiteral("fontconfig"), RuntimeQuery::Fontconfig, packages("libfontconfig1")},
            {QStringLiteral("FreeType"), RuntimeQuery::FreeType, packages("libfreetype6")},
            {mesa, RuntimeQuery::None, packages("libgl1-mesa-dri libegl-mesa0 mesa-libgallium")},
    };
    return sources;
}

QJsonObject librariesContext(const QStringList &keys)
{
    // Mesa is there from the start, so its source is passed on even when no widget lists it, or
    // when keys is empty.
    QSet<QString> used{mesa};
    QJsonObject perWidget;
    for (const QString &key : keys) {
        const QStringList libraries = widgetLibraries(key);
        // A key given twice replaces its entry with the same list.
        perWidget.insert(key, QJsonArray::fromStringList(libraries));
        for (const QString &library : libraries)
            used.insert(library);
    }
    // Walks the table rather than the set, whose order is not fixed. A name used above but absent
    // from the table is dropped here without a word, though it stays in widget_libraries.
    std::vector<LibrarySource> sources;
    for (const LibrarySource &source : librarySources())
        if (used.contains(source.name))
            sources.push_back(source);
    return {{QStringLiteral("libraries"), libraryVersionsObject(sources)},
            {QStringLiteral("widget_libraries"), perWidget}};
}
