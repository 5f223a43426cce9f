/*
 * Turns a left press and the moves that follow it into window moves, passes other mouse input to
 * QDialog, and paints the panel over the style sheet background.
 */
#include "RoundedPanelDialog.h"

#include "RoundedPainting.h"
#include "StyleSheetBackground.h"
#include "TranslucentWindow.h"

#include <QMouseEvent>
#include <QPainter>

RoundedPanelDialog::RoundedPanelDialog(QWidget *parent, Qt::WindowFlags flags, const PanelLook &look)
    : QDialog(parent, flags)
    , m_look(look)
{
    TranslucentWindow::apply(this);
    setAttribute(Qt::WA_StyledBackground);
}

RoundedPanelDialog::~RoundedPanelDialog() = default;

void RoundedPanelDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // move() places the frame, so the anchor is measured from the frame's corner too: a press at
    // 520, 340 on a dialog at 500, 300 stores 20, 40, and the pointer at 530, 350 then moves it to
    // 510, 310.
    m_dragAnchor = event->globalPos() - frameGeometry().topLeft();
    event->accept();
}

void RoundedPanelDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    move(event->globalPos() - m_dragAnchor);
    event->accept();
}

void RoundedPanelDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);
    RoundedPainting::paintPanel(painter, QRectF(rect()), m_look.background, m_look.border, m_look.borderWidth,
                                m_look.borderRadius);
}
