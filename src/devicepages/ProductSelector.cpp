/*
 * Ties a product button, its popup menu and a link switch together for one page. Choices reach the
 * outside through itemClicked and linkedChanged, which pass on the signals of the menu and the
 * switch; the silent setters block those signals so that a change made by code does not come back
 * as a user's choice. A new selector starts disabled and unlinkable until showProduct and
 * setLinkUsable are called.
 */
#include "ProductSelector.h"

#include "CustomMenu.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TextIconButton.h"

#include <QLabel>

ProductSelector::ProductSelector(const QString &buttonObjectName, QObject *parent)
    : QObject(parent)
    , m_button(new TextIconButton(tr("请选择设备")))
    , m_menu(new CustomMenu)
    , m_switch(new SwitchButtonWidget)
{
    m_button->setObjectName(buttonObjectName);
    // Every product menu is this wide, so that whole product names show beside the radio. Set before any row:
    // rows keep the width they were added with.
    m_menu->setMenuWidth(276);
    // Product names may carry characters that look like markup; plain text shows them as they are.
    m_button->textLabel()->setTextFormat(Qt::PlainText);
    connect(m_button, &QPushButton::clicked, this, &ProductSelector::popUpMenu);
    connect(m_menu, &CustomMenu::itemClicked, this, &ProductSelector::itemClicked);
    connect(m_switch, &SwitchButtonWidget::linkedChanged, this, &ProductSelector::linkedChanged);
    showNoProduct();
    setLinkUsable(false);
}

ProductSelector::~ProductSelector()
{
    // Widgets that no page took over are still ours.
    if (m_button && !m_button->parent())
        delete m_button;
    if (m_switch && !m_switch->parent())
        delete m_switch;
    // The menu was made without a parent, so it is deleted here without the test used above.
    delete m_menu;
}

void ProductSelector::addRow(const QString &text, const QString &deviceId)
{
    m_menu->addItem(text, deviceId);
}

void ProductSelector::removeRow(int index)
{
    m_menu->removeItem(index);
}

int ProductSelector::rowCount() const
{
    return m_menu->count();
}

QString ProductSelector::rowText(int index) const
{
    return m_menu->itemText(index);
}

QString ProductSelector::currentDeviceId() const
{
    const int row = m_menu->currentIndex();
    // A current index of -1 means no row is chosen.
    return row >= 0 ? m_menu->itemData(row).toString() : QString();
}

void ProductSelector::setCurrentRowSilently(int index)
{
    const QSignalBlocker blocker(m_menu);
    m_menu->setCurrentIndex(index);
}

void ProductSelector::showProduct(const QString &productName)
{
    m_button->setEnabled(true);
    setCaption(productName);
}

void ProductSelector::showNoProduct()
{
    m_button->setEnabled(false);
    setCaption(tr("请选择设备"));
}

void ProductSelector::setCaption(const QString &text)
{
    m_button->textLabel()->setText(text);
}

void ProductSelector::setLinkSilently(bool linked)
{
    // Keeps linkedChanged from reaching the page, so the status label is refreshed by hand below.
    const QSignalBlocker blocker(m_switch);
    m_switch->switchButton()->setCheckedSilently(linked);
    m_switch->updateStatusLabel();
}

void ProductSelector::setLinkUsable(bool usable)
{
    m_switch->switchButton()->setClickable(usable);
    m_switch->setAttribute(Qt::WA_TransparentForMouseEvents, !usable);
    m_switch->setStyleSheet(usable ? QString() : QStringLiteral("opacity: 0.7;"));
}

// With a button 220 wide and a menu 276 wide, x is 110 - 138 = -28, so the menu sticks out 28 px
// on both sides.
void ProductSelector::popUpMenu()
{
    if (m_menu->count() == 0)
        return;
    // Centred under the button, 8 px below it.
    m_menu->exec(m_button->mapToGlobal(QPoint(m_button->width() / 2 - m_menu->width() / 2, m_button->height() + 8)));
}
