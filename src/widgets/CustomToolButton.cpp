/*
 * Builds a drop-down selector from a button, a popup menu and a list inside that menu, and keeps
 * the current choice as an index. The texts live in m_items and the visible rows in the list
 * widget; both must hold the same entries in the same order, since one index addresses both.
 * Clicks on a row or on its radio meet in chooseRow(), which passes the choice to
 * setCurrentIndex() and closes the menu. Caption and radio marks are derived from m_currentIndex
 * and are refreshed after it changes.
 */
#include "CustomToolButton.h"

#include "CustomDelegate.h"
#include "ShadowlessToolButton.h"
#include "StyledListWidget.h"
#include "TranslucentWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int GLOB_RowHeight = 34;
constexpr int GLOB_MinListHeight = 82;
constexpr int GLOB_MaxListHeight = 445;
} // namespace

CustomToolButton::CustomToolButton(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(124, 36);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_borderWidget = new QWidget(this);
    m_borderWidget->setObjectName(QStringLiteral("CustomToolButton_borderWidget"));
    m_borderWidget->setFixedSize(124, 36);
    auto *borderLayout = new QVBoxLayout(m_borderWidget);
    // The 1 px margin leaves a visible frame around the button: 124 x 36 less 1 on each side gives
    // the button's 122 x 34.
    borderLayout->setContentsMargins(1, 1, 1, 1);
    outer->addWidget(m_borderWidget);

    m_toolButton = new ShadowlessToolButton(m_borderWidget);
    m_toolButton->setObjectName(QStringLiteral("CustomToolButton_toolButton"));
    m_toolButton->setContentsMargins(0, 0, 0, 0);
    m_toolButton->setText(tr("选择选项"));
    m_toolButton->setPopupMode(QToolButton::InstantPopup);
    m_toolButton->setFixedSize(122, 34);
    borderLayout->addWidget(m_toolButton);

    m_menu = new QMenu(m_toolButton);
    m_menu->setObjectName(QStringLiteral("CustomToolButton_menu"));
    m_menu->setFixedWidth(160);
    m_menu->setWindowFlags(m_menu->windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    TranslucentWindow::apply(m_menu);
    auto *menuLayout = new QVBoxLayout(m_menu);
    menuLayout->setContentsMargins(0, 0, 0, 0);

    // Made without a parent; adding it to the menu's layout below hands it to the menu.
    m_listWidget = new StyledListWidget;
    m_listWidget->setObjectName(QStringLiteral("CustomToolButton_listWidget"));
    m_listWidget->setContentsMargins(0, 0, 0, 0);
    m_listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A view does not own its delegate, so the list is made its parent and deletes it.
    m_listWidget->setItemDelegate(new CustomDelegate(m_listWidget));
    connect(m_listWidget, &StyledListWidget::itemPlusHeightChanged, this, &CustomToolButton::updateListHeight);
    menuLayout->addWidget(m_listWidget);
    m_toolButton->setMenu(m_menu);

    // Covers clicks on a row outside its radio. The radio takes its own clicks, so
    // createItemWidget() connects it separately.
    connect(m_listWidget, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { chooseRow(m_listWidget->row(item)); });
    updateListHeight();
}

CustomToolButton::~CustomToolButton() = default;

// Appends in order. Starting from an empty selector, the first text becomes the current choice and
// the later ones leave it alone.
void CustomToolButton::addItems(const QStringList &texts)
{
    for (const QString &text : texts)
        insertItem(m_items.size(), text, QVariant());
}

// Resets the index directly instead of through setCurrentIndex(-1), so activated is not emitted
// and the two change signals go out even if nothing was selected. Texts, rows and index are all
// reset before the signals, so slots see an empty selector.
void CustomToolButton::clear()
{
    m_listWidget->clear();
    m_items.clear();
    m_currentIndex = -1;
    updateCaption();
    emit currentIndexChanged(-1);
    emit currentTextChanged(QString());
    updateListHeight();
}

// An index of -1 is valid and means no choice; an index out of range or equal to the current one
// does nothing. Caption and marks are brought up to date before the signals, so slots find the
// widget consistent.
void CustomToolButton::setCurrentIndex(int index)
{
    if (index < -1 || index >= m_items.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    updateCaption();
    refreshRadioButtons();
    emit currentIndexChanged(index);
    emit activated(index);
    emit currentTextChanged(currentText());
}

QString CustomToolButton::currentText() const
{
    return itemText(m_currentIndex);
}

QString CustomToolButton::itemText(int index) const
{
    // The range check also covers -1, so currentText() gives an empty string while nothing is
    // chosen.
    return index >= 0 && index < m_items.size() ? m_items.at(index).first : QString();
}

QStringList CustomToolButton::itemTexts() const
{
    QStringList texts;
    for (const auto &item : m_items)
        texts << item.first;
    return texts;
}

// The match is exact and case-sensitive. With duplicate texts the lowest index wins, and -1 means
// not found.
int CustomToolButton::findText(const QString &text) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).first == text)
            return i;
    }
    return -1;
}

