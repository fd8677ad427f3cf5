#include "exception.h"
#include "fixture.h"

#include <QTest>

#include <new>
#include <stdexcept>

class tst_TApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void errorBoxText_data();
    void errorBoxText();
    void dispatchShowsFailures_data();
    void dispatchShowsFailures();
};

void tst_TApplication::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("letter gets a stop")
            << QStringLiteral("Accès refusé") << QStringLiteral("Accès refusé.");
    QTest::newRow("quote gets a stop") << QStringLiteral("« x »") << QStringLiteral("« x ».");
    QTest::newRow("stop kept") << QStringLiteral("Fini.") << QStringLiteral("Fini.");
    QTest::newRow("comma sorts below") << QStringLiteral("a,") << QStringLiteral("a,");
    QTest::newRow("closing bracket") << QStringLiteral("(2)") << QStringLiteral("(2)");
    QTest::newRow("digit sorts above") << QStringLiteral("erreur 2") << QStringLiteral("erreur 2.");
    QTest::newRow("empty") << QString() << QString();
}

void tst_TApplication::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(TApplication::errorBoxText(message), text);
}

void tst_TApplication::dispatchShowsFailures_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("platform failure") << 0 << QStringLiteral("Impossible d'ouvrir.");
    QTest::newRow("memory") << 1 << QStringLiteral("Mémoire insuffisante.");
    QTest::newRow("standard exception") << 2 << QStringLiteral("Erreur inattendue (panne)");
    QTest::newRow("anything else") << 3 << QStringLiteral("Erreur inconnue.");
}

void tst_TApplication::dispatchShowsFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    ErrorBoxSpy errors;
    bool after = false;
    Application().Dispatch([&] {
        switch (kind) {
        case 0:
            throw EFOpenError(QStringLiteral("Impossible d'ouvrir"));
        case 1:
            throw std::bad_alloc();
        case 2:
            throw std::runtime_error("panne");
        default:
            throw 42;
        }
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(errors.texts, QStringList{text});
    QCOMPARE(errors.captions, QStringList{QCoreApplication::applicationName()});
}

QTEST_MAIN(tst_TApplication)
#include "tst_tapplication.moc"
