#pragma once
// What every test program does around its application object.

// Before the application object: the offscreen platform unless one is chosen.
void PrepareTestProgram();
// Runs the tests, each with a random source of its own that it may seed or
// script without reaching any other test.
int RunTestProgram(int argc, char** argv);
