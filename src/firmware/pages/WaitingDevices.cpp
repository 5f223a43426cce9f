#include "WaitingDevices.h"

#include "FirmwareModelTables.h"
#include "FirmwareUpdater.h"
#include "Globals.h"
#include "USBDevice/DACAMPDevice.h"
#include "USBDevice/GervaHid.h"
#include "USBDevice/Wendmoor2Hid.h"
#include "UpgradeRecords.h"
#include "UsbPlaces.h"
#include "Wendmoor2Ota.h"

#include <QtDebug>

#include <algorithm>

namespace {

QStringList machineLoaders()
{
    QStringList nodes;
    for (const QByteArray &node : Wendmoor2Ota::loaderNodes())
        nodes << QString::fromLocal8Bit(node);
    return nodes;
}

// The pending records made at a place, when they all name one waiting model: that model and the units; else none.
struct RecordsAt
{
    QString model;
    QList<UpgradeRecords::Unit> units;
};

RecordsAt recordsAt(const QString &place, const QList<UpgradeDeviceInfo> &pending)
{
    RecordsAt at;
    if (place.isEmpty())
        return at;
    for (const UpgradeDeviceInfo &record : pending) {
        const QString recorded = FirmwareModelTables::waitingModelFor(record.usbDeviceName);
        if (recorded.isEmpty() || record.usbPlace != place)
            continue;
        // Upgrades of two models that failed at this place: either earphone may be the one there.
        if (!at.model.isEmpty() && at.model != recorded)
            return {};
        at.model = recorded;
        at.units << UpgradeRecords::Unit { record.deviceUniqueId, record.usbPlace };
    }
    return at;
}

// Drops what a hash keeps of the nodes that are gone.
template<typename ByNode, typename Gone> void forgetGone(ByNode &byNode, const Gone &gone)
{
    for (auto it = byNode.begin(); it != byNode.end();)
        it = gone(it.key()) ? byNode.erase(it) : std::next(it);
}

} // namespace

WaitingDevices::WaitingDevices()
    : WaitingDevices(
        machineLoaders, [] { return FirmwareUpdater::instance().bootloaderPorts(); },
        [](const QString &key) {
            return !GLOB_map_gerva_hid.value(key).isNull() || !GLOB_map_zove_hid.value(key).isNull()
                || !GLOB_map_ruz_libusb.value(key).isNull();
        })
{
}

WaitingDevices::WaitingDevices(Lister loaders, Lister bootloaderPorts, Offers offers)
    : m_offers(std::move(offers))
{
    of(FirmwareTarget::OtaLoader).list = std::move(loaders);
    of(FirmwareTarget::SerialBootloader).list = std::move(bootloaderPorts);
}

QStringList WaitingDevices::listed(FirmwareTarget::Kind kind)
{
    Kind &waiting = of(kind);
    if (!waiting.list)
        return {};
    const QStringList listed = waiting.list();
    // A node now at another USB place than before holds another device: the one known there went unseen. A place
    // that cannot be told now or before tells nothing.
    QStringList renewed;
    QHash<QString, QString> places;
    for (const QString &node : listed) {
        const QString before = waiting.places.value(node);
        const QString place = placeOf(FirmwareTarget::waiting(kind, node));
        if (!before.isEmpty() && !place.isEmpty() && place != before)
            renewed << node;
        places.insert(node, place.isEmpty() ? before : place);
    }
    // Every node known before that is gone now: whoever is told of it hears of it once.
    QStringList forgotten = renewed;
    for (auto it = waiting.places.cbegin(); it != waiting.places.cend(); ++it) {
        if (!listed.contains(it.key()))
            forgotten << it.key();
    }
    waiting.places = places;
    // What was known of a node seen gone does not pass to a device that comes there later.
    const auto gone
        = [&listed, &renewed](const QString &node) { return !listed.contains(node) || renewed.contains(node); };
    forgetGone(waiting.models, gone);
    forgetGone(waiting.unanswered, gone);
    for (auto it = waiting.dismissed.begin(); it != waiting.dismissed.end();)
        it = gone(*it) ? waiting.dismissed.erase(it) : std::next(it);
    if (!listed.contains(waiting.chosen))
        waiting.chosen.clear();
    for (const QString &node : renewed)
        qInfo().noquote() << "a new device waits at" << node << "at" << places.value(node);
    for (const QString &node : forgotten) {
        if (m_forgotten)
            m_forgotten(FirmwareTarget::waiting(kind, node));
    }
    return listed;
}

