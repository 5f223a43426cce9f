#pragma once

#include <QStyledItemDelegate>

// Draws every item's text centred, whatever the model's alignment says.
class CenterAlignDelegate : public QStyledItemDelegate
{
public:
    explicit CenterAlignDelegate(QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
