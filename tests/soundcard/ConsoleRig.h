#pragma once

#include "DevicePagesPort.h"
#include "FakeAppShell.h"
#include "SimSoundCard.h"

#include <QByteArray>
#include <QList>
#include <memory>

class AudioHidCtrl;
class QMenu;
class QRadioButton;
class QWidgetAction;
class SoundCardConsole;

// The current device's key, as the device pages would give it.
class FakeDevicePages : public DevicePagesPort
{
public:
    QString getCurrDeviceName() const override { return key; }
    QString key;
};

// A console on a recording shell, with the simulated card opened and registered under the
// current device key.
class ConsoleRig
{
public:
    static const QString CardKey;

    ConsoleRig();
    ~ConsoleRig();

    SimSoundCardControl &control() { return card->control(); }
    QList<QByteArray> commands() const;
    void clearCommands();
    // The current device no longer has a card.
    void removeCard();

    // One decoded command as the card's log holds it: command byte and three argument bytes.
    static QByteArray cmd(int command, int a1 = 0, int a2 = 0, int a3 = 0);

    FakeAppShell shell;
    FakeDevicePages devicePages;
    std::unique_ptr<SimSoundCard> card;
    std::unique_ptr<AudioHidCtrl> ctrl;
    std::unique_ptr<SoundCardConsole> console;
};

// The row of a source menu by family title and source name, and its radio; null when not offered.
QWidgetAction *rowAction(QMenu *root, const QString &family, const QString &item);
QRadioButton *rowRadio(QMenu *root, const QString &family, const QString &item);
