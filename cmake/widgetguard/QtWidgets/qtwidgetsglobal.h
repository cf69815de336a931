// Put ahead of Qt's own headers for torvel_core and the core's tests: every
// QtWidgets header includes this one first, so a widget reached from game rules
// stops the build here instead of tying the core to a window system.
// The message stays on one line, so the compiler shows it as one sentence.
// clang-format off
#error "QtWidgets included in the core or a core test: game rules and their tests stay free of widgets (move the code to widgets/, app/, play/ or creation/)"
// clang-format on
