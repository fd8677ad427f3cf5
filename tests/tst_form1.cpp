#include "fixture.h"
#include "form1.h"

#include "filesize.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

QWidget *nextTabStop(QWidget *widget)
{
    QWidget *next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

} // namespace

class tst_Form1 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void initialState();
    void geometry_data();
    void geometry();
    void wideningMovesTheLargeViewAndWidensTheLog();
    void load_data();
    void load();
    void loadTwice();
    void missingFileKeepsTheState();

private:
    void clickLoad() { QTest::mouseClick(m_form->bChargerYarto, Qt::LeftButton); }

    std::unique_ptr<TestTextFolder> m_folder;
    std::unique_ptr<ErrorBoxSpy> m_errors;
    std::unique_ptr<TForm1> m_form;
};

void tst_Form1::init()
{
    SLSource.reset();
    m_folder = std::make_unique<TestTextFolder>();
    QVERIFY(m_folder->isValid());
    m_errors = std::make_unique<ErrorBoxSpy>();
    m_form = std::make_unique<TForm1>(m_folder->path());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void tst_Form1::cleanup()
{
    m_form.reset();
    m_errors.reset();
    m_folder.reset();
    SLSource.reset();
}

void tst_Form1::initialState()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("RichEdit.Lines.Assign : Lenteur"));
    QCOMPARE(m_form->bChargerYarto->text(), QStringLiteral("Charger Yarto"));
    QCOMPARE(m_form->bDixFoisAssignStandard->text(), QStringLiteral("10 fois Assign Standard"));
    QCOMPARE(m_form->bDixFoisAssignMaison->text(), QStringLiteral("10 fois Assign Maison"));
    QCOMPARE(linesOf(m_form->RichEdit1->Lines()), QStringList{"RichEdit1"});
    QCOMPARE(m_form->Edit1->text(), QStringLiteral("Taille Fichier :"));
    QCOMPARE(linesOf(m_form->RichEdit2->Lines()), QStringList{"RichEdit2"});
    QVERIFY(!SLSource);

    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(213, 204, 187));
    QCOMPARE(m_form->font().pixelSize(), 11);
    for (QPushButton *button : {static_cast<QPushButton *>(m_form->bChargerYarto),
                                static_cast<QPushButton *>(m_form->bDixFoisAssignStandard),
                                static_cast<QPushButton *>(m_form->bDixFoisAssignMaison)}) {
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!button->isFlat());
    }
    QCOMPARE(nextTabStop(m_form->RichEdit1->widget()), m_form->Edit1);
    QCOMPARE(nextTabStop(m_form->Edit1), m_form->RichEdit2->widget());
    QCOMPARE(nextTabStop(m_form->RichEdit2->widget()), m_form->RichEdit1->widget());
    QCOMPARE(m_form->RichEdit1->widget()->lineWrapMode(), QTextEdit::WidgetWidth);
    QVERIFY(!m_form->RichEdit2->widget()->isReadOnly());
}

void tst_Form1::geometry_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");

    QTest::newRow("window client area") << QStringLiteral("Form1") << QRect(0, 0, 836, 474);
    QTest::newRow("bChargerYarto") << QStringLiteral("bChargerYarto") << QRect(12, 16, 117, 21);
    QTest::newRow("bDixFoisAssignStandard")
            << QStringLiteral("bDixFoisAssignStandard") << QRect(12, 48, 273, 21);
    QTest::newRow("bDixFoisAssignMaison")
            << QStringLiteral("bDixFoisAssignMaison") << QRect(12, 72, 273, 21);
    QTest::newRow("RichEdit1") << QStringLiteral("RichEdit1") << QRect(300, 0, 536, 474);
    QTest::newRow("Edit1") << QStringLiteral("Edit1") << QRect(136, 16, 149, 21);
    QTest::newRow("RichEdit2") << QStringLiteral("RichEdit2") << QRect(12, 116, 273, 109);
}

void tst_Form1::geometry()
{
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    const QHash<QString, QWidget *> controls{
        {QStringLiteral("Form1"), m_form.get()},
        {QStringLiteral("bChargerYarto"), m_form->bChargerYarto},
        {QStringLiteral("bDixFoisAssignStandard"), m_form->bDixFoisAssignStandard},
        {QStringLiteral("bDixFoisAssignMaison"), m_form->bDixFoisAssignMaison},
        {QStringLiteral("RichEdit1"), m_form->RichEdit1->widget()},
        {QStringLiteral("Edit1"), m_form->Edit1},
        {QStringLiteral("RichEdit2"), m_form->RichEdit2->widget()},
    };
    QWidget *widget = controls.value(control);
    QCOMPARE(widget == m_form.get() ? QRect(QPoint(), widget->size()) : widget->geometry(), rect);
}

