#pragma once

#include <QSet>
#include <QStyledItemDelegate>

// Adds the list's extra height to every row and draws a separator line under each row but the
// model's last and those the caller hides.
class CustomDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CustomDelegate(QObject *parent = nullptr);

    // Keyed by row number; the caller repaints the viewport afterwards.
    void setSeparatorHidden(int row, bool hidden);
    void clearHiddenSeparatorRows();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSet<int> m_hiddenSeparatorRows;
};
