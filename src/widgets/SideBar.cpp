/*
 * Builds a vertical column of NavItem entries, keeps their selection exclusive and switches the
 * column between two widths. Adding, removing or hiding an entry changes m_items or m_visibleFlags
 * and then goes through refreshColumn(), which rebuilds the layout from them. An entry's
 * selectedChanged signal reaches onItemSelected() or onBottomItemSelected(), which deselect the
 * others and report the index through itemSelected. The bottom entry stays last in m_items, so
 * normal entries are inserted before it.
 */
#include "SideBar.h"

#include "ClickableLabel.h"
#include "IconCache.h"
#include "NavItem.h"
#include "StyleSheetBackground.h"

#include <QFrame>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

struct DefaultEntry
{
    const char *caption;
    const char *normal;
    const char *highlighted; // hover and selected
};

// The order here is the order of the entries and so their initial indexes. QT_TRANSLATE_NOOP only
// marks a caption for translation; the constructor looks it up with tr(), whose context is the
// same "SideBar".
const DefaultEntry GLOB_DefaultEntries[] = {
    { QT_TRANSLATE_NOOP("SideBar", "首页"), ":/icons/halvoris_res_icon/ic_首页_4x.png",
      ":/icons/halvoris_res_icon/ic_首页_white_4x.png" },
    { QT_TRANSLATE_NOOP("SideBar", "设备"), ":/icons/halvoris_res_icon/ic_音效设置_4x.png",
      ":/icons/halvoris_res_icon/ic_音效设置_white_4x.png" },
    { QT_TRANSLATE_NOOP("SideBar", "音效"), ":/icons/halvoris_res_icon/ic_音效社区_4x.png",
      ":/icons/halvoris_res_icon/ic_音效社区_white_4x.png" },
    { QT_TRANSLATE_NOOP("SideBar", "游戏音效"), ":/icons/halvoris_res_icon/ic_game_grey.png",
      ":/icons/halvoris_res_icon/ic_game_white.png" },
    { QT_TRANSLATE_NOOP("SideBar", "战术感知"), ":/icons/halvoris_res_icon/ic_ts_grey.png",
      ":/icons/halvoris_res_icon/ic_ts_white.png" },
    { QT_TRANSLATE_NOOP("SideBar", "虚拟声道"), ":/icons/halvoris_res_icon/ic_虚拟声道_4x.png",
      ":/icons/halvoris_res_icon/ic_虚拟声道_white_4x.png" },
    { QT_TRANSLATE_NOOP("SideBar", "设置"), ":/icons/halvoris_res_icon/ic_设置_4x.png",
      ":/icons/halvoris_res_icon/ic_设置_white_4x.png" },
    { QT_TRANSLATE_NOOP("SideBar", "固件"), ":/icons/halvoris_res_icon/ic_固件检测_4x.png",
      ":/icons/halvoris_res_icon/ic_固件检测_white_4x.png" },
    { QT_TRANSLATE_NOOP("SideBar", "SoundCard"), ":/icons/halvoris_res_icon/ic_音效设置_4x.png",
      ":/icons/halvoris_res_icon/ic_音效设置_white_4x.png" },
    { QT_TRANSLATE_NOOP("SideBar", "Input"), ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_input_gray.png",
      ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_input_white.png" },
    { QT_TRANSLATE_NOOP("SideBar", "Mixer"), ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_mixer_gray.png",
      ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_mixer_white.png" },
    { QT_TRANSLATE_NOOP("SideBar", "Audio Out"), ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_output_gray.png",
      ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_output_white.png" },
};

const char *const GLOB_AccountPicture = ":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png";

// The settings entry gets a line above it, in every catalogue's spelling.
bool isSettingsCaption(const QString &caption)
{
    // Captions are compared after translation, so a catalogue that spells the settings entry
    // differently needs its spelling added here, or the entry loses its line.
    static const QStringList captions
        = { QStringLiteral("设置"), QStringLiteral("設置"), QStringLiteral("Settings"), QStringLiteral("設定") };
    return captions.contains(caption);
}

} // namespace

SideBar::SideBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebar_class"));
    // This fixes the minimum and the maximum width at 240. toggleCollapsed() later animates the
    // minimum alone, so the maximum stays at 240.
    setFixedWidth(m_expandedWidth);
    setContentsMargins(0, 0, 0, 0);

    m_outerLayout = new QVBoxLayout(this);
    m_outerLayout->setContentsMargins(24, 36, 24, 20);
    m_logo = new ClickableLabel(QString(), this);
    m_logo->setObjectName(QStringLiteral("CkableLabel_logo"));
    m_logo->setFixedSize(68, 68);
    m_logo->setContentsMargins(0, 0, 0, 0);
    connect(m_logo, &ClickableLabel::clicked, this, &SideBar::toggleCollapsed);
    m_outerLayout->addWidget(m_logo, 0, Qt::AlignLeft | Qt::AlignTop);
    m_outerLayout->addSpacing(32);

    // createItem() parents entries to this widget and relayout() fills its layout, so both must
    // exist before the first insertItem() below.
    m_itemColumn = new QWidget(this);
    m_itemLayout = new QVBoxLayout(m_itemColumn);
    m_itemLayout->setContentsMargins(0, 0, 0, 0);
    m_outerLayout->addWidget(m_itemColumn, 1);

    // The column is laid out once, when the bottom entry comes, not once for every entry.
    for (const DefaultEntry &entry : GLOB_DefaultEntries) {
        // The highlighted picture serves for hover and selected alike, hence it is passed twice.
        const QIcon highlighted = IconCache::icon(QString::fromUtf8(entry.highlighted));
        insertItem(IconCache::icon(QString::fromUtf8(entry.normal)), highlighted, highlighted, tr(entry.caption), -1);
    }
    const QIcon account = IconCache::icon(QString::fromUtf8(GLOB_AccountPicture));
    setBottomItem(account, account, account, tr("个人"));

    // This emits itemSelected while the constructor is still running, before a caller can have
    // connected to it; currentIndex() tells the caller the initial selection.
    setCurrentIndex(0);
}

int SideBar::addItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text, int index)
{
    const int position = insertItem(normal, hover, selected, text, index);
    refreshColumn();
    return position;
}

