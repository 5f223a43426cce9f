#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Gives a menu row's label the dynamic property "rowHover" while the pointer is over the row, for
// style sheets that select on it.
class RowHoverFilter : public QObject
{
public:
    RowHoverFilter(QObject *parent, QWidget *target);

    void setRowHover(bool hover);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_target;
};
