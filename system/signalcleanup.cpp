#include "signalcleanup.h"

#include <QFile>
#include <QProcess>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

// A run has a few children at once (Xvfb, valgrind, a probe or two) and a few temporary files.
constexpr int childSlots = 64;
constexpr int pathSlots = 32;
// Long enough for Xvfb to remove its lock and for valgrind to write its last dump once its
// program ended; a child that takes longer is killed.
constexpr int graceMs = 5000;
// How long a child killed may take to be gone; one in the kernel's uninterruptible wait is left.
constexpr int reapMs = 1000;
// How deep a registered folder's own folders are removed; callgrind's is flat.
constexpr int folderDepth = 4;

static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

std::atomic<pid_t> children[childSlots];

// A path's slot: free, being written or cleared, or ready for the handler to read.
enum PathState : int { Free, Busy, Ready };
struct PathSlot
{
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
PathSlot paths[pathSlots];

// The line the handler writes for each signal, made when it is installed.
char interruptLine[512];
char terminateLine[512];
std::atomic<pid_t> installedIn{0};
std::atomic<pid_t> mainThread{0};
std::atomic<bool> handling{false};

void sleepMs(int ms)
{
    const timespec pause{0, long(ms) * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
}

long nowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 1000 + now.tv_nsec / (1000 * 1000);
}

// Whether pid is still a child of this process not yet waited for, and whether it has ended;
// WNOWAIT leaves it to be waited for, so that its pid, and its group's, cannot be reused.
bool isChild(pid_t pid, bool *ended)
{
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    *ended = info.si_pid != 0;
    return true;
}

void signalGroup(pid_t pid, int signal)
{
    // The group, with its grandchildren; the child alone where it did not get to its own yet.
    if (::kill(-pid, signal) != 0)
        ::kill(pid, signal);
}

void endChildren()
{
    for (auto &slot : children) {
        bool ended = false;
        const pid_t pid = slot.load();
        if (pid > 0 && isChild(pid, &ended) && !ended)
            signalGroup(pid, SIGTERM);
    }
    for (const long deadline = nowMs() + graceMs; nowMs() < deadline; sleepMs(10)) {
        bool running = false;
        for (auto &slot : children) {
            bool ended = false;
            const pid_t pid = slot.load();
            running = running || (pid > 0 && isChild(pid, &ended) && !ended);
        }
        if (!running)
            break;
    }
    // What still runs, the children that would not end and what they left in their groups.
    for (auto &slot : children) {
        bool ended = false;
        const pid_t pid = slot.load();
        if (pid > 0 && isChild(pid, &ended))
            signalGroup(pid, SIGKILL);
    }
    // Waited for, once their groups had the signal, so that none outlives this process even as
    // an entry in the process table.
    for (const long deadline = nowMs() + reapMs; nowMs() < deadline; sleepMs(1)) {
        bool left = false;
        for (auto &slot : children) {
            const pid_t pid = slot.load();
            left = left || (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0);
        }
        if (!left)
            break;
    }
}

void removeEntry(int folder, const char *name, int depth);

// What the folder holds, read with the system call itself: readdir may allocate.
void emptyFolder(int folder, int depth)
{
    alignas(dirent64) char buffer[4096];
    for (;;) {
        const ssize_t count = ::getdents64(folder, buffer, sizeof(buffer));
        if (count <= 0)
            return;
        for (ssize_t at = 0; at < count;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(buffer + at);
            at += entry->d_reclen;
            const char *name = entry->d_name;
            if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
                removeEntry(folder, name, depth);
        }
    }
}

void removeEntry(int folder, const char *name, int depth)
{
    if (::unlinkat(folder, name, 0) == 0 || errno != EISDIR || depth <= 0)
        return;
    const int inner = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0)
        return;
    // Entries removed while the folder is read may hide others from that reading: read it again
    // while it is not empty.
    for (int pass = 0; pass < 3; ++pass) {
        emptyFolder(inner, depth - 1);
        if (::unlinkat(folder, name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY)
            break;
        ::lseek(inner, 0, SEEK_SET);
    }
    ::close(inner);
}

void removePaths()
{
    for (PathSlot &slot : paths)
        if (slot.state.load() == Ready)
            removeEntry(AT_FDCWD, slot.path, folderDepth);
}

void writeAll(int fd, const char *text)
{
    for (size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0 && errno != EINTR)
            return;
        if (written > 0) {
            text += written;
            left -= size_t(written);
        }
    }
}

