#include "cleanedtemporaryfile.h"
#include "signalcleanup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

// Each case runs in a forked process of its own, which installs the handler, registers what it
// made and signals itself: the test process's own signals stay as they were.
class tst_SignalCleanup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endsChildrenAndRemovesPaths_data();
    void endsChildrenAndRemovesPaths();
    void keepsWhatWasForgotten();
    void leavesAnIgnoredSignalIgnored();
    void handlesOnTheMainThread();
};

namespace {

// Alive: there, and not a zombie left for a parent that has not waited for it yet.
bool isAlive(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName > 0 && line.mid(afterName + 2, 1) != "Z";
}

// Whether pid ends within two seconds: a process killed is gone once the kernel has run it.
bool endsSoon(pid_t pid)
{
    for (int waited = 0; waited < 2000 && isAlive(pid); waited += 10)
        QTest::qSleep(10);
    return !isAlive(pid);
}

// A child in its own group, and in that group a grandchild that ignores SIGTERM, as a helper
// of valgrind's or a toolkit's might; both wait to be ended. Their pids into pids[2]; they close
// the reporting pipe, whose end the test waits for.
void startFamily(pid_t pids[2], int reportFd)
{
    int fds[2];
    if (::pipe(fds) != 0)
        ::_exit(10);
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reportFd);
        if (!SignalCleanup::enterOwnGroup(parent))
            ::_exit(11);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            std::signal(SIGTERM, SIG_IGN);
            const pid_t self = ::getpid();
            if (::write(fds[1], &self, sizeof(self)) != sizeof(self))
                ::_exit(12);
            for (;;)
                ::pause();
        }
        for (;;)
            ::pause();
    }
    pids[0] = child;
    if (child < 0 || ::read(fds[0], &pids[1], sizeof(pid_t)) != sizeof(pid_t))
        ::_exit(13);
    ::close(fds[0]);
    ::close(fds[1]);
}

// A child that takes a while to end once asked, as Xvfb or valgrind writing its last dump do.
void slowEnd(int)
{
    QTest::qSleep(300);
    ::_exit(0);
}

pid_t startSlowChild()
{
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!SignalCleanup::enterOwnGroup(parent))
            ::_exit(11);
        std::signal(SIGTERM, slowEnd);
        for (;;)
            ::pause();
    }
    return child;
}

// In the forked process: the handler installed, the family started and its child registered.
void startRegisteredFamily(pid_t pids[2], int reportFd)
{
    SignalCleanup::install(nullptr);
    startFamily(pids, reportFd);
    SignalCleanup::addChild(pids[0]);
}

bool makeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Runs body in a forked process that reports through a pipe what it wants checked, then
// returns its wait status; the body ends the process itself.
template<typename Body>
int inProcess(Body body, QByteArray *reported)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1;
    const pid_t process = ::fork();
    if (process == 0) {
        ::close(fds[0]);
        body(fds[1]);
        ::_exit(20); // the body's signal should have ended it
    }
    ::close(fds[1]);
    char buffer[256];
    for (ssize_t count; (count = ::read(fds[0], buffer, sizeof(buffer))) > 0;)
        reported->append(buffer, count);
    ::close(fds[0]);
    int status = -1;
    ::waitpid(process, &status, 0);
    return status;
}

void report(int fd, const QByteArray &text)
{
    if (::write(fd, text.constData(), size_t(text.size())) != text.size())
        ::_exit(21);
}

} // namespace

void tst_SignalCleanup::endsChildrenAndRemovesPaths_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

