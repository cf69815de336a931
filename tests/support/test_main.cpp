// Entry of the core test programs: a QGuiApplication (offscreen under ctest) for
// pictures, fonts and timers; the core has no widgets, so neither do its tests.
#include "tests/support/testprogram.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    PrepareTestProgram();
    QGuiApplication app(argc, argv);
    return RunTestProgram(argc, argv);
}
