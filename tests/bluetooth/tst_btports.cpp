/*
 * Runs RfcommPortSource on a temporary directory laid out like the kernel's tty list, so no
 * Bluetooth hardware is needed. Each entry is a directory, with its address in a file inside.
 */
#include "RfcommPortSource.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A null address creates the directory without an address file. A short write counts as failure,
// so a broken fixture stops the test early.
bool addTty(const QTemporaryDir &root, const QString &name, const QByteArray &address)
{
    if (!QDir(root.path()).mkpath(name))
        return false;
    if (address.isNull())
        return true;
    QFile file(root.filePath(name + QStringLiteral("/address")));
    return file.open(QIODevice::WriteOnly) && file.write(address) == address.size();
}

} // namespace

class TestRfcommPortSource : public QObject
{
    Q_OBJECT

private slots:
    void listsBoundRfcommPortsInNumberOrder()
    {
        QTemporaryDir sysfs;
        QVERIFY(sysfs.isValid());
        // The names tell numeric order from text order, which would put rfcomm10 before rfcomm2.
        QVERIFY(addTty(sysfs, "rfcomm10", "aa:bb:cc:dd:ee:10\n"));
        QVERIFY(addTty(sysfs, "rfcomm2", "00:11:22:33:44:55\n"));
        QVERIFY(addTty(sysfs, "rfcomm3", QByteArray())); // no address shown
        QVERIFY(addTty(sysfs, "ttyS0", "00:11:22:33:44:66\n"));
        const RfcommPortSource source(sysfs.path(), QStringLiteral("/dev"));

        const QList<BluetoothPortInfo> ports = source.listPorts();
        QCOMPARE(ports.size(), 3);
        QCOMPARE(ports.at(0).portName, QStringLiteral("/dev/rfcomm2"));
        QCOMPARE(ports.at(0).address, QStringLiteral("00:11:22:33:44:55"));
        QCOMPARE(ports.at(1).portName, QStringLiteral("/dev/rfcomm3"));
        QVERIFY(ports.at(1).address.isEmpty());
        // The file held lower case and a line end; the port reports upper case without it.
        QCOMPARE(ports.at(2).address, QStringLiteral("AA:BB:CC:DD:EE:10"));
        QVERIFY(!ports.at(2).incoming);

        QVERIFY(source.confirmsBluetoothPort(QStringLiteral("/dev/rfcomm10")));
        // ttyS0 has an address file too, so the address alone does not make a Bluetooth port.
        QVERIFY(!source.confirmsBluetoothPort(QStringLiteral("/dev/ttyS0")));
    }

    void noRfcommPortsIsAnEmptyList()
    {
        QTemporaryDir sysfs;
        QVERIFY(sysfs.isValid());
        // The directory does not exist, which gives an empty list rather than a failure.
        QVERIFY(RfcommPortSource(sysfs.path() + QStringLiteral("/missing")).listPorts().isEmpty());
    }
};

HALVORIS_TEST_CLASS(TestRfcommPortSource)
#include "tst_btports.moc"
