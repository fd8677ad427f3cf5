#include "ownxserver.h"
#include "platformstart.h"
#include "signalcleanup.h"

#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

class tst_OwnXServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsAndStops();
    void refusesWhatCannotStart_data();
    void refusesWhatCannotStart();
    void stopsOnSignal();
};

namespace {

bool processExists(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// DISPLAY as a test sets it, put back as it was when the test ends.
class DisplayVariable
{
public:
    DisplayVariable() : m_saved(qgetenv("DISPLAY")), m_wasSet(qEnvironmentVariableIsSet("DISPLAY"))
    {
    }
    ~DisplayVariable()
    {
        if (m_wasSet)
            qputenv("DISPLAY", m_saved);
        else
            qunsetenv("DISPLAY");
    }

private:
    QByteArray m_saved;
    bool m_wasSet;
};

bool hasXvfb()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

} // namespace

// The server answers on the display it said, and leaves no process once stopped.
void tst_OwnXServer::startsAndStops()
{
    if (!hasXvfb())
        QSKIP("Xvfb is not installed");
    const DisplayVariable display;
    OwnXServer server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QVERIFY(server.isRunning());
    QVERIFY2(server.display().startsWith(u':'), qPrintable(server.display()));
    bool numbered = false;
    server.display().mid(1).toInt(&numbered);
    QVERIFY2(numbered, qPrintable(server.display()));
    qputenv("DISPLAY", server.display().toLatin1());
    QVERIFY(x11DisplayAnswers());

    const pid_t pid = server.processId();
    server.stop();
    QVERIFY(!server.isRunning());
    QVERIFY(server.display().isEmpty());
    QVERIFY(!processExists(pid));
    QVERIFY(!x11DisplayAnswers());
    server.stop(); // twice is harmless
}

void tst_OwnXServer::refusesWhatCannotStart_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("named"); // in the one line of the error

    QTest::newRow("missing path") << QStringLiteral("/nonexistent/Xvfb")
                                  << QStringLiteral("« /nonexistent/Xvfb » est introuvable "
                                                    "(paquet xvfb");
    QTest::newRow("missing from PATH") << QStringLiteral("lenteur-no-such-xvfb")
                                       << QStringLiteral("introuvable (paquet xvfb");
    QTest::newRow("not a program") << QStringLiteral("/tmp")
                                   << QStringLiteral("« /tmp » ne peut pas être lancé (");
    // A program that ends before it gives a display number: its status is the reason.
    QTest::newRow("ends at once") << QStringLiteral("false")
                                  << QStringLiteral("arrêté avant d'ouvrir son écran (statut 1)");
}

void tst_OwnXServer::refusesWhatCannotStart()
{
    QFETCH(QString, program);
    QFETCH(QString, named);
    OwnXServer server(program);
    QString error;
    QVERIFY(!server.start(&error));
    QVERIFY2(error.contains(named), qPrintable(error));
    QVERIFY(!error.contains(u'\n'));
    QVERIFY(!server.isRunning());
    QVERIFY(server.display().isEmpty());
}

// A process ended by SIGTERM takes its server with it, through the one handler of the process's
// signals, and ends with 128 plus the signal.
void tst_OwnXServer::stopsOnSignal()
{
    if (!hasXvfb())
        QSKIP("Xvfb is not installed");
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(fds[0]);
        SignalCleanup::install(nullptr);
        OwnXServer server;
        QString error;
        pid_t pid = server.start(&error) ? server.processId() : -1;
        if (::write(fds[1], &pid, sizeof(pid)) != sizeof(pid))
            ::_exit(2);
        ::kill(::getpid(), SIGTERM);
        ::_exit(3); // not reached: the signal ends the process
    }
    ::close(fds[1]);
    pid_t server = -1;
    QCOMPARE(::read(fds[0], &server, sizeof(server)), ssize_t(sizeof(server)));
    ::close(fds[0]);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(server > 0);
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), 128 + SIGTERM);
    QVERIFY(!processExists(server));
}

QTEST_APPLESS_MAIN(tst_OwnXServer)
#include "tst_ownxserver.moc"
