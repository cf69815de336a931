// Entry of the widget test programs: the game's own application object
// (offscreen under ctest) so that windows, pictures, timers and the delivery of
// events run as they do in the game.
#include "app/guardedapplication.h"
#include "tests/support/testprogram.h"

int main(int argc, char** argv) {
    PrepareTestProgram();
    TGuardedApplication app(argc, argv);
    return RunTestProgram(argc, argv);
}
