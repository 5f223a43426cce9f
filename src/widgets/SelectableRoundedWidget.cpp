/*
 * Draws selectable cards and keeps one registry, shared by all of them, from group numbers to
 * lists of guarded pointers. A left press looks up the card's group, deselects the others, then
 * selects this card and emits clicked. Loud and silent selection both go through
 * changeSelection(), which restyles and repaints; the signal is added only on the loud path. The
 * registry does not own the cards: each removes itself on destruction, and clearGroup() schedules
 * its cards for deletion.
 */
#include "SelectableRoundedWidget.h"

#include "GradientLine.h"
#include "PropertyAssign.h"
#include "StyleSheetBackground.h"
#include "UiHooks.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <exception>

namespace {

// Cards under this number can be registered, counted and cleared, but ownGroup() skips it, so a
// press on one leaves the others selected.
constexpr int GLOB_NoGroup = -1;
constexpr double GLOB_CardRadius = 16.0;

// This card's own mapping: the two diagonals are swapped against the other panels.
constexpr GradientLine::Table GLOB_CardGradientTable = { { { GradientLine::TopRight, GradientLine::BottomLeft },
                                                           { GradientLine::TopLeft, GradientLine::BottomRight },
                                                           { GradientLine::TopCentre, GradientLine::BottomCentre },
                                                           { GradientLine::TopRight, GradientLine::TopLeft } } };

// Called from catch blocks so that a std::exception is logged here and does not travel on into
// Qt's event handling; other exception types still pass.
void logFailure(const char *where, const std::exception &error)
{
    qDebug().noquote() << QString::fromUtf8(where) + QStringLiteral(" 标准异常: ") + QString::fromUtf8(error.what());
}

} // namespace

SelectableRoundedWidget::SelectableRoundedWidget(bool shadow, const QColor &backgroundColor, double opacity,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_shadow(shadow)
    , m_opacity(opacity)
    , m_backgroundColor(backgroundColor)
{
    // Makes Qt repaint the card when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);
    if (shadow) {
        auto *effect = new QGraphicsDropShadowEffect(this);
        effect->setBlurRadius(16);
        effect->setOffset(0, 0);
        effect->setColor(QColor(0, 0, 0, 20));
        setGraphicsEffect(effect);
    }
    setAttribute(Qt::WA_TranslucentBackground);
}

SelectableRoundedWidget::~SelectableRoundedWidget()
{
    // Pages rebuild their card lists often; forget this card so the groups do not grow without bound.
    for (Group &group : groups()) {
        // The comparison with this is needed: guarded pointers to the card are still set while
        // this destructor body runs, and turn null only in the base destructors.
        const auto gone
            = [this](const QPointer<SelectableRoundedWidget> &card) { return card.isNull() || card == this; };
        group.erase(std::remove_if(group.begin(), group.end(), gone), group.end());
    }
}

QMap<int, SelectableRoundedWidget::Group> &SelectableRoundedWidget::groups()
{
    static QMap<int, Group> registry;
    return registry;
}

void SelectableRoundedWidget::addToGroup(int group, SelectableRoundedWidget *card)
{
    if (!card)
        return;
    // The index operator creates the group on first use. A card may sit in several groups, since
    // adding it to one does not take it out of another.
    Group &list = groups()[group];
    if (!list.contains(card))
        list.append(card);
}

void SelectableRoundedWidget::clearGroup(int group)
{
    try {
        clearGroupSelection(group);
        // Looked up after the deselection, which may run code that changes the registry.
        auto found = groups().find(group);
        if (found == groups().end())
            return;
        for (const QPointer<SelectableRoundedWidget> &card : qAsConst(*found)) {
            if (card)
                card->deleteLater();
        }
        // Emptied at once, while the cards live on until the event loop deletes them, so new cards
        // can be added under the same number straight away.
        found->clear();
    } catch (const std::exception &error) {
        logFailure("SelectableRoundedWidget::clearGroup", error);
    }
}

void SelectableRoundedWidget::clearGroupSelection(int group)
{
    const auto found = groups().constFind(group);
    if (found == groups().constEnd())
        return;
    // A copy: repainting may run code that touches the registry.
    const Group cards = *found;
    for (const QPointer<SelectableRoundedWidget> &card : cards) {
        if (card)
            card->setSelectedSilently(false);
    }
}

int SelectableRoundedWidget::groupSize(int group)
{
    // value() yields an empty list for an unknown number and, unlike the index operator, does not
    // create the group.
    return groups().value(group).size();
}

void SelectableRoundedWidget::setDrawDirection(DrawDirection direction)
{
    PropertyAssign::apply(this, m_drawDirection, direction, &SelectableRoundedWidget::drawDirectionChanged);
}

void SelectableRoundedWidget::setOpacity(double opacity)
{
    // Compared exactly: style sheets and pages set the same literal values again.
    if (m_opacity == opacity)
        return;
    m_opacity = opacity;
    emit opacityChanged(opacity);
    update();
}

void SelectableRoundedWidget::setBackgroundColor(const QColor &color)
{
    PropertyAssign::apply(this, m_backgroundColor, color, &SelectableRoundedWidget::backgroundColorChanged);
}

void SelectableRoundedWidget::setGradientColor0(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor0, color, &SelectableRoundedWidget::gradientColor0Changed);
}

void SelectableRoundedWidget::setGradientColor1(const QColor &color)
{
    PropertyAssign::apply(this, m_gradientColor1, color, &SelectableRoundedWidget::gradientColor1Changed);
}

void SelectableRoundedWidget::setBorderColor(const QColor &color)
{
    PropertyAssign::apply(this, m_borderColor, color, &SelectableRoundedWidget::borderColorChanged);
}

