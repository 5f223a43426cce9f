/*
 * Finds a USB device node by vendor and product id, enables it when it is disabled, and reloads it
 * by disabling and enabling it again. reloadUsbDevice() is the widest entry: it tries its ways in
 * turn, stops at the first that succeeds, and ends with a rescan of the device tree. The work is
 * synchronous and pauses through m_sleep, so with the default sleeper it blocks the calling
 * thread, for seconds on some paths. Texts given to logError() and the successes of enabling also
 * go out through operationStatus.
 */
#include "DeviceOperator.h"

#include "DetailLog.h"
#include "DeviceNodeApi.h"
#include "RegistryAccess.h"
#include "ServiceControl.h"

#include <QDebug>
#include <QThread>
#include <algorithm>

// Qt logger lines at a level, each mirrored to the detailed log with the operation's name in front.
#define OPERATOR_LOG(qtLogger, prefix, text)                                                                           \
    do {                                                                                                               \
        const QString operatorText_ = (text);                                                                          \
        qtLogger().noquote() << operatorText_;                                                                         \
        HALVORIS_DETAIL_LOG(QString(prefix) + operatorText_);                                                          \
    } while (false)

namespace {

// Used both for the installer calls within one changeDeviceState() and for the extra enable rounds
// in tryFullEnumeration(), so the two multiply: one first try and 3 rounds of 3 calls each make up
// to 12.
constexpr int GLOB_installerAttempts = 3;
constexpr int GLOB_retryPauseMs = 500;
constexpr int GLOB_enableSettleMs = 1000;
constexpr int GLOB_installerSettleMs = 2000;
constexpr int GLOB_rescanSettleMs = 1000;
constexpr unsigned long GLOB_enableForced = 2;

// Only the hardware id is upper-cased here, so the pattern must already be upper case, as
// idPattern() returns it. The match is a substring one: "USB\VID_2FC6&PID_F070&REV_0100" contains
// "VID_2FC6&PID_F070", whatever follows the product id.
bool matchesIds(const QString &hardwareId, const QString &pattern)
{
    return !hardwareId.isEmpty() && hardwareId.toUpper().contains(pattern);
}

QString idPattern(const QString &vid, const QString &pid)
{
    return QStringLiteral("VID_%1&PID_%2").arg(vid, pid).toUpper();
}

// The problem code counts only while the status carries the has-problem flag; a node with some
// other problem is not taken for a disabled one.
bool isDisabledProblem(unsigned long status, unsigned long problem)
{
    return (status & DeviceNodeApi::DnHasProblem) && problem == DeviceNodeApi::ProblemDisabled;
}

} // namespace

// Sets the wanted state once and then calls the installer until it succeeds or the attempts run
// out. A failure to set the state is returned at once, without a retry. lastError may be null;
// otherwise it is updated after each call, so it ends up with the code of the last one.
bool changeDeviceState(DeviceNodeApi &nodes, const QString &instanceId, unsigned stateChange,
                       const std::function<void(int ms)> &sleep, unsigned long *lastError)
{
    unsigned long error = nodes.setPropertyChange(instanceId, stateChange);
    if (lastError)
        *lastError = error;
    if (error != 0) {
        OPERATOR_LOG(qWarning, "changeDeviceState ",
                     QStringLiteral("SetupDiSetClassInstallParams failed: %1").arg(error));
        return false;
    }
    for (int attempt = 1; attempt <= GLOB_installerAttempts; ++attempt) {
        error = nodes.callPropertyChangeInstaller(instanceId);
        if (lastError)
            *lastError = error;
        if (error == 0)
            return true;
        // When disabling, this refusal counts as done and is not retried. lastError keeps the
        // refusal's code although the result is true, so callers must go by the return value.
        if (error == DeviceNodeApi::ErrorNotDisableable && stateChange == DeviceNodeApi::StateDisable) {
            OPERATOR_LOG(qWarning, "changeDeviceState ",
                         QStringLiteral("Device cannot be disabled (possibly already disabled)"));
            return true;
        }
        // There is no pause after the last attempt: three failed attempts wait twice, 1000 ms in
        // all.
        if (attempt < GLOB_installerAttempts) {
            OPERATOR_LOG(qWarning, "changeDeviceState ",
                         QStringLiteral("SetupDiCallClassInstaller attempt %1 failed, retrying... Error: %2")
                             .arg(attempt)
                             .arg(error));
            sleep(GLOB_retryPauseMs);
        }
    }
    OPERATOR_LOG(qWarning, "changeDeviceState ",
                 QStringLiteral("SetupDiCallClassInstaller failed after %1 attempts. Last error: %2")
                     .arg(GLOB_installerAttempts)
                     .arg(error));
    return false;
}

