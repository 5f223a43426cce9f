#pragma once

#include <QMenu>
#include <QPoint>

// A QMenu that shifts itself by a fixed offset from where QMenu places it when shown.
class OffsetMenu : public QMenu
{
public:
    explicit OffsetMenu(QWidget *parent = nullptr);

    void setOffset(const QPoint &offset) { m_offset = offset; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPoint m_offset;
};