void SelectableRoundedWidget::repaintIfVisible()
{
    // repaint() draws at once where update() would wait for the event loop, so the new state shows
    // before clicked handlers run.
    if (isVisible())
        repaint();
}

bool SelectableRoundedWidget::changeSelection(bool selected)
{
    if (m_selected == selected)
        return false;
    // Set before the repolishing below, because the sheets read this value through the "selected"
    // property.
    m_selected = selected;
    // Sheets style the card's texts by its "selected" property, and rules are matched when a widget is polished.
    QList<QWidget *> restyled = findChildren<QWidget *>();
    // findChildren() returns descendants only, so the card itself is added.
    restyled.prepend(this);
    for (QWidget *widget : qAsConst(restyled))
        repolishWidget(widget);
    repaintIfVisible();
    return true;
}

void SelectableRoundedWidget::setSelectedSilently(bool selected)
{
    try {
        changeSelection(selected);
    } catch (const std::exception &error) {
        logFailure("SelectableRoundedWidget::setSelectedSilently", error);
    }
}

void SelectableRoundedWidget::setGradientColor(const QColor &color0, const QColor &color1, DrawDirection direction)
{
    Q_UNUSED(color0)
    Q_UNUSED(color1)
    m_drawDirection = direction;
    for (const Group &group : qAsConst(groups())) {
        for (const QPointer<SelectableRoundedWidget> &card : group) {
            if (card)
                card->update();
        }
    }
    update();
}

void SelectableRoundedWidget::setGradientColor(const QColor &color0, const QColor &color1)
{
    // Uses a fixed direction, not the current one. By the card's table, entry 0 runs from the top
    // right to the bottom left.
    setGradientColor(color0, color1, LeftTopToRightBottom);
}

void SelectableRoundedWidget::simulateMouseClick()
{
    try {
        const QPointF centre = QRectF(rect()).center();
        // The event queue takes ownership of the event, so it must come from the heap. The card is
        // not yet selected when this returns.
        QCoreApplication::postEvent(
            this, new QMouseEvent(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    } catch (const std::exception &error) {
        logFailure("SelectableRoundedWidget::simulateMouseClick", error);
    }
}

void SelectableRoundedWidget::undoPress()
{
    // This card goes off before the old one comes back, so the two are not selected together.
    // Example: A is selected and B pressed; B.undoPress() deselects B and reselects A, with no
    // clicked from either.
    setSelectedSilently(false);
    if (m_selectedBeforePress)
        m_selectedBeforePress->setSelectedSilently(true);
    // Forgotten after use, so a second call does not select the old card again.
    m_selectedBeforePress.clear();
}

void SelectableRoundedWidget::setSelected(bool selected)
{
    try {
        // clicked needs a real change to selected: pressing a card that is already selected, or
        // deselecting one, emits nothing.
        if (changeSelection(selected) && selected)
            emit clicked();
    } catch (const std::exception &error) {
        logFailure("SelectableRoundedWidget::setSelected", error);
    }
}

const SelectableRoundedWidget::Group *SelectableRoundedWidget::ownGroup() const
{
    // QMap iterates in ascending key order, so the lowest number wins. The returned pointer leads
    // into the registry and must not be kept across changes to it.
    for (auto it = groups().cbegin(); it != groups().cend(); ++it) {
        if (it.key() == GLOB_NoGroup)
            continue;
        for (const QPointer<SelectableRoundedWidget> &card : it.value()) {
            if (card == this)
                return &it.value();
        }
    }
    return nullptr;
}

void SelectableRoundedWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Reset on each left press, so undoPress() cannot bring back a card from an earlier one.
        m_selectedBeforePress.clear();
        if (const Group *group = ownGroup()) {
            // A copy, since deselecting repaints at once and may run code that changes the list.
            const Group cards = *group;
            for (const QPointer<SelectableRoundedWidget> &card : cards) {
                if (card && card != this && card->isSelected()) {
                    m_selectedBeforePress = card;
                    card->setSelected(false);
                }
            }
        }
        // Comes after the loop, so clicked handlers find the rest of the group already deselected.
        setSelected(true);
    }
    QWidget::mousePressEvent(event);
}

void SelectableRoundedWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The inset leaves room for the outer half of the 2-pixel pen: a card 100 wide has its path
    // from 1 to 99, and the stroke reaches 0 and 100.
    const QRect r = rect().adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(QRectF(r), GLOB_CardRadius, GLOB_CardRadius, Qt::AbsoluteSize);

    // Painted first, so that the card's own fill and border lie over the sheet's background.
    StyleSheetBackground::paint(painter, this);

    QPen pen(Qt::SolidPattern, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    if (m_selected) {
        // The corners of the integer rectangle: right and bottom lie on the last pixel inside it.
        const QRectF corners(QPointF(r.topLeft()), QPointF(r.bottomRight()));
        QColor fill0 = m_gradientColor0;
        QColor fill1 = m_gradientColor1;
        // Opacity 0.5 gives int(127.5) = 127; the bounds below keep values outside 0 to 1 within
        // the valid alpha range.
        const int alpha = int(m_opacity * 255);
        fill0.setAlpha(qBound(0, alpha, 255));
        fill1.setAlpha(qBound(0, alpha, 255));
        painter.fillPath(path, GradientLine::make(corners, GLOB_CardGradientTable, m_drawDirection, 0, fill0, fill1));
        // The border takes the gradient colours with their own alpha, so a low opacity thins the
        // fill but not the outline.
        pen.setBrush(GradientLine::make(corners, GLOB_CardGradientTable, m_drawDirection, 0, m_gradientColor0,
                                        m_gradientColor1));
    } else {
        painter.fillPath(path, m_backgroundColor);
        pen.setBrush(m_borderColor);
    }
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}