// The registered child and its group, the grandchild that ignores SIGTERM with them, the
// registered file, folder (its files and folders in it) and temporary file are gone; the
// process ends with 128 plus the signal.
void tst_SignalCleanup::endsChildrenAndRemovesPaths()
{
    QFETCH(int, signal);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString file = scratch.filePath(QStringLiteral("copy.txt"));
    const QString folder = scratch.filePath(QStringLiteral("dumps"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inner")));
    for (const QString &name : {QStringLiteral("dumps/a.out"), QStringLiteral("dumps/inner/b")})
        QVERIFY(makeFile(scratch.filePath(name)));
    QVERIFY(makeFile(file));

    QByteArray reported;
    const int status = inProcess(
            [&](int fd) {
                pid_t pids[2];
                startRegisteredFamily(pids, fd);
                SignalCleanup::addPath(file);
                SignalCleanup::addPath(folder);
                CleanedTemporaryFile temporary;
                temporary.setFileTemplate(scratch.filePath(QStringLiteral("text-XXXXXX")));
                if (!temporary.open())
                    ::_exit(22);
                report(fd, QByteArray::number(pids[0]) + ' ' + QByteArray::number(pids[1]) + ' '
                                   + QFile::encodeName(temporary.fileName()));
                ::close(fd);
                ::raise(signal);
            },
            &reported);
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), 128 + signal);
    const QList<QByteArray> fields = reported.split(' ');
    QCOMPARE(fields.size(), 3);
    QVERIFY2(endsSoon(pid_t(fields[0].toInt())), "the child still runs");
    QVERIFY2(endsSoon(pid_t(fields[1].toInt())), "the grandchild still runs");
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(!QFile::exists(QFile::decodeName(fields[2])));
    QCOMPARE(QDir(scratch.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// A child and a path taken back before the signal are the program's again: kept.
void tst_SignalCleanup::keepsWhatWasForgotten()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString kept = scratch.filePath(QStringLiteral("kept.txt"));
    const QString removed = scratch.filePath(QStringLiteral("removed.txt"));
    for (const QString &path : {kept, removed})
        QVERIFY(makeFile(path));
    QByteArray reported;
    const int status = inProcess(
            [&](int fd) {
                pid_t pids[2];
                startRegisteredFamily(pids, fd);
                SignalCleanup::removeChild(pids[0]);
                SignalCleanup::addPath(kept);
                SignalCleanup::addPath(removed);
                SignalCleanup::removePath(kept);
                report(fd, QByteArray::number(pids[0]) + ' ' + QByteArray::number(pids[1]));
                ::close(fd);
                ::raise(SIGTERM);
            },
            &reported);
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), 128 + SIGTERM);
    QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(removed));
    const QList<QByteArray> fields = reported.split(' ');
    QCOMPARE(fields.size(), 2);
    // Forgotten, the family lives on until the kernel's signal at its parent's end reaches the
    // child; the grandchild, ignoring it, is the test's to end.
    const pid_t child = pid_t(fields[0].toInt());
    const pid_t grandchild = pid_t(fields[1].toInt());
    QVERIFY(endsSoon(child));
    QVERIFY(isAlive(grandchild));
    ::kill(grandchild, SIGKILL);
    QVERIFY(endsSoon(grandchild));
}

// A process started ignoring SIGINT, as a background job is, keeps ignoring it.
void tst_SignalCleanup::leavesAnIgnoredSignalIgnored()
{
    QByteArray reported;
    const int status = inProcess(
            [](int) {
                std::signal(SIGINT, SIG_IGN);
                SignalCleanup::install(nullptr);
                ::raise(SIGINT);
                ::_exit(0);
            },
            &reported);
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), 0);
}

// A signal the kernel gives another thread is handled on the main thread, which would otherwise
// go on and end the process its own way, with its own status, while the cleanup waits for a child.
void tst_SignalCleanup::handlesOnTheMainThread()
{
    QByteArray reported;
    const int status = inProcess(
            [](int fd) {
                ::close(fd);
                SignalCleanup::install(nullptr);
                SignalCleanup::addChild(startSlowChild());
                QTest::qSleep(50); // the child's handler in place
                // To that thread alone; the main thread goes on meanwhile, and ends its own way
                // unless it handles the signal first.
                std::thread([] { ::raise(SIGTERM); }).detach();
                QTest::qSleep(200);
                ::_exit(5);
            },
            &reported);
    QVERIFY2(WIFEXITED(status), qPrintable(QString::number(status)));
    QCOMPARE(WEXITSTATUS(status), 128 + SIGTERM);
}

QTEST_APPLESS_MAIN(tst_SignalCleanup)
#include "tst_signalcleanup.moc"
