#pragma once

#include <QString>

// Runs this same command again under callgrind, collection off but inside each refill, with a
// fresh folder for its dumps, and waits for it. The command under callgrind writes its report
// into that folder, which reaches the standard output only once it says it reached its end, so
// that valgrind's failure, or a signal, leaves no report cut short nor an empty one. Returns
// the exit status the command ended with; when valgrind cannot start it, refuses an option, is
// stopped by a signal or ends before the command did, a French line in error and -1. The folder
// and valgrind are registered with SignalCleanup while they exist.
int runUnderCallgrind(char *argv[], QString *error);

// In the command run under callgrind, before it writes anything on stderr: takes back the
// standard error runUnderCallgrind was started with, where valgrind's own start wrote into the
// folder, so that valgrind's English lines are read there and the command's own reach the user.
void enterCallgrindRun();
// In the command run under callgrind, once its report is written: says it reached its end, and
// with what status, to the command that started it.
void leaveCallgrindRun(int status);
