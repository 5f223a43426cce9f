#include "DeviceMonitorThread.h"

#include "BluetoothWatcher.h"

#include "DeviceManager.h"
#include "SupportedProducts.h"
#include "UsbDeviceNaming.h"

#include <QDebug>

#include <hidapi.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr int GLOB_UsbScanIntervalMs = 350;

const QPair<const char *, int> GLOB_BluetoothNames[] = {
    { "HALVORIS-TAVI", 10 }, { "HALVORIS-TAVI i", 10 }, { "HALVORIS-TAVI ZY", 10 },
    { "HALVORIS-ZUND", 8 },  { "HALVORIS-OLVA", 12 },   { "HALVORIS-BRIN", 0 },
};

QString fromWide(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

// Nodes behind an enumeration: a node may be listed once for each of its top-level collections.
int enumeratedNodeCount(const hid_device_info *devices)
{
    QSet<QByteArray> paths;
    for (const hid_device_info *entry = devices; entry; entry = entry->next)
        paths.insert(QByteArray(entry->path));
    return paths.size();
}

bool isOfRow(const hid_device_info *entry, const SupportedUsbDevice &row)
{
    return entry->vendor_id == row.vendorId && entry->product_id == row.productId
        && entry->interface_number == row.interfaceNumber;
}

const hid_device_info *findInterface(const hid_device_info *devices, const SupportedUsbDevice &row)
{
    for (const hid_device_info *entry = devices; entry; entry = entry->next) {
        if (isOfRow(entry, row))
            return entry;
    }
    return nullptr;
}

// The unit a present record stands for, at its node. Another unit of the same ids is not it: when the record's unit
// has gone the record goes too (whoever talked to it talks to nothing now), and the scan after takes the other unit up
// as an arrival.
const hid_device_info *findRecordedUnit(const hid_device_info *devices, const SupportedUsbDevice &row,
                                        const QByteArray &node)
{
    if (node.isEmpty())
        return findInterface(devices, row);
    for (const hid_device_info *entry = devices; entry; entry = entry->next) {
        if (isOfRow(entry, row) && node == entry->path)
            return entry;
    }
    return nullptr;
}

QSet<QByteArray> nodesOfRow(const hid_device_info *devices, const SupportedUsbDevice &row)
{
    QSet<QByteArray> nodes;
    for (const hid_device_info *entry = devices; entry; entry = entry->next) {
        if (isOfRow(entry, row))
            nodes.insert(QByteArray(entry->path));
    }
    return nodes;
}

} // namespace

DeviceMonitorThread::DeviceMonitorThread(QObject *parent)
    : QThread(parent)
    , m_deviceManager(DeviceManager::instance())
    , m_hidNodes(HidNodeListing::systemFolder())
    , m_scanWorker("UsbScan", [this] { scanUsbDevices(); })
{
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<DeviceStatus>("DeviceStatus");
    qRegisterMetaType<QSharedPointer<DeviceInfo>>("QSharedPointer<DeviceInfo>");
    m_scanWorker.setInterval(GLOB_UsbScanIntervalMs);
    initDeviceTables();

    m_bluetoothWatcher = new BluetoothWatcher(nullptr, this);
    m_bluetoothWatcher->setEqPointCount([this](const QString &name) { return bluetoothEqPointCount(name); });
    connect(m_bluetoothWatcher, &BluetoothWatcher::bluetoothAdapterStateChanged, this,
            &DeviceMonitorThread::bluetoothAdapterStateChanged);
    connect(m_bluetoothWatcher, &BluetoothWatcher::bluetoothDeviceOnline, this,
            &DeviceMonitorThread::bluetoothDeviceOnline);
    connect(m_bluetoothWatcher, &BluetoothWatcher::bluetoothDeviceOffline, this,
            &DeviceMonitorThread::bluetoothDeviceOffline);
    connect(m_bluetoothWatcher, &BluetoothWatcher::deviceStatusChanged, this,
            &DeviceMonitorThread::deviceStatusChanged);
}

DeviceMonitorThread::~DeviceMonitorThread()
{
    stopMonitoring();
}

void DeviceMonitorThread::initDeviceTables()
{
    for (const SupportedProduct &product : supportedProducts()) {
        for (int i = 0; i < product.interfaceCount; ++i)
            addSupportedDevice(product.vendorId, product.productId, product.interfaces[i], product.eqPointCount);
        if (product.reboots)
            setRebootCapableDevice(product.vendorId, product.productId, true);
    }
    for (const auto &name : GLOB_BluetoothNames)
        addBluetoothNamePrefix(QLatin1String(name.first), name.second);
}

