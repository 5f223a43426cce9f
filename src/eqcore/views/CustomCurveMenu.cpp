/*
 * Builds and runs the popup: tabs switch a stack of lists, and each list shows its curves as radio
 * rows. Stored page state comes first and widgets follow it: a click or setter changes currentRow,
 * then refreshRows() copies it to radios and fonts, and only then do signals go out. Each list
 * starts with two fixed rows, so curve k is list row k + 2 throughout. exec() sizes the window,
 * shows it from a local event loop and returns when hideEvent() or the destructor ends that loop.
 * Tabs have to be added before curves, because calls with an unknown tab index are ignored.
 */
#include "CustomCurveMenu.h"

#include "ClickableLabel.h"
#include "StyleSheetBackground.h"
#include "TranslucentWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDebug>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr Qt::WindowFlags kMenuFlags = Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
constexpr int kListInset = 12; // the list is this much narrower than the menu
constexpr int kMenuChrome = 65; // navigation bar, line and margins above and below the list
constexpr int kCornerRadius = 16;
// Weights on Qt 5's 0 to 99 scale, where 50 is normal and 75 is bold.
constexpr int kBoldWeight = 75;
constexpr int kNormalWeight = 50;
// These object names are also lookup keys: refreshRows() finds the text label by the first and
// setEditable() finds the delete icon by the second. Creation and lookup must use the same
// constant.
const char *const kCurveLabelName = "CustomCurveMenu_curveLabel";
const char *const kDeleteLabelName = "CustomCurveMenu_curveLabelDel";

void setWeight(QWidget *widget, int weight)
{
    QFont font = widget->font();
    font.setWeight(weight);
    widget->setFont(font);
}

QHBoxLayout *rowLayout(QWidget *row, int spacing)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(24, 0, 16, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

CustomCurveMenu::CustomCurveMenu(QWidget *parent)
    : QWidget(parent, kMenuFlags)
{
    TranslucentWindow::apply(this);
    // Together with NoFocus this lets the popup open without taking activation or keyboard focus
    // from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    initUi();
}

CustomCurveMenu::~CustomCurveMenu()
{
    // Once this destructor has run, virtual calls no longer reach this class's hideEvent(), so its
    // clean-up, removing the application filter and ending the loop, has to be done here as well.
    qApp->removeEventFilter(this);
    // Destroyed while exec waits: let exec return (it no longer touches the menu).
    if (m_loop)
        m_loop->quit();
}

void CustomCurveMenu::initUi()
{
    setObjectName(QStringLiteral("CustomCurveMenu"));
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    m_navBar = new QFrame(this);
    m_navBar->setObjectName(QStringLiteral("CustomCurveMenu_navBar"));
    m_navBar->setFrameShape(QFrame::NoFrame);
    m_navBar->setAutoFillBackground(false);
    // The bar is a plain QFrame, so its painting is taken over in eventFilter(), which calls
    // paintNavBar().
    m_navBar->installEventFilter(this);
    m_navLayout = new QHBoxLayout(m_navBar);
    m_navLayout->setContentsMargins(2, 2, 2, 2);
    m_navLayout->setSpacing(0);

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("CustomCurveMenu_line"));
    line->setFixedHeight(1);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("CustomCurveMenu_stack"));

    layout->addWidget(m_navBar, 0);
    layout->addWidget(line, 0);
    layout->addWidget(m_stack, 1);

    // One group serves the rows of all tabs, so a user can have only one curve checked in the
    // whole menu, not one per tab.
    m_radioGroup = new QButtonGroup(this);
    m_radioGroup->setExclusive(true);
}

