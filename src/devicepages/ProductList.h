#pragma once

#include "ProductDisplayInfo.h"

#include <QList>
#include <QVector>

struct DeviceInfo;

// The products the user can work with, in arrival order; row i of every product menu is entry i.
class ProductList
{
public:
    // The entry fields taken straight from a presence report.
    static ProductDisplayInfo toProductDisplayInfo(const DeviceInfo &deviceInfo);
    // A new USB entry named by its vendor's rules; userName is the logged-in user or empty.
    static ProductDisplayInfo makeUsbEntry(const DeviceInfo &deviceInfo, bool isConn, const QString &userName);
    // A new Bluetooth entry with the picture of the product table for the theme (0 light, 1 dark).
    static ProductDisplayInfo makeBluetoothEntry(const DeviceInfo &deviceInfo, int theme);
    // "%1's %2" with a logged-in user, else the product name.
    static QString ownerText(const QString &userName, const QString &productName);
    // Model name of a register-protocol dongle; fallback when no rule names it.
    static QString registerDongleModel(quint16 productId, int interfaceNumber, const QString &productString,
                                       const QString &fallback);
    // Vendor of a family's products to its family code; -1 for none.
    static int familyOfVendor(quint16 vendorId);

    const QList<ProductDisplayInfo> &entries() const { return m_entries; }
    int size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const ProductDisplayInfo &at(int index) const { return m_entries.at(index); }
    ProductDisplayInfo &operator[](int index) { return m_entries[index]; }

    // The pictures of a theme switch (0 light, 1 dark): Bluetooth products take their picture for the theme, and
    // products shown by model drop the picture of the previous theme.
    void followTheme(int theme);

    void append(const ProductDisplayInfo &entry) { m_entries.append(entry); }
    void removeAt(int index) { m_entries.removeAt(index); }
    // First entry with these USB ids, or -1.
    int indexOfUsb(quint16 vid, quint16 pid, int interfaceNumber) const;
    // First entry with exactly this id, or -1.
    int indexOfId(const QString &deviceId) const;
    // First entry whose id the text contains, or -1.
    int indexContainedIn(const QString &text) const;
    int bluetoothCount() const;

    // Rows of the home page's device list: 0 Bluetooth, 1 and 2 the dongle kinds, 3 sound cards.
    QVector<int> deviceTypeCounts() const;

private:
    QList<ProductDisplayInfo> m_entries;
};
