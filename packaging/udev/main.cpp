#include "ChipModels.h"
#include "FirmwareUpdater.h"
#include "Monitor/SupportedProducts.h"

#include <QFile>
#include <QString>
#include <QTextStream>
#include <QVector>

// Writes the udev rules that open the devices of both programs to the user at the seat, from the programs' own
// device tables, so that the rules cannot drift from them: halvoris_udev_rules <output file>

namespace {

enum Node {
    HidRaw = 1,
    Usb = 2,
    Tty = 4,
};

struct Device
{
    quint16 vendorId;
    quint16 productId;
    int nodes;
};

class DeviceList
{
public:
    void add(quint16 vendorId, quint16 productId, int nodes)
    {
        for (Device &known : m_devices) {
            if (known.vendorId == vendorId && known.productId == productId) {
                known.nodes |= nodes;
                return;
            }
        }
        m_devices.append({ vendorId, productId, nodes });
    }

    bool addMatch(const char *match, int nodes)
    {
        quint16 vendorId = 0;
        quint16 productId = 0;
        if (!ChipModels::idsOfMatch(match, &vendorId, &productId))
            return false;
        add(vendorId, productId, nodes);
        return true;
    }

    const QVector<Device> &devices() const { return m_devices; }

private:
    QVector<Device> m_devices;
};

QString hex4(quint16 value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0'));
}

QString rules(const QVector<Device> &devices)
{
    QString text;
    QTextStream out(&text);
    out << "# Generated at build time from the device tables of HalvorisSoftware and RV5920_ISP_Tool; do not edit.\n"
        << "# Gives the user at the seat the hidraw, usb and tty nodes of these devices.\n";
    for (const Device &device : devices) {
        const QString vendor = hex4(device.vendorId);
        const QString product = hex4(device.productId);
        out << "\n# " << vendor << ':' << product << '\n';
        if (device.nodes & HidRaw)
            out << "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"" << vendor << "\", ATTRS{idProduct}==\"" << product
                << "\", TAG+=\"uaccess\"\n";
        if (device.nodes & Usb)
            out << "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"" << vendor
                << "\", ATTR{idProduct}==\"" << product << "\", TAG+=\"uaccess\"\n";
        if (device.nodes & Tty)
            out << "SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"" << vendor << "\", ATTRS{idProduct}==\"" << product
                << "\", TAG+=\"uaccess\"\n";
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: halvoris_udev_rules <output file>\n";
        return 2;
    }
    DeviceList list;
    // The scanned products are opened through hidapi, the DAC/amplifiers' vendor requests go through libusb.
    for (const SupportedProduct &product : supportedProducts())
        list.add(product.vendorId, product.productId, HidRaw | Usb);
    // The earphones' serial bootloader is a serial port.
    list.add(FirmwareUpdater::BOOTLOADER_VID, FirmwareUpdater::BOOTLOADER_PID, Tty);
    // The chip tool reaches its products and the chip's update identities through libusb.
    bool matchesRead = true;
    for (const ChipModels::ModelRow &row : ChipModels::ModelTable)
        matchesRead = list.addMatch(row.match, Usb) && matchesRead;
    matchesRead = list.addMatch(ChipModels::VendorProductMatch, Usb) && matchesRead;
    matchesRead = list.addMatch(ChipModels::VendorChipMatch, Usb) && matchesRead;
    if (!matchesRead) {
        err << "a match text of the chip tool names no USB ids\n";
        return 1;
    }

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        err << "cannot write " << file.fileName() << ": " << file.errorString() << '\n';
        return 1;
    }
    const QByteArray bytes = rules(list.devices()).toUtf8();
    return file.write(bytes) == bytes.size() && file.flush() ? 0 : 1;
}