// Creates the tab button and its list at the same index. The first tab added becomes the current
// one; later ones leave the selection alone.
void CustomCurveMenu::addNav(const QString &text)
{
    // The index is captured by the click handlers. It stays valid because pages are only ever
    // appended, never removed or reordered.
    const int index = m_pages.size();

    auto *button = new QPushButton(text, m_navBar);
    button->setObjectName(QStringLiteral("CustomCurveMenu_navBtn_%1").arg(index));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(48);
    connect(button, &QPushButton::clicked, this, [this, index] { onNavButtonClicked(index); });
    m_navLayout->addWidget(button, 0);
    m_navButtons.append(button);

    CurveNavPage page;
    // Created without a parent; m_stack takes ownership when the list is added to it below.
    page.list = new QListWidget;
    page.list->setObjectName(QStringLiteral("CustomCurveMenu_list_%1").arg(index));
    page.list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    page.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page.list->setFocusPolicy(Qt::NoFocus);
    // The order of these two calls fixes the list layout: upload row at 0, empty-state row at 1,
    // curves from 2 on. The literal 2 in the other methods relies on it.
    createUploadRow(index, page);
    createEmptyRow(page);
    // The page is stored before updateMenuSize() runs, since that method looks it up in m_pages by
    // index.
    m_pages.append(page);
    m_stack->addWidget(page.list);
    updateMenuSize(index);

    // -1 means that no tab existed until now.
    if (m_currentNavIndex == -1) {
        m_currentNavIndex = 0;
        m_stack->setCurrentIndex(0);
        if (isVisible())
            updateMenuSize(0);
        updateNavButtons();
        refreshAllRows();
    }
    updateNavButtons();
}

void CustomCurveMenu::addNavs(const QStringList &texts)
{
    for (const QString &text : texts)
        addNav(text);
}

// Adds a row widget at the end of the list and returns its item, which the list owns. The size
// hint gives the row its height, because the list does not take it from the widget.
QListWidgetItem *CustomCurveMenu::appendRowItem(CurveNavPage &page, QWidget *rowWidget)
{
    auto *item = new QListWidgetItem;
    // Without flags the item can be neither selected nor enabled in the list itself; clicks are
    // handled by the widgets inside the row.
    item->setFlags(Qt::NoItemFlags);
    item->setSizeHint(QSize(m_menuWidth - kListInset, m_rowHeight));
    page.list->addItem(item);
    page.list->setItemWidget(item, rowWidget);
    return item;
}

