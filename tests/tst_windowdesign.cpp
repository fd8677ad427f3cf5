/*
 * Checks how the window's font family is chosen and that the font really draws with it. The choice
 * is tested on made-up lists of installed families and made-up widths, so those rows don't depend
 * on the machine's fonts. The last test uses the real installed fonts and is skipped when no
 * fallback family is found.
 */
#include "fontfallback.h"
#include "windowdesign.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#include <map>

class tst_WindowDesign : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fallbackFamily_data();
    void fallbackFamily();
    void fontDrawsTheChosenFamily();
};

void tst_WindowDesign::fallbackFamily_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("the designed family, where it is there")
            << QStringList{"DejaVu Sans", "Liberation Sans", "MS Sans Serif"}
            << QStringLiteral("MS Sans Serif");
    QTest::newRow("Liberation Sans before Arial and DejaVu Sans")
            << QStringList{"Arial", "DejaVu Sans", "Liberation Sans"}
            << QStringLiteral("Liberation Sans");
    // Nimbus Sans has no entry in the width table and so measures 0.0: it has to win by its name,
    // as nearness in width would pick DejaVu Sans.
    QTest::newRow("a family of Arial's widths under another name")
            << QStringList{"DejaVu Sans", "Nimbus Sans"} << QStringLiteral("Nimbus Sans");
    // The result carries the capitals of the expected name, not the installed spelling "liberation
    // sans".
    QTest::newRow("names match whatever their case")
            << QStringList{"DejaVu Sans", "liberation sans"} << QStringLiteral("Liberation Sans");
    // Distances from 6.41: Noto Sans 0.19, DejaVu Sans Condensed 0.30, DejaVu Sans 0.38.
    QTest::newRow("else the sans serif whose letters are nearest in width")
            << QStringList{"DejaVu Sans", "DejaVu Sans Condensed", "Noto Sans"}
            << QStringLiteral("Noto Sans");
    // Liberation Sans Mono is at distance 0 and DejaVu Serif Condensed at 0.04, yet DejaVu Sans
    // must win at 0.38.
    QTest::newRow("neither a serif nor a monospace font, however near")
            << QStringList{"DejaVu Sans", "DejaVu Serif Condensed", "Liberation Sans Mono"}
            << QStringLiteral("DejaVu Sans");
    QTest::newRow("no sans serif: the system's own")
            << QStringList{"DejaVu Serif", "Liberation Mono"} << QString();
    QTest::newRow("nothing installed") << QStringList() << QString();
}

// The widths are made up, a letter's mean advance at 11 pixels: Arial's widths give 6.41.
void tst_WindowDesign::fallbackFamily()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    const std::map<QString, qreal> widths = {{"DejaVu Sans", 6.79},
                                             {"DejaVu Sans Condensed", 6.11},
                                             {"DejaVu Serif", 7.22},
                                             {"DejaVu Serif Condensed", 6.45},
                                             {"Liberation Sans Mono", 6.41},
                                             {"Liberation Mono", 6.59},
                                             {"Noto Sans", 6.6}};
    const auto letterWidth = [&widths](const QString &family) {
        const auto found = widths.find(family);
        // A family without a made-up width gives 0.0, so rows that expect one must be decided by
        // name.
        return found == widths.end() ? 0.0 : found->second;
    };
    QCOMPARE(chooseWindowFontFamily(installed, letterWidth), chosen);
}

// The font keeps its designed family for what reads it back, and draws the fallback.
void tst_WindowDesign::fontDrawsTheChosenFamily()
{
    const QFont font = WindowDesign::font();
    QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(font.pixelSize(), 11);
    const QString fallback = windowFontFamily();
    if (fallback.isEmpty())
        QSKIP("No sans serif family is installed: the system's own draws the window");
    // QFont::family() gives the family asked for, while QFontInfo gives the one the system
    // matched, so only this line sees the substitution.
    QCOMPARE(QFontInfo(font).family(), fallback);
}

// Font matching needs a QGuiApplication, which this macro creates before the tests run.
QTEST_MAIN(tst_WindowDesign)
#include "tst_windowdesign.moc"
