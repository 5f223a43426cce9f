/*
 * Turns a device waiting for its image into a name, a picture and, where its model cannot be told,
 * advice for the user. knownAs splits by kind: a serial bootloader brings a model or a reason,
 * other kinds just a model, and both end in a Named. Separately, readLoaderIds questions a
 * dongle's loader in a fixed order: open, handshake, address lookup, read.
 */
#include "WaitingDeviceNames.h"

#include "AppShell.h"
#include "FirmwareModelTables.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "WaitingDevices.h"
#include "Wendmoor2Ota.h"

#include <QCoreApplication>
#include <QtDebug>

namespace WaitingDeviceNames {

namespace {

const char *const MIREH_PICTURE = ":/icons/halvoris_product_picture/mireh/mireh.png";
const char *const STEADFAST_EDITION = "TELRUNE-Steadfast Edition";

Named ofWaitingModel(AppShell &shell, const QString &model)
{
    // Only the serial bootloader path gets this built-in picture; ofModel asks the shell even for
    // MIREH.
    if (model == QLatin1String("MIREH"))
        return { model, QPixmap(QString::fromLatin1(MIREH_PICTURE)) };
    return ofModel(shell, model);
}

} // namespace

QString Named::displayName() const
{
    // Goes by untold alone: ofModel leaves it at No even when the model is empty.
    if (!identified())
        return QCoreApplication::translate("WaitingDeviceNames", "未识别的设备");
    // "MIREH" shows as "HALVORIS-MIREH"; a model containing the edition's name stays as it is.
    return model.contains(QLatin1String(STEADFAST_EDITION)) ? model : QStringLiteral("HALVORIS-") + model;
}

QString Named::whatToDo() const
{
    switch (untold) {
    case Untold::No:
        break;
    case Untold::UnplugOthers:
        return QCoreApplication::translate("WaitingDeviceNames", "无法确定该设备的型号，请断开其他待升级的设备后重试");
    case Untold::PlugBack:
        return QCoreApplication::translate("WaitingDeviceNames",
                                           "无法确定该设备的型号，请将设备插回升级时所用的USB接口后重试");
    case Untold::FirmwareDamaged:
        // The first words of the damaged-firmware alert: what the state line holds.
        return QCoreApplication::translate("WaitingDeviceNames",
                                           "设备固件已损坏，请通过官方渠道联系售后客服重新烧录固件。");
    }
    return QString();
}

Named inSerialBootloader(AppShell &shell, const QString &model, Untold untold)
{
    // A model passed along with a reason is dropped, so an untold device never shows a guess.
    if (untold != Untold::No)
        return { QString(), QPixmap(), untold };
    return ofWaitingModel(shell, model);
}

Named knownAs(AppShell &shell, WaitingDevices &waiting, const FirmwareTarget &device)
{
    if (device.kind != FirmwareTarget::SerialBootloader)
        return ofModel(shell, waiting.model(device));
    const WaitingDevices::SerialModel serial = waiting.serialModel(device);
    return inSerialBootloader(shell, serial.model, serial.untold);
}

Named ofModel(AppShell &shell, const QString &model)
{
    return { model, model.isEmpty() ? QPixmap() : shell.productPicture(model) };
}

LoaderIds readLoaderIds(Wendmoor2Ota &ota, quint16 *vendorId, quint16 *productId)
{
    if (!ota.open_device())
        return LoaderIds::Absent;
    quint32 chipId = 0;
    // Must precede the read: the chip id it yields selects the record's flash address.
    if (ota.handshake(&chipId) != 0)
        return LoaderIds::NoAnswer;
    qInfo() << "handshake return vid pid read flash address " << Qt::hex << chipId;
    // Absent and NoAnswer leave the caller's ids untouched; NoRecord returns them as zero.
    const quint32 address = Wendmoor2Hid::getAddressByChipId(chipId);
    *vendorId = 0;
    *productId = 0;
    if (address == 0)
        return LoaderIds::NoRecord;
    if (ota.read_vid_pid(address, vendorId, productId) != 0)
        return LoaderIds::IdsUnread;
    qInfo() << "getVidPid: vid " << Qt::hex << *vendorId << " pid " << *productId;
    return LoaderIds::Read;
}

} // namespace WaitingDeviceNames
