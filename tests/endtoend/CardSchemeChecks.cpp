/*
 * Helpers that put a simulated sound card under the window's console, drive it, and let a test
 * compare what it plays with the scheme files on disk. Settings travel as status bytes: storedB
 * and withOutput12 patch bytes of a status array, and writeScheme turns two such arrays into a
 * scheme's configurations A and B. Results are read back from the model's status, from a parsed
 * file or from a file's raw text.
 */
#include "CardSchemeChecks.h"

#include "CardChangeWatch.h"
#include "DeviceFamily.h"
#include "DevicePages.h"
#include "DoubleClickSlider.h"
#include "EndToEndKit.h"
#include "SimDspDongle.h"
#include "SoundCardConsole.h"
#include "SoundCardOutputPage.h"
#include "USBDevice/AudioHidCtrl.h"
#include "WorkspaceAutoSave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFocusEvent>

using Quarnel::ConfigScheme;

namespace EndToEnd {

std::unique_ptr<SimSoundCard> plugCard(const SimSoundCardModel &model)
{
    auto card = std::make_unique<SimSoundCard>();
    // The card's first command comes from the event loop, after these lines.
    card->control().useModel(true);
    card->control().model() = model;
    return card;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QVector<int> output12Volumes(const QString &path)
{
    bool ok = false;
    const ConfigScheme scheme = ConfigScheme::load(path, &ok);
    // Bound before ok is tested, but its volumes are used only after a good load; a failed load
    // gives an empty vector, which equals no set of three volumes.
    const Quarnel::OutputConfig &output = scheme.configA.outputs[0];
    return ok ? QVector<int> { output.volumeLeft, output.volumeRight, output.volumeStereo } : QVector<int>();
}

QPair<int, int> playedOutput12(SimSoundCardModel &model)
{
    // The bytes are signed volumes: 0xE2 reads as -30, where an unsigned reading would give 226.
    return { qint8(model.status.at(56)), qint8(model.status.at(57)) };
}

QByteArray configSection(const QString &path, Quarnel::ConfigSlot slot)
{
    const QByteArray text = readFile(path);
    const QByteArray header = "[Config" + Quarnel::configSlotToText(slot).toLatin1() + "]\n";
    const int start = text.indexOf(header);
    if (start < 0)
        return QByteArray("<no section>");
    // The search starts at the header's own bracket, so the newline before it cannot match. In
    // "[X]\na=1\n[Y]\n" next is 7 and 8 bytes are taken, the last line's newline included; for the
    // file's last section -1 takes the rest.
    const int next = text.indexOf("\n[", start);
    return text.mid(start, next < 0 ? -1 : next + 1 - start);
}

QByteArray storedB()
{
    QByteArray b = SimSoundCardModel().status;
    b[46] = b[47] = char(55);
    b[16] = b[17] = char(1);
    b[58] = b[59] = char(-30);
    return b;
}

QByteArray withOutput12(QByteArray status, int volume)
{
    status[56] = status[57] = char(volume);
    return status;
}

bool writeScheme(const QString &folder, const QString &name, const QByteArray &a, const QByteArray &b)
{
    ConfigScheme scheme;
    scheme.schemeName = name;
    scheme.configA = configOfStatus(a);
    scheme.configB = configOfStatus(b);
    return QDir().mkpath(folder) && scheme.save(folder + QLatin1Char('/') + name + QStringLiteral(".ini"));
}

QList<int> storeTargets(const SimSoundCardControl &control)
{
    QList<int> targets;
    for (const QByteArray &command : control.commands()) {
        if (quint8(command.at(0)) == 0xB1)
            targets << quint8(command.at(1));
    }
    return targets;
}

void quickConsole(SoundCardConsole &console)
{
    WorkspaceAutoSave::Timing quick;
    quick.pollMs = 20;
    quick.idleMs = 100;
    console.autoSave().setTiming(quick);
    console.cardChanges().setSettleMs(200);
}

std::shared_ptr<SimDspDongle> chooseADspDongle(DevicePages &pages)
{
    std::shared_ptr<SimDspDongle> dongle = plugDspDongle();
    // Exactly two products must be listed, so the card has to be there already; the dongle is then
    // taken as the second entry.
    if (!TestHelpers::waitUntil([&] { return pages.productList().size() == 2; }))
        return nullptr;
    chooseProduct(pages, pages.productList().at(1).deviceId);
    return waitForFamily(DeviceFamily::DspDongle) && lookApplied() ? dongle : nullptr;
}

void moveOutput12(Window &shell, int volume)
{
    DoubleClickSlider *stereo = shell.soundCard().outputPage()->m_map_dsilider_output_sound_gainS[0];
    stereo->setValue(volume);
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(stereo, &focusOut);
}

CardReports::CardReports(SimSoundCard &card, AudioHidCtrl *object)
    : m_card(card)
{
    // Connected after the console: a report that reaches this receiver has been handled by the console.
    QObject::connect(object, &AudioHidCtrl::sigDeviceStatusDataArrived, &m_receiver, [this] { ++m_handled; });
}

bool CardReports::send(bool changed)
{
    SimSoundCardControl &control = m_card.control();
    // A change flag the model has already raised stays raised when changed is false.
    control.model().changed = control.model().changed || changed;
    // Counted before sending, so a report handled during sendStatus still ends the wait; an
    // earlier report cannot.
    const int before = m_handled;
    m_card.sendStatus(control.takeReport(SimSoundCardModel::ReportLength));
    return TestHelpers::waitUntil([&] { return m_handled > before; }, CardReportHandledMs);
}

} // namespace EndToEnd
