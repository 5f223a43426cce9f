#include "SoundCardConsole.h"

#include "AppShell.h"
#include "AutoGainCheck.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "SoundCardDeviceInfo.h"
#include "SoundCardDevicePage.h"
#include "SoundCardDialogs.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "USBDevice/AudioHidCtrl.h"

#include "RoundedProgressBar.h"
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTimer>

SoundCardConsole::SoundCardConsole(AppShell &shell, QWidget *window)
    : m_shell(shell)
    , m_window(window)
    , m_state(QCoreApplication::applicationDirPath())
    , m_dialogs(std::make_unique<SoundCardDialogs>())
{
}

SoundCardConsole::~SoundCardConsole() = default;

void SoundCardConsole::initState()
{
    m_state = SoundCardState(QCoreApplication::applicationDirPath());
    m_autoGainCheck = std::make_unique<AutoGainCheck>([this] { return currentCard(); }, dialogParent());
}

QVector<FeatureArea::PageBuilder> SoundCardConsole::pageBuilders()
{
    return {
        { 9, QStringLiteral("createSoundCardDevicePage"), [this] { return createSoundCardDevicePage(); } },
        { 10, QStringLiteral("createSoundCardInputPage"), [this] { return createSoundCardInputPage(); } },
        { 11, QStringLiteral("createSoundCardMixerPage"), [this] { return createSoundCardMixerPage(); } },
        { 12, QStringLiteral("createSoundCardOutputPage"), [this] { return createSoundCardOutputPage(); } },
    };
}

void SoundCardConsole::shutdown()
{
    if (m_autoGainCheck)
        m_autoGainCheck->timer()->stop();
}

AudioHidCtrl *SoundCardConsole::currentCard() const
{
    return GLOB_map_soundcard_libusb.value(m_shell.devicePages().getCurrDeviceName()).data();
}

QWidget *SoundCardConsole::createSoundCardInputPage()
{
    if (!m_autoGainCheck)
        initState();
    m_inputPage = std::make_unique<SoundCardInputPage>(*this);
    return m_inputPage->createSoundCardInputPage();
}

QWidget *SoundCardConsole::createSoundCardMixerPage()
{
    m_mixerPage = std::make_unique<SoundCardMixerPage>(*this);
    return m_mixerPage->createSoundCardMixerPage();
}

QWidget *SoundCardConsole::createSoundCardOutputPage()
{
    m_outputPage = std::make_unique<SoundCardOutputPage>(*this);
    return m_outputPage->createSoundCardOutputPage();
}

void SoundCardConsole::restartWorkspaceChangeTimer()
{
    if (m_workspace_change_timer)
        m_workspace_change_timer->start();
}

QWidget *SoundCardConsole::dialogParent() const
{
    return m_window ? m_window : m_shell.dialogParent();
}

void SoundCardConsole::setDialogs(std::unique_ptr<SoundCardDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

QWidget *SoundCardConsole::createSoundCardDevicePage()
{
    m_devicePage = std::make_unique<SoundCardDevicePage>(*this);
    return m_devicePage->createSoundCardDevicePage();
}

void SoundCardConsole::showDeviceInformation(const QString &hardwareVersion, const QString &serialNumber)
{
    if (m_devicePage)
        m_devicePage->showDeviceInformation(hardwareVersion, serialNumber);
}

void SoundCardConsole::showDeviceInfo(const SoundCardDeviceInfo &info)
{
    showDeviceInformation(QStringLiteral("v") + info.controllerFirmwareVersion, info.serialNumber);
}

void SoundCardConsole::showFirmwareVersion(int usbRevision)
{
    if (m_devicePage) {
        m_devicePage->showFirmwareRevision(
            QString::asprintf("v%X.%02X", unsigned(usbRevision >> 8) & 0xFF, unsigned(usbRevision) & 0xFF));
    }
}

void SoundCardConsole::showDriverSession(const QString &revision, const QList<uint> &sampleRates, uint currentRate,
                                         const QList<uint> &bufferSizes, uint preferredSize)
{
    if (!m_devicePage)
        return;
    m_devicePage->showFirmwareRevision(revision);
    m_devicePage->showAsioChoices(sampleRates, currentRate, bufferSizes, preferredSize);
}

void SoundCardConsole::showAsioChoices(const QList<uint> &rates, uint currentRate, const QList<uint> &sizes,
                                       uint preferredSize)
{
    if (m_devicePage)
        m_devicePage->showAsioChoices(rates, currentRate, sizes, preferredSize);
}

void SoundCardConsole::setAsioTargets(uint handle, uint asioInstance)
{
    if (m_devicePage)
        m_devicePage->setAsioTargets(handle, asioInstance);
}

void SoundCardConsole::setProductPixmap(const QPixmap &picture)
{
    if (m_devicePage)
        m_devicePage->setProductPixmap(picture);
}

void SoundCardConsole::updatePopupMenuPositions()
{
    if (m_devicePage)
        m_devicePage->updatePopupMenuPositions();
}

void SoundCardConsole::showFirmwareDownloadText(const QString &text)
{
    if (m_devicePage)
        m_devicePage->m_plaintextedit_suggest->setPlainText(text);
}

void SoundCardConsole::showFirmwareDownloadProgress(int percent)
{
    if (m_devicePage)
        m_devicePage->m_progressbar_upgrade_progress->setValue(percent);
}
