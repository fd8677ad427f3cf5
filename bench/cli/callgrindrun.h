#pragma once

#include <QString>

// Runs this same command again under callgrind, collection off but inside each refill, with a
// fresh folder for its dumps, and waits for it; its output is the command's. Returns its exit
// status; on a failure to start it, or its death by a signal, a French line in error and -1.
int runUnderCallgrind(char *argv[], QString *error);