void onSignal(int signal)
{
    // A child between its fork and its exec runs this handler too: the tables are its parent's.
    if (::getpid() != installedIn.load())
        ::_exit(128 + signal);
    // The kernel may hand the signal to any thread. Handled on another than the main one, the
    // main thread would go on, see its children die, and end the process its own way, with its
    // own status, before the cleanup is done: the main thread is given the signal instead.
    if (::gettid() != mainThread.load()
        && ::syscall(SYS_tgkill, installedIn.load(), mainThread.load(), signal) == 0)
        return;
    // The other signal, on another thread, waits for this one to end the process.
    if (handling.exchange(true)) {
        for (;;)
            ::pause();
    }
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::close(devNull);
    }
    endChildren();
    removePaths();
    writeAll(STDERR_FILENO, signal == SIGINT ? interruptLine : terminateLine);
    ::_exit(128 + signal);
}

void composeLine(char *line, size_t size, const char *program, const char *signal, bool onTerminal)
{
    line[0] = '\0';
    if (!program)
        return;
    // The progress bar's line, if it shows, is cleared first.
    std::snprintf(line, size,
                  "%s%s : arrêté par %s ; les processus qu'il a lancés sont arrêtés, ses fichiers "
                  "temporaires supprimés, et aucun rapport n'est écrit\n",
                  onTerminal ? "\r\033[K" : "", program, signal);
}

} // namespace

void SignalCleanup::install(const char *program)
{
    pid_t none = 0;
    if (!installedIn.compare_exchange_strong(none, ::getpid()))
        return;
    mainThread.store(::gettid());
    const bool onTerminal = ::isatty(STDERR_FILENO) == 1;
    composeLine(interruptLine, sizeof(interruptLine), program, "SIGINT", onTerminal);
    composeLine(terminateLine, sizeof(terminateLine), program, "SIGTERM", onTerminal);
    struct sigaction action{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction previous{};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

bool SignalCleanup::addChild(pid_t pid)
{
    if (pid <= 0)
        return false;
    for (auto &slot : children) {
        pid_t free = 0;
        if (slot.compare_exchange_strong(free, pid))
            return true;
    }
    return false;
}

void SignalCleanup::removeChild(pid_t pid)
{
    if (pid <= 0)
        return;
    for (auto &slot : children) {
        pid_t registered = pid;
        if (slot.compare_exchange_strong(registered, 0))
            return;
    }
}

bool SignalCleanup::addPath(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || size_t(name.size()) >= PATH_MAX)
        return false;
    for (PathSlot &slot : paths) {
        int free = Free;
        if (!slot.state.compare_exchange_strong(free, Busy))
            continue;
        std::memcpy(slot.path, name.constData(), size_t(name.size()) + 1);
        slot.state.store(Ready);
        return true;
    }
    return false;
}

void SignalCleanup::removePath(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (PathSlot &slot : paths) {
        int ready = Ready;
        // A ready slot's text does not change until it is taken back, so reading it is safe.
        if (slot.state.load() != Ready || name != slot.path
            || !slot.state.compare_exchange_strong(ready, Busy))
            continue;
        slot.state.store(Free);
        return;
    }
}

bool SignalCleanup::enterOwnGroup(pid_t parent)
{
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    return ::getppid() == parent;
}

void SignalCleanup::adopt(QProcess *process)
{
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        if (!enterOwnGroup(parent))
            ::_exit(127);
    });
    // Registered once exec succeeded; before, the kernel's signal covers it. The pid is still
    // known when the process is seen to have ended.
    QObject::connect(process, &QProcess::started, process,
                     [process] { addChild(pid_t(process->processId())); });
    QObject::connect(process, &QProcess::stateChanged, process,
                     [process](QProcess::ProcessState state) {
                         if (state == QProcess::NotRunning)
                             removeChild(pid_t(process->processId()));
                     });
}
