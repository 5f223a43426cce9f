#pragma once

class QLabel;

// The height a word-wrapped label needs to show all its lines at a width (its margins included), measured as
// the label lays the text out. A layout does not grow a window for wrapped lines; owners give their wrapped
// labels this as their minimum height.
int wrappedLabelHeight(const QLabel *label, int width);
