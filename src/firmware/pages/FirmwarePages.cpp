#include "FirmwarePages.h"

#include "AppShell.h"
#include "DeviceFamily.h"
#include "DevicePagesPort.h"
#include "FirmwareDeviceVersion.h"
#include "FirmwareModelTables.h"
#include "FirmwarePageDisplay.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradeFlow.h"
#include "FirmwareUpgradePage.h"
#include "FirmwareVersionQuery.h"
#include "Globals.h"
#include "Monitor/DeviceInfo.h"
#include "Monitor/DeviceMonitorThread.h"
#include "SoundCardDfu.h"
#include "SoundCardPort.h"
#include "UpgradeRunControl.h"
#include "WaitingDeviceNames.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <memory>
#include <utility>

FirmwarePages::FirmwarePages(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_dfu(new SoundCardDfu(this))
{
    // The download's bar and text belong to the sound-card device page.
    connect(m_dfu, &SoundCardDfu::progressChanged, this,
            [this](int value) { m_shell.soundCard().showFirmwareDownloadProgress(value); });
    connect(m_dfu, &SoundCardDfu::textChanged, this,
            [this](const QString &text) { m_shell.soundCard().showFirmwareDownloadText(text); });
}

FirmwarePages::~FirmwarePages() = default;

void FirmwarePages::setTimings(const FirmwareTimings &timings)
{
    m_timings = timings;
    m_dfu->setPollInterval(timings.dfuPollMs);
    if (m_runControl)
        m_runControl->setTimings(timings);
    if (m_flow)
        m_flow->setTimings(timings);
}

FirmwareUpgradePage *FirmwarePages::page() const
{
    return m_page;
}

QString FirmwarePages::runOutcome() const
{
    return m_display ? m_display->line(m_runControl->runTarget()) : QString();
}

QVector<FeatureArea::PageBuilder> FirmwarePages::pageBuilders()
{
    return { { STACK_INDEX, QStringLiteral("createFirmwareUpgradePage"),
               [this] { return createFirmwareUpgradePage(); } } };
}

QWidget *FirmwarePages::createFirmwareUpgradePage()
{
    m_page = new FirmwareUpgradePage;
    m_page->installEventFilter(this);
    m_display = std::make_unique<FirmwarePageDisplay>(m_page);
    m_runControl = new UpgradeRunControl(m_shell, *m_display, m_waiting, this);
    m_waiting.setForgottenHandler([this](const FirmwareTarget &device) { onWaitingDeviceForgotten(device); });
    m_flow = new FirmwareUpgradeFlow(m_shell, *m_display, *m_runControl, m_waiting, this);
    setTimings(m_timings);
    // Before the flow's own: the page names the device pressed for first.
    connect(m_page->upgradeButton(), &QPushButton::clicked, this, &FirmwarePages::onUpgradePressed);
    connect(m_page->upgradeButton(), &QPushButton::clicked, m_flow, &FirmwareUpgradeFlow::onUpgradeClicked);
    connect(m_runControl, &UpgradeRunControl::runEnded, this, &FirmwarePages::onRunEnded);
    connect(m_flow, &FirmwareUpgradeFlow::flowEnded, this, [this] { m_pressUnderWay = false; });
    connect(m_flow, &FirmwareUpgradeFlow::waitingDeviceUnanswered, this, &FirmwarePages::keepWaitingDeviceWithOutcome);
    return m_page;
}

void FirmwarePages::onRunEnded(bool success)
{
    if (!m_display)
        return;
    m_runSucceeded = success;
    m_pressUnderWay = false;
    m_runEndedSinceShown = true;
    m_leftovers.look(awaitedRestart());
    const FirmwareTarget ranFor = m_runControl->runTarget();
    const QString line = m_display->line(ranFor);
    m_display->markLine(ranFor, FirmwarePageDisplay::Line::Outcome);
    const FirmwareTarget target = currentTarget();
    // The product whose own run this was: the one pressed for, or the one whose device a retry wrote where it waited.
    const QString product = ranFor.isWaitingDevice() ? m_runControl->restartedProduct() : ranFor.productKey;
    if (success)
        m_productFailures.remove(product);
    else if (!product.isEmpty() && m_shell.devicePages().connectedProductIds().contains(product))
        m_productFailures.insert(product, line);
    if (!success && target.isWaitingDevice() && target.sameDevice(m_runControl->runWroteAt())) {
        // The device the run was for still waits where it was written, to be pressed for again.
        keepWaitingDeviceWithOutcome(target, line);
        return;
    }
    // Whatever waited beside it as it ended, the run's end stays said under its device until the user moves on; only
    // then does the page name another device.
    const bool ownRunOfCurrent = !product.isEmpty() && product == currentProduct().productKey;
    if (ownRunOfCurrent || m_display->names(ranFor)) {
        if (ownRunOfCurrent)
            endProductsOwnRun();
        holdRunDevice();
        return;
    }
    // The user moved on during the run (another product chosen): the page is left to what waits, else to the current
    // product, read again.
    releaseRunDevice();
    if (std::exchange(m_runDeviceForgotten, false))
        m_display->forget(ranFor);
    if (target.isWaitingDevice()) {
        waitUpgradeDevieList();
        return;
    }
    m_display->name(currentProduct());
    readProductAgain(target);
}

void FirmwarePages::endProductsOwnRun()
{
    // Its retry where it waited included: the page names it with the outcome, and reads its versions once it answers,
    // never while it is away; a run that wrote it leaves nothing of what it held before.
    releaseRunDevice();
    const FirmwareTarget product = currentProduct();
    const FirmwareTarget &ranFor = m_runControl->runTarget();
    if (!ranFor.sameDevice(product))
        m_display->say(product, m_display->line(ranFor), m_display->icon(ranFor), FirmwarePageDisplay::Line::Outcome);
    const bool away = product.productKey == m_runControl->restartedProduct() && !m_runControl->restartedProductIsBack();
    m_display->setCurrentVersion(product, QString());
    m_display->name(product);
    if (!away && m_productModelKey == product.productKey && !m_productModel.isEmpty())
        checkVersion(m_productModel, product);
}

void FirmwarePages::keepWaitingDeviceWithOutcome(const FirmwareTarget &device, const QString &line)
{
    releaseRunDevice();
    m_runSucceeded = false;
    m_display->say(device, line, FirmwareUpgradePage::Failure, FirmwarePageDisplay::Line::Outcome);
    if (m_display->names(device))
        return;
    // A product's own run left its device there: it is named as that product, also once another one is current.
    const WaitingDeviceNames::Named waiting = WaitingDeviceNames::knownAs(m_shell, m_waiting, device);
    m_display->setIdentity(device, waiting.picture, waiting.displayName());
    m_display->setCurrentVersion(device, QString());
    m_display->name(device);
    checkVersion(waiting.model, device);
}

void FirmwarePages::sayProductFailure(const QString &productKey)
{
    const auto failure = m_productFailures.constFind(productKey);
    if (failure == m_productFailures.cend() || currentTarget().isWaitingDevice())
        return;
    m_display->say(FirmwareTarget::product(productKey), *failure, FirmwareUpgradePage::Failure,
                   FirmwarePageDisplay::Line::Outcome);
    m_runSucceeded = false;
}

void FirmwarePages::onUpgradePressed()
{
    m_pressUnderWay = true;
    m_leftovers.look(awaitedRestart());
    // A press ends what the page held of the device it is for.
    const FirmwareTarget target = currentTarget();
    if (!target.isWaitingDevice())
        m_productFailures.remove(target.productKey);
    if (m_display)
        m_display->markLine(target, FirmwarePageDisplay::Line::Plain);
    if (m_holdsRunDevice) {
        releaseRunDevice();
        waitUpgradeDevieList();
    }
    m_runDeviceForgotten = false;
}

void FirmwarePages::holdRunDevice()
{
    QVector<FirmwareTarget> beside;
    for (const FirmwareTarget::Kind kind : { FirmwareTarget::SerialBootloader, FirmwareTarget::OtaLoader }) {
        for (const QString &node : m_waiting.listed(kind))
            beside << FirmwareTarget::waiting(kind, node);
    }
    m_besideEnd = beside;
    m_holdsRunDevice = true;
}

bool FirmwarePages::waitsForUserToMoveOn(const FirmwareTarget &target) const
{
    if (!target.isWaitingDevice())
        return true;
    // The device of a failed run keeps its end said whatever it does meanwhile; any other device waiting as the run
    // ended waits for its turn. One that came since is the user's own doing, named as any arrival.
    if (!m_runSucceeded && target.sameDevice(m_runControl->runTarget()))
        return true;
    return std::any_of(m_besideEnd.cbegin(), m_besideEnd.cend(),
                       [&target](const FirmwareTarget &device) { return device.sameDevice(target); });
}

void FirmwarePages::releaseRunDevice()
{
    if (!std::exchange(m_holdsRunDevice, false))
        return;
    // What was said of a run's device that has gone or moved meanwhile goes with it now; one still there may be told
    // it waits. A product keeps its run's outcome as at every show.
    if (std::exchange(m_runDeviceForgotten, false))
        m_display->forget(m_runControl->runTarget());
    else if (m_display->namesWaitingDevice())
        m_display->markLine(m_display->named(), FirmwarePageDisplay::Line::Plain);
}

void FirmwarePages::onWaitingDeviceForgotten(const FirmwareTarget &device)
{
    m_runControl->forgetDevice(device);
    // Whatever comes at its node later came after the run's end.
    m_besideEnd.erase(std::remove_if(m_besideEnd.begin(), m_besideEnd.end(),
                                     [&device](const FirmwareTarget &beside) { return beside.sameDevice(device); }),
                      m_besideEnd.end());
    // Nothing said of the device that stood at the node passes to one that comes there; only the device of a run
    // under way, or of one whose end the page holds, keeps its words until the user moves on.
    const bool runsDevice = device.sameDevice(m_runControl->runTarget());
    if (runsDevice && (m_runControl->isRunUnderWay() || m_holdsRunDevice)) {
        m_runDeviceForgotten = true;
        return;
    }
    m_display->forget(device);
}

void FirmwarePages::productLeft(const QString &deviceId)
{
    m_productFailures.remove(deviceId);
}

void FirmwarePages::productBack(const QString &deviceId)
{
    if (m_runControl)
        m_runControl->productBack(deviceId);
    // Running again, a product has left the loader or bootloader its run wrote it in, unseen maybe.
    m_leftovers.look(awaitedRestart());
}

bool FirmwarePages::isRunOnPage() const
{
    // A run, or a press for a waiting device that will become one.
    return m_runControl && (m_runControl->isRunUnderWay() || (m_flow && m_flow->isPressForWaitingDevice()));
}

bool FirmwarePages::keepsPageForNextProduct(const QString &leavingId)
{
    if (!m_runControl)
        return false;
    // Nobody chose the product shown next: the device of a run under way, or of one whose end is held, stays named.
    const bool working = isRunOnPage();
    m_nextProductUnchosen = working || m_holdsRunDevice;
    const bool leftWaiting = m_runControl->leftWaitingByItsRun(leavingId);
    // Only the page the user is on is kept, the window shown or not: one who went elsewhere is not brought back to it.
    return isUsersPage() && (working || leftWaiting);
}

bool FirmwarePages::mayShowPageForWaitingDevice(bool overTheAir, const QStringList &nodes)
{
    // Told whatever the answer: the restarted product's device coming late is its own also while the user looks on.
    const bool news = m_leftovers.anyNews(overTheAir ? FirmwareTarget::OtaLoader : FirmwareTarget::SerialBootloader,
                                          nodes, awaitedRestart());
    return news || !m_leftovers.walkedAway() || isUsersPage();
}

RunLeftovers::Restart FirmwarePages::awaitedRestart() const
{
    RunLeftovers::Restart restart;
    if (!m_runControl)
        return restart;
    restart.wroteAt = m_runControl->runWroteAt();
    const QString product = m_runControl->restartedProduct();
    if (!product.isEmpty() && !m_runControl->restartedProductIsBack()) {
        restart.product = product;
        restart.place = m_waiting.productPlace(product);
    }
    return restart;
}

bool FirmwarePages::isUsersPage() const
{
    return m_page && m_page->isVisibleTo(m_page->window());
}

void FirmwarePages::start()
{
    // Seen running, a product is not in the bootloader: its record names no waiting earphone, and its place is known.
    if (DeviceMonitorThread *monitor = m_shell.deviceMonitor())
        connect(monitor, &DeviceMonitorThread::usbDeviceOnline, this, [this](const DeviceInfo &info) {
            m_waiting.productRunning(info.deviceId, info.usbInfo.modelName, info.usbInfo.devicePath);
        });
}

void FirmwarePages::pageShown(int code)
{
    if (code != PAGE_CODE)
        return;
    if (m_pageHidden) {
        // The user is back: what happens from now on may bring the window here again.
        m_leftovers.comeBack();
        m_runEndedSinceShown = false;
    }
    // Without a device or a waiting one the navigation has already told the user.
    if (!GLOB_is_dsp_ear_on_upgrade_state && !GLOB_is_wendmoor2_on_upgrade_state
        && GLOB_CurrDeviceFamily.get() == DeviceFamily::None)
        return;
    // A navigation to the page on screen (a device coming to wait) names what waits and withdraws no run's end.
    const bool shownAgain = std::exchange(m_pageHidden, false);
    QTimer::singleShot(m_timings.waitListDelayMs, this, [this, shownAgain] {
        if (shownAgain) {
            // The user has come back: a device a run wrote where it waited is named with its outcome until now, and
            // a product named again is read again.
            releaseRunDevice();
            if (m_display && !m_display->names(currentProduct()))
                m_display->withdraw(currentProduct(), FirmwarePageDisplay::Line::Outcome);
        }
        waitUpgradeDevieList();
    });
}

bool FirmwarePages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Hide) {
        m_pageHidden = true;
        // What a run the user walked away from leaves behind (its device left waiting, coming late, seen again at
        // its end) never brings the window back here; a device that comes afterwards does.
        if (m_pressUnderWay || m_runEndedSinceShown)
            m_leftovers.walkAway(awaitedRestart());
    }
    return QObject::eventFilter(watched, event);
}