// Takes the index separately because the page is not yet in m_pages when addNav() calls this.
void CustomCurveMenu::createUploadRow(int navIndex, CurveNavPage &page)
{
    auto *row = new QWidget(page.list->viewport());
    row->setObjectName(QStringLiteral("CustomCurveMenu_uploadRow"));
    QHBoxLayout *layout = rowLayout(row, 8);

    auto *label = new ClickableLabel(tr("上传曲线"), row);
    label->setObjectName(QStringLiteral("CustomCurveMenu_uploadLabel"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(label, 1);

    auto *icon = new ClickableLabel(QString(), row);
    icon->setObjectName(QStringLiteral("CustomCurveMenu_uploadLabelIcon"));
    icon->setFixedSize(26, 26);
    icon->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(icon, 0, Qt::AlignRight | Qt::AlignVCenter);

    // Text and icon both report the upload request for this tab; the menu itself loads nothing.
    for (ClickableLabel *clickable : { label, icon })
        connect(clickable, &ClickableLabel::clicked, this, [this, navIndex] { emit uploadClicked(navIndex); });
    appendRowItem(page, row);
}

void CustomCurveMenu::createEmptyRow(CurveNavPage &page)
{
    auto *row = new QWidget(page.list->viewport());
    row->setObjectName(QStringLiteral("CustomCurveMenu_noneTipRow"));
    QHBoxLayout *layout = rowLayout(row, 8);
    layout->addStretch(1);
    auto *text = new QLabel(tr("暂无数据"), row);
    text->setObjectName(QStringLiteral("label_no_curve_content_tips_text"));
    layout->addWidget(text, 1, Qt::AlignCenter);
    layout->addStretch(1);
    auto *icon = new QLabel(row);
    icon->setObjectName(QStringLiteral("label_no_curve_content_tips_icon"));
    // The item is remembered so that it can be hidden while the page has curves and shown again
    // when the last one goes.
    page.emptyRow = appendRowItem(page, row);
}

// Expects the curve to be in page.curves already. The row is always added at the end of the list,
// matching the end of that vector.
void CustomCurveMenu::createCurveRow(int navIndex, CurveNavPage &page, const QString &text)
{
    auto *row = new QWidget(page.list->viewport());
    row->setObjectName(QStringLiteral("CustomCurveMenu_curveRow"));
    QHBoxLayout *layout = rowLayout(row, 10);
    // The item is created before the controls because their handlers capture it. They keep the
    // item and not a row number, since removing an earlier curve shifts the numbers; the row is
    // looked up at click time.
    QListWidgetItem *item = appendRowItem(page, row);

    auto *radio = new QRadioButton(row);
    // The item's address makes the name unique within the tab, whatever the curve texts are.
    radio->setObjectName(
        QStringLiteral("CustomCurveMenu_radio_%1_%2").arg(navIndex).arg(quint64(reinterpret_cast<quintptr>(item))));
    radio->setCursor(Qt::PointingHandCursor);
    m_radioGroup->addButton(radio);
    page.radios.append(radio);
    layout->addWidget(radio, 0, Qt::AlignVCenter);
    connect(radio, &QRadioButton::clicked, this,
            [this, navIndex, item, text] { onCurveRowClicked(navIndex, item, text); });

    // Emitting the radio's clicked signal does not check the radio by itself; onCurveRowClicked()
    // sets currentRow and refreshAllRows() then updates the mark.
    auto *label = new ClickableLabel(text, row);
    label->setObjectName(QLatin1String(kCurveLabelName));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(label, 1, Qt::AlignVCenter);
    // A click on the text acts exactly like a click on the radio.
    connect(label, &ClickableLabel::clicked, radio, [radio] { emit radio->clicked(true); });

    auto *remove = new ClickableLabel(QString(), row);
    remove->setObjectName(QLatin1String(kDeleteLabelName));
    remove->setFixedSize(26, 26);
    remove->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(remove, 0, Qt::AlignRight | Qt::AlignVCenter);
    remove->setVisible(page.editable);
    connect(remove, &ClickableLabel::clicked, this,
            [this, navIndex, item, text] { onCurveDeleteClicked(navIndex, item, text); });

    // The new curve is the last one, so its index is size() - 1.
    const bool current = page.curves.size() - 1 == page.currentRow;
    {
        // setChecked() would emit toggled; blocking it keeps this synchronisation from looking
        // like a user action.
        const QSignalBlocker blocker(radio);
        radio->setChecked(current);
    }
    setWeight(radio, current ? kBoldWeight : kNormalWeight);
    setWeight(label, current ? kBoldWeight : kNormalWeight);
}

void CustomCurveMenu::addCurve(int navIndex, const QString &text, const QVariant &userData)
{
    if (!isNavIndex(navIndex))
        return;
    CurveNavPage &page = m_pages[navIndex];
    // Stored first, because createCurveRow() derives the row's index from the vector's size.
    page.curves.append({ text, userData });
    createCurveRow(navIndex, page, text);
    page.emptyRow->setHidden(true);
    updateMenuSize(navIndex);
}

// Empties one tab without emitting a signal. Its fixed rows stay, the selection is dropped and the
// empty-state row comes back.
void CustomCurveMenu::clearCurves(int navIndex)
{
    if (!isNavIndex(navIndex))
        return;
    CurveNavPage &page = m_pages[navIndex];
    // The radios leave the shared group before their rows are deleted, and the pointer list is
    // cleared with them.
    for (QRadioButton *radio : qAsConst(page.radios))
        m_radioGroup->removeButton(radio);
    page.radios.clear();
    // Removing row 2 moves the next curve into its place, so the same index is used until only the
    // two fixed rows are left. takeItem() hands over ownership, hence the delete.
    while (page.list->count() > 2)
        delete page.list->takeItem(2);
    page.curves.clear();
    page.currentRow = -1;
    page.emptyRow->setHidden(false);
    updateMenuSize(navIndex);
}

// Removes one curve from the list, the radio bookkeeping and the data vector together, so that
// curve k and list row k + 2 still match afterwards. No signal is emitted, even when the selected
// curve goes.
void CustomCurveMenu::removeCurve(int navIndex, int row)
{
    if (!isNavIndex(navIndex))
        return;
    CurveNavPage &page = m_pages[navIndex];
    if (row < 0 || row >= page.curves.size())
        return;
    QListWidgetItem *item = page.list->item(row + 2);
    // The radio is reached through the row widget, so this has to happen while the item is still
    // in the list.
    if (QWidget *rowWidget = page.list->itemWidget(item)) {
        if (auto *radio = rowWidget->findChild<QRadioButton *>()) {
            m_radioGroup->removeButton(radio);
            page.radios.removeOne(radio);
        }
    }
    // Keeps the selection on the same curve: with row 3 selected, removing row 1 makes it 2, while
    // removing row 3 itself leaves nothing selected (-1).
    if (page.currentRow == row)
        page.currentRow = -1;
    else if (page.currentRow > row)
        --page.currentRow;
    delete page.list->takeItem(row + 2);
    page.curves.remove(row);
    page.emptyRow->setHidden(!page.curves.isEmpty());
    refreshRows(navIndex);
    updateMenuSize(navIndex);
}

QStringList CustomCurveMenu::curveTexts(int navIndex) const
{
    QStringList texts;
    if (!isNavIndex(navIndex))
        return texts;
    for (const CurveEntry &entry : m_pages.at(navIndex).curves)
        texts.append(entry.text);
    return texts;
}

QVariant CustomCurveMenu::curveUserData(int navIndex, int row) const
{
    if (!isNavIndex(navIndex))
        return {};
    const QVector<CurveEntry> &curves = m_pages.at(navIndex).curves;
    return row >= 0 && row < curves.size() ? curves.at(row).userData : QVariant();
}

QString CustomCurveMenu::navText(int index) const
{
    return index >= 0 && index < m_navButtons.size() ? m_navButtons.at(index)->text() : QString();
}

int CustomCurveMenu::currentCurveIndex(int navIndex) const
{
    return isNavIndex(navIndex) ? m_pages.at(navIndex).currentRow : -1;
}

bool CustomCurveMenu::isEditable(int navIndex) const
{
    return isNavIndex(navIndex) && m_pages.at(navIndex).editable;
}

QListWidget *CustomCurveMenu::listWidget(int navIndex) const
{
    return isNavIndex(navIndex) ? m_pages.at(navIndex).list : nullptr;
}

// Selects a curve of one tab from code; row -1 clears the selection and emits nothing. Rows
// outside the page are ignored. Unlike a click, this leaves the currentRow of the other tabs as it
// is and does not switch tabs.
void CustomCurveMenu::setCurrentCurveIndex(int navIndex, int row, bool emitSignals)
{
    qDebug() << "setCurrentCurveIndex(" << navIndex << row << emitSignals << m_pages.size() << ")";
    if (!isNavIndex(navIndex))
        return;
    CurveNavPage &page = m_pages[navIndex];
    qDebug() << "setCurrentCurveIndex NavPage size" << page.curves.size();
    if (row < -1 || row >= page.curves.size())
        return;
    page.currentRow = row;
    refreshRows(navIndex);
    if (!emitSignals || row < 0)
        return;
    // Copies: a listener may change the page while the signals run.
    const QString text = page.curves.at(row).text;
    const QVariant userData = page.curves.at(row).userData;
    emit curveSelectionChanged(navIndex, row, text);
    qDebug() << "setCurrentCurveIndex emitcurveSelectionChanged(" << navIndex << row << text << ")";
    emit curveItemClicked(navIndex, row, text, userData);
    qDebug() << "setCurrentCurveIndex curveItemClicked(" << navIndex << row << text << userData << ")";
}

// Switches tabs without emitting a signal; onNavButtonClicked() adds the signals for a user's
// click. Unknown indexes and the current tab are ignored.
void CustomCurveMenu::setCurrentNavIndex(int index)
{
    if (!isNavIndex(index) || index == m_currentNavIndex)
        return;
    m_currentNavIndex = index;
    m_stack->setCurrentIndex(index);
    // Tabs can differ in row count, so an open menu is resized for the new list. A closed one gets
    // its size in exec().
    if (isVisible())
        updateMenuSize(index);
    updateNavButtons();
    refreshAllRows();
}

// Shows or hides the upload row and the delete icons of one tab. Curves stay selectable either
// way.
void CustomCurveMenu::setEditable(int navIndex, bool editable)
{
    if (!isNavIndex(navIndex))
        return;
    CurveNavPage &page = m_pages[navIndex];
    if (page.editable == editable)
        return;
    page.editable = editable;
    // Hiding the item keeps it at row 0, so curve rows still start at 2, and updateMenuSize()
    // leaves hidden rows out of the height.
    page.list->item(0)->setHidden(!editable);
    for (int row = 2; row < page.list->count(); ++row) {
        if (QWidget *rowWidget = page.list->itemWidget(page.list->item(row))) {
            if (auto *remove = rowWidget->findChild<QWidget *>(QLatin1String(kDeleteLabelName)))
                remove->setVisible(editable);
        }
    }
    page.emptyRow->setHidden(!page.curves.isEmpty());
    // Other cases need no resize now: exec() and setCurrentNavIndex() size the list before it is
    // shown.
    if (isVisible() && navIndex == m_currentNavIndex)
        updateMenuSize(navIndex);
}

// The limit counts the upload row too: with 4, an editable tab shows that row and three curves
// before it scrolls. Values below 1 become 1.
void CustomCurveMenu::setMaxVisibleRows(int rows)
{
    rows = qMax(1, rows);
    if (rows == m_maxVisibleRows)
        return;
    m_maxVisibleRows = rows;
    for (int i = 0; i < m_pages.size(); ++i)
        updateMenuSize(i);
    // While the menu is open, each call in the loop also resizes the window, so the current tab
    // goes last to leave it at the right height.
    if (isVisible() && isNavIndex(m_currentNavIndex))
        updateMenuSize(m_currentNavIndex);
}

void CustomCurveMenu::setMenuWidth(int width)
{
    width = qMax(50, width);
    if (width == m_menuWidth)
        return;
    m_menuWidth = width;
    // Items keep the hint they were created with, so existing rows need the new width; later rows
    // read m_menuWidth in appendRowItem().
    const QSize hint(m_menuWidth - kListInset, m_rowHeight);
    for (const CurveNavPage &page : qAsConst(m_pages)) {
        for (int row = 0; row < page.list->count(); ++row)
            page.list->item(row)->setSizeHint(hint);
    }
    for (int i = 0; i < m_pages.size(); ++i)
        updateMenuSize(i);
    // The current tab is sized last, because the loop has left an open window at the height of the
    // last tab.
    if (isVisible() && isNavIndex(m_currentNavIndex))
        updateMenuSize(m_currentNavIndex);
}

// Blocks the caller in a nested event loop while the rest of the program keeps handling events.
// The menu may even be destroyed in that time.
void CustomCurveMenu::exec(const QPoint &globalPos)
{
    if (!(windowFlags() & Qt::Popup))
        setWindowFlags(kMenuFlags);
    move(globalPos);
    if (isNavIndex(m_currentNavIndex)) {
        // updateMenuSize() leaves the window of a hidden menu alone; this flag lets it set the
        // size before the menu first appears.
        m_preparing = true;
        updateMenuSize(m_currentNavIndex);
        m_preparing = false;
    }
    // Queued, so the menu is shown from inside the loop below. By then m_loop is set and a hide
    // can end the wait.
    QTimer::singleShot(0, this, &QWidget::show);

    // The loop lives on this stack frame, so m_loop must not keep its address after the return.
    // The guard is null if the menu was destroyed meanwhile, and then no member may be touched.
    QPointer<CustomCurveMenu> guard(this);
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    if (guard)
        guard->m_loop = nullptr;
}

// Both signals go out after the switch, so a listener already sees the new tab. Clicking the
// current tab emits nothing.
void CustomCurveMenu::onNavButtonClicked(int index)
{
    if (index == m_currentNavIndex)
        return;
    setCurrentNavIndex(index);
    emit navClicked(index, navText(index));
    emit navChanged(index);
}

// Makes the clicked curve the only selected one in all tabs, then reports it. Clicking the
// selected curve again reports it again.
void CustomCurveMenu::onCurveRowClicked(int navIndex, QListWidgetItem *item, const QString &text)
{
    if (!isNavIndex(navIndex))
        return;
    // The item gives the present row even after earlier curves were removed; row() is -1 for an
    // item that is not in the list.
    const int row = m_pages.at(navIndex).list->row(item);
    if (row < 2)
        return;
    const int k = row - 2;
    // List row 5 is curve 3, for example; each other tab is set to -1.
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i].currentRow = i == navIndex ? k : -1;
    refreshAllRows();
    // Copied before the signals, since a listener may change the curves in its handler.
    const QVariant userData = m_pages.at(navIndex).curves.at(k).userData;
    emit curveSelectionChanged(navIndex, k, text);
    emit curveItemClicked(navIndex, k, text, userData);
}

// Only reports the request with the curve's present index. The row stays until a listener calls
// removeCurve() or clearCurves().
void CustomCurveMenu::onCurveDeleteClicked(int navIndex, QListWidgetItem *item, const QString &text)
{
    if (!isNavIndex(navIndex))
        return;
    const int row = m_pages.at(navIndex).list->row(item);
    if (row < 2)
        return;
    emit curveDeleteClicked(navIndex, row - 2, text, m_pages.at(navIndex).curves.at(row - 2).userData);
}

// Makes the radios and font weights of one tab match its currentRow. The index has to be valid,
// since it is not checked here.
void CustomCurveMenu::refreshRows(int navIndex)
{
    const CurveNavPage &page = m_pages.at(navIndex);
    // An exclusive group refuses to uncheck its checked radio; lift it while the rows mirror currentRow.
    m_radioGroup->setExclusive(false);
    for (int k = 0; k < page.curves.size(); ++k) {
        QWidget *rowWidget = page.list->itemWidget(page.list->item(k + 2));
        auto *radio = rowWidget ? rowWidget->findChild<QRadioButton *>() : nullptr;
        auto *label = rowWidget ? rowWidget->findChild<QWidget *>(QLatin1String(kCurveLabelName)) : nullptr;
        if (!radio || !label)
            continue;
        const bool current = k == page.currentRow;
        {
            // Without the blocker each changed radio would emit toggled during this update.
            const QSignalBlocker blocker(radio);
            radio->setChecked(current);
        }
        setWeight(radio, current ? kBoldWeight : kNormalWeight);
        setWeight(label, current ? kBoldWeight : kNormalWeight);
        radio->setEnabled(true);
        label->setEnabled(true);
        radio->setCursor(Qt::PointingHandCursor);
    }
    m_radioGroup->setExclusive(true);
}

void CustomCurveMenu::refreshAllRows()
{
    for (int i = 0; i < m_pages.size(); ++i)
        refreshRows(i);
}

// Fits the list to its visible rows, up to m_maxVisibleRows, and the window to the list if it is
// open or being prepared. The index must be valid.
void CustomCurveMenu::updateMenuSize(int navIndex)
{
    QListWidget *list = m_pages.at(navIndex).list;
    int visibleRows = 0;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden())
            ++visibleRows;
    }
    // With the defaults, a new tab has 2 visible rows: the list is 2 * 44 = 88 high and the window
    // 88 + 65 = 153. With ten curves the upload row makes 11, capped at 4: 176 and 241.
    const int listHeight = m_rowHeight * qMin(visibleRows, m_maxVisibleRows);
    list->setFixedWidth(m_menuWidth - kListInset);
    list->setFixedHeight(listHeight);
    if (isVisible() || m_preparing) {
        setFixedSize(m_menuWidth, listHeight + kMenuChrome);
        updateGeometry();
        adjustSize();
    }
}

