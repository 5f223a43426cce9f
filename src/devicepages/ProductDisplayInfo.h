#pragma once

#include <QBluetoothAddress>
#include <QString>

// One product the user can choose: a listed USB device or a reported Bluetooth earphone.
struct ProductDisplayInfo
{
    QString deviceId; // user data of the menu rows
    QString connectionType; // "USB", "BLUETOOTH" or "UNKNOWN"
    QString productName; // menu rows and product buttons
    QString modelName; // picture key, display model name of the device record
    QString displayText; // owner text or empty
    QString picturePath; // fixed picture of a Bluetooth product, or empty
    QString pictureModel; // model whose product picture the pages show, or empty
    QString deviceName; // a USB product's name as the scan reported it; the record's device name
    bool productLinkStatus = false;
    quint16 vid = 0;
    quint16 pid = 0;
    int interfaceNumber = -1;
    QBluetoothAddress bluetoothAddress;
    int eqPointCount = 5;
    QString earModel; // the earphone model the user chose for this dongle, or empty
};