void FirmwarePages::shutdown()
{
    m_dfu->stopPolling();
    if (m_runControl)
        m_runControl->waitForRun(1000);
}

QStringList FirmwarePages::bootloaderPorts()
{
    return FirmwareUpdater::instance().presentBootloaderPorts();
}

void FirmwarePages::startSoundCardFirmwareDownload(const QString &firmwarePath)
{
    m_dfu->setCurrentDeviceId(m_shell.devicePages().getCurrDeviceName());
    m_dfu->startSoundCardFirmwareDownload(firmwarePath);
}

void FirmwarePages::waitingDeviceArrived(const QStringList &ports)
{
    // A device written at a port that comes there again is a new visit: nothing of its run is said of it any more.
    for (const QString &port : ports) {
        const FirmwareTarget device = FirmwareTarget::waiting(FirmwareTarget::SerialBootloader, port);
        if (!m_waiting.arrived(device) || !m_display)
            continue;
        if (m_display->names(device))
            releaseRunDevice();
        m_display->forgetSaid(device);
    }
    // Named with its line in one step; during a run, once the run's words have been said.
    if (m_runControl && m_runControl->isRunUnderWay())
        return;
    waitUpgradeDevieList();
}

void FirmwarePages::showDeviceProduct(const QPixmap &picture, const QString &name)
{
    if (!m_display)
        return;
    const FirmwareTarget product = currentProduct();
    m_display->setIdentity(product, picture, name);
    if (!m_display->namesWaitingDevice())
        m_display->name(product);
}