// The three interfaces are references bound here for the object's whole life. Only the sleeper can
// be replaced later, through setSleeper(), which lets a caller run the operations without real
// waits.
DeviceOperator::DeviceOperator(QObject *parent)
    : QObject(parent)
    , m_nodes(DeviceNodeApi::current())
    , m_services(ServiceControl::current())
    , m_registry(RegistryAccess::current())
    , m_sleep([](int ms) { QThread::msleep(ulong(ms)); })
{
}

// Returns the first present USB node with any hardware id that matches and a readable instance id.
// An empty string stands both for a failed listing and for no match, so callers can't tell the two
// apart.
QString DeviceOperator::findDeviceInstanceId(const QString &vid, const QString &pid)
{
    const DeviceNodeList list = m_nodes.presentDevices(DeviceSetupClass::Usb);
    if (!list.ok) {
        qWarning() << "SetupDiGetClassDevs failed:" << list.error;
        return QString();
    }
    const QString pattern = idPattern(vid, pid);
    for (const DeviceNodeRecord &node : list.nodes) {
        for (const QString &hardwareId : node.hardwareIds) {
            if (!matchesIds(hardwareId, pattern))
                continue;
            qDebug().noquote() << "Found matching device:" << hardwareId;
            if (node.instanceId.isEmpty()) {
                qWarning() << "Error getting device instance ID:" << node.instanceIdError;
                // Leaves only this node's hardware ids; the search goes on with the next node.
                break;
            }
            qDebug().noquote() << "Device instance path:" << node.instanceId;
            return node.instanceId;
        }
    }
    return QString();
}

// Enables through the device node calls alone, without the class installer, and believes the
// result only after reading the status again. A node that is not disabled gives true without any
// change or wait.
bool DeviceOperator::checkAndEnableDeviceByDeviceNode(const QString &vid, const QString &pid)
{
    const QString id = findDeviceInstanceId(vid, pid);
    if (id.isEmpty()) {
        logError(QStringLiteral("Device with VID=%1 PID=%2 not found").arg(vid, pid));
        return false;
    }
    unsigned result = m_nodes.locateNode(id);
    if (result != DeviceNodeApi::CrSuccess) {
        logError(QStringLiteral("Failed to locate device node. Error: %1").arg(result));
        return false;
    }
    unsigned long status = 0;
    unsigned long problem = 0;
    result = m_nodes.nodeStatus(id, &status, &problem);
    if (result != DeviceNodeApi::CrSuccess) {
        logError(QStringLiteral("Failed to get device status. Error: %1").arg(result));
        return false;
    }
    const bool disabled = isDisabledProblem(status, problem);
    HALVORIS_DETAIL_LOG(QStringLiteral("Device status: 0x%1, Problem: 0x%2, Disabled: %3")
                            .arg(status, 0, 16)
                            .arg(problem, 0, 16)
                            .arg(disabled ? 1 : 0));
    if (!disabled) {
        OPERATOR_LOG(qDebug, "", QStringLiteral("Device is already enabled"));
        emit operationStatus(QStringLiteral("Device is already enabled"));
        return true;
    }
    OPERATOR_LOG(qDebug, "", QStringLiteral("Device is disabled, attempting to enable..."));
    result = m_nodes.enableNode(id, 0);
    if (result != DeviceNodeApi::CrSuccess) {
        logError(QStringLiteral("Failed to enable device. Error: %1").arg(result));
        return false;
    }
    // The node gets a second to start before its status is read again; read too early, it could
    // still show the old state.
    m_sleep(GLOB_enableSettleMs);
    if (m_nodes.nodeStatus(id, &status, &problem) != DeviceNodeApi::CrSuccess)
        return false;
    if (isDisabledProblem(status, problem)) {
        logError(QStringLiteral("Device still disabled after enable attempt"));
        return false;
    }
    OPERATOR_LOG(qDebug, "", QStringLiteral("Device enabled successfully"));
    emit operationStatus(QStringLiteral("Device enabled successfully"));
    return true;
}

