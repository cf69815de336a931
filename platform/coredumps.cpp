/*
 * Clears the process's dumpable attribute through Linux's prctl, which returns 0 on success.
 */
#include "platform/coredumps.h"

#include <sys/prctl.h>

bool KeepOutOfCoreDumps() { return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0; }
