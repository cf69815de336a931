#pragma once
// A spin box refuses, key by key, what it cannot hold: a number beyond its range
// (or beyond what an int holds) and anything that is no number. Left alone it
// drops the key without a word, so typing 2147483647 into a box of six digits
// would leave 214748 behind; here every refusal tells the user the range.
#include <QString>

class QSpinBox;

// Tells the user, through the prompts in force, which whole numbers Box takes
// whenever it refuses a key or a paste. Caption names the field. The message
// waits until the key has been handled, and one stands at a time.
void ExplainRefusals(QSpinBox& Box, const QString& Caption);

// The message that names a field's range.
QString RangeMessage(const QString& Caption, int Min, int Max);
