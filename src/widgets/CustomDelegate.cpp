/*
 * Draws list rows as the standard delegate does, then adds a separator line and extra height. Both
 * the line's inset and the height come from the StyledListWidget being painted, or from the
 * defaults above for other views.
 */
#include "CustomDelegate.h"

#include "StyledListWidget.h"

#include <QPainter>

namespace {
// Look of lists that are no StyledListWidget.
const QColor GLOB_DefaultLineColor(235, 235, 235, 255);
constexpr int GLOB_DefaultPlusHeight = 16;
} // namespace

CustomDelegate::CustomDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void CustomDelegate::setSeparatorHidden(int row, bool hidden)
{
    if (hidden)
        m_hiddenSeparatorRows.insert(row);
    else
        m_hiddenSeparatorRows.remove(row);
}

void CustomDelegate::clearHiddenSeparatorRows()
{
    m_hiddenSeparatorRows.clear();
}

void CustomDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const int row = index.row();
    if (m_hiddenSeparatorRows.contains(row))
        return;
    // The model's last row, even when the view hides it.
    if (row == index.model()->rowCount(index.parent()) - 1)
        return;

    QColor color = GLOB_DefaultLineColor;
    int inset = GLOB_DefaultPlusHeight;
    if (const auto *list = qobject_cast<const StyledListWidget *>(option.widget)) {
        color = list->itemLineColor();
        inset = list->itemPlusHeight();
    }
    painter->save();
    painter->setPen(QPen(QBrush(color), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QRect &r = option.rect;
    // The line lies on the row's last pixel line, inset at both ends: a row from x 0 to 199 with
    // an inset of 16 gets a line from 16 to 183.
    painter->drawLine(QPoint(r.left() + inset, r.bottom()), QPoint(r.right() - inset, r.bottom()));
    painter->restore();
}

QSize CustomDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const auto *list = qobject_cast<const StyledListWidget *>(option.widget);
    // A base height of 34 with the default extra of 16 gives a row of 50.
    size.rheight() += list ? list->itemPlusHeight() : GLOB_DefaultPlusHeight;
    return size;
}