void CustomToolButton::closeMenu()
{
    if (m_menu->isVisible())
        m_menu->close();
}

QWidget *CustomToolButton::dropDown() const
{
    return m_menu;
}

// Accepts positions from 0 to the current size, where the size itself means append; others are
// ignored.
void CustomToolButton::insertItem(int index, const QString &text, const QVariant &userData)
{
    if (index < 0 || index > m_items.size())
        return;
    m_items.insert(index, qMakePair(text, userData));
    auto *item = new QListWidgetItem;
    item->setSizeHint(QSize(150, GLOB_RowHeight));
    // The item must be in the list before it can be given a widget, and the list then owns both.
    m_listWidget->insertItem(index, item);
    m_listWidget->setItemWidget(item, createItemWidget(text, index));
    // The first entry selects itself, with all the signals of a normal change. Its row widget
    // already exists by now, so the refresh in setCurrentIndex() can mark its radio.
    if (m_items.size() == 1)
        setCurrentIndex(0);
    updateListHeight();
}

QWidget *CustomToolButton::createItemWidget(const QString &text, int index)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("CustomToolButton_container"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 0, 2, 0);
    auto *label = new QLabel(text, row);
    label->setObjectName(QStringLiteral("CustomToolButton_item_text"));
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    layout->addStretch();
    auto *radio = new QRadioButton(row);
    radio->setObjectName(QStringLiteral("CustomToolButton_radio"));
    // Each radio sits alone in its row; the selector keeps the mark itself.
    radio->setAutoExclusive(false);
    radio->setChecked(index == m_currentIndex);
    layout->addWidget(radio);
    // The index is captured by value, so a row has to keep the position it was created at.
    // Appending in addItems() preserves that.
    connect(radio, &QRadioButton::clicked, this, [this, index] { chooseRow(index); });
    return row;
}

void CustomToolButton::chooseRow(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    setCurrentIndex(row);
    // A click on the current row's radio unchecked it; the mark stays on the current row.
    refreshRadioButtons();
    closeMenu();
}

// Sets every row's mark from m_currentIndex. setChecked() does not emit clicked, so this cannot
// lead back into chooseRow(). A row without a widget is skipped.
void CustomToolButton::refreshRadioButtons()
{
    for (int row = 0; row < m_listWidget->count(); ++row) {
        QWidget *rowWidget = m_listWidget->itemWidget(m_listWidget->item(row));
        if (auto *radio = rowWidget ? rowWidget->findChild<QRadioButton *>() : nullptr)
            radio->setChecked(row == m_currentIndex);
    }
}

void CustomToolButton::updateCaption()
{
    m_toolButton->setText(m_currentIndex >= 0 ? m_items.at(m_currentIndex).first : tr("选择选项"));
}

void CustomToolButton::updateListHeight()
{
    // Rows are their size hint plus the list's extra height (set by the sheet per list).
    const int rowHeight = GLOB_RowHeight + m_listWidget->itemPlusHeight();
    // With no extra height, 5 rows need 5 * 34 + 10 = 180; 1 row would need 44 and is raised to
    // 82, while 13 rows would need 452 and are cut to 445. The menu is resized afterwards because
    // it wraps the list.
    m_listWidget->setFixedHeight(
        qBound(GLOB_MinListHeight, m_listWidget->count() * rowHeight + 10, GLOB_MaxListHeight));
    m_menu->adjustSize();
}
