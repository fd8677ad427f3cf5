#pragma once

#include <QString>

#include <sys/types.h>

class QProcess;

// What the process leaves behind when SIGINT or SIGTERM ends it: nothing. Its children and the
// temporary files and folders it made are registered here while they exist; the signal's handler
// stops every registered child with its whole process group (SIGTERM, then SIGKILL to what is left
// after a grace period), removes every registered path, and ends the process with status 128 plus
// the signal, 130 for SIGINT and 143 for SIGTERM. From the signal on, nothing more reaches the
// standard output: a report cut short must not read as a whole one.
//
// The handler makes system calls only, on fixed tables that registering fills with atomic
// operations, so that it is safe whatever the interrupted thread was doing: no lock, no memory
// allocated, no stdio. A child starts in a process group of its own, which the handler ends as
// one, so that valgrind's or a toolkit's helpers die with it; the kernel also ends it if this
// process dies otherwise.
class SignalCleanup
{
public:
    // Installs the handler of SIGINT and SIGTERM in this process, once, from its main thread,
    // which then handles them whichever thread the kernel gave them to.
    // A signal this process was started ignoring (a background job's SIGINT, nohup) stays
    // ignored. program names the process in the one French line the handler writes on stderr;
    // nullptr for a process that must say nothing (the one run under callgrind, whose starter
    // speaks).
    static void install(const char *program);

    // A child, the leader of its own process group (enterOwnGroup), to end on a signal. False
    // when the table is full: the kernel's signal at this process's death still ends it.
    static bool addChild(pid_t pid);
    // Once it has ended and been waited for.
    static void removeChild(pid_t pid);

    // A file, or a folder with what it holds, to remove on a signal; false when the path is too
    // long or the table full.
    static bool addPath(const QString &path);
    // Once it is removed, or kept on purpose.
    static void removePath(const QString &path);

    // In a child between fork and exec, calls that are safe there only: a process group of its
    // own, and SIGTERM from the kernel when the thread that forked it ends. False, and the child
    // must exit, when parent (its parent's pid, read before the fork) already ended.
    static bool enterOwnGroup(pid_t parent);

    // Starts the process's child in a group of its own and registers it from its start to its
    // end. Before QProcess::start; it takes the process's child modifier.
    static void adopt(QProcess *process);
};