// Tries up to two ways on a disabled node. The class installer comes first. If it reports success
// but the node still shows as disabled 2000 ms later, pnputil is run; if the installer itself
// fails, a forced enable is tried instead. When the state change can't even be set, neither
// fallback runs. A node that is not disabled counts as success at once, but still goes through the
// rescan at the end.
bool DeviceOperator::checkAndEnableDeviceBySetupAPI(const QString &vid, const QString &pid)
{
    const QString id = findDeviceInstanceId(vid, pid);
    if (id.isEmpty()) {
        logError(QStringLiteral("Device with VID=%1 PID=%2 not found").arg(vid, pid));
        return false;
    }
    HALVORIS_DETAIL_LOG(QStringLiteral("Found device path: %1").arg(id));

    const DeviceNodeList members = m_nodes.presentDevicesOfInstance(id);
    if (!members.ok) {
        logError(QStringLiteral("SetupDiGetClassDevs failed"), members.error);
        return false;
    }
    // Instance ids are compared without regard to case, and a record whose id is empty is passed
    // over. The set may hold other nodes than the one asked for, so the first entry can't simply
    // be taken.
    const auto match = std::find_if(members.nodes.cbegin(), members.nodes.cend(), [&](const DeviceNodeRecord &node) {
        return !node.instanceId.isEmpty() && node.instanceId.compare(id, Qt::CaseInsensitive) == 0;
    });
    bool result = false;
    if (match == members.nodes.cend()) {
        logError(QStringLiteral("Device not found in device information set"));
    } else {
        const QString memberId = match->instanceId;
        unsigned long status = 0;
        unsigned long problem = 0;
        m_nodes.nodeStatus(memberId, &status, &problem);
        OPERATOR_LOG(
            qDebug, "",
            QStringLiteral("Current device status: 0x%1, Problem: 0x%2").arg(status, 0, 16).arg(problem, 0, 16));
        if (problem != DeviceNodeApi::ProblemDisabled) {
            qDebug() << "Device is not disabled, no action needed";
            result = true;
        } else {
            qDebug() << "Device is disabled, attempting to enable using SetupAPI...";
            const unsigned long paramsError = m_nodes.setPropertyChange(memberId, DeviceNodeApi::StateEnable);
            if (paramsError != 0) {
                logError(QStringLiteral("SetupDiSetClassInstallParams failed"), paramsError);
            } else if (const unsigned long installerError = m_nodes.callPropertyChangeInstaller(memberId);
                       installerError == 0) {
                qDebug() << "SetupDiCallClassInstaller succeeded";
                m_sleep(GLOB_installerSettleMs);
                // Cleared so that the code read before the enabling can't be mistaken for the new
                // one.
                status = problem = 0;
                m_nodes.nodeStatus(memberId, &status, &problem);
                if (problem != DeviceNodeApi::ProblemDisabled) {
                    qDebug() << "Device enabled successfully";
                    emit operationStatus(QStringLiteral("Device enabled successfully"));
                    result = true;
                } else {
                    qWarning() << "Device still appears to be disabled after enable attempt";
                    // The system's own command as the last way; its argument goes unparsed, no shell.
                    if (m_nodes.runEnableCommand(memberId) == 0) {
                        qDebug() << "pnputil command succeeded";
                        m_sleep(GLOB_installerSettleMs);
                        // Here the command's exit code decides; the status is not read a third
                        // time.
                        result = true;
                    } else {
                        logError(QStringLiteral("All enable methods failed"));
                    }
                }
            } else {
                // installerError was declared in the condition above and is still in scope in this
                // else branch.
                qWarning() << "SetupDiCallClassInstaller failed:" << installerError;
                const unsigned enableResult = m_nodes.enableNode(memberId, GLOB_enableForced);
                if (enableResult != DeviceNodeApi::CrSuccess) {
                    qWarning() << "CM_Enable_DevNode failed:" << enableResult;
                } else {
                    qDebug() << "CM_Enable_DevNode with force succeeded";
                    m_sleep(GLOB_installerSettleMs);
                    result = true;
                }
            }
        }
    }
    if (result) {
        // Every success comes through here, including a node that needed no change, so even that
        // case costs a rescan and a second's wait. The lookup afterwards only decides whether the
        // extra status is emitted; the result stays true either way.
        rescanAllUsbDevices();
        m_sleep(GLOB_rescanSettleMs);
        if (!findDeviceInstanceId(vid, pid).isEmpty()) {
            qDebug() << "Device re-enumerated successfully";
            emit operationStatus(QStringLiteral("Device enabled and re-enumerated successfully"));
        }
    }
    return result;
}