void tst_Form1::wideningMovesTheLargeViewAndWidensTheLog()
{
    m_form->resize(936, 574);
    QTRY_COMPARE(m_form->RichEdit1->widget()->geometry(), QRect(400, 0, 536, 574));
    QCOMPARE(m_form->RichEdit2->widget()->geometry(), QRect(12, 116, 373, 209));
    QCOMPARE(m_form->bChargerYarto->geometry(), QRect(12, 16, 117, 21));
    QCOMPARE(m_form->Edit1->geometry(), QRect(136, 16, 149, 21));
}

void tst_Form1::load_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    QTest::newRow("crlf") << QByteArray("Le père\r\n\r\nla forêt\r\n")
                          << QStringList{"Le père", "", "la forêt"}
                          << QStringLiteral("Le père\n\nla forêt\n");
    QTest::newRow("empty file") << QByteArray() << QStringList() << QString();
    QTest::newRow("lf only") << QByteArray("a\nb\n") << QStringList{"a", "b"}
                             << QStringLiteral("a\nb\n");
    QTest::newRow("cr only") << QByteArray("a\rb\r") << QStringList{"a", "b"}
                             << QStringLiteral("a\nb\n");
    QTest::newRow("mixed endings, no final break")
            << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"}
            << QStringLiteral("a\nb\nc\nd");
    const QByteArray longLine(10000, 'y');
    QTest::newRow("line of 10,000 characters")
            << longLine + "\r\nz\r\n" << QStringList{QString::fromLatin1(longLine), "z"}
            << QString::fromLatin1(longLine) + QStringLiteral("\nz\n");
    QTest::newRow("not utf-8") << QByteArray("for\xEAt \x80\r\n") << QStringList{"forêt €"}
                               << QStringLiteral("forêt €\n");
}

void tst_Form1::load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(QString, text);

    QVERIFY(m_folder->write(bytes));
    clickLoad();
    QCOMPARE(m_errors->texts, QStringList());
    QCOMPARE(viewText(*m_form->RichEdit1), text);
    QCOMPARE(m_form->Edit1->Text(), FormatByteSize(bytes.size()));
    QVERIFY(SLSource);
    QCOMPARE(linesOf(*SLSource), lines);
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 0);
    QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
}

void tst_Form1::loadTwice()
{
    QVERIFY(m_folder->write("premier\r\n"));
    clickLoad();
    m_form->RichEdit2->Lines().Add("résultat");
    QVERIFY(m_folder->write("second\r\ntexte\r\n"));
    clickLoad();
    QCOMPARE(linesOf(*SLSource), (QStringList{"second", "texte"}));
    QCOMPARE(viewText(*m_form->RichEdit1), QStringLiteral("second\ntexte\n"));
    QCOMPARE(m_form->RichEdit2->Lines().Count(), 0);
    QCOMPARE(m_form->Edit1->Text(), FormatByteSize(15));
}

void tst_Form1::missingFileKeepsTheState()
{
    QVERIFY(m_folder->write("a\r\n"));
    clickLoad();
    const TStringList *snapshot = SLSource.get();
    m_form->RichEdit2->Lines().Add("résultat");
    m_form->Edit1->SetText("inchangé");
    QVERIFY(m_folder->remove());

    clickLoad();
    QCOMPARE(m_errors->texts.size(), 1);
    QVERIFY2(m_errors->texts.first().contains(m_folder->filePath()), qPrintable(m_errors->texts.first()));
    QVERIFY(m_errors->texts.first().contains(QStringLiteral("Le fichier n'existe pas")));
    QCOMPARE(m_errors->captions.first(), QCoreApplication::applicationName());
    QVERIFY(m_form->RichEdit1->widget()->updatesEnabled());
    QCOMPARE(m_form->RichEdit1->Lines().UpdateCount(), 0);
    QCOMPARE(m_form->Edit1->Text(), std::string("inchangé"));
    QCOMPARE(SLSource.get(), snapshot);
    QCOMPARE(linesOf(m_form->RichEdit2->Lines()), QStringList{"résultat"});

    // The view redraws again, and a later good load works as the first one did.
    QVERIFY(m_folder->write("b\r\n"));
    clickLoad();
    QCOMPARE(linesOf(*SLSource), QStringList{"b"});
    QCOMPARE(m_errors->texts.size(), 1);
}

QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
