/*
 * Mirrors Enter and Leave of the object it is installed on into the target's "rowHover" property
 * and repolishes the target, so that sheets are matched again; the constructor does not install
 * the filter.
 */
#include "RowHoverFilter.h"

#include "UiHooks.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

RowHoverFilter::RowHoverFilter(QObject *parent, QWidget *target)
    : QObject(parent)
    , m_target(target)
{
}

void RowHoverFilter::setRowHover(bool hover)
{
    if (!m_target)
        return;
    m_target->setProperty("rowHover", hover);
    repolishWidget(m_target);
}

bool RowHoverFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter)
        setRowHover(true);
    else if (event->type() == QEvent::Leave)
        setRowHover(false);
    return QObject::eventFilter(watched, event);
}
