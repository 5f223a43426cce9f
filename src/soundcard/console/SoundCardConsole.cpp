#include "SoundCardConsole.h"

#include "AppShell.h"
#include "AutoGainCheck.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "SoundCardOutputPage.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QCoreApplication>
#include <QTimer>

SoundCardConsole::SoundCardConsole(AppShell &shell, QWidget *window)
    : m_shell(shell)
    , m_window(window)
    , m_state(QCoreApplication::applicationDirPath())
{
}

SoundCardConsole::~SoundCardConsole() = default;

void SoundCardConsole::initState()
{
    m_state = SoundCardState(QCoreApplication::applicationDirPath());
    m_autoGainCheck = std::make_unique<AutoGainCheck>([this] { return currentCard(); },
                                                      m_window ? m_window : m_shell.dialogParent());
}

QVector<FeatureArea::PageBuilder> SoundCardConsole::pageBuilders()
{
    return {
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