void WaitingDevices::look()
{
    for (const FirmwareTarget::Kind kind : { FirmwareTarget::SerialBootloader, FirmwareTarget::OtaLoader })
        listed(kind);
}

QStringList WaitingDevices::nodes(FirmwareTarget::Kind kind)
{
    QStringList there = listed(kind);
    const QSet<QString> &dismissed = of(kind).dismissed;
    there.erase(std::remove_if(there.begin(), there.end(),
                               [&dismissed](const QString &node) { return dismissed.contains(node); }),
                there.end());
    return there;
}

bool WaitingDevices::isThere(const FirmwareTarget &device)
{
    return device.isWaitingDevice() && !device.node.isEmpty() && nodes(device.kind).contains(device.node);
}

FirmwareTarget WaitingDevices::named(FirmwareTarget::Kind kind)
{
    if (kind == FirmwareTarget::SerialBootloader) {
        bool told = false;
        return namedPort(&told);
    }
    const QStringList there = nodes(kind);
    Kind &waiting = of(kind);
    if (!there.contains(waiting.chosen))
        waiting.chosen = there.value(0);
    return FirmwareTarget::waiting(kind, waiting.chosen);
}

FirmwareTarget WaitingDevices::namedPort(bool *told)
{
    const QStringList there = nodes(FirmwareTarget::SerialBootloader);
    const QList<UpgradeDeviceInfo> pending = UpgradeRecords::pending(false);
    QStringList toldPorts;
    for (const QString &node : there) {
        if (!toldSerialModel(FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, node), pending).model.isEmpty())
            toldPorts << node;
    }
    Kind &waiting = of(FirmwareTarget::SerialBootloader);
    // The one named stays while it can be told, or while none can.
    const bool stays = toldPorts.contains(waiting.chosen) || (toldPorts.isEmpty() && there.contains(waiting.chosen));
    if (!stays)
        waiting.chosen = toldPorts.isEmpty() ? there.value(0) : toldPorts.first();
    *told = toldPorts.contains(waiting.chosen);
    return FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, waiting.chosen);
}

void WaitingDevices::choose(const FirmwareTarget &device)
{
    if (device.isWaitingDevice())
        of(device.kind).chosen = device.node;
}

FirmwareTarget WaitingDevices::resolve(const QString &productKey)
{
    // A device waiting for its image cannot be used until it has one; the serial bootloader is looked at first. A
    // kind whose nodes have all gone, or are dismissed, has nothing waiting. An earphone that cannot be told is
    // written by no press: it gives way to anything the user can write, the current product's own upgrade included.
    FirmwareTarget target;
    FirmwareTarget untold;
    if (GLOB_is_dsp_ear_on_upgrade_state) {
        bool told = false;
        const FirmwareTarget port = namedPort(&told);
        (told ? target : untold) = port;
    }
    if (target.node.isEmpty() && GLOB_is_wendmoor2_on_upgrade_state)
        target = named(FirmwareTarget::OtaLoader);
    const bool productOffered = !productKey.isEmpty() && m_offers && m_offers(productKey);
    if (target.node.isEmpty() && !productOffered)
        target = untold;
    if (target.node.isEmpty())
        target = FirmwareTarget();
    target.productKey = productKey;
    return target;
}

QString WaitingDevices::model(const FirmwareTarget &device) const
{
    return device.isWaitingDevice() ? of(device.kind).models.value(device.node) : QString();
}

void WaitingDevices::setModel(const FirmwareTarget &device, const QString &model, const QString &knownAt)
{
    if (!device.isWaitingDevice() || device.node.isEmpty() || model.isEmpty())
        return;
    Kind &waiting = of(device.kind);
    waiting.models.insert(device.node, model);
    // A run may know its device before any look has seen where it is, or hear of it once it has moved.
    QString &place = waiting.places[device.node];
    if (!knownAt.isEmpty())
        place = knownAt;
    else if (place.isEmpty())
        place = placeOf(device);
}

bool WaitingDevices::arrived(const FirmwareTarget &device)
{
    return device.isWaitingDevice() && of(device.kind).dismissed.remove(device.node);
}

