#pragma once

#include "FirmwareTarget.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>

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

private:
    struct Kind
    {
        Lister list;
        QString chosen;
        QHash<QString, QString> models;
        QSet<QString> dismissed;
    };

    Kind &of(FirmwareTarget::Kind kind) { return m_kinds[size_t(kind)]; }
    const Kind &of(FirmwareTarget::Kind kind) const { return m_kinds[size_t(kind)]; }

    std::array<Kind, 3> m_kinds;
};