void FirmwarePages::showDeviceVersion(const QString &version)
{
    if (m_display)
        m_display->setCurrentVersion(currentProduct(), version);
}

void FirmwarePages::clearDeviceVersions()
{
    // Whether the device pages said just before that nobody chose the product now current.
    const bool unchosen = std::exchange(m_nextProductUnchosen, false);
    // A version answer still on its way, and an offer with its download, were for the product before.
    ++m_productCheck;
    if (m_flow)
        m_flow->dropOfferOfAnotherProduct();
    if (!m_display)
        return;
    const FirmwareTarget product = currentProduct();
    const bool runUnderWay = m_runControl->isRunUnderWay();
    // What the product holds is read from it again; a run for it goes on saying where it is.
    if (!(runUnderWay && m_runControl->runTarget().sameDevice(product)))
        m_display->forgetSaid(product);
    // A product nobody chose keeps the run's device named, under way or with its end held.
    if (unchosen && (runUnderWay || m_holdsRunDevice))
        return;
    // One the user chose ends the hold. A device waiting in a loader keeps the page, but while a run goes on: a
    // product chosen then is named, without the run's words. An earphone that cannot be told, which gave way to the
    // product before, is named once this one offers nothing.
    const bool held = m_holdsRunDevice;
    releaseRunDevice();
    if (!runUnderWay && currentTarget().isWaitingDevice()) {
        if (held || !m_display->namesWaitingDevice())
            waitUpgradeDevieList();
        return;
    }
    m_display->name(product);
}