void CustomCurveMenu::updateNavButtons()
{
    for (int i = 0; i < m_navButtons.size(); ++i) {
        QPushButton *button = m_navButtons.at(i);
        const bool current = i == m_currentNavIndex;
        QFont font = button->font();
        font.setWeight(current ? kBoldWeight : kNormalWeight);
        font.setPixelSize(16);
        button->setFont(font);
        // name() yields #rrggbb without alpha, so any transparency in the text colours has no
        // effect on the buttons.
        const QColor &color = current ? m_navSelectedTextColor : m_navNormalTextColor;
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; border: none; color: %1; }").arg(color.name()));
    }
}

// Serves two filters: the one on the navigation bar from initUi(), active for the menu's lifetime,
// and the one on the application, installed only while the menu is shown.
bool CustomCurveMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true skips the frame's own painting, so paintNavBar() draws the whole background.
    if (watched == m_navBar && event->type() == QEvent::Paint) {
        paintNavBar();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // For a top-level window geometry() is in screen coordinates, so it can be compared with
        // globalPos().
        if (!geometry().contains(press->globalPos())) {
            // Set before hide(), because hide() runs hideEvent() at once and that reads the flag.
            // Returning true then swallows the press, so the widget under it does not react.
            m_hiddenByOutsidePress = true;
            hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomCurveMenu::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);

    QPainterPath path;
    // The pen is 2 pixels wide and centred on the path; moving the path in by 1 keeps the whole
    // border inside the widget.
    path.addRoundedRect(QRectF(rect().adjusted(1, 1, -1, -1)), kCornerRadius, kCornerRadius, Qt::AbsoluteSize);
    painter.fillPath(path, m_menuBackgroundColor);
    painter.strokePath(path, QPen(QBrush(m_borderColor), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // Ended before the base class handles the event, so that two painters are never active on this
    // widget.
    painter.end();
    QWidget::paintEvent(event);
}

void CustomCurveMenu::paintNavBar()
{
    QPainter painter(m_navBar);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = m_navBar->width();
    const int h = m_navBar->height();
    const int d = 2 * kCornerRadius;
    // Top corners rounded, bottom corners square: the bar sits on the line above the lists.
    QPainterPath path;
    path.moveTo(0, h);
    path.lineTo(0, kCornerRadius);
    // Qt measures angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
    // from the left edge up to the top. The second arc goes on from the top, 90, to the right
    // edge.
    path.arcTo(QRectF(0, 0, d, d), 180, -90);
    path.lineTo(w - kCornerRadius, 0);
    path.arcTo(QRectF(w - d, 0, d, d), 90, -90);
    path.lineTo(w, h);
    path.closeSubpath();
    painter.fillPath(path, m_navBackgroundColor);
}

void CustomCurveMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Presses anywhere in the program close the open menu; a hidden menu leaves every event alone.
    qApp->installEventFilter(this);
    // Cleared on each opening, so that an earlier outside press does not silence aboutToHide for
    // this one.
    m_hiddenByOutsidePress = false;
}

void CustomCurveMenu::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    qApp->removeEventFilter(this);
    // A press outside the menu closes it without aboutToHide; other ways of hiding emit it.
    if (!m_hiddenByOutsidePress)
        emit aboutToHide();
    // Ends exec() for both ways of closing.
    if (m_loop)
        m_loop->quit();
}

