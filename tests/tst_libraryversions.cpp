// Reading what the system says of its versions: an os-release file, dpkg-query's listings of
// versions and of the packages owning files, X.Org's release numbers. On fixtures: the run itself
// reads them from the machine.
#include "libraryversions.h"

#include <QTest>

using Fields = QHash<QString, QString>;

// Qt Test runs each _data slot first and then the slot of the same name once per row. The parsers
// return a whole hash, so an entry too many fails a row just as a missing one does.
class tst_LibraryVersions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void osRelease_data();
    void osRelease();
    void dpkgVersions_data();
    void dpkgVersions();
    void dpkgSearch_data();
    void dpkgSearch();
    void xorgRelease_data();
    void xorgRelease();
};

void tst_LibraryVersions::osRelease_data()
{
    // QFETCH looks these columns up by name and type at run time, so renaming one here means
    // renaming it in osRelease() too.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Fields>("fields");
    QTest::newRow("Debian 12")
            << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian "
                          "GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION_CODENAME=bookworm\nID=debian\n")
            << Fields{{"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
                      {"NAME", "Debian GNU/Linux"},
                      {"VERSION_ID", "12"},
                      {"VERSION_CODENAME", "bookworm"},
                      {"ID", "debian"}};
    // A comment, an empty line, a line of spaces, a line without "=" and one with nothing before
    // "=" leave only ID.
    QTest::newRow("comments, blank lines and a line without a field are skipped")
            << QByteArray("# os-release\n\nID=debian\n  \nnot a field\n=value\n")
            << Fields{{"ID", "debian"}};
    QTest::newRow("single quotes, escapes, an empty value, a Windows line end")
            << QByteArray("NAME='Debian'\r\nPRETTY_NAME=\"Say \\\"trixie\\\" \\\\ 13\"\nVARIANT=\n")
            << Fields{{"NAME", "Debian"}, {"PRETTY_NAME", "Say \"trixie\" \\ 13"}, {"VARIANT", ""}};
    // Quotes come off only as a pair, so this value keeps its opening one.
    QTest::newRow("a quote left open is kept") << QByteArray("NAME=\"Debian\n")
                                               << Fields{{"NAME", "\"Debian"}};
    QTest::newRow("UTF-8") << QByteArray("PRETTY_NAME=\"Débian\"\n")
                           << Fields{{"PRETTY_NAME", QStringLiteral("Débian")}};
    QTest::newRow("no file") << QByteArray() << Fields{};
}

void tst_LibraryVersions::osRelease()
{
    QFETCH(QByteArray, text);
    QFETCH(Fields, fields);
    QCOMPARE(parseOsRelease(text), fields);
}

void tst_LibraryVersions::dpkgVersions_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<Fields>("versions");
    // A line is status, package and version between tabs. The status is three characters wide, the
    // last a space here, so it can't be compared with a bare "ii".
    QTest::newRow("installed packages")
            << QByteArray("ii \tlibgtk-4-1\t4.8.3+ds-2+deb12u1\nii \tlibpango-1.0-0\t1.50.12+ds-1\n")
            << Fields{{"libgtk-4-1", "4.8.3+ds-2+deb12u1"}, {"libpango-1.0-0", "1.50.12+ds-1"}};
    // dpkg lists a package it knows of but removed, or left half-installed, without its files.
    QTest::newRow("removed, configured only or half-installed are not installed")
            << QByteArray("un \tlibgtk-3-0t64\t\nrc \tlibfltk1.3\t1.3.8-6\niU \tlibtk8.6\t8.6.13-2\n"
                          "ii \tlibgtk-3-0\t3.24.38-2~deb12u3\n")
            << Fields{{"libgtk-3-0", "3.24.38-2~deb12u3"}};
    // Both lines carry the same key, as the listing gives no architecture. Version -5 has to
    // survive the second line, which a plain insert into the hash would overwrite.
    QTest::newRow("two architectures of one package: the first")
            << QByteArray("ii \tlibfreetype6\t2.12.1+dfsg-5\nii \tlibfreetype6\t2.12.1+dfsg-4\n")
            << Fields{{"libfreetype6", "2.12.1+dfsg-5"}};
    // The message has no tab, x has four fields and libcairo2 an empty version, so only libxft2 is
    // left.
    QTest::newRow("a line of other fields, or none, is skipped")
            << QByteArray("dpkg-query: no packages found matching libqt6core6t64\nii \tx\t1\t2\n"
                          "ii \tlibxft2\t2.3.6-1\nii \tlibcairo2\t\n")
            << Fields{{"libxft2", "2.3.6-1"}};
    QTest::newRow("no dpkg") << QByteArray() << Fields{};
}

void tst_LibraryVersions::dpkgVersions()
{
    QFETCH(QByteArray, output);
    QFETCH(Fields, versions);
    QCOMPARE(parseDpkgVersions(output), versions);
}

void tst_LibraryVersions::dpkgSearch_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<Fields>("owners");
    const QString liberation
            = QStringLiteral("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf");
    // Here the hash goes from file to package, the reverse of the order in the line.
    QTest::newRow("one package")
            << QByteArray("fonts-liberation: " + liberation.toUtf8() + '\n')
            << Fields{{liberation, "fonts-liberation"}};
    // The owners end at the colon followed by a space. The first is libfreetype6:amd64, cut at its
    // own colon.
    QTest::newRow("an architecture, packages sharing the file: the first, without it")
            << QByteArray("libfreetype6:amd64, libfreetype6:i386: /usr/lib/x.so\n")
            << Fields{{"/usr/lib/x.so", "libfreetype6"}};
    // These lines also hold a colon and a space, and the diversions even a path after them, yet
    // none names an owner.
    QTest::newRow("a diversion and a file no package owns")
            << QByteArray("diversion by dash from: /bin/sh\ndiversion by dash to: /bin/sh.distrib\n"
                          "dpkg-query: no path found matching pattern /opt/f.ttf\n")
            << Fields{};
    // The split is at the first colon and space. At the last one the path would be "b.ttf".
    QTest::newRow("a path with a colon and a space")
            << QByteArray("fonts-x: /usr/share/fonts/a: b.ttf\n")
            << Fields{{"/usr/share/fonts/a: b.ttf", "fonts-x"}};
}

void tst_LibraryVersions::dpkgSearch()
{
    QFETCH(QByteArray, output);
    QFETCH(Fields, owners);
    QCOMPARE(parseDpkgSearch(output), owners);
}

void tst_LibraryVersions::xorgRelease_data()
{
    QTest::addColumn<quint32>("release");
    QTest::addColumn<QString>("text");
    // 12101007 is 1 × 10000000 + 21 × 100000 + 1 × 1000 + 7, hence 1.21.1.7.
    QTest::newRow("Xvfb of Debian 12") << quint32(12101007) << QStringLiteral("1.21.1.7");
    QTest::newRow("Xorg 1.20.11") << quint32(12011000) << QStringLiteral("1.20.11.0");
    // The first part may take two digits: 210100000 / 10000000 is 21, and the 100000 left over
    // gives the 1.
    QTest::newRow("a server numbered 21.1.x") << quint32(210100000) << QStringLiteral("21.1.0.0");
    QTest::newRow("zero") << quint32(0) << QStringLiteral("0.0.0.0");
}

void tst_LibraryVersions::xorgRelease()
{
    QFETCH(quint32, release);
    QFETCH(QString, text);
    QCOMPARE(xorgReleaseText(release), text);
}

QTEST_APPLESS_MAIN(tst_LibraryVersions)
#include "tst_libraryversions.moc"