// Creates an entry and places it among the normal ones without touching the layout, so the caller
// must see to it that refreshColumn() runs afterwards. Returns the index actually used.
int SideBar::insertItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text, int index)
{
    NavItem *item = createItem(normal, hover, selected, text, false);
    // The lambda holds the entry and not its index, because a later insertion or removal can move
    // the entry to another index. With the direct connection the other entries are deselected
    // before the emitting call returns.
    connect(
        item, &NavItem::selectedChanged, this, [this, item] { onItemSelected(item); }, Qt::DirectConnection);
    const int n = normalCount();
    // A negative or too large index means the end of the normal entries. With 12 normal entries
    // and a bottom one, -1 and 50 both give 12, and the bottom entry moves from 12 to 13.
    const int position = index < 0 ? n : qMin(index, n);
    m_items.insert(position, item);
    if (m_visibleFlags.size() < position + 1)
        m_visibleFlags.resize(position + 1);
    // Inserting shifts the flags of later entries up one place, as the insertion into m_items did
    // with the entries.
    m_visibleFlags.insert(position, true);
    return position;
}

int SideBar::setBottomItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text)
{
    // The old entry leaves the list and the member together, so normalCount() stays right while
    // refreshColumn() runs. That call also hides the old widget, which lives on until the event
    // loop carries out deleteLater().
    if (m_bottomItem) {
        m_items.removeOne(m_bottomItem);
        m_bottomItem->deleteLater();
        m_bottomItem = nullptr;
        refreshColumn();
    }
    m_bottomItem = createItem(normal, hover, selected, text, true);
    connect(m_bottomItem, &NavItem::selectedChanged, this, &SideBar::onBottomItemSelected, Qt::DirectConnection);
    // Appending keeps the bottom entry last, which insertItem(), normalCount() and
    // onBottomItemSelected() rely on.
    m_items.append(m_bottomItem);
    refreshColumn();
    return itemCount() - 1;
}

// Removes the normal entries and keeps the bottom one. The -1 signal is therefore sent only when
// there is no bottom entry either.
void SideBar::clearItems()
{
    // Going backwards keeps the indexes still to be visited valid, since takeAt() moves the later
    // entries down.
    for (int i = m_items.size() - 1; i >= 0; --i) {
        if (m_items.at(i) != m_bottomItem)
            m_items.takeAt(i)->deleteLater();
    }
    refreshColumn();
    if (m_items.isEmpty())
        emit itemSelected(-1);
}

