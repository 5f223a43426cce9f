#pragma once

#include "RoundedWidget.h"

class TightListWidget;

// The my-devices panel of the home page: a rounded card with a title, a line and one row per device
// category with its connected-device count.
class DeviceListWidget : public RoundedWidget
{
    Q_OBJECT

public:
    explicit DeviceListWidget(QWidget *parent = nullptr);

    // Rows: 0 Bluetooth headphones, 1 wired headphones, 2 DAC/amplifiers, 3 sound cards.
    void setItemDeviceCount(int row, int count);

signals:
    void itemClicked(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void refreshItemLayout();

private:
    void fitRowsToViewport();
    TightListWidget *m_listWidget = nullptr;
};
