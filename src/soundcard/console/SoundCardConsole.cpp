#include "SoundCardConsole.h"

#include "AppShell.h"
#include "AutoGainCheck.h"
#include "DevicePagesPort.h"
#include "Globals.h"
#include "SoundCardInputPage.h"
#include "SoundCardMixerPage.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QCoreApplication>
#include <QTimer>

SoundCardConsole::SoundCardConsole(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_state(QCoreApplication::applicationDirPath())
{
}

SoundCardConsole::~SoundCardConsole() = default;

void SoundCardConsole::initState()
{
    m_state = SoundCardState(QCoreApplication::applicationDirPath());
    m_autoGainCheck = std::make_unique<AutoGainCheck>([this] { return currentCard(); }, m_shell.dialogParent());
}

QVector<FeatureArea::PageBuilder> SoundCardConsole::pageBuilders()
{
    return {
        { 10, QStringLiteral("createSoundCardInputPage"), [this] { return createSoundCardInputPage(); } },
        { 11, QStringLiteral("createSoundCardMixerPage"), [this] { return createSoundCardMixerPage(); } },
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