QString FirmwarePages::newVersionText(const QString &version, const QString &notes) const
{
    if (notes.isEmpty())
        return tr("有新固件版本(V%1),如要更新请点击上方「固件OTA升级」按钮进行更新").arg(version);
    return tr("有新固件版本(V%1),固件更新内容:%2").arg(version, notes) + QStringLiteral("\r\n")
        + tr("如要更新请点击上方「固件OTA升级」按钮进行更新");
}

FirmwareTarget FirmwarePages::currentTarget()
{
    return m_waiting.resolve(m_shell.devicePages().getCurrDeviceName());
}

FirmwareTarget FirmwarePages::currentProduct() const
{
    return FirmwareTarget::product(m_shell.devicePages().getCurrDeviceName());
}

void FirmwarePages::checkDeviceFirmwareVersion(const QString &deviceName)
{
    // The device pages ask for the product they show.
    const FirmwareTarget product = currentProduct();
    m_productModel = deviceName;
    m_productModelKey = product.productKey;
    if (m_display && !m_display->namesWaitingDevice() && !m_display->names(product))
        m_display->name(product);
    if (m_runControl && !product.productKey.isEmpty() && product.productKey == m_runControl->restartedProduct()) {
        // The product a run restarted is running again: it is read now, or at the end of the run under way.
        productBack(product.productKey);
        if (m_runControl->isRunUnderWay())
            return;
    }
    sayProductFailure(product.productKey);
    checkVersion(deviceName, product);
}

