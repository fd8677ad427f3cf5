#pragma once

// Under AddressSanitizer, looks for leaks now, while Qt still holds the plugins and libraries it
// opened itself: by the process's end Qt has closed them, and the leak checker can no longer name
// the library that kept a block, which the suppressions (tests/lsan.supp) name system libraries
// by. What is still in use now is reachable, and no leak; the checker looks no more at the end.
// Nothing in a build without the sanitizer.
void checkLeaksWhileQtRuns();
