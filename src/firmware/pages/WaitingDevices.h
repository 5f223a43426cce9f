#pragma once

#include "FirmwareTarget.h"
#include "UpgradeDeviceInfo.h"
#include "UpgradeRecords.h"
#include "WaitingDeviceNames.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The devices waiting for their image, each known by its own node: the dongles' loaders on the HID bus and the
// earphones' bootloader ports. Of each kind the page names one, the same one for as long as it is there. A device is
// known by the model that its own ids name, or by the product whose run sent it there; one seen gone, or seen at
// another USB place than before, is forgotten, so a device that comes later at its node is new. Widget-free; GUI
// thread.
class WaitingDevices
{
public:
    using Lister = std::function<QStringList()>;
    // Whether the page offers the product an upgrade of its own: a product of a family it upgrades, its device there.
    using Offers = std::function<bool(const QString &productKey)>;

    // The machine's loaders and bootloader ports, and the window's products.
    WaitingDevices();
    WaitingDevices(Lister loaders, Lister bootloaderPorts, Offers offers);

    // An earphone in the serial bootloader that can be told, else a dongle waiting in its loader, else the current
    // product where the page offers it an upgrade, else an earphone in the serial bootloader that cannot be told: one
    // that no press writes never stands before what the user can write; else the current product.
    FirmwareTarget resolve(const QString &productKey);
    // The device of the kind that the page names: the one it named before while that is there, else the first there;
    // no node when none is. Of the earphones in the serial bootloader, one that can be told comes first, and one that
    // cannot stays named only while none can.
    FirmwareTarget named(FirmwareTarget::Kind kind);
    // The page names this one from now on.
    void choose(const FirmwareTarget &device);
    // The nodes of the kind there now, but the dismissed ones.
    QStringList nodes(FirmwareTarget::Kind kind);
    // Every node of the kind there now.
    QStringList listed(FirmwareTarget::Kind kind);
    // Looks at every kind: what was known of the devices gone is forgotten.
    void look();
    bool isThere(const FirmwareTarget &device);

    QString model(const FirmwareTarget &device) const;
    // The device is known as the model at the USB place `knownAt` (where it is now, when not given): seen at another
    // place later, it is another device.
    void setModel(const FirmwareTarget &device, const QString &model, const QString &knownAt = QString());
    // A loader never known that does not answer waits for no image, and a device written restarts: neither is named
    // while it stays.
    void dismiss(const FirmwareTarget &device);
    // A device has come at the node: it is named again, whatever stood there before. True when a dismissed one stood
    // there: the device came back anew.
    bool arrived(const FirmwareTarget &device);

    // Where the device waits: its USB place; empty when that cannot be told.
    QString placeOf(const FirmwareTarget &device) const;
    // The USB place of a device node; empty when that cannot be told.
    static QString placeOfNode(const QByteArray &node);
    // The product runs, plugged in at the HID node: where it is is noted.
    void productSeen(const QString &productKey, const QByteArray &node);
    // As productSeen, and it is not in the bootloader: its upgrade record made where it runs ends (see
    // UpgradeRecords::productRunning). modelName as the device reports it; empty when not at hand.
    void productRunning(const QString &productKey, const QString &modelName, const QByteArray &node);
    // Where the product was last seen running; empty when unknown.
    QString productPlace(const QString &productKey) const { return m_productPlaces.value(productKey); }

    // The earphone at the bootloader port, which does not say which it is. It is known only as the model that a run
    // sent there, or that the pending upgrade records made at the port's own USB place all name (`records`: two units
    // of one model there take that model's image either way). Anything else cannot be told: no record there, the
    // port's place unreadable, records of two models there; the model is then empty and `untold` says what can help:
    // plugging it back into a socket other than its own where a failed upgrade of one model is on record and no other
    // port waits (unplugging the other earphones first where another waits that cannot be told either); else nothing
    // on record can tell it.
    struct SerialModel
    {
        QString model;
        QList<UpgradeRecords::Unit> records;
        WaitingDeviceNames::Untold untold = WaitingDeviceNames::Untold::No;
    };
    SerialModel serialModel(const FirmwareTarget &port);

    // Told of a node whose device is forgotten: seen gone, or now at another USB place than when it was known there.
    // Whatever comes at the node from then on is another device.
    void setForgottenHandler(std::function<void(const FirmwareTarget &)> forgotten)
    {
        m_forgotten = std::move(forgotten);
    }

    // A loader that did not answer (the handshake, or the read of its ids) is not asked again while it stays.
    void setUnanswered(const FirmwareTarget &device, WaitingDeviceNames::LoaderIds read);
    std::optional<WaitingDeviceNames::LoaderIds> unanswered(const FirmwareTarget &device) const;

private:
    struct Kind
    {
        Lister list;
        QString chosen;
        QHash<QString, QString> models;
        QSet<QString> dismissed;
        QHash<QString, WaitingDeviceNames::LoaderIds> unanswered;
        QHash<QString, QString> places; // where each node was when it was listed
    };

    // What a run or the records made at its place tell of the earphone at the port; no model when nothing does.
    SerialModel toldSerialModel(const FirmwareTarget &port, const QList<UpgradeDeviceInfo> &pending) const;
    // As serialModel, over the ports waiting and the pending records.
    SerialModel tell(const FirmwareTarget &port, const QStringList &ports,
                     const QList<UpgradeDeviceInfo> &pending) const;
    // A socket other than the port's own, where no other port waits, whose records would tell the earphone there.
    bool socketOnRecordFor(const FirmwareTarget &port, const QStringList &ports,
                           const QList<UpgradeDeviceInfo> &pending) const;
    // The earphone in the serial bootloader that the page names, and whether it can be told.
    FirmwareTarget namedPort(bool *told);

    Kind &of(FirmwareTarget::Kind kind) { return m_kinds[size_t(kind)]; }
    const Kind &of(FirmwareTarget::Kind kind) const { return m_kinds[size_t(kind)]; }

    std::array<Kind, 3> m_kinds;
    Offers m_offers;
    QHash<QString, QString> m_productPlaces;
    std::function<void(const FirmwareTarget &)> m_forgotten;
};
