/*
 * Removes the list's spacing in two ways: viewport margins and frame by calls, padding, margin and
 * border by style sheet.
 */
#include "TightListWidget.h"

TightListWidget::TightListWidget(QWidget *parent)
    : QListWidget(parent)
{
    setViewportMargins(0, 0, 0, 0);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("QListWidget { padding: 0px; margin: 0px; border: none; }"
                                 "QListWidget::item { padding: 0px; margin: 0px; }"));
}
