/*
 * Runs the leak sanitizer's check at the call, in sanitized builds only.
 */
#include "leakcheck.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

void checkLeaksWhileQtRuns()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}
