#pragma once

#include "DeviceFamily.h"

#include <QPointer>
#include <QSharedPointer>
#include <QString>

class GervaHid;
class Wendmoor2Hid;
class TaviHeadphones;
class OlvaHeadphones;
struct UsbDeviceInfo;

// The device an EQ read or write goes to: the family, the connected record and the family's object under
// the current device key (null when none is open or it went away).
struct EqDeviceTarget
{
    int family = DeviceFamily::None;
    QSharedPointer<UsbDeviceInfo> info;
    QPointer<GervaHid> gerva;
    QPointer<Wendmoor2Hid> wendmoor;
    QPointer<TaviHeadphones> tavi;
    QPointer<OlvaHeadphones> olva;

    // The record's display model name, empty without a record.
    QString modelName() const;
    // The record's USB product id, 0 without a record.
    quint16 productId() const;
};
