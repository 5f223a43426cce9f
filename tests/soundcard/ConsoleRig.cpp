/*
 * Builds a console over a simulated sound card for the tests, and finds rows in its source menus.
 * The constructor resets the simulated bus, creates the card, opens a controller on it and
 * registers that controller under CardKey, the key the fake device pages report as current; only
 * then is the console made. Tests drive the console and compare what commands() returns with byte
 * strings made by cmd().
 */
#include "ConsoleRig.h"

#include "Globals.h"
#include "SimHidBus.h"
#include "SoundCardConsole.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QMenu>
#include <QRadioButton>
#include <QWidget>
#include <QWidgetAction>

const QString ConsoleRig::CardKey = QStringLiteral("USB_152A_8979_TEST");

ConsoleRig::ConsoleRig()
{
    SimHidBus::instance().reset();
    card = std::make_unique<SimSoundCard>();
    ctrl = std::make_unique<AudioHidCtrl>();
    ctrl->setMaxTimeout(5); // the card answers as the command is written: only a silent one waits
    ctrl->OpenHidDevice(SimSoundCardControl::VENDOR_ID, SimSoundCardControl::PRODUCT_ID, 4);
    // The map gets a bare pointer while ctrl keeps ownership, so the entry has to be cleared
    // before ctrl is destroyed.
    GLOB_map_soundcard_libusb.assign(CardKey, ctrl.get());
    devicePages.key = CardKey;
    shell.appDir = appDir.path();
    shell.devicePagesPort = &devicePages;
    console = std::make_unique<SoundCardConsole>(shell);
    console->initState();
}

ConsoleRig::~ConsoleRig()
{
    // The console goes while its controller and map entry still exist, and the entry is cleared
    // before the controller it points to.
    console.reset();
    GLOB_map_soundcard_libusb.setNull(CardKey);
    ctrl.reset();
    card.reset();
}

QList<QByteArray> ConsoleRig::commands() const
{
    return card->control().commands();
}

void ConsoleRig::clearCommands()
{
    card->control().clearCommands();
}

void ConsoleRig::removeCard()
{
    GLOB_map_soundcard_libusb.setNull(CardKey);
}

std::vector<std::unique_ptr<QWidget>> ConsoleRig::buildPagesOnModel(const QString &appDir)
{
    shell.appDir = appDir;
    // The constructor ran this with the rig's own temporary folder; it runs again for the new one.
    console->initState();
    control().useModel(true);
    std::vector<std::unique_ptr<QWidget>> pages;
    pages.emplace_back(console->createSoundCardDevicePage());
    pages.emplace_back(console->createSoundCardInputPage());
    pages.emplace_back(console->createSoundCardMixerPage());
    pages.emplace_back(console->createSoundCardOutputPage());
    return pages;
}

QByteArray ConsoleRig::cmd(int command, int a1, int a2, int a3)
{
    QByteArray bytes;
    // Each value keeps its low 8 bits: cmd(0xB1, 11) gives the bytes B1 0B 00 00.
    for (int value : { command, a1, a2, a3 })
        bytes.append(char(value & 0xFF));
    return bytes;
}

QWidgetAction *rowAction(QMenu *root, const QString &family, const QString &item)
{
    // A source menu gets its rows as it is about to show.
    emit root->aboutToShow();
    for (QAction *action : root->actions()) {
        if (!action->menu() || action->menu()->title() != family)
            continue;
        for (QAction *row : action->menu()->actions()) {
            auto *widgetAction = qobject_cast<QWidgetAction *>(row);
            // Rows are matched by the radio's hideMenuText property, not by its visible text;
            // actions without a radio are passed over.
            QRadioButton *radio = widgetAction ? widgetAction->defaultWidget()->findChild<QRadioButton *>() : nullptr;
            if (radio && radio->property("hideMenuText").toString() == item)
                return widgetAction;
        }
    }
    return nullptr;
}

QRadioButton *rowRadio(QMenu *root, const QString &family, const QString &item)
{
    QWidgetAction *action = rowAction(root, family, item);
    return action ? action->defaultWidget()->findChild<QRadioButton *>() : nullptr;
}
