/*
 * Computes a label's height by laying out its text at the width left inside margins and frame.
 */
#include "WrappedLabelHeight.h"

#include <QLabel>

int wrappedLabelHeight(const QLabel *label, int width)
{
    // No text means no height, margins included.
    if (label->text().isEmpty())
        return 0;
    const QMargins margins = label->contentsMargins();
    const int frame = 2 * (label->margin() + label->frameWidth());
    const int textWidth = width - margins.left() - margins.right() - frame;
    // The huge height leaves wrapping to the width alone, kept at least 1.
    const QRect lines = label->fontMetrics().boundingRect(QRect(0, 0, qMax(1, textWidth), 100000),
                                                          int(label->alignment()) | Qt::TextWordWrap, label->text());
    return lines.height() + margins.top() + margins.bottom() + frame;
}
