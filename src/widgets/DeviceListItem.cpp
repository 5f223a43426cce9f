/*
 * Shows one device category as a row and turns mouse input on it into pressed, clicked and
 * released signals. The setters store a value, update the matching child widget and emit a change
 * signal; the constructor fills the row largely through them. Selection is only a flag here, and
 * changing it makes the row and its labels take their styling again. Mouse events are also passed
 * to the base class, so the list around the row can react to the same press.
 */
#include "DeviceListItem.h"

#include "Globals.h"
#include "IconCache.h"
#include "UiHooks.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

DeviceListItem::DeviceListItem(const QString &iconPath, const QString &name, int count, const QString &gotoIconPath,
                               QWidget *parent)
    : QWidget(parent)
    , m_iconLabel(new QLabel(this))
    , m_nameLabel(new QLabel(this))
    , m_countLabel(new QLabel(this))
    , m_gotoButton(new QPushButton(this))
{
    // A QWidget subclass does not draw its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);

    m_iconLabel->setObjectName(QStringLiteral("label_mydevicelistitem_devicetype"));
    m_iconLabel->setFixedSize(56, 56);
    // Stretches the picture to the 56 x 56 label whatever its own size, without keeping its
    // proportions, so a 112 x 56 picture would be squeezed to half its width.
    m_iconLabel->setScaledContents(true);
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setObjectName(QStringLiteral("label_mydevicelistitem_devicename"));
    m_nameLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Shows markup characters in a name as they are instead of interpreting them as rich text.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_countLabel->setObjectName(QStringLiteral("label_mydevicelistitem_devicecount"));
    m_countLabel->setFont(GLOB_AppFont);
    m_countLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_countLabel->setTextFormat(Qt::PlainText);
    m_gotoButton->setObjectName(QStringLiteral("pushbtn_mydevicelistitem_goto"));
    m_gotoButton->setFixedSize(24, 24);
    m_gotoButton->setMinimumSize(24, 24);
    m_gotoButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_gotoButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_gotoButton->setFocusPolicy(Qt::NoFocus);
    m_gotoButton->setFlat(true);
    m_gotoButton->raise();

    auto *layout = new QHBoxLayout(this);
    // The 56 px icon and the 8 px margins above and below need 72 px, which fits the 76 px rows of
    // DeviceListWidget.
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(8);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    texts->addWidget(m_nameLabel);
    texts->addWidget(m_countLabel);
    layout->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
    // The stretch of 1 gives the spare width to the texts, which keeps the arrow at the right
    // edge.
    layout->addLayout(texts, 1);
    layout->setAlignment(texts, Qt::AlignVCenter);
    layout->addStretch(0);
    layout->addWidget(m_gotoButton, 0, Qt::AlignVCenter);

    setDeviceTypeName(name);
    setDeviceCount(count);
    // loadPicture() reads its path from this member, so it has to be stored first.
    m_deviceTypeIcon = iconPath;
    loadPicture();
    emit deviceTypeIconChanged(iconPath);
    setGotoIcon(gotoIconPath);
}

QString DeviceListItem::deviceTypeName() const
{
    return m_nameLabel->text();
}

// The flag is stored before the repolish because the sheet's selectors read the selected property
// when they are applied. The labels are repolished too, since rules for them can depend on the
// state of the row that contains them.
void DeviceListItem::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    repolishWidget(this);
    for (QLabel *label : { m_iconLabel, m_nameLabel, m_countLabel }) {
        repolishWidget(label);
        label->update();
    }
    update();
    emit selectedChanged(selected);
}

// Negative counts become 0, so -3 is stored, shown and signalled as 0.
void DeviceListItem::setDeviceCount(int count)
{
    m_deviceCount = qMax(count, 0);
    m_countLabel->setText(tr("%1 个设备").arg(m_deviceCount));
    emit deviceCountChanged(m_deviceCount);
}

// The label's text is the only copy of the name, so it serves for the comparison as well. An
// unchanged name emits nothing.
void DeviceListItem::setDeviceTypeName(const QString &name)
{
    if (m_nameLabel->text() == name)
        return;
    m_nameLabel->setText(name);
    emit deviceTypeNameChanged(name);
}

void DeviceListItem::setDeviceTypeIcon(const QString &iconPath)
{
    m_deviceTypeIcon = iconPath;
    loadPicture();
    emit deviceTypeIconChanged(iconPath);
}

// An empty path removes the icon.
void DeviceListItem::setGotoIcon(const QString &iconPath)
{
    m_gotoIcon = iconPath;
    m_gotoButton->setIcon(iconPath.isEmpty() ? QIcon() : IconCache::icon(iconPath));
    emit gotoIconChanged(iconPath);
}

void DeviceListItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_pressed = true;
        update();
        emit pressed();
    }
    // The base handler ignores the event, which lets it travel on to the parent. In a list that is
    // the viewport, and without this call the list would not make the pressed row current.
    QWidget::mousePressEvent(event);
}

// Acts only if the press began on this row. Released outside the row, it emits released without
// clicked; released inside, clicked comes first.
void DeviceListItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        update();
        if (rect().contains(event->pos()) && isEnabled())
            emit clicked();
        emit released();
    }
    QWidget::mouseReleaseEvent(event);
}

void DeviceListItem::enterEvent(QEvent *event)
{
    update();
    QWidget::enterEvent(event);
}

void DeviceListItem::leaveEvent(QEvent *event)
{
    // Forgets the press, so a release that arrives after this emits neither clicked nor released.
    m_pressed = false;
    update();
    QWidget::leaveEvent(event);
}

void DeviceListItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_gotoButton->raise();
    m_gotoButton->show();
    m_gotoButton->update();
    layout()->activate();
}

void DeviceListItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_gotoButton->show();
    m_gotoButton->raise();
    updateGeometry();
}

// An empty path and a file that cannot be loaded both leave the label blank, so no earlier picture
// stays on show; only the failed load is logged.
void DeviceListItem::loadPicture()
{
    if (m_deviceTypeIcon.isEmpty()) {
        m_iconLabel->clear();
        return;
    }
    const QPixmap picture(m_deviceTypeIcon);
    if (picture.isNull()) {
        qDebug() << "Failed to load icon:" << m_deviceTypeIcon;
        m_iconLabel->clear();
        return;
    }
    m_iconLabel->setPixmap(picture);
}
