#pragma once

#include "EqDeviceTarget.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The silent store to flash that follows a cloud preset's apply. It is made after its delay into the product the
// preset was applied to while that product is current, or at once when another product is about to become current:
// never lost to a switch, never written to the product that comes.
class PendingFlashSave : public QObject
{
public:
    // Stores the EQ a device plays in its flash; the key names the product.
    using Store = std::function<void(const EqDeviceTarget &target, const QString &productKey)>;
    // The key of the product current now.
    using CurrentProduct = std::function<QString()>;

    PendingFlashSave(Store store, CurrentProduct current, QObject *parent = nullptr);

    // Replaces a store still pending.
    void schedule(const EqDeviceTarget &target, const QString &productKey, int delayMs);
    // Makes the store still pending now.
    void storeNow();

private:
    void storeIfStillCurrent();

    Store m_store;
    CurrentProduct m_current;
    QTimer m_timer;
    EqDeviceTarget m_target;
    QString m_productKey;
};
