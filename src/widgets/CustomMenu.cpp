#include "CustomMenu.h"

#include "CustomDelegate.h"
#include "StyleSheetBackground.h"
#include "StyledListWidget.h"
#include "TranslucentWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr Qt::WindowFlags GLOB_MenuFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
constexpr int GLOB_RowHeight = 34;
constexpr int GLOB_MinListWidth = 64;
constexpr int GLOB_MaxListHeight = 385; // eleven rows and a part: further rows scroll
constexpr int GLOB_Margins = 24; // the two layout margins of 12
constexpr int GLOB_MinMenuWidth = 88;
} // namespace

CustomMenu::CustomMenu(QWidget *parent)
    : QWidget(parent, GLOB_MenuFlags)
    , m_listWidget(new StyledListWidget(this))
{
    TranslucentWindow::apply(this);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("CustomMenu"));

    m_listWidget->setObjectName(QStringLiteral("CustomMenu_m_listWidget"));
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setItemDelegate(new CustomDelegate(m_listWidget));
    // The sheet sets the rows' extra height when the menu is polished: the menu grows with it.
    connect(m_listWidget, &StyledListWidget::itemPlusHeightChanged, this, &CustomMenu::updateMenuSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(m_listWidget);
    connect(m_listWidget, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseRow(m_listWidget->row(item)); });
}

CustomMenu::~CustomMenu()
{
    qApp->removeEventFilter(this);
    // Destroyed while exec waits: let exec return (it no longer touches the menu).
    if (m_loop)
        m_loop->quit();
}

void CustomMenu::addItem(const QString &text, const QVariant &userData)
{
    m_items.append(qMakePair(text, userData));

    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(m_menuWidth > 0 ? m_menuWidth : GLOB_MinListWidth, GLOB_RowHeight));
    item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    m_listWidget->addItem(item);

    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("CustomMenu_widget"));
    // In the list before its contents: the list shows the row at once, which would lay the contents out for a
    // menu that may never open. Laid out when the menu first shows.
    m_listWidget->setItemWidget(item, row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignVCenter);
    auto *label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("CustomMenu_label"));
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(label, 1);
    auto *radio = new QRadioButton(row);
    radio->setObjectName(QStringLiteral("CustomMenu_radio_") + text);
    radio->setFixedSize(24, 24);
    radio->setCursor(Qt::PointingHandCursor);
    // Each radio sits alone in its row, and the menu may have no row checked: the menu keeps the mark.
    radio->setAutoExclusive(false);
    radio->setChecked(m_items.size() - 1 == m_currentIndex);
    // New rows follow the current choice, so a hidden-radio menu can grow.
    radio->setVisible(m_radioButtonsVisible);
    layout->addWidget(radio, 0, Qt::AlignRight);
    // The row's position is looked up at click time: rows above it may have been removed.
    connect(radio, &QRadioButton::clicked, this, [this, row] { chooseRow(rowOfWidget(row)); });

    updateMenuSize();
}

void CustomMenu::setItems(const QStringList &texts)
{
    if (isVisible())
        hide();
    for (const QString &text : texts)
        addItem(text);
    updateMenuSize();
}

void CustomMenu::addItems(const QStringList &texts)
{
    setItems(texts);
}

void CustomMenu::clear()
{
    m_listWidget->clear();
    m_items.clear();
    m_currentIndex = -1;
    updateMenuSize();
}

void CustomMenu::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    delete m_listWidget->takeItem(index);
    if (index == m_currentIndex)
        m_currentIndex = -1;
    else if (index < m_currentIndex)
        --m_currentIndex;
    refreshRadioButtons();
    updateMenuSize();
}

void CustomMenu::setCurrentIndex(int index)
{
    if (index < -1 || index >= m_items.size())
        return;
    m_currentIndex = index;
    refreshRadioButtons();
    if (index >= 0)
        emitItemClicked(index);
}

QString CustomMenu::itemText(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).first : QString();
}

QVariant CustomMenu::itemData(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).second : QVariant();
}

void CustomMenu::setMenuWidth(int width)
{
    m_menuWidth = width;
    updateMenuSize();
}