void DeviceMonitorThread::startMonitoring()
{
    if (QThread::currentThread() != thread()) {
        // The Bluetooth objects belong to the monitor's thread.
        QMetaObject::invokeMethod(
            this, [this] { startMonitoring(); }, Qt::BlockingQueuedConnection);
        return;
    }
    if (m_isRunning.exchange(true))
        return;
    if (!m_isPaused)
        m_scanWorker.start();
    m_bluetoothWatcher->setRunning(true);
    qInfo() << "Device monitoring started";
}

void DeviceMonitorThread::stopMonitoring()
{
    if (!m_isRunning.exchange(false))
        return;
    m_isPaused = false;
    m_bluetoothWatcher->setPaused(false);
    m_bluetoothWatcher->setRunning(false);
    // A scan in flight sees the cleared flag at its next row; none may touch the maps after this.
    m_scanWorker.stop();
    {
        std::lock_guard<std::mutex> locker(m_deviceMutex);
        m_usbDevices.clear();
        m_pausedAway.clear();
    }
    {
        std::lock_guard<std::mutex> locker(m_rebootMutex);
        m_awaitedReturns.clear();
        m_unitsListed.clear();
    }
    qInfo() << "Device monitoring stopped";
}

void DeviceMonitorThread::setUsbScanInterval(int milliseconds)
{
    m_scanWorker.setInterval(milliseconds);
}

void DeviceMonitorThread::setMonitoringPaused(bool paused)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, paused] { setMonitoringPaused(paused); }, Qt::QueuedConnection);
        return;
    }
    {
        std::unique_lock<std::mutex> locker(m_deviceMutex);
        m_isPaused = paused;
        ++m_pauseRound;
        m_bluetoothWatcher->setPaused(paused);
        if (paused) {
            m_scanWorker.pause();
            qInfo() << "Pausing monitoring, online devices count:" << m_usbDevices.size();
            QStringList onlineIds;
            for (auto it = m_usbDevices.cbegin(); it != m_usbDevices.cend(); ++it) {
                if (it->isOnline)
                    onlineIds.append(it.key());
            }
            // Whether they are still there is for the first scan after the resume to say.
            m_pausedAway.unite(QSet<QString>(onlineIds.cbegin(), onlineIds.cend()));
            for (const QString &id : qAsConst(onlineIds)) {
                qInfo() << "Disconnecting device:" << id;
                UsbDeviceInfo copy = m_usbDevices.value(id);
                copy.isOnline = false;
                copy.disconnectedAt = QDateTime::currentDateTimeUtc();
                locker.unlock();
                // Not as a reboot device: pausing reports the device offline even inside its grace period.
                updateUsbDeviceState(id, false, copy, false, true);
                locker.lock();
            }
            m_usbDevices.clear();
        } else if (m_isRunning) {
            m_scanWorker.start();
        }
    }
}

void DeviceMonitorThread::markDeviceRebooting(const QString &deviceId, int milliseconds)
{
    QPair<quint16, quint16> ids;
    {
        std::lock_guard<std::mutex> locker(m_deviceMutex);
        const auto it = m_usbDevices.constFind(deviceId);
        if (it != m_usbDevices.cend())
            ids = qMakePair(it->vendorId, it->productId);
    }
    if (ids.first != 0)
        setRebootCapableDevice(ids.first, ids.second, true);
    const int total = milliseconds + m_rebootGracePeriodMs;
    {
        std::lock_guard<std::mutex> locker(m_rebootMutex);
        m_rebootDeadlines.insert(deviceId, QDateTime::currentDateTimeUtc().addMSecs(total));
    }
    qInfo() << "Device" << deviceId << "will reboot, grace period:" << total << "ms";
}

void DeviceMonitorThread::setActiveDevice(const QString &deviceId)
{
    qInfo() << "Active device set to:" << deviceId;
}

void DeviceMonitorThread::setRebootCapableDevice(quint16 vendorId, quint16 productId, bool add)
{
    std::lock_guard<std::mutex> locker(m_rebootMutex);
    if (add)
        m_rebootDevices.insert(qMakePair(vendorId, productId));
    else
        m_rebootDevices.remove(qMakePair(vendorId, productId));
}

