/*
 * Publishes firmware images in a fake cloud, opens or restarts the demo window, and states what
 * its firmware page must show as predicates over FirmwarePageView. The predicates are handed to
 * settles, while the two verify functions press the upgrade button and compare the cloud's
 * requests and the devices' counters with what that press should cause. Model names tie it
 * together: the cloud knows the bare name, the page shows the prefixed one. Image content is keyed
 * to the model's first letter, so a device's memory tells whose file it received.
 */
#include "FirmwarePageChecks.h"

#include "DemoRig.h"
#include "FakeCloud.h"
#include "FirmwareUpdater.h"
#include "FirmwareUpgradePage.h"
#include "SimOtaLoader.h"
#include "SimRegisterDongle.h"
#include "SimSerialBootloader.h"
#include "TestHelpers.h"

#include <QTest>

#include <algorithm>

namespace EndToEnd {

using Product = DemoRig::Product;
using TestHelpers::waitUntil;

QString named(const QString &model)
{
    return QStringLiteral("HALVORIS-") + model;
}

// Anything other than the DSP dongle gets the register dongle's entry. The entries are static, so
// the returned reference stays valid after the call.
const Dongle &dongle(int product)
{
    static const Dongle dsp { QStringLiteral("WENDMOOR II"), QStringLiteral("101"), QStringLiteral("120") };
    static const Dongle registers { QStringLiteral("GERVA"), QStringLiteral("1.1.8"), QStringLiteral("1.2.0") };
    return product == Product::DspDongle ? dsp : registers;
}

const Waiting Grelo { QStringLiteral("GRELO"), QStringLiteral("1.3.0"), true };
const Waiting Telrune { QStringLiteral("TELRUNE"), QStringLiteral("1.4.0"), false };

bool isRunWord(const QString &line)
{
    static const QStringList words {
        QStringLiteral("正在切换到升级状态，请勿断开设备"),
        QStringLiteral("查找设备..."),
        QStringLiteral("切换串口..."),
        QStringLiteral("设备握手..."),
        QStringLiteral("握手成功"),
        QStringLiteral("读取芯片信息..."),
        QStringLiteral("芯片信息读取成功"),
        QStringLiteral("参数设置成功"),
        QStringLiteral("时钟切换成功"),
        QStringLiteral("正在准备数据传输..."),
        QStringLiteral("正在进行固件升级，请勿断开连接"),
        QStringLiteral("读取固件升级文件."),
        QStringLiteral("解析固件升级文件."),
        QStringLiteral("复位芯片成功"),
        QStringLiteral("固件升级失败"),
        Succeeded,
        HandshakeFailed,
        NoLoader,
        NoBootloader,
    };
    // Lines about packet data are accepted by this fragment whatever surrounds it; the words in
    // the list must match the whole line.
    return words.contains(line) || line.contains(QStringLiteral("包数据"));
}

QByteArray newestImage(const QString &model, bool overTheAir)
{
    QByteArray image = overTheAir ? SimOtaLoader::sampleImage(16 * 1024) : SimSerialBootloader::sampleImage(16 * 1024);
    // Past the header (and the loader image's texts), every byte is the model's first letter.
    const int from = overTheAir ? 128 : FirmwareUpdater::HEADER_SIZE;
    // For TELRUNE, the bytes from HEADER_SIZE to 16383 all become 'T'. GERVA and GRELO share 'G',
    // but GERVA's image is built for the serial bootloader and GRELO's for the loader, so within
    // either one the letter still names a single model.
    image.replace(from, image.size() - from, QByteArray(image.size() - from, model.at(0).toLatin1()));
    return image;
}

bool openAtPace(FirmwareDemo &f)
{
    // Published before the window opens: no product is asked for its newest before it is there.
    const auto publish = [&f] {
        for (const int product : { Product::DspDongle, Product::RegisterDongle }) {
            publishNewest(f.rig(), dongle(product).model,
                          newestImage(dongle(product).model, product == Product::DspDongle), dongle(product).newest);
        }
        for (const Waiting &waiting : { Grelo, Telrune })
            publishNewest(f.rig(), waiting.model, newestImage(waiting.model, waiting.overTheAir), waiting.newest);
    };
    if (!f.open(publish))
        return false;
    // Opening gives the window the quick timings, so the program's pace must be set afterwards or
    // it would be overwritten. The same holds after a restart.
    keepProgramsPace(f);
    return true;
}

bool restartAtPace(FirmwareDemo &f, const QList<DemoRig::Product> &leftOut)
{
    if (!f.restart(leftOut))
        return false;
    keepProgramsPace(f);
    return true;
}

QChar imageIn(const SimOtaLoader &loader)
{
    // Until a 0x121 command has been seen, the flash holds no image to speak of, and the null
    // QChar says so.
    if (!loader.commands().contains(0x121))
        return QChar();
    return QChar::fromLatin1(loader.flash(0x10000000 + 1024, 1).at(0));
}

QChar imageIn(const SimSerialBootloader &bootloader)
{
    const QByteArray image = bootloader.image();
    // An image of 1024 bytes or fewer has no byte at this offset and counts as none.
    return image.size() > 1024 ? QChar::fromLatin1(image.at(1024)) : QChar();
}

bool written(const SimOtaLoader &loader)
{
    return loader.commands().contains(0x120) || loader.commands().contains(0x121);
}

// The product's firmware page as it settles with nothing under way: its name, what it holds, and the newest offered.
std::function<bool(const FirmwarePageView &)> offerOf(int product)
{
    return [product](const FirmwarePageView &view) {
        // The line is matched by its beginning only; the exact version is checked through the
        // newest label instead.
        return view.name == named(dongle(product).model) && view.current == dongle(product).holds
            && view.newest == dongle(product).newest && view.button && !view.bar
            && view.line.startsWith(QStringLiteral("有新固件版本"));
    };
}

bool showOffer(FirmwareDemo &f, int product)
{
    return showFirmwareOf(f, product) && settles(f.page(), offerOf(product));
}

bool showTelruneWaiting(FirmwareDemo &f)
{
    // The dongle's offer has to settle first, so that TELRUNE appears beside a product that is
    // already current. The page is then navigated to again and must have changed to the waiting
    // device.
    if (!showOffer(f, DemoRig::Product::DspDongle) || !f.startWaiting(false))
        return false;
    f.demo.window().navigateTo(7);
    return settles(f.page(), waitingNamed(Telrune));
}

std::function<bool(const FirmwarePageView &)> endedWith(int product, const QString &line, int icon)
{
    // Everything is captured by value because the predicate outlives this call and its arguments.
    return [=](const FirmwarePageView &view) {
        return view.shown && view.name == named(dongle(product).model) && view.line == line && view.icon == icon
            && view.button && !view.bar;
    };
}

// The page names the waiting device with the waiting line: no version held, no icon, ready to be pressed for.
std::function<bool(const FirmwarePageView &)> waitingNamed(const Waiting &waiting)
{
    return [waiting](const FirmwarePageView &view) {
        return view.name == named(waiting.model) && view.line == WaitingLine && view.icon == 0 && !view.bar
            && view.button && view.current.isEmpty() && view.newest == waiting.newest && view.shown;
    };
}

QStringList askedFor(const QString &model)
{
    // Spaces are dropped as publishNewest drops them: "WENDMOOR II" is asked for as
    // /files/firmware/WENDMOORII.bin.
    return { QStringLiteral("version of ") + model,
             QStringLiteral("/files/firmware/") + QString(model).remove(QLatin1Char(' ')) + QStringLiteral(".bin") };
}

int writesInto(FirmwareDemo &f, bool overTheAir)
{
    // The loader pointer stays null until one is plugged, which counts as no writes.
    if (overTheAir)
        return f.loader ? int(f.loader->commands().count(0x121)) : 0;
    return f.bootloader.count(SimSerialBootloader::Step::DataPacket);
}

void verifyPressWritesWaiting(FirmwareDemo &f, const Waiting &waiting)
{
    // Both counters may hold writes of earlier runs, so the press is judged by the difference: the
    // waiting device's must grow and the other's must not move.
    const int before = writesInto(f, waiting.overTheAir);
    const int otherBefore = writesInto(f, !waiting.overTheAir);
    // The step has to be armed before the press, since it is taken up when the run starts.
    f.leaveWhenWritten(waiting.overTheAir);
    f.press();
    QVERIFY2(f.runEnded(), qPrintable(describeNow(f)));
    QCOMPARE(f.outcome, Succeeded);
    QCOMPARE(firmwareRequests(f.rig()), askedFor(waiting.model));
    QVERIFY(writesInto(f, waiting.overTheAir) > before);
    QCOMPARE(writesInto(f, !waiting.overTheAir), otherBefore);
    QCOMPARE(f.runsStarted(), QStringList());
    for (const int product : { Product::DspDongle, Product::RegisterDongle })
        QCOMPARE(f.rig().settingWrites(Product(product)), QList<QByteArray>());
}

void verifyPressOffersProduct(FirmwareDemo &f, int product)
{
    RecordingNotices &notices = f.demo.notices();
    // Declining the question means no run starts, so the press ends with the flow rather than with
    // an outcome. Old questions are cleared so that exactly one can be expected.
    notices.confirmAnswer = false;
    notices.questions.clear();
    // The register dongle counts its switches since it was plugged: an earlier run's stays counted.
    const int switches = f.rig().registerDongle().switchCount();
    QVERIFY(f.pressToItsEnd());
    QCOMPARE(firmwareRequests(f.rig()), QStringList { QStringLiteral("version of ") + dongle(product).model });
    QCOMPARE(notices.questions.size(), 1);
    QVERIFY2(notices.questions.constFirst().contains(QStringLiteral("(V") + dongle(product).newest + QLatin1Char(')')),
             qPrintable(notices.questions.constFirst()));
    QCOMPARE(f.rig().registerDongle().switchCount(), switches);
    QStringList started = f.runsStarted();
    // runsStarted names the switch whenever the count is above zero, even from an earlier run. The
    // comparison above has already shown that this press added none, so the entry can be dropped.
    started.removeAll(QStringLiteral("the register dongle's bootloader switch"));
    QCOMPARE(started, QStringList());
}

int firstWhere(const FirmwarePageSamples &samples, const std::function<bool(const FirmwarePageView &)> &rule)
{
    const QVector<FirmwarePageView> &all = samples.samples();
    // When nothing matches, find_if returns the end, and the distance equals the number of
    // samples.
    return int(std::find_if(all.cbegin(), all.cend(), rule) - all.cbegin());
}

QString describeNow(const FirmwareDemo &f)
{
    return QStringLiteral("the page shows ") + viewOf(f.page()).describe();
}

} // namespace EndToEnd
