#pragma once

#include "Quarnel/ConfigScheme.h"
#include "SimSoundCard.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <memory>

class AudioHidCtrl;
class DevicePages;
class SimDspDongle;
class SoundCardConsole;

// The simulated sound card under the window's console, for tests of what the console saves where.
namespace EndToEnd {

class Window;

// Plugs a sound card on the simulated bus, answering from the given model.
std::unique_ptr<SimSoundCard> plugCard(const SimSoundCardModel &model = SimSoundCardModel());

// A file's bytes; "<missing>" when it cannot be read.
QByteArray readFile(const QString &path);
// The volumes a scheme file holds for Output 1+2's L, R and S faders in configuration A.
QVector<int> output12Volumes(const QString &path);
// What the card plays on Output 1+2's L and R.
QPair<int, int> playedOutput12(SimSoundCardModel &model);
// The lines of a scheme file's configuration section, its header included, as the file holds them.
QByteArray configSection(const QString &path, Quarnel::ConfigSlot slot);

// The configuration the card stores as its B in the tables: it differs from the card's defaults in the inputs'
// gains, a mute and Output 3+4's volume.
QByteArray storedB();
// Status bytes with linked Output 1+2 at volume.
QByteArray withOutput12(QByteArray status, int volume);
// A scheme file of an earlier session, in folder under the scheme's name.
bool writeScheme(const QString &folder, const QString &name, const QByteArray &a, const QByteArray &b);
// The slots the card was told to store its settings as (0x0A for A, 0x0B for B), in order.
QList<int> storeTargets(const SimSoundCardControl &control);

// The idle save comes 100 ms after the last change and the card's own changes are judged after 200 ms of quiet:
// tests need not wait the program's minute and second.
void quickConsole(SoundCardConsole &console);
// A DSP dongle plugged in beside the card and made current, the window in its look; null when it did not become
// current.
std::shared_ptr<SimDspDongle> chooseADspDongle(DevicePages &pages);
// Output 1+2, linked on the card, moved on its S fader as the user does: the value and then the focus leaving.
void moveOutput12(Window &shell, int volume);

// The card's reports on its status interface, sent one at a time.
class CardReports
{
public:
    // object: the card's control object, whose reports the console handles.
    CardReports(SimSoundCard &card, AudioHidCtrl *object);

    // The model's next report, its change flag raised when changed (else as the model has it); true once it has
    // been handled.
    bool send(bool changed = false);

private:
    SimSoundCard &m_card;
    QObject m_receiver;
    int m_handled = 0;
};

} // namespace EndToEnd