void FirmwarePages::checkVersion(const QString &deviceName, const FirmwareTarget &target)
{
    if (!m_display)
        return;
    // What the line said of the comparison before is said again once the answer is in.
    m_display->withdraw(target, FirmwarePageDisplay::Line::Claim);
    const quint64 check = ++versionCheck(target);
    // An earphone in the bootloader that cannot be told has no model to ask for, and no newest version.
    if (deviceName.isEmpty() && target.kind == FirmwareTarget::SerialBootloader) {
        m_display->setNewestVersion(target, QString());
        return;
    }
    getDeviceNewestFirmwareVersion(deviceName, m_timings.versionQueryTimeoutMs, this,
                                   [this, check, target, deviceName](const FirmwareVersionRecord &record) {
                                       onVersionAnswer(check, target, deviceName, record);
                                   });
}

quint64 &FirmwarePages::versionCheck(const FirmwareTarget &target)
{
    return target.isWaitingDevice() ? m_waitingDeviceCheck : m_productCheck;
}

void FirmwarePages::onVersionAnswer(quint64 check, const FirmwareTarget &target, const QString &deviceName,
                                    const FirmwareVersionRecord &record)
{
    // An answer for a device no longer named, or overtaken by a later check, is dropped.
    if (check == versionCheck(target) && m_display && m_display->names(target)) {
        qInfo().noquote() << "checkDeviceFirmwareVersion" << deviceName << record.describe();
        if (record.queried)
            showNewestVersion(record, target);
    } else {
        qInfo().noquote() << "checkDeviceFirmwareVersion: dropped the answer for" << deviceName << "of"
                          << target.describe();
    }
    emit versionCheckEnded();
}

