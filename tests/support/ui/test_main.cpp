// Entry of the widget test programs: a QApplication (offscreen under ctest) so
// that windows, pictures and timers run as they do in the game.
#include "tests/support/testprogram.h"

#include <QApplication>

int main(int argc, char** argv) {
    PrepareTestProgram();
    QApplication app(argc, argv);
    return RunTestProgram(argc, argv);
}
