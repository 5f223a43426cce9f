/*
 * Paints a side-bar entry by hand from state held in the object. Setters store a value and ask for
 * a repaint; paintEvent later reads the selected, hovered and expanded flags, the colours and the
 * caption. A click runs select(), which marks this entry and tells listeners but clears no other
 * entry, so that is left to whoever holds them. Icons given to setIcons are stored raw, and
 * shownIcon scales one only when its state is first painted.
 */
#include "NavItem.h"

#include "GradientLine.h"
#include "StyleSheetBackground.h"

#include <QPainter>

namespace {
// Over the icon box. The themes use RightTopToLeftBottom; the others get the natural line of their name.
const GradientLine::Table GLOB_GradientTable = { {
    { GradientLine::TopLeft, GradientLine::BottomRight },
    { GradientLine::TopRight, GradientLine::BottomLeft },
    { GradientLine::TopCentre, GradientLine::BottomCentre },
    { GradientLine::RightCentre, GradientLine::LeftCentre },
} };
} // namespace

NavItem::NavItem(const QIcon &normalIcon, const QIcon &hoverIcon, const QIcon &selectedIcon, const QString &text,
                 bool large, QWidget *parent)
    : QPushButton(parent)
    , m_caption(text)
    , m_icons { normalIcon, hoverIcon, selectedIcon }
    , m_rawNormalIcon(normalIcon)
    , m_large(large)
{
    // Style sheets can address the entry by this name, so renaming it detaches any rule that uses
    // it.
    setObjectName(QStringLiteral("sidebar_navitem"));
    setFixedHeight(66);
    setCheckable(true);
    setAttribute(Qt::WA_MouseTracking);
    // The direct connection runs select() inside the click itself, so m_selected is already true
    // when clicked() has been delivered to slots connected later.
    connect(this, &QPushButton::clicked, this, &NavItem::select, Qt::DirectConnection);
}

// Reads the raw normal icon rather than m_icons[0], which shownIcon may have replaced with a
// scaled copy. The first listed size is used, so the picture comes back at a size the icon really
// has.
QPixmap NavItem::pixmap() const
{
    const QList<QSize> sizes = m_rawNormalIcon.availableSizes(QIcon::Normal, QIcon::Off);
    return m_rawNormalIcon.pixmap(sizes.isEmpty() ? QSize() : sizes.first());
}