void FirmwarePages::showNewestVersion(const FirmwareVersionRecord &record, const FirmwareTarget &target)
{
    m_display->setNewestVersion(target, record.hasVersion() ? record.version : tr("无"));
    // A device waiting in a loader needs no comparison, and the current product's version is not its own.
    if (target.isWaitingDevice())
        return;

    // A product restarting from a run is read once it is back: until then it tells nothing.
    if (m_runControl && target.productKey == m_runControl->restartedProduct()
        && !m_runControl->restartedProductIsBack())
        return;
    const int family = GLOB_CurrDeviceFamily.get();
    const FirmwareDeviceVersion device = FirmwareDeviceVersion::readCurrent(family, target.productKey);
    if (!device.live)
        return;
    if (device.read)
        m_display->setCurrentVersion(target, device.text);
    if (family == DeviceFamily::DacAmp && !device.read) {
        // An unread DAC/amplifier is not known to be up to date.
        showVersionClaim(target, tr("读取设备固件版本失败"), false);
        return;
    }
    switch (FirmwareModelTables::compareDeviceVersion(family, device.comparable(), record.version)) {
    case FirmwareModelTables::VersionOrder::Older:
        showVersionClaim(target, newVersionText(record.version, record.notes(m_shell.languageIndex())), true);
        break;
    case FirmwareModelTables::VersionOrder::NotOlder:
        // Holding the newest, the product has what a failed run of it was to give, whatever that run said at its
        // last command.
        m_productFailures.remove(target.productKey);
        if (m_display->icon(target) == FirmwareUpgradePage::Failure)
            m_display->markLine(target, FirmwarePageDisplay::Line::Plain);
        showVersionClaim(target, tr("目前已是最新版本，无需更新"), false);
        break;
    case FirmwareModelTables::VersionOrder::Unknown:
        qWarning().noquote() << "checkDeviceFirmwareVersion: no comparison of" << device.comparable() << "with"
                             << record.version;
        break;
    }
}

void FirmwarePages::showVersionClaim(const FirmwareTarget &target, const QString &text, bool offersNewest)
{
    // A run's state, and then its outcome, stay on the line; the versions show what the device holds. A device back
    // from a successful run with less than the newest is offered the newest, as at every show.
    if (m_runControl && m_runControl->isRunUnderWay())
        return;
    if (m_display->lineKind(target) == FirmwarePageDisplay::Line::Outcome && !m_display->line(target).isEmpty()
        && !(m_runSucceeded && offersNewest))
        return;
    // A comparison is no run state: it goes without the run's icon.
    m_display->say(target, text, FirmwareUpgradePage::NoIcon, FirmwarePageDisplay::Line::Claim);
}

void FirmwarePages::readProductAgain(const FirmwareTarget &target)
{
    sayProductFailure(target.productKey);
    // Only the model asked for this very product: another product's newest says nothing of it.
    if (m_productModelKey == target.productKey && !m_productModel.isEmpty())
        checkVersion(m_productModel, target);
}