void SideBar::setItemVisible(int index, bool visible)
{
    // The bottom entry cannot be hidden, so a request for it is ignored just like an index out of
    // range.
    if (!validIndex(index) || m_items.at(index) == m_bottomItem)
        return;
    if (m_visibleFlags.size() < index + 1)
        m_visibleFlags.resize(index + 1);
    m_visibleFlags[index] = visible;
    NavItem *item = m_items.at(index);
    item->setVisible(visible);
    refreshColumn();
    // Hiding the selected entry hands the selection to the first other normal entry that is
    // visible. If entry 0 is selected and hidden while 1 is hidden too, entry 2 takes over.
    if (!item->isSelected() || visible)
        return;
    for (int k = 0; k < m_items.size(); ++k) {
        NavItem *candidate = m_items.at(k);
        if (candidate == m_bottomItem || candidate == item || !flaggedVisible(k))
            continue;
        // Selecting the candidate already reports through its own signal, so listeners hear the
        // new index twice, as with setCurrentIndex().
        candidate->select();
        emit itemSelected(k);
        return;
    }
}

void SideBar::setItemIcons(int index, const QIcon &normal, const QIcon &hover, const QIcon &selected)
{
    if (validIndex(index))
        m_items.at(index)->setIcons(normal, hover, selected);
}

void SideBar::setItemText(int index, const QString &text)
{
    if (validIndex(index))
        m_items.at(index)->setCaption(text);
}

void SideBar::setCurrentIndex(int index)
{
    if (!validIndex(index))
        return;
    m_items.at(index)->select();
    emit itemSelected(index);
}

// Asks the entries themselves, as no separate index is stored that could go stale when entries
// move. Gives -1 when none is selected.
int SideBar::currentIndex() const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->isSelected())
            return i;
    }
    return -1;
}

QString SideBar::itemText(int index) const
{
    return validIndex(index) ? m_items.at(index)->text() : QString();
}

QPixmap SideBar::itemPixmap(int index) const
{
    return validIndex(index) ? m_items.at(index)->pixmap() : QPixmap();
}

void SideBar::setSidebarBackgroundColor(const QColor &color)
{
    // Returning on an equal value keeps the change signal honest and stops two properties bound to
    // each other from echoing back and forth.
    if (color == m_sidebarBackgroundColor)
        return;
    m_sidebarBackgroundColor = color;
    emit sidebarBackgroundColorChanged(color);
    update();
}

void SideBar::setLogoIconPath(const QString &iconPath)
{
    if (iconPath == m_logoIconPath)
        return;
    m_logoIconPath = iconPath;
    QPixmap logo(iconPath);
    // Scaling a null pixmap makes Qt print a warning. A path that fails to load is still stored
    // and announced, and the null pixmap goes to the label.
    if (!logo.isNull())
        logo = logo.scaled(68, 68, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_logo->setPixmap(logo);
    emit logoIconPathChanged(iconPath);
    update();
}

void SideBar::setBorderColor(const QColor &color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    emit borderColorChanged(color);
    update();
}

void SideBar::setBorderWidth(int width)
{
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    emit borderWidthChanged(width);
    update();
}

void SideBar::toggleCollapsed()
{
    // Owned by the side bar as well, so one still running when the side bar goes does not leak.
    auto *animation = new QPropertyAnimation(this, "minimumWidth", this);
    animation->setDuration(150);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    // Starting from the current width, and not from a fixed one, lets a toggle during a running
    // animation continue without a jump.
    animation->setStartValue(width());
    // m_expanded still holds the old state here, so an expanded bar heads for 120 and a collapsed
    // one for 240.
    animation->setEndValue(m_expanded ? m_collapsedWidth : m_expandedWidth);
    connect(animation, &QPropertyAnimation::finished, this, [this, animation] {
        updateGeometry();
        adjustSize();
        animation->deleteLater();
    });
    // KeepWhenStopped leaves the deletion to the finished handler above; DeleteWhenStopped would
    // add a second one.
    animation->start(QAbstractAnimation::KeepWhenStopped);

    const bool expanded = !m_expanded;
    for (NavItem *item : qAsConst(m_items))
        item->setExpanded(expanded);
    // The state must change before updateSeparatorWidths(), which reads it. Entries created later
    // take it over in createItem().
    m_expanded = expanded;
    updateSeparatorWidths();
}

// Paints in layers: the style sheet's background, then the background colour over it, then the
// border. The border is a strip along the right edge only; at width 240 and border width 2 it
// covers x 238 and 239.
void SideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), m_sidebarBackgroundColor);
    if (m_borderWidth > 0 && m_borderColor.isValid())
        painter.fillRect(QRect(width() - m_borderWidth, 0, m_borderWidth, height()), m_borderColor);
}

