/*
 * Runs one status poller in a worker thread and relays its results: a timer of the GUI thread asks
 * for each poll, and the poller's signals come back as this object's own. serve() starts thread
 * and timer together or, while a checker runs, just gives it another device id.
 * stopDeviceChecker() ends both, and m_dacamp_checker decides whether there is anything to start
 * or stop.
 */
#include "DeviceCheckerControl.h"

#include "Monitor/DeviceChecker.h"

#include <QDebug>
#include <QThread>

DeviceCheckerControl::DeviceCheckerControl(QObject *parent)
    : QObject(parent)
{
    // Results cross threads by queued delivery, which copies the arguments through the meta-type
    // system, so both types are registered before a checker can emit.
    qRegisterMetaType<TUsbAudioASIOInstanceInfo>("TUsbAudioASIOInstanceInfo");
    qRegisterMetaType<uchar>("uchar");
}

DeviceCheckerControl::~DeviceCheckerControl()
{
    stopDeviceChecker();
}

void DeviceCheckerControl::startDeviceChecker(const QString &deviceId)
{
    if (m_dacamp_checker) {
        qDebug() << "(m_dacamp_checker == true) - 设备检查器已在运行";
        return;
    }
    stopDeviceChecker();
    m_thread_dacamp_checker = new QThread;
    m_dacamp_device_checker = new DeviceChecker;
    m_dacamp_device_checker->setDeviceId(deviceId);
    m_dacamp_device_checker->moveToThread(m_thread_dacamp_checker);

    // The checker lives in the worker thread, so a timeout becomes a queued call there and a slow
    // poll does not hold up the GUI. The connections are kept so that stopping can cut exactly
    // these.
    DeviceChecker *checker = m_dacamp_device_checker;
    m_map_checker_connections.insert(
        0, connect(&m_timer_dacamp_checker, &QTimer::timeout, checker, &DeviceChecker::checkDeviceStatus));
    m_map_checker_connections.insert(
        1, connect(checker, &DeviceChecker::statusChecked, this, &DeviceCheckerControl::statusChecked));
    m_map_checker_connections.insert(
        2, connect(checker, &DeviceChecker::statusGainLevel, this, &DeviceCheckerControl::statusGainLevel));
    m_map_checker_connections.insert(
        3,
        connect(checker, &DeviceChecker::statusDACAMPDeviceFLLD, this, &DeviceCheckerControl::statusDACAMPDeviceFLLD));
    m_map_checker_connections.insert(4,
                                     connect(checker, &DeviceChecker::statusAsioSampleAndBufferSizeChanged, this,
                                             &DeviceCheckerControl::statusAsioSampleAndBufferSizeChanged));
    m_map_checker_connections.insert(5,
                                     connect(checker, &DeviceChecker::statusSampleRateChecked, this,
                                             &DeviceCheckerControl::statusSampleRateChecked));
    // Neither object has a parent: both are deleted once the thread finishes, and the QPointer
    // members then turn null by themselves.
    connect(m_thread_dacamp_checker, &QThread::finished, checker, &QObject::deleteLater);
    connect(m_thread_dacamp_checker, &QThread::finished, m_thread_dacamp_checker, &QObject::deleteLater);
    m_thread_dacamp_checker->start(QThread::InheritPriority);
    m_dacamp_checker = true;
}

void DeviceCheckerControl::stopDeviceChecker()
{
    if (!m_dacamp_checker)
        return;
    // Timer and connections go before quit(), so no further poll is asked for and results emitted
    // later are not passed on.
    m_timer_dacamp_checker.stop();
    for (const QMetaObject::Connection &connection : qAsConst(m_map_checker_connections))
        disconnect(connection);
    m_map_checker_connections.clear();
    if (m_thread_dacamp_checker && m_thread_dacamp_checker->isRunning()) {
        // quit() takes effect when a running poll returns to the event loop; the wait blocks the
        // caller for at most 1000 ms.
        m_thread_dacamp_checker->quit();
        if (m_thread_dacamp_checker->wait(STOP_WAIT_MS)) {
            qDebug() << "线程已正常退出";
        } else {
            // Terminating could leave a device's transfer lock held; the thread ends after its
            // poll and then deletes itself with the checker.
            qWarning() << "status checker thread still busy after" << STOP_WAIT_MS << "ms; left to end on its own";
        }
    }
    m_dacamp_checker = false;
}

void DeviceCheckerControl::serve(const QString &deviceId)
{
    if (m_dacamp_checker) {
        m_dacamp_device_checker->setDeviceId(deviceId);
        qDebug() << "设备检查器已在运行，无需重复启动";
        return;
    }
    startDeviceChecker(deviceId);
    m_timer_dacamp_checker.start(m_interval);
}

void DeviceCheckerControl::serveSoundCard(const QString &deviceId, uint deviceHandle, uint asioInstance)
{
    // serve() comes first because it creates the checker that receives the handle.
    serve(deviceId);
    if (m_dacamp_device_checker)
        m_dacamp_device_checker->setDeviceHandle(deviceHandle, asioInstance);
}
