#pragma once

#include <QColor>
#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

namespace TextContrast {

// The least contrast that keeps a page's small text readable.
constexpr double kReadable = 4.5;
// The least contrast for lines and shapes that carry meaning, such as a curve.
constexpr double kDiscernible = 3.0;

// Contrast ratio of two colours as seen (1 to 21), from their relative luminance.
double ratio(const QColor &a, const QColor &b);

// The lowest contrast between the text colour and what lies under the text's ink, as the widget shows in its window:
// the widget's area is grabbed with its text and again while hide() has made the text invisible, then restore()
// runs. A translucent text colour is taken over the background it stands on; an invalid one is read from the
// text's most covered pixel. 1 when no ink shows at all.
double lowestUnderInk(QWidget *widget, const QColor &text, const std::function<void()> &hide,
                      const std::function<void()> &restore);

// The same for a label's or a button's text as the sheets colour it, and for a bar's percentage drawn in the given
// colour.
double ofLabel(QLabel *label);
double ofStyledText(QWidget *widget);
double ofBar(QProgressBar *bar, const QColor &text);

} // namespace TextContrast