bool DeviceOperator::reloadUsbDevice(const QString &vid, const QString &pid)
{
    // Looked up before anything is disabled, though only the third way uses it. An empty id does
    // not end the reload: the first two ways search by vendor and product id themselves, and
    // tryByDevicePath() turns an empty id down.
    const QString id = findDeviceInstanceId(vid, pid);
    if (trySimpleReload(vid, pid)) {
        HALVORIS_DETAIL_LOG(QStringLiteral("trySimpleReload %1 %2").arg(vid, pid));
        return true;
    }
    if (tryFullEnumeration(vid, pid)) {
        HALVORIS_DETAIL_LOG(QStringLiteral("tryFullEnumeration %1 %2").arg(vid, pid));
        return true;
    }
    if (tryByDevicePath(id)) {
        HALVORIS_DETAIL_LOG(QStringLiteral("tryByDevicePath %1 %2 %3").arg(vid, pid, id));
        return true;
    }
    // True from this last way means only that the tree was re-enumerated, not that the device was
    // found or reloaded.
    const bool rescanned = rescanAllUsbDevices();
    HALVORIS_DETAIL_LOG(QStringLiteral("rescanAllUsbDevices %1").arg(rescanned));
    return rescanned;
}

// The chain stops at the first call that fails. False can therefore also mean that the node was
// disabled but not enabled again, so a caller should go on to the other ways, as reloadUsbDevice()
// does.
bool DeviceOperator::trySimpleReload(const QString &vid, const QString &pid)
{
    const QString id = QStringLiteral("USB\\VID_%1&PID_%2").arg(vid, pid);
    return m_nodes.locateNode(id) == DeviceNodeApi::CrSuccess && m_nodes.disableNode(id) == DeviceNodeApi::CrSuccess
        && m_nodes.enableNode(id, 0) == DeviceNodeApi::CrSuccess;
}

// Reloads each matching node through the class installer, not just the first, and returns true if
// at least one came back. A second matching node that fails does not undo the success of the
// first.
bool DeviceOperator::tryFullEnumeration(const QString &vid, const QString &pid)
{
    static const char *const prefix = "DeviceOperator::tryFullEnumeration ";
    const DeviceNodeList list = m_nodes.presentDevices(DeviceSetupClass::Usb);
    if (!list.ok) {
        qWarning() << "SetupDiGetClassDevs failed:" << list.error;
        HALVORIS_DETAIL_LOG(
            QStringLiteral("%1SetupDiGetClassDevs failed: %2").arg(QLatin1String(prefix)).arg(list.error));
        return false;
    }
    const QString pattern = idPattern(vid, pid);
    bool reloaded = false;
    for (const DeviceNodeRecord &node : list.nodes) {
        // Only the first hardware id is compared, while findDeviceInstanceId() looks at all of
        // them. value(0) gives an empty string for a node without ids, which matchesIds() rejects.
        if (!matchesIds(node.hardwareIds.value(0), pattern))
            continue;
        unsigned long lastError = 0;
        // lastError is captured by reference, so each line in the detailed log shows its value at
        // the time of the call, for example 0 after a successful enable.
        const auto log = [&](QtMsgType type, const QString &text) {
            switch (type) {
            case QtCriticalMsg:
                qCritical().noquote() << text;
                break;
            case QtWarningMsg:
                qWarning().noquote() << text;
                break;
            default:
                qDebug().noquote() << text;
            }
            HALVORIS_DETAIL_LOG(QStringLiteral("%1%2 %3").arg(QLatin1String(prefix), text).arg(lastError));
        };
        if (!changeDeviceState(m_nodes, node.instanceId, DeviceNodeApi::StateDisable, m_sleep, &lastError)) {
            log(QtWarningMsg, QStringLiteral("禁用设备失败"));
            // A node that could not be disabled was not reloaded, so neither the enabling nor the
            // check at the loop's end runs for it.
            continue;
        }
        m_sleep(GLOB_retryPauseMs);
        if (changeDeviceState(m_nodes, node.instanceId, DeviceNodeApi::StateEnable, m_sleep, &lastError)) {
            reloaded = true;
            log(QtDebugMsg, QStringLiteral("0 设备热重载成功"));
        } else {
            log(QtCriticalMsg, QStringLiteral("警告：设备已禁用但重新启用失败！"));
            // By now the node is disabled, and giving up would leave the device unusable, so the
            // whole enable step is repeated, each round after a pause. The rounds are logged from
            // 0: "retry 0" is the first.
            for (int retry = 0; retry < GLOB_installerAttempts; ++retry) {
                m_sleep(GLOB_retryPauseMs);
                if (changeDeviceState(m_nodes, node.instanceId, DeviceNodeApi::StateEnable, m_sleep, &lastError)) {
                    reloaded = true;
                    log(QtDebugMsg, QStringLiteral("Recovered device on retry %1").arg(retry));
                    break;
                }
            }
        }
        // Runs after the enabling whether or not it worked, with the device node calls as a
        // fallback to the class installer. Neither outcome changes reloaded, which is set only by
        // the enabling above.
        if (!checkAndEnableDeviceBySetupAPI(vid, pid))
            checkAndEnableDeviceByDeviceNode(vid, pid);
    }
    return reloaded;
}

