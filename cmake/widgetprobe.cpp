// Compiled only by the test that proves the widget guard works: with the core's
// include path, even a target that links Qt Widgets cannot include a widget.
#include <QWidget>

int WidgetProbe() { return sizeof(QWidget) > 0; }
