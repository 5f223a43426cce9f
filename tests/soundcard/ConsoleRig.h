#pragma once

#include "DevicePagesPort.h"
#include "FakeAppShell.h"
#include "InstantCard.h"
#include "SimSoundCard.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class AudioHidCtrl;
class QMenu;
class QWidget;
class QRadioButton;
class QWidgetAction;
class SoundCardConsole;

// The current device's key, as the device pages would give it.
class FakeDevicePages : public NullDevicePagesPort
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

    // The four pages in the shell's order (device, input, mixer, output), the card answering from its model
    // and the program's folder at appDir; the caller owns the pages.
    std::vector<std::unique_ptr<QWidget>> buildPagesOnModel(const QString &appDir);

    // One decoded command as the card's log holds it: command byte and three argument bytes.
    static QByteArray cmd(int command, int a1 = 0, int a2 = 0, int a3 = 0);

    // The program's folder until a test gives its own: scheme files stay out of the build tree.
    QTemporaryDir appDir;
    FakeAppShell shell;
    FakeDevicePages devicePages;
    std::unique_ptr<SimSoundCard> card;
    std::unique_ptr<AudioHidCtrl> ctrl;
    std::unique_ptr<SoundCardConsole> console;

private:
    // The simulated card answers at once: while the rig lives, its commands need not wait as the real one's do.
    InstantCard m_instantCard;
};

// The row of a source menu by family title and source name, and its radio; null when not offered.
QWidgetAction *rowAction(QMenu *root, const QString &family, const QString &item);
QRadioButton *rowRadio(QMenu *root, const QString &family, const QString &item);