void WaitingDevices::dismiss(const FirmwareTarget &device)
{
    if (device.isWaitingDevice() && !device.node.isEmpty())
        of(device.kind).dismissed.insert(device.node);
}

QString WaitingDevices::placeOf(const FirmwareTarget &device) const
{
    return placeOfNode(device.node.toLocal8Bit());
}

QString WaitingDevices::placeOfNode(const QByteArray &node)
{
    return node.isEmpty() ? QString() : UsbPlaces::current().placeOf(QString::fromLocal8Bit(node));
}

void WaitingDevices::productSeen(const QString &productKey, const QByteArray &node)
{
    const QString place = placeOfNode(node);
    if (!productKey.isEmpty() && !place.isEmpty())
        m_productPlaces.insert(productKey, place);
}

void WaitingDevices::productRunning(const QString &productKey, const QString &modelName, const QByteArray &node)
{
    productSeen(productKey, node);
    const QString model = FirmwareModelTables::waitingModelFor(FirmwareModelTables::cloudModelName(modelName));
    UpgradeRecords::productRunning(productKey, model, placeOfNode(node));
}

WaitingDevices::SerialModel WaitingDevices::toldSerialModel(const FirmwareTarget &port,
                                                            const QList<UpgradeDeviceInfo> &pending) const
{
    const QString known = FirmwareModelTables::waitingModelFor(model(port));
    if (!known.isEmpty())
        return { known, {}, WaitingDeviceNames::Untold::No };
    const RecordsAt here = recordsAt(placeOf(port), pending);
    if (!here.model.isEmpty())
        return { here.model, here.units, WaitingDeviceNames::Untold::No };
    return { QString(), {}, WaitingDeviceNames::Untold::FirmwareDamaged };
}

bool WaitingDevices::socketOnRecordFor(const FirmwareTarget &port, const QStringList &ports,
                                       const QList<UpgradeDeviceInfo> &pending) const
{
    const QString own = placeOf(port);
    // A port waiting at a socket is the earphone its records there tell: no other one belongs there.
    QSet<QString> taken;
    for (const QString &other : ports) {
        if (other != port.node)
            taken << placeOf(FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, other));
    }
    for (const UpgradeDeviceInfo &record : pending) {
        const QString socket = record.usbPlace;
        if (!socket.isEmpty() && socket != own && !taken.contains(socket)
            && !recordsAt(socket, pending).model.isEmpty())
            return true;
    }
    return false;
}

WaitingDevices::SerialModel WaitingDevices::tell(const FirmwareTarget &port, const QStringList &ports,
                                                 const QList<UpgradeDeviceInfo> &pending) const
{
    SerialModel told = toldSerialModel(port, pending);
    if (!told.model.isEmpty())
        return told;
    if (!socketOnRecordFor(port, ports, pending))
        return told;
    // Plugged back there it would be told, but so might another earphone that cannot be told either: which one
    // belongs there the page cannot say.
    for (const QString &other : ports) {
        if (other != port.node
            && toldSerialModel(FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, other), pending)
                   .model.isEmpty()) {
            told.untold = WaitingDeviceNames::Untold::UnplugOthers;
            return told;
        }
    }
    told.untold = WaitingDeviceNames::Untold::PlugBack;
    return told;
}

WaitingDevices::SerialModel WaitingDevices::serialModel(const FirmwareTarget &port)
{
    const SerialModel told = tell(port, nodes(FirmwareTarget::SerialBootloader), UpgradeRecords::pending());
    if (told.model.isEmpty())
        qInfo().noquote() << "the earphone waiting at" << port.node << "cannot be told:" << int(told.untold);
    return told;
}

void WaitingDevices::setUnanswered(const FirmwareTarget &device, WaitingDeviceNames::LoaderIds read)
{
    if (device.isWaitingDevice() && !device.node.isEmpty() && WaitingDeviceNames::unanswered(read))
        of(device.kind).unanswered.insert(device.node, read);
}

std::optional<WaitingDeviceNames::LoaderIds> WaitingDevices::unanswered(const FirmwareTarget &device) const
{
    if (!device.isWaitingDevice())
        return std::nullopt;
    const auto found = of(device.kind).unanswered.constFind(device.node);
    if (found == of(device.kind).unanswered.cend())
        return std::nullopt;
    return *found;
}
