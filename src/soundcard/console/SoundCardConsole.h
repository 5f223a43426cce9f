#pragma once

#include "FeatureArea.h"
#include "SoundCardPort.h"
#include "SoundCardState.h"

#include <QObject>
#include <memory>

class AppShell;
class AudioHidCtrl;
class AutoGainCheck;
class SoundCardInputPage;
class SoundCardMixerPage;
class QWidget;

// The sound-card console: the card's four pages (stack 9 to 12), the state they share and the
// card lookup every operation starts with. The shell builds the pages through pageBuilders and
// never touches a console widget; other areas reach the console through SoundCardPort.
class SoundCardConsole : public QObject, public FeatureArea, public SoundCardPort
{
    Q_OBJECT

public:
    explicit SoundCardConsole(AppShell &shell, QObject *parent = nullptr);
    ~SoundCardConsole() override;

    // FeatureArea
    void initState() override;
    QVector<PageBuilder> pageBuilders() override;
    void shutdown() override;

    // The current device's card, looked up afresh; null when the entry is missing or gone.
    AudioHidCtrl *currentCard() const;

    AppShell &shell() const { return m_shell; }
    SoundCardState &state() { return m_state; }
    AutoGainCheck *autoGainCheck() const { return m_autoGainCheck.get(); }
    SoundCardInputPage *inputPage() const { return m_inputPage.get(); }
    SoundCardMixerPage *mixerPage() const { return m_mixerPage.get(); }

    QWidget *createSoundCardInputPage();
    QWidget *createSoundCardMixerPage();

private:
    AppShell &m_shell;
    SoundCardState m_state;
    std::unique_ptr<AutoGainCheck> m_autoGainCheck;
    std::unique_ptr<SoundCardInputPage> m_inputPage;
    std::unique_ptr<SoundCardMixerPage> m_mixerPage;
};
