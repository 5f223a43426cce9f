#pragma once

#include "FirmwareTarget.h"
#include "WaitingDeviceNames.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The devices waiting for their image, each known by its own node: the dongles' loaders on the HID bus and the
// earphones' bootloader ports. Of each kind the page names one, the same one for as long as it is there. A device is
// known by the model that its own ids name, or by the product whose run sent it there; one seen gone is forgotten, so
// a device that comes later at its node is new. Widget-free; GUI thread.
class WaitingDevices
{
public:
    using Lister = std::function<QStringList()>;

    // The machine's loaders and bootloader ports.
    WaitingDevices();
    WaitingDevices(Lister loaders, Lister bootloaderPorts);

    // A device waiting in the serial bootloader, else one waiting in the dongles' loader, else the current product.
    FirmwareTarget resolve(const QString &productKey);
    // The device of the kind that the page names: the one it named before while that is there, else the first there;
    // no node when none is.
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
    void setModel(const FirmwareTarget &device, const QString &model);
    // A loader never known that does not answer waits for no image, and a device written restarts: neither is named
    // while it stays.
    void dismiss(const FirmwareTarget &device);
    // A device has come at the node: it is named again, whatever stood there before. True when a dismissed one stood
    // there: the device came back anew.
    bool arrived(const FirmwareTarget &device);

    // Where the device waits: its USB place; empty when that cannot be told.
    QString placeOf(const FirmwareTarget &device) const;
    // The product runs, plugged in at the HID node: where it is is noted.
    void productSeen(const QString &productKey, const QByteArray &node);
    // As productSeen, and its upgrade record names no waiting earphone any more: it is not in the bootloader.
    void productRunning(const QString &productKey, const QByteArray &node);
    // Where the product was last seen running; empty when unknown.
    QString productPlace(const QString &productKey) const { return m_productPlaces.value(productKey); }
    // A run found the device not to be the product's own.
    void ruleOut(const FirmwareTarget &device, const QString &productKey);

    // The waiting-model name of the earphone at the bootloader port, which does not say which it is: the one a run
    // sent there; else the newest pending upgrade record of a product that no run found elsewhere and that, as far as
    // is known, was plugged in where the port is. A port alone on the bus takes the first record whose product's place
    // is unknown, else it is taken for TELRUNE (`guessed`). With another port on the bus and nothing placing this
    // one, the model is empty: it cannot be told.
    struct SerialModel
    {
        QString model;
        bool guessed = false;
    };
    SerialModel serialModel(const FirmwareTarget &port);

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
        QHash<QString, QSet<QString>> ruledOut; // the products each node was found not to be
        QHash<QString, WaitingDeviceNames::LoaderIds> unanswered;
    };

    Kind &of(FirmwareTarget::Kind kind) { return m_kinds[size_t(kind)]; }
    const Kind &of(FirmwareTarget::Kind kind) const { return m_kinds[size_t(kind)]; }

    std::array<Kind, 3> m_kinds;
    QHash<QString, QString> m_productPlaces;
};
