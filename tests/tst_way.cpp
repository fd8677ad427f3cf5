/*
 * Checks the table of ways through its lookups and through the parser of way lists. One
 * data-driven test takes each listed way from value to key and back, then compares its traits. The
 * other feeds lists to parseWays and compares the ways it returns, turned back into keys, or the
 * message it gives on refusal.
 */
#include "way.h"

#include <QTest>

class tst_Way : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describesEachWay_data();
    void describesEachWay();
    void parsesLists_data();
    void parsesLists();
};

void tst_Way::describesEachWay_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("lineByLine");
    QTest::addColumn<bool>("program");
    QTest::addColumn<bool>("atSelection");

    // The keys are those of saved runs and of the probes' command lines: they never change.
    QTest::newRow("standard") << Way::Standard << "standard" << true << true << true;
    QTest::newRow("maison") << Way::HomeMade << "maison" << false << true << false;
    QTest::newRow("direct-chargement")
            << Way::DirectLoad << "direct-chargement" << false << false << false;
    QTest::newRow("direct-sept-etapes")
            << Way::DirectSevenSteps << "direct-sept-etapes" << true << false << true;
    QTest::newRow("direct-ajout") << Way::DirectAppend << "direct-ajout" << true << false << false;
}

// The Qt side reads the same table as the probes, key for key and trait for trait.
void tst_Way::describesEachWay()
{
    QFETCH(Way, way);
    QFETCH(QString, key);
    QFETCH(bool, lineByLine);
    QFETCH(bool, program);
    QFETCH(bool, atSelection);
    QCOMPARE(wayKey(way), key);
    // Starts from a way other than the expected one, so a wayFromKey that returned true without
    // writing its result would fail the next comparison. For Standard the start is DirectAppend,
    // for the others Standard.
    Way read = way == Way::Standard ? Way::DirectAppend : Way::Standard;
    QVERIFY(wayFromKey(key, &read));
    QCOMPARE(read, way);
    QCOMPARE(isLineByLine(way), lineByLine);
    QCOMPARE(isProgramWay(way), program);
    QCOMPARE(insertsAtSelection(way), atSelection);
    QVERIFY(!wayName(way).isEmpty());
    const WayTraits *traits = wayOfKey(key.toStdString());
    QVERIFY(traits);
    QCOMPARE(traits->way, way);
}

void tst_Way::parsesLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("keys"); // empty: refused
    QTest::addColumn<QString>("error");

    QTest::newRow("all") << " all "
                         << QStringList{"standard", "maison", "direct-chargement",
                                        "direct-sept-etapes", "direct-ajout"}
                         << QString();
    // In the table's order, whatever the list's, and each once.
    QTest::newRow("reordered") << "direct-ajout, standard,direct-ajout"
                               << QStringList{"standard", "direct-ajout"} << QString();
    // The first key is valid, yet the whole list is refused and no way may come out, not even
    // standard.
    QTest::newRow("unknown") << "standard,idiomatique" << QStringList()
                             << "--ways : voie inconnue « idiomatique » (voies : standard, maison, "
                                "direct-chargement, direct-sept-etapes, direct-ajout, ou all)";
    QTest::newRow("empty") << "" << QStringList() << "voie inconnue «  »";
}

void tst_Way::parsesLists()
{
    QFETCH(QString, list);
    QFETCH(QStringList, keys);
    QFETCH(QString, error);
    std::vector<Way> ways;
    QString why;
    // An empty keys column stands for refusal, so the expected return value follows from it.
    QCOMPARE(parseWays(list, &ways, &why), keys.size() > 0);
    // Only a fragment has to match. Accepted rows have an empty error, which any string contains,
    // so their message is not checked.
    QVERIFY2(why.contains(error), qPrintable(why));
    QStringList read;
    for (Way way : ways)
        read.append(wayKey(way));
    // Checks order and duplicates too: "direct-ajout, standard,direct-ajout" must read back as
    // standard, direct-ajout. After a refusal it requires ways to be still empty.
    QCOMPARE(read, keys);
}

QTEST_APPLESS_MAIN(tst_Way)
#include "tst_way.moc"
