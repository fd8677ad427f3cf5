/*
 * Checks how the application turns a failure into an error box: first the wording of the text,
 * then the way Dispatch catches what a callable throws and shows it. The wording rule is fed
 * message and text pairs directly, and the expected texts of the dispatch tests rest on the same
 * rule. The dispatch rows swap the box for a spy that records it, while one test leaves the real
 * modal box in place and closes it from a timer.
 */
#include "exception.h"
#include "fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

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
    void realErrorBox();
};

void tst_TApplication::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    // A stop is added when the last character sorts above '.', U+002E: 'é' U+00E9, '»' U+00BB and
    // '2' U+0032 get one, while ',' U+002C, ')' U+0029 and '.' itself do not.
    QTest::newRow("letter gets a stop")
            << QStringLiteral("Accès refusé") << QStringLiteral("Accès refusé.");
    QTest::newRow("quote gets a stop") << QStringLiteral("« x »") << QStringLiteral("« x ».");
    QTest::newRow("stop kept") << QStringLiteral("Fini.") << QStringLiteral("Fini.");
    QTest::newRow("comma sorts below") << QStringLiteral("a,") << QStringLiteral("a,");
    QTest::newRow("closing bracket") << QStringLiteral("(2)") << QStringLiteral("(2)");
    QTest::newRow("digit sorts above") << QStringLiteral("erreur 2") << QStringLiteral("erreur 2.");
    // There is no last character to compare here, so nothing is appended.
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

    // The numbers are the cases of the switch in dispatchShowsFailures(). The thrown message has
    // no stop and the box shows one, whereas the text of the standard exception ends in ')' and
    // stays as it is.
    QTest::newRow("platform failure") << 0 << QStringLiteral("Impossible d'ouvrir.");
    QTest::newRow("memory") << 1 << QStringLiteral("Mémoire insuffisante.");
    QTest::newRow("standard exception") << 2 << QStringLiteral("Erreur inattendue (panne)");
    QTest::newRow("anything else") << 3 << QStringLiteral("Erreur inconnue.");
}

void tst_TApplication::dispatchShowsFailures()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    // Made before Dispatch: a real box would wait in its own event loop for a click.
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
            // An int has no exception base class, so a catch-all handler is needed to stop it.
            throw 42;
        }
        after = true;
    });
    QVERIFY(!after);
    // Comparing whole lists also proves that one failure gives exactly one box.
    QCOMPARE(errors.texts, QStringList{text});
    QCOMPARE(errors.captions, QStringList{QCoreApplication::applicationName()});
}

// The one test that keeps the real box: what it shows, and that its OK button closes it.
void tst_TApplication::realErrorBox()
{
    QCoreApplication::setApplicationName(QStringLiteral("lenteur"));
    // The values are copied out while the box is up, and read once Dispatch has returned. The
    // defaults differ from what is expected, so a box that was not seen cannot pass.
    struct Seen
    {
        bool found = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption;
        QString text;
        QList<QMessageBox::StandardButton> buttons;
    } seen;
    // Looks for the box until it shows, from the event loop of its own exec().
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&seen, &closer] {
        // Null when no modal widget is up or it is of another kind; the next tick tries again.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click, so that no later tick records or clicks again.
        closer.stop();
        seen.found = true;
        seen.icon = box->icon();
        seen.caption = box->windowTitle();
        seen.text = box->text();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(box->standardButton(button));
        // The click ends the exec() of the box, which lets Dispatch return.
        box->button(QMessageBox::Ok)->click();
    });
    // Has to run before Dispatch, which blocks for as long as the box is open.
    closer.start();
    Application().Dispatch([] { throw EFOpenError(QStringLiteral("Impossible d'ouvrir")); });
    QVERIFY(seen.found);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.caption, QStringLiteral("lenteur"));
    QCOMPARE(seen.text, QStringLiteral("Impossible d'ouvrir."));
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
}

QTEST_MAIN(tst_TApplication)
#include "tst_tapplication.moc"