bool SideBar::flaggedVisible(int position) const
{
    // A position without a stored flag counts as visible. The size test must come first, since
    // at() requires a valid position.
    return position >= m_visibleFlags.size() || m_visibleFlags.at(position);
}

NavItem *SideBar::createItem(const QIcon &normal, const QIcon &hover, const QIcon &selected, const QString &text,
                             bool large)
{
    auto *item = new NavItem(normal, hover, selected, text, large, m_itemColumn);
    // An entry added while the bar is collapsed has to start collapsed too, as toggleCollapsed()
    // reaches only the entries present when it runs.
    item->setExpanded(m_expanded);
    return item;
}

void SideBar::onItemSelected(NavItem *item)
{
    deselectAllBut(item);
    emit itemSelected(m_items.indexOf(item));
}

void SideBar::onBottomItemSelected()
{
    deselectAllBut(m_bottomItem);
    // The bottom entry is last in the list, so its index needs no search.
    emit itemSelected(itemCount() - 1);
}

void SideBar::deselectAllBut(const NavItem *keep)
{
    for (NavItem *other : qAsConst(m_items)) {
        if (other != keep)
            other->setSelected(false);
    }
}

// Empties the column's layout and fills it again from m_items. New lines come without a width, so
// updateSeparatorWidths() has to follow, as it does in refreshColumn().
void SideBar::relayout()
{
    // The column holds only entries, lines and stretches; the entries survive.
    while (QLayoutItem *entry = m_itemLayout->takeAt(0)) {
        // Deleting a layout item does not delete its widget. Hiding the widget takes removed
        // entries off the screen as well, because they are still in the layout at this point.
        if (QWidget *widget = entry->widget())
            widget->hide();
        delete entry;
    }
    // The lines belong to one layout pass and are made anew below. Clearing the list right after
    // the deletion leaves no dangling pointers for updateSeparatorWidths().
    qDeleteAll(m_separators);
    m_separators.clear();

    bool anyNormalVisible = false;
    for (int j = 0; j < m_items.size(); ++j) {
        NavItem *item = m_items.at(j);
        const bool visible = item == m_bottomItem || flaggedVisible(j);
        item->setVisible(visible);
        if (!visible)
            continue;
        // QWidget hides a widget when its parent changes, so show() has to come after this.
        item->setParent(m_itemColumn);
        item->show();
        if (item == m_bottomItem) {
            // The stretch takes up the free height and so pushes the bottom entry to the lower
            // edge.
            m_itemLayout->addStretch(1);
            m_itemLayout->addWidget(item);
            continue;
        }
        if (isSettingsCaption(item->text())) {
            auto *line = new QFrame(m_itemColumn);
            line->setObjectName(QStringLiteral("QFrame_sidebar"));
            line->setFrameShape(QFrame::NoFrame);
            line->setFrameShadow(QFrame::Raised);
            line->setFixedHeight(1);
            line->setContentsMargins(0, 8, 0, 8);
            m_separators.append(line);
            m_itemLayout->addWidget(line, 0, Qt::AlignHCenter);
        }
        m_itemLayout->addWidget(item);
        anyNormalVisible = true;
    }
    if (!anyNormalVisible)
        m_itemLayout->addStretch(1);
}

void SideBar::updateSeparatorWidths()
{
    // Both widths fit between the outer margins of 24 on each side: 240 - 48 = 192 leaves room for
    // 180, and 120 - 48 = 72 for 66.
    const int width = m_expanded ? 180 : 66;
    for (QFrame *line : qAsConst(m_separators)) {
        line->setMinimumWidth(width);
        line->setMaximumWidth(width);
    }
}

// Every change to the set of visible entries ends here. The inner column is resized before the
// side bar, whose size depends on it.
void SideBar::refreshColumn()
{
    relayout();
    updateSeparatorWidths();
    m_itemColumn->adjustSize();
    adjustSize();
}