// Works on one exact instance id, with a single disable and a single enable and no pause between
// them. Nothing is touched if the id is empty or the node can't be located.
bool DeviceOperator::tryByDevicePath(const QString &instanceId)
{
    static const char *const prefix = "DeviceOperator::tryByDevicePath ";
    if (instanceId.isEmpty())
        return false;
    unsigned result = m_nodes.locateNode(instanceId);
    if (result != DeviceNodeApi::CrSuccess) {
        OPERATOR_LOG(qWarning, prefix, QStringLiteral(" CM_Locate_DevNode failed. Error: %1").arg(result));
        return false;
    }
    result = m_nodes.disableNode(instanceId);
    if (result != DeviceNodeApi::CrSuccess) {
        OPERATOR_LOG(qWarning, prefix, QStringLiteral("CM_Disable_DevNode failed. Error: %1").arg(result));
        // Never leave a node half-reloaded: try to bring it back regardless.
        result = m_nodes.enableNode(instanceId, 0);
        if (result != DeviceNodeApi::CrSuccess)
            OPERATOR_LOG(qWarning, prefix, QStringLiteral("CM_Enable_DevNode failed. Error: %1").arg(result));
        // False even when the node was enabled just now: it was never taken down, so no reload
        // took place, and the caller has to try another way.
        return false;
    }
    result = m_nodes.enableNode(instanceId, 0);
    if (result != DeviceNodeApi::CrSuccess) {
        OPERATOR_LOG(qWarning, prefix, QStringLiteral("CM_Enable_DevNode failed. Error: %1").arg(result));
        return false;
    }
    OPERATOR_LOG(qDebug, prefix, QStringLiteral("Device reloaded successfully: %1").arg(instanceId));
    return true;
}

// Re-enumerates the whole device tree, not only USB devices, and does not wait afterwards. A
// caller that looks for a device next has to pause first, as checkAndEnableDeviceBySetupAPI()
// does.
bool DeviceOperator::rescanAllUsbDevices()
{
    if (m_nodes.reenumerateTree() != DeviceNodeApi::CrSuccess)
        return false;
    HALVORIS_DETAIL_LOG(QStringLiteral(" CM_Reenumerate_DevNode"));
    return true;
}

// Errors leave through the same signal as the progress messages, so a listener can tell them apart
// only by the text. Directly connected slots run before this returns, in the middle of the
// operation that failed.
void DeviceOperator::logError(const QString &message, unsigned long errorCode)
{
    QString text = message;
    // 0 means that no code was given and adds nothing; with 5 the text ends in " (Error code: 5)".
    if (errorCode != 0)
        text += QStringLiteral(" (Error code: %1)").arg(errorCode);
    qCritical().noquote() << text;
    HALVORIS_DETAIL_LOG(text);
    emit operationStatus(text);
}