// Returns the icon scaled to the icon box. A null icon, or one that yields no pixmap, comes back
// unchanged.
QIcon NavItem::fitted(const QIcon &icon) const
{
    if (icon.isNull())
        return icon;
    const int s = iconBox();
    QPixmap pixmap = icon.pixmap(QSize(s, s), QIcon::Normal, QIcon::Off);
    if (pixmap.isNull())
        return icon;
    // QIcon does not enlarge its pixmaps, so a small source is scaled up here: 24x12 in a large
    // entry's 36-pixel box becomes 36x18, keeping its proportions.
    if (pixmap.width() != s || pixmap.height() != s)
        pixmap = pixmap.scaled(s, s, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(pixmap);
}

void NavItem::setIcons(const QIcon &normal, const QIcon &hover, const QIcon &selected)
{
    // The window builds and themes every bar before it shows; most of their icons are drawn much later, if ever.
    m_rawNormalIcon = normal;
    m_icons[0] = normal;
    m_icons[1] = hover;
    m_icons[2] = selected;
    // The flags must be raised together with the new icons; a flag left false would make shownIcon
    // draw that icon without scaling it.
    for (bool &unfitted : m_unfitted)
        unfitted = true;
    update();
}

const QIcon &NavItem::shownIcon()
{
    // Selected wins over hovered, so a selected entry keeps its look under the mouse. The index
    // follows the order of m_icons: 0 normal, 1 hover, 2 selected.
    const int face = m_selected ? 2 : (m_hovered ? 1 : 0);
    if (m_unfitted[face]) {
        m_icons[face] = fitted(m_icons[face]);
        m_unfitted[face] = false;
    }
    return m_icons[face];
}

void NavItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void NavItem::setExpanded(bool expanded)
{
    m_expanded = expanded;
    update();
}

void NavItem::setCaption(const QString &text)
{
    m_caption = text;
    update();
}

// Emits even when the entry was selected already, so listeners must cope with repeated clicks.
void NavItem::select()
{
    setSelected(true);
    emit selectedChanged();
}

// Shared by the colour setters: the member to write comes by reference and its NOTIFY signal as a
// member pointer. An equal colour stops here, with no signal and no repaint. The value is stored
// before the signal goes out, so a slot reading the property sees the new one.
void NavItem::setColor(QColor &member, const QColor &color, void (NavItem::*changed)(const QColor &))
{
    if (color == member)
        return;
    member = color;
    emit(this->*changed)(color);
    update();
}

void NavItem::setGradientColor0(const QColor &color)
{
    setColor(m_gradientColor0, color, &NavItem::gradientColor0Changed);
}

void NavItem::setGradientColor1(const QColor &color)
{
    setColor(m_gradientColor1, color, &NavItem::gradientColor1Changed);
}

void NavItem::setTextBackgroundColor(const QColor &color)
{
    setColor(m_textBackgroundColor, color, &NavItem::textBackgroundColorChanged);
}

void NavItem::setTextColor(const QColor &color)
{
    setColor(m_textColor, color, &NavItem::textColorChanged);
}

void NavItem::setDrawDirection(DrawDirection direction)
{
    if (direction == m_drawDirection)
        return;
    m_drawDirection = direction;
    emit drawDirectionChanged(direction);
    update();
}

void NavItem::enterEvent(QEvent *event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void NavItem::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

// Paints from back to front: button, style-sheet background, pill, gradient square, icon, caption.
// Moving a step changes what covers what.
void NavItem::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    StyleSheetBackground::paint(painter, this);

    const int s = iconBox();
    const int y = (height() - s) / 2;
    const int x = iconLeft();
    // The margin depends on the icon size so that the square is 48 pixels either way: 36 + 2 * 6
    // or 28 + 2 * 10. With a height of 66 its top is at 9 in both cases.
    const QPoint square = m_large ? QPoint(x - 6, y - 6) : QPoint(x - 10, y - 10);
    const int pillInset = m_large ? 6 : 2;

    if (m_selected) {
        painter.setPen(Qt::NoPen);
        // The pill spans the entry's width behind icon and caption, so a collapsed entry gets just
        // the square.
        if (m_expanded) {
            painter.setBrush(m_textBackgroundColor);
            painter.drawRoundedRect(rect().adjusted(pillInset, 0, -pillInset, 0), 24, 24);
        }
        painter.setBrush(GradientLine::make(QRectF(x, y, s, s), GLOB_GradientTable, m_drawDirection,
                                            RightTopToLeftBottom, m_gradientColor0, m_gradientColor1));
        painter.drawRoundedRect(QRect(square, QSize(48, 48)), 18, 18);
    }

    const QIcon &icon = shownIcon();
    QPixmap box(s, s);
    box.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the box is drawn; a pixmap should not be used
        // as a source while it is still being painted on.
        QPainter boxPainter(&box);
        icon.paint(&boxPainter, QRect(0, 0, s, s), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    painter.drawPixmap(x, y, box);

    if (m_expanded && !m_caption.isEmpty()) {
        QFont font = painter.font();
        font.setWeight(m_selected ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(m_textColor);
        painter.drawText(captionRect(), CaptionFlags, m_caption);
    }
}

QRect NavItem::captionRect() const
{
    // For an expanded large entry the caption starts at 20 + 36 + 20 = 76, for a small one at 68,
    // and runs to the right edge. iconLeft() depends on the expanded state, so the result fits the
    // caption only while expanded.
    const int left = iconLeft() + iconBox() + 20;
    return { left, 0, width() - left, height() };
}
