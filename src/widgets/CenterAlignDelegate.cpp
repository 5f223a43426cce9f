/*
 * Overrides the alignment after the base class has filled the option from the model, so centring
 * wins.
 */
#include "CenterAlignDelegate.h"

CenterAlignDelegate::CenterAlignDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void CenterAlignDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = Qt::AlignCenter;
}