// Shared by the colour setters: stores a changed value, then emits the given signal, so a listener
// reading the property gets the new colour. Returns false for an equal value, which spares the
// caller a repaint.
bool CustomCurveMenu::setColor(QColor &member, const QColor &value, void (CustomCurveMenu::*signal)(const QColor &))
{
    if (member == value)
        return false;
    member = value;
    emit(this->*signal)(member);
    return true;
}

void CustomCurveMenu::setMenuBackgroundColor(const QColor &color)
{
    if (!setColor(m_menuBackgroundColor, color, &CustomCurveMenu::menuBackgroundColorChanged))
        return;
    update();
}

void CustomCurveMenu::setBorderColor(const QColor &color)
{
    if (!setColor(m_borderColor, color, &CustomCurveMenu::borderColorChanged))
        return;
    update();
}

void CustomCurveMenu::setNavBackgroundColor(const QColor &color)
{
    if (!setColor(m_navBackgroundColor, color, &CustomCurveMenu::navBackgroundColorChanged))
        return;
    // The bar paints its own background through the event filter, so it needs its own update.
    m_navBar->update();
    updateNavButtons();
}

void CustomCurveMenu::setNavSelectedTextColor(const QColor &color)
{
    if (!setColor(m_navSelectedTextColor, color, &CustomCurveMenu::navSelectedTextColorChanged))
        return;
    updateNavButtons();
}

void CustomCurveMenu::setNavNormalTextColor(const QColor &color)
{
    if (!setColor(m_navNormalTextColor, color, &CustomCurveMenu::navNormalTextColorChanged))
        return;
    updateNavButtons();
}