void CustomMenu::setRadioButtonsVisible(bool visible)
{
    if (visible == m_radioButtonsVisible)
        return;
    m_radioButtonsVisible = visible;
    for (int row = 0; row < m_listWidget->count(); ++row) {
        if (QRadioButton *radio = radioOfRow(row))
            radio->setVisible(visible);
    }
}

void CustomMenu::exec(const QPoint &globalPos)
{
    if (!isWindow() && windowType() != Qt::Popup)
        setWindowFlags(GLOB_MenuFlags);
    move(globalPos);
    QTimer::singleShot(0, this, &QWidget::show);

    QPointer<CustomMenu> guard(this);
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    // A delete-on-close menu may be gone by now.
    if (guard)
        guard->m_loop = nullptr;
}

void CustomMenu::setMenuBackgroundColor(const QColor &color)
{
    if (color == m_menuBackgroundColor)
        return;
    m_menuBackgroundColor = color;
    emit menuBackgroundColorChanged(color);
    update();
}

void CustomMenu::setBorderColor(const QColor &color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    emit borderColorChanged(color);
    update();
}

bool CustomMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!geometry().contains(press->globalPos())) {
            m_closedBySelf = true;
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);

    QPainterPath path;
    path.addRoundedRect(QRectF(rect().adjusted(1, 1, -1, -1)), 16, 16, Qt::AbsoluteSize);
    painter.fillPath(path, QBrush(m_menuBackgroundColor));
    painter.strokePath(path, QPen(QBrush(m_borderColor), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
}

void CustomMenu::showEvent(QShowEvent *event)
{
    restoreWindowFlags();
    QWidget::showEvent(event);
    // Presses anywhere in the program close the open menu; a hidden menu leaves every event alone.
    qApp->installEventFilter(this);
    m_closedBySelf = false;
}

void CustomMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    qApp->removeEventFilter(this);
    if (!m_closedBySelf)
        emit aboutToHide();
    if (m_loop)
        m_loop->quit();
}

void CustomMenu::chooseRow(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    m_currentIndex = row;
    refreshRadioButtons();
    // Gone before the owner acts on the choice: a question or dialog it opens gets the next click, which the open
    // menu would take as a press outside it.
    m_closedBySelf = true;
    hide();
    emitItemClicked(row);
}

void CustomMenu::emitItemClicked(int row)
{
    // Receivers get copies: a row removed while one of them waits must not take their arguments along.
    const QPair<QString, QVariant> item = m_items.at(row);
    emit itemClicked(row, item.first, item.second);
}

int CustomMenu::rowOfWidget(const QWidget *rowWidget) const
{
    for (int row = 0; row < m_listWidget->count(); ++row) {
        if (m_listWidget->itemWidget(m_listWidget->item(row)) == rowWidget)
            return row;
    }
    return -1;
}

QRadioButton *CustomMenu::radioOfRow(int row) const
{
    QWidget *rowWidget = m_listWidget->itemWidget(m_listWidget->item(row));
    return rowWidget ? rowWidget->findChild<QRadioButton *>() : nullptr;
}

void CustomMenu::refreshRadioButtons()
{
    for (int row = 0; row < m_listWidget->count(); ++row) {
        QRadioButton *radio = radioOfRow(row);
        if (!radio)
            continue;
        const QSignalBlocker blocker(radio);
        radio->setChecked(row == m_currentIndex);
    }
}

void CustomMenu::updateMenuSize()
{
    // Every row is its size hint plus the list's extra height, so the list holds all of them up to its maximum.
    const int h = m_listWidget->count() * (GLOB_RowHeight + m_listWidget->itemPlusHeight());
    if (m_menuWidth > 0) {
        m_listWidget->setFixedWidth(qMax(m_menuWidth, GLOB_MinListWidth));
    } else {
        m_listWidget->setMinimumWidth(GLOB_MinListWidth);
        m_listWidget->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_listWidget->setFixedHeight(qMin(h, GLOB_MaxListHeight));
    setFixedWidth(qMax(m_menuWidth + GLOB_Margins, GLOB_MinMenuWidth));
    setFixedHeight(qMin(h + GLOB_Margins, GLOB_MaxListHeight + GLOB_Margins));
    adjustSize();
}

void CustomMenu::restoreWindowFlags()
{
    if (windowFlags() != GLOB_MenuFlags)
        setWindowFlags(GLOB_MenuFlags);
}
