/*
 * A line edit that paints its own icon in a strip kept free by the text margins. Return, Enter and
 * a press on the icon all end in searchTriggered with the current text.
 */
#include "SearchLineEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

SearchLineEdit::SearchLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_searchIconPath(QStringLiteral(":/icons/halvoris_res_icon/ic_Search_white_4x.png"))
{
    setObjectName(QStringLiteral("searchLineEdit"));
    setFixedHeight(40);
    loadIcon();
    applyMargins();
}

void SearchLineEdit::setSearchIconPath(const QString &iconPath)
{
    if (iconPath == m_searchIconPath)
        return;
    m_searchIconPath = iconPath;
    loadIcon();
    emit searchIconPathChanged(iconPath);
    update();
}

void SearchLineEdit::loadIcon()
{
    m_searchIcon = QPixmap(m_searchIconPath);
    if (!m_searchIcon.isNull())
        m_searchIcon = m_searchIcon.scaled(m_iconSize, m_iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void SearchLineEdit::applyMargins()
{
    // The left margin is 6 + 12 + 24 = 42 pixels, so typed text starts clear of the icon.
    setTextMargins(m_iconGap + m_iconLeft + m_iconSize, 0, m_rightMargin, 0);
}

QRect SearchLineEdit::iconRect() const
{
    // Centred vertically: at height 40 the top is (40 - 24) / 2 = 8.
    return QRect(m_iconLeft, (height() - m_iconSize) / 2, m_iconSize, m_iconSize);
}

void SearchLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit searchTriggered(text());
    QLineEdit::keyPressEvent(event);
}

void SearchLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (hasIcon() && iconRect().contains(event->pos())) {
        emit searchTriggered(text());
        // Skipping the base class keeps a press on the icon from moving the text cursor.
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void SearchLineEdit::paintEvent(QPaintEvent *event)
{
    // The base paints first, or its background would cover the icon.
    QLineEdit::paintEvent(event);
    if (!hasIcon())
        return;
    QPainter painter(this);
    painter.drawPixmap(iconRect(), m_searchIcon);
}

void SearchLineEdit::resizeEvent(QResizeEvent *event)
{
    applyMargins();
    QLineEdit::resizeEvent(event);
}