bool DeviceMonitorThread::isRebootDevice(quint16 vendorId, quint16 productId) const
{
    std::lock_guard<std::mutex> locker(m_rebootMutex);
    return m_rebootDevices.contains(qMakePair(vendorId, productId));
}

void DeviceMonitorThread::noteUnitsListed(const QString &id, const hid_device_info *devices,
                                          const SupportedUsbDevice &row)
{
    const QSet<QByteArray> nodes = nodesOfRow(devices, row);
    std::lock_guard<std::mutex> locker(m_rebootMutex);
    m_unitsListed.insert(id, nodes);
}

void DeviceMonitorThread::awaitReturn(const QString &id, const QByteArray &node)
{
    std::lock_guard<std::mutex> locker(m_rebootMutex);
    if (m_awaitedReturns.contains(id))
        return;
    QSet<QByteArray> stayed = m_unitsListed.value(id);
    stayed.remove(node);
    m_awaitedReturns.insert(id, { node, stayed });
}

bool DeviceMonitorThread::takeAwaitedReturn(const QString &id)
{
    std::lock_guard<std::mutex> locker(m_rebootMutex);
    return m_awaitedReturns.remove(id) > 0;
}

const hid_device_info *DeviceMonitorThread::findPresentUnit(const QString &id, const hid_device_info *devices,
                                                            const SupportedUsbDevice &row, const QByteArray &node)
{
    {
        std::lock_guard<std::mutex> locker(m_rebootMutex);
        const auto it = m_awaitedReturns.find(id);
        if (it != m_awaitedReturns.end()) {
            // A unit that stayed plugged while the device restarted is never the device, while it stays; one that
            // left meanwhile no longer holds its node. Of two new units the first is taken.
            AwaitedReturn &awaited = *it;
            awaited.stayed.intersect(nodesOfRow(devices, row));
            for (const hid_device_info *entry = devices; entry; entry = entry->next) {
                const QByteArray entryNode(entry->path);
                if (isOfRow(entry, row) && (entryNode == awaited.node || !awaited.stayed.contains(entryNode)))
                    return entry;
            }
            return nullptr;
        }
    }
    return findRecordedUnit(devices, row, node);
}

bool DeviceMonitorThread::isInGracePeriod(const QString &id) const
{
    std::lock_guard<std::mutex> locker(m_rebootMutex);
    const auto it = m_rebootDeadlines.constFind(id);
    return it != m_rebootDeadlines.cend() && QDateTime::currentDateTimeUtc() < *it;
}

void DeviceMonitorThread::addSupportedDevice(quint16 vendorId, quint16 productId, int interfaceNumber, int eqPointCount)
{
    const SupportedUsbDevice row { vendorId, productId, interfaceNumber, eqPointCount };
    std::lock_guard<std::mutex> locker(m_tableMutex);
    if (m_supportedDevices.contains(row))
        return;
    m_supportedDevices.append(row);
    m_supportedIds.append(makeUsbDeviceId(vendorId, productId, interfaceNumber, eqPointCount));
}

void DeviceMonitorThread::removeSupportedDevice(quint16 vendorId, quint16 productId, int interfaceNumber,
                                                int eqPointCount)
{
    const SupportedUsbDevice row { vendorId, productId, interfaceNumber, eqPointCount };
    std::lock_guard<std::mutex> locker(m_tableMutex);
    const int index = m_supportedDevices.indexOf(row);
    if (index < 0)
        return;
    m_supportedDevices.remove(index);
    m_supportedIds.remove(index);
}

bool DeviceMonitorThread::isSupportedDevice(quint16 vendorId, quint16 productId, int interfaceNumber,
                                            int eqPointCount) const
{
    std::lock_guard<std::mutex> locker(m_tableMutex);
    return m_supportedDevices.contains(SupportedUsbDevice { vendorId, productId, interfaceNumber, eqPointCount });
}

QByteArray DeviceMonitorThread::devicePath(const QString &deviceId) const
{
    std::lock_guard<std::mutex> locker(m_deviceMutex);
    const auto it = m_usbDevices.constFind(deviceId);
    return it != m_usbDevices.cend() && it->isOnline ? it->devicePath : QByteArray();
}

void DeviceMonitorThread::addBluetoothNamePrefix(const QString &text, int eqPointCount)
{
    std::lock_guard<std::mutex> locker(m_tableMutex);
    for (const auto &entry : qAsConst(m_bluetoothNamePrefixes)) {
        if (entry.first == text)
            return;
    }
    m_bluetoothNamePrefixes.append(qMakePair(text, eqPointCount));
}

