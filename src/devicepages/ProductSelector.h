#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include "CustomMenu.h"
#include "SwitchButtonWidget.h"
#include "TextIconButton.h"

// One page's product choice: the product button, the menu it pops up and the link switch. The four
// selectors hold the same rows in the same order as the product list. The page that places the
// button and the switch takes them over; until then the selector owns them.
class ProductSelector : public QObject
{
    Q_OBJECT

public:
    ProductSelector(const QString &buttonObjectName, QObject *parent = nullptr);
    ~ProductSelector() override;

    TextIconButton *button() const { return m_button; }
    CustomMenu *menu() const { return m_menu; }
    SwitchButtonWidget *linkSwitch() const { return m_switch; }

    void addRow(const QString &text, const QString &deviceId);
    void removeRow(int index);
    int rowCount() const;
    QString rowText(int index) const;
    // The current row's device id, empty with no current row.
    QString currentDeviceId() const;
    void setCurrentRowSilently(int index);

    // Enabled with the product's name, or disabled with the "no product" caption.
    void showProduct(const QString &productName);
    void showNoProduct();
    void setCaption(const QString &text);
    // The link state without link handling.
    void setLinkSilently(bool linked);
    // An inert switch ignores the mouse until a product is shown again.
    void setLinkUsable(bool usable);

signals:
    void itemClicked(int index, const QString &text, const QVariant &userData);
    void linkedChanged(bool linked);

private:
    void popUpMenu();

    QPointer<TextIconButton> m_button;
    QPointer<CustomMenu> m_menu;
    QPointer<SwitchButtonWidget> m_switch;
};
