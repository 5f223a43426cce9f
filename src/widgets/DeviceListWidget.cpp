/*
 * Builds a titled panel with a fixed list of device categories, one DeviceListItem per list entry.
 * Each entry keeps a pointer to its row widget in its user data, and the selection handler, the
 * count setter and the layout refresh all reach the rows through it. When the list's current entry
 * changes, the old row is deselected, the new one is selected and itemClicked goes out with the
 * row number. Row widths follow the list's viewport, through both the panel's resize and an event
 * filter.
 */
#include "DeviceListWidget.h"

#include "DeviceListItem.h"
#include "ListRowHeight.h"
#include "TightListWidget.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int GLOB_RowHeight = 76;

struct Category
{
    const char *name;
    const char *picture;
};

// The order here is the row order, so it fixes the numbers that itemClicked reports and
// setItemDeviceCount() accepts; the Bluetooth headphones are row 0. QT_TRANSLATE_NOOP only marks
// the names for translation, under the class's context, and tr() looks them up when the rows are
// built.
const Category GLOB_Categories[] = {
    { QT_TRANSLATE_NOOP("DeviceListWidget", "蓝牙耳机"), ":/icons/halvoris_res_icon/ic_无线耳机.png" },
    { QT_TRANSLATE_NOOP("DeviceListWidget", "有线耳机"), ":/icons/halvoris_res_icon/ic_有线耳机.png" },
    { QT_TRANSLATE_NOOP("DeviceListWidget", "解码耳放"), ":/icons/halvoris_res_icon/ic_耳放.png" },
    { QT_TRANSLATE_NOOP("DeviceListWidget", "声卡"), ":/icons/halvoris_res_icon/ic_线材.png" },
};

const char *const GLOB_GotoIcon = ":/icons/halvoris_res_icon/小.png";

// Gives null for a null item and for one whose user data holds no row yet, so callers test the
// result. The pointer is borrowed: the list owns the widget.
DeviceListItem *rowOf(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).value<DeviceListItem *>() : nullptr;
}

} // namespace

DeviceListWidget::DeviceListWidget(QWidget *parent)
    : RoundedWidget(parent)
{
    qRegisterMetaType<DeviceListItem *>();
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    auto *title = new QLabel(tr("我的设备"), this);
    title->setObjectName(QStringLiteral("label_my_device_list_title"));
    title->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("frame_mydevice_hline"));
    line->setFrameShape(QFrame::StyledPanel);
    line->setFrameShadow(QFrame::Raised);
    line->setFixedHeight(2);
    line->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(line);

    // The list is made in its holder: it has a sheet of its own, and moved in with its rows it would polish
    // them all again.
    auto *holder = new QWidget(this);
    holder->setContentsMargins(0, 0, 0, 0);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_listWidget = new TightListWidget(holder);
    m_listWidget->setObjectName(QStringLiteral("mydevice_listWidget"));
    m_listWidget->setContentsMargins(0, 0, 0, 0);
    m_listWidget->setFrameShape(QFrame::NoFrame);
    m_listWidget->setFrameShadow(QFrame::Plain);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    for (const Category &category : GLOB_Categories) {
        auto *item = new QListWidgetItem;
        setListRowHeight(item, GLOB_RowHeight);
        auto *row = new DeviceListItem(QString::fromUtf8(category.picture), tr(category.name), 0,
                                       QString::fromUtf8(GLOB_GotoIcon));
        // The item has to be in the list before setItemWidget() can attach a widget to it.
        m_listWidget->addItem(item);
        m_listWidget->setItemWidget(item, row);
        item->setData(Qt::UserRole, QVariant::fromValue(row));
        // Queued, so it runs once control is back in the event loop, after this constructor has
        // finished; a row destroyed before then simply drops the call.
        QMetaObject::invokeMethod(row, &QWidget::updateGeometry, Qt::QueuedConnection);
    }
    // Set before the minimum height below, which reads it back: 4 rows * (76 + 2 * 6) = 352.
    m_listWidget->setSpacing(6);
    // Every row stays visible: the list never gets shorter than its rows with their spacing.
    m_listWidget->setMinimumHeight(m_listWidget->count() * (GLOB_RowHeight + 2 * m_listWidget->spacing()));
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setAttribute(Qt::WA_AlwaysShowToolTips);
    // Lets the view measure one item and use the result for all, which holds only while every row
    // has the same size hint.
    m_listWidget->setUniformItemSizes(true);

    m_listWidget->viewport()->installEventFilter(this);

    holderLayout->addWidget(m_listWidget);
    layout->addWidget(holder, 1);

    // Follows the current entry, not the mouse: moving with the keyboard also emits itemClicked,
    // and clicking the entry that is already current does not. When no entry is current any more,
    // the old row is deselected and nothing is emitted.
    connect(m_listWidget, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem *current, QListWidgetItem *previous) {
                if (DeviceListItem *row = rowOf(previous))
                    row->setSelected(false);
                if (!current)
                    return;
                if (DeviceListItem *row = rowOf(current))
                    row->setSelected(true);
                emit itemClicked(m_listWidget->row(current));
            });
}

// Rows outside the list are ignored, and counts below 1 are shown as 0.
void DeviceListWidget::setItemDeviceCount(int row, int count)
{
    if (row < 0 || row >= m_listWidget->count())
        return;
    if (DeviceListItem *item = rowOf(m_listWidget->item(row)))
        item->setDeviceCount(count < 1 ? 0 : count);
}

// Applies the row height to every item again and asks the rows, then the list, to have their
// geometry worked out anew.
void DeviceListWidget::refreshItemLayout()
{
    for (int i = 0; i < m_listWidget->count(); ++i) {
        QListWidgetItem *item = m_listWidget->item(i);
        setListRowHeight(item, GLOB_RowHeight);
        if (DeviceListItem *row = rowOf(item))
            row->updateGeometry();
    }
    m_listWidget->updateGeometry();
}

void DeviceListWidget::resizeEvent(QResizeEvent *event)
{
    RoundedWidget::resizeEvent(event);
    fitRowsToViewport();
}

bool DeviceListWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport gets its size after the panel's layout ran, so the rows follow the viewport itself.
    if (watched == m_listWidget->viewport() && event->type() == QEvent::Resize)
        fitRowsToViewport();
    // The filter only observes; the resize still reaches the viewport.
    return RoundedWidget::eventFilter(watched, event);
}

void DeviceListWidget::fitRowsToViewport()
{
    // The list's spacing lies on both sides of every row.
    const int width = m_listWidget->viewport()->width() - 2 * m_listWidget->spacing();
    // A viewport 300 px wide gives rows of 300 - 2 * 6 = 288. Before the list has a usable width
    // the result can be 0 or less, and the rows then keep their previous hints.
    if (width > 0) {
        for (int i = 0; i < m_listWidget->count(); ++i)
            m_listWidget->item(i)->setSizeHint(QSize(width, GLOB_RowHeight));
    }
    m_listWidget->updateGeometry();
    m_listWidget->viewport()->update();
}

// On a window state change the panel's layout is brought up to date before new geometry is
// requested for the panel and its list. Every event goes on to the base class.
void DeviceListWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        layout()->activate();
        updateGeometry();
        m_listWidget->updateGeometry();
    }
    RoundedWidget::changeEvent(event);
}
