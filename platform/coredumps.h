#pragma once
// Keeps the process's memory out of core dumps. The API key lives in memory for
// the whole run, and copies of it pass through the settings dialog's edit field
// and the HTTP client's request headers, beyond the reach of any one guarded
// buffer; a core written at a crash would hold them in the clear. A process
// marked not dumpable gets no core from the kernel, whatever the system's core
// pattern or handler, and other processes of the same user can neither attach a
// debugger to it nor read its memory. The mark is dropped on exec, so programs
// the game starts are not affected.
//
// Returns false when the system refused.
bool KeepOutOfCoreDumps();
