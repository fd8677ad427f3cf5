/*
 * Checks two functions on their own: FormatByteSize, which turns a byte count into a short French
 * text, and FileSizeByName, which asks the file system for a size. The first two tests are driven
 * by tables, each _data method filling the rows that the method of the same name then fetches one
 * at a time. The last test lets FormatByteSize pick its own separator and changes the process's
 * numeric locale around the calls, so it puts the C locale back before its final check.
 */
#include "filesize.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>

class tst_FileSize : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void formatByteSize_data();
    void formatByteSize();
    void fileSizeByName_data();
    void fileSizeByName();
    void separatorFollowsTheLocale();
};

// A count moves up a unit only while it is strictly greater than 1024, so 1024 stays "1024 oct"
// and 1025 becomes 1025 / 1024 = 1.00098, shown as "1,001 Ko". At most three decimals are kept and
// trailing zeros are dropped.
void tst_FileSize::formatByteSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    const QChar comma(u',');
    // Zero gives the unit with no digit before it, and the leading space stays.
    QTest::newRow("zero") << qint64(0) << comma << QStringLiteral(" oct");
    QTest::newRow("500") << qint64(500) << comma << QStringLiteral("500 oct");
    QTest::newRow("1024 stays in bytes") << qint64(1024) << comma << QStringLiteral("1024 oct");
    QTest::newRow("1025") << qint64(1025) << comma << QStringLiteral("1,001 Ko");
    QTest::newRow("1536") << qint64(1536) << comma << QStringLiteral("1,5 Ko");
    QTest::newRow("2048") << qint64(2048) << comma << QStringLiteral("2 Ko");
    // 2112 / 1024 is exactly 2.0625, a tie at the third decimal, so this row tells rounding half
    // up from rounding half to even, which would give 2,062.
    QTest::newRow("half rounds up") << qint64(2112) << comma << QStringLiteral("2,063 Ko");
    QTest::newRow("1000000") << qint64(1000000) << comma << QStringLiteral("976,563 Ko");
    QTest::newRow("1048576 stays in Ko") << qint64(1048576) << comma << QStringLiteral("1024 Ko");
    QTest::newRow("1048577") << qint64(1048577) << comma << QStringLiteral("1 Mo");
    QTest::newRow("test text") << qint64(1100000) << comma << QStringLiteral("1,049 Mo");
    // The unit is chosen before rounding: one byte short of 1024 Mo is 1023.999999, which rounds
    // to 1024 and is not carried over to the next unit.
    QTest::newRow("rounds up to 1024") << qint64(1073741823) << comma << QStringLiteral("1024 Mo");
    QTest::newRow("1073741824 stays in Mo")
            << qint64(1073741824) << comma << QStringLiteral("1024 Mo");
    QTest::newRow("terabytes") << qint64(1536) * 1024 * 1024 * 1024 << comma
                               << QStringLiteral("1,5 To");
    // 2 * 1024^5 needs one more division than there are units, so the number is still scaled but
    // only the space follows it.
    QTest::newRow("past the table has no unit")
            << qint64(2) * 1024 * 1024 * 1024 * 1024 * 1024 << comma << QStringLiteral("2 ");
    QTest::newRow("largest count")
            << std::numeric_limits<qint64>::max() << comma << QStringLiteral("8 ");
    QTest::newRow("negative is empty") << qint64(-1) << comma << QString();
    QTest::newRow("point separator")
            << qint64(1100000) << QChar(u'.') << QStringLiteral("1.049 Mo");
}

void tst_FileSize::formatByteSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(FormatByteSize(bytes, separator)), text);
}

// The created column is a code as well as a size: zero or more is the length of the file to write,
// -1 creates nothing and -2 makes a directory. A missing file and a directory both report 0, just
// as an empty file does.
void tst_FileSize::fileSizeByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("created");
    QTest::addColumn<qint64>("size");

    QTest::newRow("one mebibyte") << QStringLiteral("big.txt") << qint64(1048576)
                                  << qint64(1048576);
    QTest::newRow("empty file") << QStringLiteral("empty.txt") << qint64(0) << qint64(0);
    QTest::newRow("missing file") << QStringLiteral("missing.txt") << qint64(-1) << qint64(0);
    QTest::newRow("directory") << QStringLiteral("folder") << qint64(-2) << qint64(0);
}

void tst_FileSize::fileSizeByName()
{
    QFETCH(QString, name);
    QFETCH(qint64, created);
    QFETCH(qint64, size);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (created == -2) {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else if (created >= 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(created, 'x')), created);
    }
    QCOMPARE(qint64(FileSizeByName(path.toStdString())), size);
}

// The separator is the user's locale's, read at each call. A French locale is compiled into a
// folder of the test's own, since the machine may have none installed.
void tst_FileSize::separatorFollowsTheLocale()
{
    QTemporaryDir locales;
    QVERIFY(locales.isValid());
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"),
                     QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("fr_FR.UTF-8"))});
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit
        || localedef.exitCode() != 0)
        QSKIP("localedef could not compile fr_FR (install the locales package)");
    // The C library looks in LOCPATH when setlocale loads a locale, so the variable is needed only
    // around that call. The loaded locale stays in force after it is removed.
    qputenv("LOCPATH", QFile::encodeName(locales.path()));
    const bool french = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    qunsetenv("LOCPATH");
    if (!french)
        QSKIP("the compiled fr_FR locale could not be set");
    QCOMPARE(QString::fromStdString(FormatByteSize(1100000)), QStringLiteral("1,049 Mo"));
    // Without a new setlocale the French comma would stay for the rest of the process. The same
    // count must now show a point, which proves the separator is not kept from the first call.
    std::setlocale(LC_NUMERIC, "C");
    QCOMPARE(QString::fromStdString(FormatByteSize(1100000)), QStringLiteral("1.049 Mo"));
}

QTEST_APPLESS_MAIN(tst_FileSize)
#include "tst_filesize.moc"