void FirmwarePages::waitingDeviceLeft()
{
    // Looked at now, a device that comes back at its node later is a new visit.
    m_waiting.look();
    m_leftovers.look(awaitedRestart());
    if (m_flow)
        m_flow->dropOfferOfAnotherProduct();
    // The end of a run under way says what the page names then; a device a run wrote stays named, its going is its
    // restart.
    if (m_holdsRunDevice || (m_runControl && m_runControl->isRunUnderWay()))
        return;
    forgetGoneDevices();
    waitUpgradeDevieList();
}

void FirmwarePages::forgetGoneDevices()
{
    if (!m_display)
        return;
    for (const FirmwareTarget::Kind kind : { FirmwareTarget::SerialBootloader, FirmwareTarget::OtaLoader })
        m_display->forgetWaitingDevicesBut(kind, m_waiting.listed(kind));
}

void FirmwarePages::waitUpgradeDevieList()
{
    // A run under way is said under its device; what waits is named at its end, and what waited as it ended once the
    // user moves on.
    if (!m_display || m_runControl->isRunUnderWay())
        return;
    if (m_holdsRunDevice) {
        if (waitsForUserToMoveOn(currentTarget()))
            return;
        releaseRunDevice();
    }
    const FirmwareTarget target = currentTarget();
    qInfo().noquote() << "waitUpgradeDevieList for the" << target.describe();
    WaitingDeviceNames::Named waiting;
    switch (target.kind) {
    case FirmwareTarget::Product:
        // No device waits (any more): the page names the product again and reads its versions.
        if (!m_display->names(currentProduct())) {
            m_display->name(currentProduct());
            readProductAgain(target);
        }
        return;
    case FirmwareTarget::SerialBootloader:
        waiting = WaitingDeviceNames::knownAs(m_shell, m_waiting, target);
        break;
    case FirmwareTarget::OtaLoader: {
        quint16 vendorId = 0;
        quint16 productId = 0;
        const WaitingDeviceNames::LoaderIds read = m_runControl->readLoader(target, &vendorId, &productId);
        if (read == WaitingDeviceNames::LoaderIds::Read) {
            waiting = WaitingDeviceNames::knownAs(m_shell, m_waiting, target);
            break;
        }
        if (!WaitingDeviceNames::unanswered(read))
            return;
        if (m_waiting.model(target).isEmpty()) {
            // A loader never known that does not answer waits for no image: another that waits is named, else the
            // product, whose answers were dropped.
            m_waiting.dismiss(target);
            GLOB_is_wendmoor2_on_upgrade_state = !m_waiting.nodes(FirmwareTarget::OtaLoader).isEmpty();
            if (GLOB_is_wendmoor2_on_upgrade_state) {
                waitUpgradeDevieList();
                return;
            }
            m_display->name(currentProduct());
            readProductAgain(currentTarget());
            return;
        }
        // Silent now, the dongle known there still waits for its image.
        waiting = WaitingDeviceNames::knownAs(m_shell, m_waiting, target);
        break;
    }
    }
    // Everything said of it is in place before it is named, so nothing of another device stands beside its name: its
    // newest version is asked anew as the page turns to it.
    m_display->setIdentity(target, waiting.picture, waiting.displayName());
    m_display->setCurrentVersion(target, QString());
    if (!m_display->names(target))
        m_display->setNewestVersion(target, QString());
    // What a run or a press for the device still there ended with stays said; else the page says it waits, or, for
    // an earphone that cannot be told, what to do instead of a press. A press refused with that advice stays said
    // while the advice holds.
    const QString line
        = waiting.identified() ? tr("当前设备处于待升级状态，请点击「固件OTA升级」按钮进行升级") : waiting.whatToDo();
    const bool outcomeSaid
        = m_display->lineKind(target) == FirmwarePageDisplay::Line::Outcome && !m_display->line(target).isEmpty();
    if (!outcomeSaid && m_display->line(target) != line)
        m_display->say(target, line, FirmwareUpgradePage::NoIcon, FirmwarePageDisplay::Line::Waiting);
    m_display->name(target);
    checkVersion(waiting.model, target);
}