int DeviceMonitorThread::bluetoothEqPointCount(const QString &name) const
{
    std::lock_guard<std::mutex> locker(m_tableMutex);
    for (const auto &entry : m_bluetoothNamePrefixes) {
        if (name.contains(entry.first, Qt::CaseSensitive))
            return entry.second;
    }
    return 0;
}

void DeviceMonitorThread::scanUsbDevices()
{
    const std::lock_guard<std::mutex> scanning(m_scanMutex);
    QVector<SupportedUsbDevice> rows;
    QVector<QString> ids;
    {
        std::lock_guard<std::mutex> locker(m_tableMutex);
        rows = m_supportedDevices;
        ids = m_supportedIds;
    }
    const int round = m_pauseRound;
    if (!m_isRunning || m_isPaused)
        return;

    // One enumeration per scan at most, matched against every row, instead of one per row.
    const std::shared_ptr<hid_device_info> enumeration = hidDevices();
    const hid_device_info *devices = enumeration.get();
    if (!devices) {
        // Nothing listed and nothing known: no row has anything to do, and no device the pause reported is back.
        bool known = false;
        {
            std::lock_guard<std::mutex> locker(m_deviceMutex);
            known = !m_usbDevices.isEmpty();
        }
        if (!known) {
            settlePausedDevices(round);
            return;
        }
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();

    for (int i = 0; i < rows.size(); ++i) {
        if (!m_isRunning || m_isPaused)
            break;
        const SupportedUsbDevice &row = rows.at(i);
        const QString &id = ids.at(i);
        const bool rebootDevice = isRebootDevice(row.vendorId, row.productId);
        bool wasOnline = false;
        QByteArray node;
        {
            std::lock_guard<std::mutex> locker(m_deviceMutex);
            const auto it = m_usbDevices.constFind(id);
            wasOnline = it != m_usbDevices.cend() && it->isOnline;
            if (wasOnline)
                node = it->devicePath;
        }
        const hid_device_info *entry
            = wasOnline ? findPresentUnit(id, devices, row, node) : findInterface(devices, row);

        if (entry && wasOnline) {
            std::lock_guard<std::mutex> locker(m_deviceMutex);
            const auto it = m_usbDevices.find(id);
            if (it != m_usbDevices.end()) {
                it->lastSeen = now;
                it->devicePath = QByteArray(entry->path);
            }
        } else if (entry) {
            UsbDeviceInfo record(row.vendorId, row.productId, entry->interface_number, row.eqPointCount);
            record.lastSeen = now;
            record.devicePath = QByteArray(entry->path);
            const QString product = fromWide(entry->product_string);
            if (!product.isEmpty()) {
                UsbDeviceNaming::apply(record, product);
                record.reportedName = record.deviceName;
            }
            record.manufacturer = fromWide(entry->manufacturer_string);
            record.serialNumber = fromWide(entry->serial_number);
            updateUsbDeviceState(id, true, record, rebootDevice);
        }

        if (entry)
            noteUnitsListed(id, devices, row);
        if (rebootDevice && entry) {
            // Back from a reboot that was never reported offline: the reconnection is all there is to say, whichever
            // device is active now.
            UsbDeviceInfo present;
            bool known = false;
            {
                std::lock_guard<std::mutex> locker(m_deviceMutex);
                const auto it = m_usbDevices.constFind(id);
                known = it != m_usbDevices.cend();
                if (known)
                    present = *it;
            }
            if (known && takeAwaitedReturn(id))
                emit deviceReconnectedAfterReboot(id, DeviceInfo::fromUsb(id, present));
        } else if (!entry && wasOnline) {
            UsbDeviceInfo copy;
            {
                std::lock_guard<std::mutex> locker(m_deviceMutex);
                const auto it = m_usbDevices.constFind(id);
                if (it == m_usbDevices.cend())
                    continue; // pausing or another scan took it
                copy = *it;
            }
            const bool restarting = rebootDevice && isInGracePeriod(id);
            if (restarting)
                awaitReturn(id, copy.devicePath);
            else
                copy.isOnline = false;
            updateUsbDeviceState(id, false, copy, rebootDevice);
            // An entry still online is a device in its grace period, or one that a later scan found again.
            std::lock_guard<std::mutex> locker(m_deviceMutex);
            const auto it = m_usbDevices.find(id);
            if (it != m_usbDevices.end() && !it->isOnline)
                m_usbDevices.erase(it);
        }
    }
    settlePausedDevices(round);
}

void DeviceMonitorThread::settlePausedDevices(int round)
{
    QStringList missing;
    {
        std::lock_guard<std::mutex> locker(m_deviceMutex);
        if (m_pausedAway.isEmpty() || round != m_pauseRound || !m_isRunning || m_isPaused)
            return;
        for (auto it = m_pausedAway.begin(); it != m_pausedAway.end();) {
            const auto found = m_usbDevices.constFind(*it);
            if (found != m_usbDevices.cend() && found->isOnline) {
                it = m_pausedAway.erase(it);
            } else {
                missing.append(*it);
                ++it;
            }
        }
    }
    // A device the program restarted may still be on its way back: it is looked for until its grace period ends.
    QStringList gone;
    for (const QString &id : qAsConst(missing)) {
        if (!isInGracePeriod(id))
            gone.append(id);
    }
    {
        // Another scan may have settled them meanwhile, or a pause begun a new round.
        std::lock_guard<std::mutex> locker(m_deviceMutex);
        if (round != m_pauseRound)
            return;
        gone.erase(
            std::remove_if(gone.begin(), gone.end(), [this](const QString &id) { return !m_pausedAway.remove(id); }),
            gone.end());
    }
    for (const QString &id : qAsConst(gone)) {
        qInfo() << "Device" << id << "left while monitoring was paused";
        emit usbDeviceLeftDuringPause(id);
    }
}

std::shared_ptr<hid_device_info> DeviceMonitorThread::hidDevices()
{
    std::lock_guard<std::mutex> locker(m_enumerationMutex);
    // Once more on the scan after a change, and for as long as a node is missing from the enumeration: a device
    // still being set up may be listed incomplete or not at all, and an enumeration may fail.
    const bool changed = m_hidNodes.changed();
    if (changed || m_enumerateAgain) {
        m_hidDevices.reset(hid_enumerate(0, 0), hid_free_enumeration);
        m_enumerateAgain = changed || enumeratedNodeCount(m_hidDevices.get()) < m_hidNodes.count();
    }
    return m_hidDevices;
}

void DeviceMonitorThread::updateUsbDeviceState(const QString &id, bool online, UsbDeviceInfo record, bool rebootDevice,
                                               bool pausing)
{
    // A device the program restarted stays counted present while its return is awaited. The scan that missed it
    // judged its grace and kept its record online: judged again here, a grace ending between would report it gone
    // with a record still online, which reads as an arrival.
    const bool heldBack = !online && record.isOnline;
    bool wasOnline = false;
    {
        std::lock_guard<std::mutex> locker(m_deviceMutex);
        // A scan still in flight when pausing emptied the map must not bring a device back.
        if (online && m_isPaused)
            return;
        const auto it = m_usbDevices.find(id);
        wasOnline = it != m_usbDevices.end() && it->isOnline;
        if (online) {
            record.isOnline = true;
            if (rebootDevice && it != m_usbDevices.end())
                record.reservedValue = it->reservedValue;
            m_usbDevices.insert(id, record);
        } else if (it != m_usbDevices.end() && !heldBack) {
            it->isOnline = false;
            it->disconnectedAt = record.disconnectedAt;
        }
    }
    if (online == wasOnline)
        return;

    DeviceInfo info = DeviceInfo::fromUsb(id, record);
    info.monitorPaused = pausing;
    if (online) {
        m_deviceManager->addDevice(info);
        emit usbDeviceOnline(info);
        qInfo() << "Signal emitted: usbDeviceOnline" << id;
        if (rebootDevice) {
            // This report is the reconnection: a scan must not repeat it on its own.
            takeAwaitedReturn(id);
            emit deviceReconnectedAfterReboot(id, info);
            std::lock_guard<std::mutex> locker(m_rebootMutex);
            m_rebootDeadlines.remove(id);
        }
        emit deviceStatusChanged(id, StatusOnline);
        return;
    }

    if (heldBack) {
        const qint64 elapsedMs = record.lastSeen.msecsTo(QDateTime::currentDateTimeUtc());
        qInfo() << "Device" << id << "restarting, away for" << elapsedMs << "ms";
        return;
    }
    // Reported gone, it is awaited no more: a unit of its ids found later is an arrival.
    takeAwaitedReturn(id);
    m_deviceManager->removeDevice(id);
    emit usbDeviceOffline(info);
    emit deviceStatusChanged(id, StatusOffline);
    qInfo() << "Signal emitted: usbDeviceOffline" << id;
}
