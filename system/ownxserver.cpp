#include "ownxserver.h"

#include "signalcleanup.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// Long enough for a loaded machine; Xvfb itself takes a fraction of a second.
constexpr int startTimeoutMs = 20000;
constexpr int stopTimeoutMs = 5000;

// The program's file as exec would find it: a path as it is, a name in PATH; empty when none is
// executable.
QByteArray executablePath(const QString &program)
{
    const QByteArray name = QFile::encodeName(program);
    if (name.isEmpty())
        return {};
    if (name.contains('/'))
        return ::access(name.constData(), X_OK) == 0 ? name : QByteArray();
    const QByteArray path = qgetenv("PATH");
    for (const QByteArray &folder : path.split(':')) {
        const QByteArray candidate = (folder.isEmpty() ? QByteArray(".") : folder) + '/' + name;
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return {};
}

void sleepMs(int ms)
{
    const timespec pause{0, long(ms) * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

// Ends the process and reaps it: a polite request first, which Xvfb answers by removing its lock
// and socket, then the kill it cannot refuse.
void endProcess(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int waited = 0; waited < stopTimeoutMs; waited += 10) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return;
        sleepMs(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

QString statusText(int status)
{
    if (WIFEXITED(status))
        return QStringLiteral("statut %1").arg(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return QStringLiteral("signal %1").arg(WTERMSIG(status));
    return QStringLiteral("état %1").arg(status);
}

// What the server wrote on its display pipe up to the line's end: its display number. False with
// why when it ended first or took too long.
bool readDisplayNumber(int fd, pid_t pid, QByteArray *number, QString *error)
{
    for (int waited = 0; waited < startTimeoutMs;) {
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, 100);
        waited += 100;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[32];
        const ssize_t count = ::read(fd, buffer, sizeof(buffer));
        if (count > 0) {
            number->append(buffer, qsizetype(count));
            if (number->contains('\n')) {
                *number = number->trimmed();
                return true;
            }
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        int status = 0;
        ::waitpid(pid, &status, 0);
        *error = QStringLiteral("Xvfb s'est arrêté avant d'ouvrir son écran (%1)")
                         .arg(statusText(status));
        return false;
    }
    endProcess(pid);
    *error = QStringLiteral("Xvfb n'a pas ouvert son écran en %1 s").arg(startTimeoutMs / 1000);
    return false;
}

} // namespace

OwnXServer::OwnXServer(const QString &program) : m_program(program) { }

OwnXServer::~OwnXServer()
{
    stop();
}

bool OwnXServer::start(QString *error)
{
    if (isRunning())
        return true;
    const QByteArray path = executablePath(m_program);
    if (path.isEmpty()) {
        *error = QStringLiteral("le serveur X virtuel « %1 » est introuvable (paquet xvfb : "
                                "sudo apt install xvfb)")
                         .arg(m_program);
        return false;
    }
    // The display pipe, and the one the child writes exec's error on, which closes by itself
    // once exec has succeeded.
    int fds[2];
    int execFds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0 || ::pipe2(execFds, O_CLOEXEC) != 0) {
        *error = QStringLiteral("Xvfb : tube impossible (%1)")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Everything the child needs is made before the fork: after it, only exec and plain calls.
    const QByteArray displayFd = QByteArray::number(fds[1]);
    // -noreset: an X server resets itself when its last client leaves, refusing connections
    // while it does; the check that the display answers is such a client, and the program's own
    // connection that follows it was refused on a loaded machine.
    QList<QByteArray> arguments{path, "-displayfd", displayFd, "-screen", "0", "1280x1024x24",
                                "-nolisten", "tcp", "-noreset"};
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Its own process group: a Ctrl-C in the terminal reaches the owner, which stops the
        // server itself, rather than both at once; and the kernel ends it if the owner dies.
        if (!SignalCleanup::enterOwnGroup(parent))
            ::_exit(127);
        ::fcntl(fds[1], F_SETFD, 0);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        const int execError = errno;
        [[maybe_unused]] const ssize_t written
                = ::write(execFds[1], &execError, sizeof(execError));
        ::_exit(127);
    }
    const int forkError = errno;
    // From here until it is waited for, a signal that ends the owner ends the server first.
    SignalCleanup::addChild(pid);
    ::close(fds[1]);
    ::close(execFds[1]);
    if (devNull >= 0)
        ::close(devNull);
    int execError = 0;
    if (pid > 0 && ::read(execFds[0], &execError, sizeof(execError)) == sizeof(execError))
        ::waitpid(pid, nullptr, 0);
    ::close(execFds[0]);
    if (pid < 0 || execError != 0) {
        SignalCleanup::removeChild(pid);
        ::close(fds[0]);
        *error = QStringLiteral("le serveur X virtuel « %1 » ne peut pas être lancé (%2)")
                         .arg(m_program, QString::fromLocal8Bit(std::strerror(
                                                 pid < 0 ? forkError : execError)));
        return false;
    }
    QByteArray number;
    const bool started = readDisplayNumber(fds[0], pid, &number, error);
    ::close(fds[0]);
    if (!started) {
        SignalCleanup::removeChild(pid);
        return false;
    }
    m_pid = pid;
    m_display = u':' + QString::fromLatin1(number);
    return true;
}

void OwnXServer::stop()
{
    if (!isRunning())
        return;
    endProcess(m_pid);
    SignalCleanup::removeChild(m_pid);
    m_pid = -1;
    m_display.clear();
}
