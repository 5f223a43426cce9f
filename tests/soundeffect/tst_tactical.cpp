/*
 * Exercises the tactical awareness page, from its plain helper functions up to its cloud requests.
 * Ticked checkboxes become EQ bands, which go to a simulated dongle on apply and as text to a fake
 * cloud on save; in the other direction, a stored or device text is matched back to ticks and to a
 * row of the reserve list. TacticalRig supplies the page, and CloudRig adds a dongle, the fake
 * cloud and a login. The login, the matched id and the device text are global variables, so tests
 * have to reset them.
 */
#include "ClickableLabel.h"
#include "EqTextForms.h"
#include "FakeCloud.h"
#include "FakeCloudGames.h"
#include "FakeCloudTactical.h"
#include "Globals.h"
#include "Monitor/UsbDeviceInfo.h"
#include "SimDspDongle.h"
#include "SoundEffectRig.h"
#include "StyledListWidget.h"
#include "TacticTable.h"
#include "TacticalAwarenessPage.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Five Q2.30 words of a peaking band at 96 kHz, from the audio cookbook's formulas.
QVector<double> peakingWords(double f, double gain, double q)
{
    // A is the square root of the linear gain, hence 40 and not 20: the peaking filter uses it
    // once in the numerator and once in the denominator. At 0 dB A is 1, both are equal, and the
    // first word becomes 2^30, which stands for 1.0.
    const double w0 = 2 * kPi * f / 96000, alpha = std::sin(w0) / (2 * q), A = std::pow(10, gain / 40);
    // Dividing by a0 normalises the filter, so a0 itself is not among the five words; 1073741824
    // is 2^30, the value of 1.0 in Q2.30.
    const double a0 = 1 + alpha / A, scale = 1073741824.0 / a0;
    // The last two words are the feedback coefficients with their signs turned: the formulas give
    // a1 = -2 cos(w0) and a2 = 1 - alpha / A.
    return { (1 + alpha * A) * scale, -2 * std::cos(w0) * scale, (1 - alpha * A) * scale, 2 * std::cos(w0) * scale,
             -(1 - alpha / A) * scale };
}

qint32 wordAt(const QByteArray &write, int w)
{
    // The words start after eight bytes, low byte first, so word 4 fills bytes 24 to 27. Each char
    // goes through quint8, as a negative char would spread its sign over the higher bits; the top
    // byte is widened to quint32 so that the shift by 24 does not run into the sign bit of int.
    const int at = 8 + 4 * w;
    return qint32(quint8(write.at(at)) | quint8(write.at(at + 1)) << 8 | quint8(write.at(at + 2)) << 16
                  | quint32(quint8(write.at(at + 3))) << 24);
}

QString dspText(const QVector<double> &gains, const QVector<double> &freqs, const QVector<double> &qs)
{
    return formatEqStr(DeviceFamily::DspDongle, 8, gains, freqs, qs);
}

GameEqInfo entry(const QString &id, const QString &name, const QString &eqData)
{
    GameEqInfo info;
    info.id = id;
    info.gameNameZh = name;
    info.gameEqData = eqData;
    return info;
}

// The area with the tactical page built.
struct TacticalRig
{
    explicit TacticalRig(bool buildPage = true)
        : rig(buildPage)
        , tactical(rig.pages->tacticalPage())
        , page(tactical->createTacticalAwarenessPage())
    {
        page->resize(1400, 860);
    }

    void tick(std::initializer_list<int> tactics)
    {
        // Tactics are numbered from 1, the checkboxes from 0. Boxes not listed keep their state,
        // so a second call adds to the first.
        for (int t : tactics)
            tactical->m_vec_checkbox_tc_item.at(t - 1)->setChecked(true);
    }
    QVector<bool> ticks() const { return tactical->tickedTactics(); }
    void addRow(const GameEqInfo &info)
    {
        // Adds a row and its radio button without the cloud. The row does not become part of
        // reserveEntries(), which is why the counts in deleting() differ.
        tactical->addListWidgetItemToTacticalAwareness(tactical->m_listwidget_diy_tc_item,
                                                       tactical->m_buttongroup_tc_reserve, info);
    }
    QRadioButton *radio(int row) const
    {
        return tactical->reserveRow(row)->findChild<QRadioButton *>(QStringLiteral("radio_diy_item"));
    }
    // The text the apply sends for the ticked tactics on an 8-band dongle.
    QString appliedText() const
    {
        // The page fills the frequencies before the gains, while dspText takes the gains first.
        // All three are vectors of double, so swapped arguments would still compile.
        QVector<int> types;
        QVector<double> freqs, gains, qs;
        tactical->getTacticalAwarenessEQData(types, freqs, gains, qs);
        return dspText(gains, freqs, qs);
    }

    // The order of these members matters: the page is made by the tactical object, which comes
    // from the rig. Destruction runs backwards, so the page goes while the rig is still there.
    SoundEffectRig rig;
    TacticalAwarenessPage *tactical;
    std::unique_ptr<QWidget> page;
};

// A cloud port that answers the login question and records it.
struct LoginPort : FakeCloudPort
{
    bool requireLogin(const QString &title, const QString &text) override
    {
        asked << title + QLatin1Char('|') + text;
        GLOB_IsLogged = logsIn;
        return logsIn;
    }
    QStringList asked;
    bool logsIn = false;
};

// The tactical page on an 8-band DSP dongle against the fake cloud, logged in.
struct CloudRig : TacticalRig
{
    CloudRig()
        : games(cloud, QStringLiteral("/api/"))
        , writes(cloud, games, QStringLiteral("/api/"))
    {
        // The base class has already built the page, so the page has to read these globals when it
        // sends a request and not when it is created.
        cloud.start();
        GLOB_ApiBaseUrl = cloud.url(QStringLiteral("/api/")).toString();
        GLOB_LoginAuthorization = QStringLiteral("token-7");
        GLOB_IsLogged = true;
        dongle = rig.connectDspDongle(0x43D4, 8);
    }
    ~CloudRig()
    {
        // The login state is global and would otherwise carry over into the next test.
        GLOB_IsLogged = false;
        GLOB_LoginAuthorization.clear();
    }
    void addEntry(int id, const QString &name, const QString &eqData)
    {
        games.addRecord(4, FakeCloudGames::game(id, name, eqData));
    }
    void save(const QString &name)
    {
        // Tests read the result straight after the click, which works because the page waits for
        // the answer before its handler returns.
        tactical->m_linedit_tc_name->setText(name);
        tactical->m_btn_tc_save->click();
    }
    QList<FakeCloudRequest> inserts() const { return cloud.requests(writes.insertPath()); }
    QStringList rowNames() const
    {
        QStringList names;
        for (int i = 0; i < tactical->m_listwidget_diy_tc_item->count(); ++i)
            names << radio(i)->text();
        return names;
    }

    FakeCloud cloud;
    FakeCloudGames games;
    FakeCloudTactical writes;
    std::shared_ptr<SimDspDongle> dongle;
};

} // namespace

// Test data columns keep their values by meta type, so the type has to be declared at global scope
// before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(FakeCloud::Fault)

class TestTactical : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Qt Test runs this after each test function and each data row. A matched id or device
        // text left behind could make a later page opening mark a row.
        GLOB_CurrMatchEqID.clear();
        GLOB_EQData4Device.clear();
    }

    void tacticalEq_data()
    {
        // The expected bands follow the order of the tactics and not of the frequencies, so the
        // 150 Hz band of tactic 5 comes last. Tactic 4 is the one with two bands, 8500 and 10000
        // Hz, so five tactics give six bands.
        QTest::addColumn<QVector<bool>>("ticked");
        QTest::addColumn<QVector<double>>("freqs");
        QTest::addColumn<QVector<double>>("gains");
        QTest::addColumn<QVector<double>>("qs");
        QTest::addColumn<bool>("any");
        QTest::newRow("nothing") << QVector<bool>(5, false) << QVector<double>() << QVector<double>()
                                 << QVector<double>() << false;
        QTest::newRow("tactic 3") << QVector<bool> { false, false, true, false, false } << QVector<double> { 6000 }
                                  << QVector<double> { -8 } << QVector<double> { 0.7 } << true;
        QTest::newRow("tactics 2 and 4") << QVector<bool> { false, true, false, true, false }
                                         << QVector<double> { 4000, 8500, 10000 } << QVector<double> { 4, 4, 2 }
                                         << QVector<double> { 4.0, 2.0, 1.5 } << true;
        QTest::newRow("all five") << QVector<bool>(5, true) << QVector<double> { 3000, 4000, 6000, 8500, 10000, 150 }
                                  << QVector<double> { 5, 4, -8, 4, 2, 5 } << QVector<double> { 1, 4, 0.7, 2, 1.5, 1 }
                                  << true;
    }

    void tacticalEq()
    {
        QFETCH(QVector<bool>, ticked);
        QFETCH(QVector<double>, freqs);
        QFETCH(QVector<double>, gains);
        QFETCH(QVector<double>, qs);
        QFETCH(bool, any);
        // Some vectors start with leftovers to prove that the call replaces them: the result has
        // twelve bands, and slots without a tactic's band hold the filler of 20 Hz, 0 dB and Q
        // 0.75.
        QVector<int> outTypes { 3, 3 };
        QVector<double> outFreqs { 1 }, outGains, outQs;
        QCOMPARE(TacticTable::getTacticalAwarenessEQData(ticked, outTypes, outFreqs, outGains, outQs), any);
        QCOMPARE(outTypes, QVector<int>(12, 0));
        for (int i = 0; i < 12; ++i) {
            const bool used = i < freqs.size();
            QCOMPARE(outFreqs.at(i), used ? freqs.at(i) : 20.0);
            QCOMPARE(outGains.at(i), used ? gains.at(i) : 0.0);
            QCOMPARE(outQs.at(i), used ? qs.at(i) : 0.75);
        }
    }

    void tacticsInText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<bool>>("found");
        // A tactic is found only with all its bands. The one at 8500 Hz is here, but tactic 4 also
        // needs 2 10000 1.5.
        QTest::newRow("tactic 4's first band only")
            << QStringLiteral("4 8500 2 0 20 0.75") << QVector<bool> { false, false, false, false, false };
        QTest::newRow("tactics 1 and 4")
            << QStringLiteral("5 3000 1 4 8500 2 2 10000 1.5 0 20 0.75")
            << QVector<bool> { true, false, false, true, false };
        // A plain substring search would find three tactics here: 15 3000 1 contains 5 3000 1, 5
        // 150 1.5 begins with 5 150 1, and -8 6000 0.75 begins with -8 6000 0.7. Each number has
        // to match in full.
        QTest::newRow("values that only end alike")
            << QStringLiteral("15 3000 1 5 150 1.5 -8 6000 0.75") << QVector<bool> { false, false, false, false, false };
        QTest::newRow("with the DAC gain after it") << QStringLiteral("5 150 1 -6") << QVector<bool> { false, false, false, false, true };
        QTest::newRow("empty") << QString() << QVector<bool>(5, false);
    }

    void tacticsInText()
    {
        QFETCH(QString, text);
        QFETCH(QVector<bool>, found);
        QCOMPARE(TacticTable::tacticsIn(text, dspText), found);
    }

    void emptyTextsNeverMatchAReserve()
    {
        // The first entry has neither id nor text. It must not be picked, even when the searched
        // text and id are empty too, although an empty text is the beginning of any other.
        const QVector<GameEqInfo> entries { entry(QString(), QStringLiteral("a"), QString()),
                                            entry(QStringLiteral("7"), QStringLiteral("b"), QStringLiteral("5 3000 1")) };
        // The stored text covers just the beginning of the searched one, which goes on with a
        // filler band; that is enough for a match.
        QCOMPARE(findTacticalReserve(entries, QStringLiteral("5 3000 1 0 20 0.75"), QString()), 1);
        QCOMPARE(findTacticalReserve(entries, QString(), QString()), -1);
        QCOMPARE(findTacticalReserve(entries, QStringLiteral("x"), QStringLiteral("7")), 1);
        QVERIFY(tacticalTextsMatch(QStringLiteral("5 3000"), QStringLiteral("5 3000 1")));
        QVERIFY(!tacticalTextsMatch(QStringLiteral("5 3000 2"), QStringLiteral("5 3000 1")));
    }

    void matchingTicksOnlyWhatChanges()
    {
        TacticalRig t;
        t.rig.connectDspDongle(0x43D4, 8);
        t.tick({ 2, 4 });
        const QString own = t.appliedText();
        // QCheckBox emits clicked() for click() but not for setChecked(), so the spies count the
        // boxes that the matching clicks. The first text fits the ticks already set and causes
        // none. The second leads from tactics 2 and 4 to tactic 5: two boxes go off and one goes
        // on, three clicks.
        QVector<QSignalSpy *> clicks;
        for (QCheckBox *box : t.tactical->m_vec_checkbox_tc_item)
            clicks << new QSignalSpy(box, &QCheckBox::clicked);
        t.tactical->matchTacticalCombinationByEqStr(own);
        for (QSignalSpy *spy : clicks)
            QCOMPARE(spy->size(), 0);
        t.tactical->matchTacticalCombinationByEqStr(QStringLiteral("5 150 1"));
        QCOMPARE(t.ticks(), (QVector<bool> { false, false, false, false, true }));
        QCOMPARE(clicks.at(1)->size() + clicks.at(3)->size() + clicks.at(4)->size(), 3);
        qDeleteAll(clicks);

        // A click anywhere on a tactic row toggles it.
        QListWidget *list = t.tactical->m_listwidget_tc_combination;
        emit list->itemClicked(list->item(0));
        QVERIFY(t.tactical->m_vec_checkbox_tc_item.at(0)->isChecked());
    }

    void applyWritesBandsApplyAndDac()
    {
        TacticalRig t;
        auto dongle = t.rig.connectDspDongle(0x43D4, 8);
        QVERIFY(dongle);
        t.tick({ 1, 4 });
        // Row 1, added next, stores exactly the text that the ticked tactics produce, so the apply
        // must find and mark that row and not this one.
        t.addRow(entry(QStringLiteral("11"), QStringLiteral("别的"), QStringLiteral("5 150 1")));
        t.addRow(entry(QStringLiteral("12"), QStringLiteral("突击"), t.appliedText()));
        t.tactical->m_btn_tc_apply->click();

        const QList<QByteArray> writes = dongle->writes();
        const QList<QByteArray> bands = commandsOf(writes, 0x09);
        QCOMPARE(bands.size(), 8);
        // Tactics 1 and 4 give three bands. Bands 3 to 7 get the filler, whose 0 dB changes
        // nothing in the sound but replaces what the dongle held there.
        const QVector<TacticTable::Band> expected { { 3000, 5, 1 }, { 8500, 4, 2 }, { 10000, 2, 1.5 } };
        for (int i = 0; i < 8; ++i) {
            const TacticTable::Band band = i < expected.size() ? expected.at(i) : TacticTable::Band { 20, 0, 0.75 };
            const QVector<double> words = peakingWords(band.freq, band.gain, band.q);
            QCOMPARE(quint8(bands.at(i).at(5)), quint8(i));
            // The dongle gets integers while peakingWords returns fractions, so a difference of up
            // to one unit is allowed for rounding.
            for (int w = 0; w < 5; ++w)
                QVERIFY2(std::fabs(wordAt(bands.at(i), w) - words.at(w)) <= 1.0, qPrintable(QString::number(i)));
            QCOMPARE(quint16(quint8(bands.at(i).at(28)) | quint8(bands.at(i).at(29)) << 8), quint16(band.freq));
        }
        // Bands, apply, then the DAC gain; the DAC gain handler sends -6 once more.
        QCOMPARE(quint8(writes.at(8).at(2)), quint8(0x0A));
        QCOMPARE(quint8(writes.at(9).at(2)), quint8(0x03));
        // 0xFA is -6 as a signed byte: 250 - 256 = -6.
        QCOMPARE(dongle->setting(0x03), quint8(0xFA));
        QCOMPARE(t.rig.pages->eq().m_d_dac_gain, -6.0);

        QCOMPARE(t.rig.shell.lastToast(), QStringLiteral("战术储备应用成功"));
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("12"));
        QVERIFY(t.radio(1)->isChecked());
        QVERIFY(t.tactical->m_listwidget_diy_tc_item->item(1)->isSelected());
        QCOMPARE(t.rig.shell.effectDisplays.last(), QStringLiteral("战术感知 - 突击|"));
        QVERIFY(t.tactical->m_vec_checkbox_tc_item.at(0)->isChecked());

        // Without a matching row: the custom caption, nothing marked.
        t.tactical->m_vec_checkbox_tc_item.at(3)->setChecked(false);
        // Only tactic 1 is still ticked, which fits neither the 150 Hz band of row 0 nor the three
        // bands of row 1.
        t.tactical->m_btn_tc_apply->click();
        QCOMPARE(t.rig.shell.effectDisplays.last(), QStringLiteral("战术感知 - 自定义战术|"));
        QVERIFY(!t.tactical->m_buttongroup_tc_reserve->checkedButton());
    }

    void applyFailures()
    {
        TacticalRig t;
        auto dongle = t.rig.connectDspDongle(0x43D4, 8);
        // The row has an empty text, which must not pass for the ticked combination; its radio
        // button is checked for that further down.
        t.addRow(entry(QStringLiteral("3"), QStringLiteral("储备"), QString()));
        t.tactical->m_btn_tc_apply->click();
        QCOMPARE(t.rig.shell.lastToast(), QStringLiteral("未选中任何战术项！"));
        QVERIFY(dongle->writes().isEmpty());

        // The band writes and the apply command fail, the DAC gain goes through: still a failure.
        t.tick({ 3 });
        // Nine is the eight band writes plus the apply command, so the DAC gain is the first write
        // to succeed.
        dongle->failNextWrites(9);
        t.tactical->m_btn_tc_apply->click();
        QCOMPARE(t.rig.shell.lastToast(), QStringLiteral("战术储备应用失败"));
        QVERIFY(!t.radio(0)->isChecked());
        QVERIFY(t.rig.shell.effectDisplays.isEmpty());

        // With a register dongle the apply ends without a message, so the number of toasts stays
        // the same; with no device it says so.
        const int toasts = t.rig.shell.toasts.size();
        t.rig.setFamily(DeviceFamily::RegisterDongle, 5);
        t.tactical->m_btn_tc_apply->click();
        QCOMPARE(t.rig.shell.toasts.size(), toasts);
        t.rig.setFamily(DeviceFamily::None, 0);
        t.tactical->m_btn_tc_apply->click();
        QCOMPARE(t.rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
    }

    void nameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        const QString fifteen = QStringLiteral("一二三四五六七八九十一二三四五");
        QTest::newRow("15 stay") << fifteen << fifteen;
        QTest::newRow("a 16th is cut") << fifteen + QStringLiteral("六") << fifteen;
        QTest::newRow("20 pasted") << QStringLiteral("abcdefghijklmnopqrst") << QStringLiteral("abcdefghijklmno");
        // Four UTF-8 bytes are one character but two units in a QString, whose size() counts
        // UTF-16 units. 14 + 2 = 16 exceeds 15, and a cut at 15 would leave half a character, so
        // the whole emoji goes and 14 units remain.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAE");
        QTest::newRow("emoji across the limit") << fifteen.left(14) + emoji << fifteen.left(14);
    }

    void nameRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TacticalRig t;
        t.page->show();
        QLineEdit *edit = t.tactical->m_linedit_tc_name;
        edit->setText(typed);
        QCOMPARE(edit->text(), kept);
        if (kept != typed) {
            QCOMPARE(edit->cursorPosition(), kept.size());
            QCOMPARE(QToolTip::text(), QStringLiteral("战术名称不能超过15字"));
        }
        // The tooltip belongs to the application and not to the page, so it is taken down before
        // the next data row.
        QToolTip::hideText();
    }

    void clearingKeepsTheGroupExclusive()
    {
        TacticalRig t;
        t.addRow(entry(QStringLiteral("1"), QStringLiteral("甲"), QStringLiteral("5 3000 1")));
        t.addRow(entry(QStringLiteral("2"), QStringLiteral("乙"), QStringLiteral("5 150 1")));
        t.tick({ 1, 5 });
        t.radio(0)->setChecked(true);
        t.tactical->m_listwidget_diy_tc_item->item(0)->setSelected(true);
        // An exclusive QButtonGroup does not let its checked button simply be unchecked, so
        // clearing has to lift the exclusivity for a moment. The lines below prove that it is
        // back: picking row 1 unchecks row 0.
        t.rig.pages->clearTCCheckedStatus();
        QCOMPARE(t.ticks(), QVector<bool>(5, false));
        QVERIFY(!t.tactical->m_buttongroup_tc_reserve->checkedButton());
        QVERIFY(t.tactical->m_listwidget_diy_tc_item->selectedItems().isEmpty());
        QVERIFY(t.tactical->m_buttongroup_tc_reserve->exclusive());
        t.radio(0)->setChecked(true);
        t.radio(1)->setChecked(true);
        QVERIFY(!t.radio(0)->isChecked());

        // The tactical apply's own clearing keeps the page; another page's apply clears it.
        t.tick({ 2 });
        t.rig.pages->clearOtherEQItemSelectedStatus(-1, false, true);
        QVERIFY(t.ticks().at(1));
        QVERIFY(t.radio(1)->isChecked());
        t.rig.pages->clearOtherEQItemSelectedStatus(-1, false, false);
        QCOMPARE(t.ticks(), QVector<bool>(5, false));
        QVERIFY(!t.tactical->m_buttongroup_tc_reserve->checkedButton());
    }

    void pickingARow()
    {
        TacticalRig t;
        auto dongle = t.rig.connectDspDongle(0x43D4, 8);
        t.addRow(entry(QStringLiteral("x1"), QStringLiteral("冲锋"), QStringLiteral("5 150 1 0 20 0.75")));
        // By the row: the combination is ticked and applied.
        QListWidget *list = t.tactical->m_listwidget_diy_tc_item;
        // The row's text is tactic 5 followed by a filler band, so box 5 alone is ticked, and the
        // apply then writes all eight bands.
        emit list->itemClicked(list->item(0));
        QCOMPARE(t.ticks(), (QVector<bool> { false, false, false, false, true }));
        QCOMPARE(commandsOf(dongle->writes(), 0x09).size(), 8);
        QCOMPARE(t.rig.shell.effectDisplays.last(), QStringLiteral("战术感知 - 冲锋|"));
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("x1"));
        QCOMPARE(t.tactical->m_buttongroup_tc_reserve->id(t.radio(0)), 0);

        // By the radio without a device.
        t.rig.setFamily(DeviceFamily::None, 0);
        dongle->clearWrites();
        t.radio(0)->click();
        QCOMPARE(t.rig.shell.lastToast(), QStringLiteral("当前尚未连接设备"));
        QVERIFY(dongle->writes().isEmpty());
        QCOMPARE(list->currentRow(), 0);
    }


    void saveRefusals_data()
    {
        // An empty sentName means that the save is refused and no request may leave. Names are
        // trimmed and then compared with their letter case: three blanks count as empty, rush may
        // stand beside Rush, and the blank inside the last name is kept.
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("sentName");
        QTest::newRow("no device") << -1 << QStringLiteral("新战术") << true << QStringLiteral("当前尚未连接设备")
                                   << QString();
        QTest::newRow("blanks only") << 1 << QStringLiteral("   ") << true
                                     << QStringLiteral("自定义战术名称不能为空，请先输入") << QString();
        QTest::newRow("a row's name") << 1 << QStringLiteral("Rush") << true
                                      << QStringLiteral("该战术名称已存在，请修改后重试") << QString();
        QTest::newRow("nothing ticked") << 1 << QStringLiteral("新战术") << false
                                        << QStringLiteral("未选中任何战术项！") << QString();
        QTest::newRow("other letter case") << 1 << QStringLiteral("rush") << true
                                           << QStringLiteral("保存到云端个人战术储备成功") << QStringLiteral("rush");
        QTest::newRow("outer blanks") << 1 << QStringLiteral("  夜 战  ") << true
                                      << QStringLiteral("保存到云端个人战术储备成功") << QStringLiteral("夜 战");
    }

    void saveRefusals()
    {
        QFETCH(int, family);
        QFETCH(QString, name);
        QFETCH(bool, ticked);
        QFETCH(QString, toast);
        QFETCH(QString, sentName);
        CloudRig c;
        c.addRow(entry(QStringLiteral("1"), QStringLiteral("Rush"), QStringLiteral("5 3000 1")));
        if (ticked)
            c.tick({ 2 });
        // The family is changed after the dongle was connected, so the row without a device is
        // refused by its family alone.
        c.rig.setFamily(family, 8);
        c.save(name);
        QCOMPARE(c.rig.shell.lastToast(), toast);
        QCOMPARE(c.inserts().size(), sentName.isEmpty() ? 0 : 1);
        if (!sentName.isEmpty())
            QCOMPARE(c.inserts().first().json().value(QStringLiteral("eqName")).toString(), sentName);
    }

    void saveRequest()
    {
        CloudRig c;
        c.tick({ 1, 5 });
        c.save(QStringLiteral("突破"));
        QCOMPARE(c.inserts().size(), 1);
        const FakeCloudRequest request = c.inserts().first();
        QCOMPARE(request.header("Authorization"), QByteArray("token-7"));
        // The whole object is compared, so a surplus field fails as well. The text has the two
        // bands of tactics 1 and 5 and six fillers, which together make the eight bands of the
        // dongle.
        QJsonObject expected { { QStringLiteral("deviceName"), QStringLiteral("WENDMOOR II") },
                               { QStringLiteral("eqName"), QStringLiteral("突破") },
                               { QStringLiteral("eqData"),
                                 QStringLiteral("5 3000 1 5 150 1") + QStringLiteral(" 0 20 0.75").repeated(6) },
                               { QStringLiteral("platform"), QStringLiteral("PC") },
                               { QStringLiteral("currentDeviceName"), QStringLiteral("WENDMOOR II") } };
        QCOMPARE(request.json(), expected);
        QCOMPARE(c.rowNames(), QStringList { QStringLiteral("突破") });
        QVERIFY(c.tactical->m_linedit_tc_name->text().isEmpty());

        // Without a USB record the device name is empty and the current one left out.
        GLOB_CurrConnDeviceInfo = QSharedPointer<UsbDeviceInfo>();
        c.save(QStringLiteral("突破2"));
        expected.insert(QStringLiteral("deviceName"), QString());
        expected.insert(QStringLiteral("eqName"), QStringLiteral("突破2"));
        expected.remove(QStringLiteral("currentDeviceName"));
        QCOMPARE(c.inserts().last().json(), expected);
    }

    void loginPrompt()
    {
        CloudRig c;
        LoginPort port;
        c.rig.shell.cloudPort = &port;
        GLOB_IsLogged = false;
        c.tick({ 3 });
        c.save(QStringLiteral("静步"));
        QCOMPARE(port.asked, QStringList { QStringLiteral("保存战术|保存战术到云端需先登录才可进行，若需要请点击确认跳转登录界面，"
                                                          "不需要则点击取消") });
        QVERIFY(c.inserts().isEmpty());
        // Logged in by the time the question closes: sent.
        port.logsIn = true;
        c.save(QStringLiteral("静步"));
        QCOMPARE(c.inserts().size(), 1);
        // The port was declared after the rig and is destroyed before it, so the shell is first
        // pointed back to the rig's own cloud.
        c.rig.shell.cloudPort = &c.rig.cloud;
    }

    void saveFailures_data()
    {
        QTest::addColumn<FakeCloud::Fault>("fault");
        QTest::addColumn<bool>("withToken");
        FakeCloud::Fault status;
        status.status = 500;
        FakeCloud::Fault late;
        late.delayMs = 3000;
        FakeCloud::Fault malformed;
        malformed.malformedBody = true;
        // No fault is set for this row. The missing token makes the fake cloud refuse the entry,
        // while GLOB_IsLogged still lets the request go out.
        QTest::newRow("code not 0") << FakeCloud::Fault() << false;
        QTest::newRow("HTTP 500") << status << true;
        QTest::newRow("time-out") << late << true;
        QTest::newRow("malformed body") << malformed << true;
    }

    void saveFailures()
    {
        QFETCH(FakeCloud::Fault, fault);
        QFETCH(bool, withToken);
        CloudRig c;
        if (!withToken)
            GLOB_LoginAuthorization.clear();
        c.cloud.setFault(c.writes.insertPath(), fault);
        // Nothing answers a late row within its wait, so a short one reaches the time-out.
        if (fault.delayMs > 0)
            c.tactical->setRequestTimeoutMs(200);
        c.tick({ 4 });
        c.save(QStringLiteral("枪线"));
        QCOMPARE(c.rig.shell.lastToast(), QStringLiteral("保存到云端个人战术储备失败"));
        QCOMPARE(c.tactical->m_listwidget_diy_tc_item->count(), 0);
        // The typed name stays after a failure, so the user can try again without entering it
        // anew.
        QCOMPARE(c.tactical->m_linedit_tc_name->text(), QStringLiteral("枪线"));
    }

    void saveAppendsOnlyTheNewEntry_data()
    {
        QTest::addColumn<int>("insertAt");
        // The number is the place where the fake cloud lists a new entry, -1 being the end. The
        // page has to add the entry at the bottom of its own list in each case.
        QTest::newRow("listed first") << 0;
        QTest::newRow("listed last") << -1;
        QTest::newRow("listed in the middle") << 1;
    }

    void saveAppendsOnlyTheNewEntry()
    {
        QFETCH(int, insertAt);
        CloudRig c;
        c.addEntry(1, QStringLiteral("甲"), QStringLiteral("5 3000 1"));
        c.addEntry(12, QStringLiteral("乙"), QStringLiteral("5 150 1"));
        c.rig.pages->pageShown(4);
        QCOMPARE(c.rowNames(), (QStringList { QStringLiteral("甲"), QStringLiteral("乙") }));
        c.writes.setInsertIndex(insertAt);
        c.tick({ 2 });
        c.save(QStringLiteral("丙"));
        // The cloud's list now also holds the entry of the first save, which must not be added a
        // second time. Rows, entries and buttons have to stay in step at four.
        c.save(QStringLiteral("丁"));
        QCOMPARE(c.rowNames(), (QStringList { QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                                              QStringLiteral("丁") }));
        QCOMPARE(c.tactical->reserveEntries().size(), 4);
        QCOMPARE(c.tactical->m_buttongroup_tc_reserve->buttons().size(), 4);
    }

    void deleting()
    {
        CloudRig c;
        c.addEntry(5, QStringLiteral("甲"), QStringLiteral("5 3000 1"));
        c.addEntry(6, QStringLiteral("乙"), QStringLiteral("5 150 1"));
        c.rig.pages->pageShown(4);
        // This row exists on the page only, and its id has characters with a meaning in a URL.
        // Left unescaped, # would start a fragment and / a new segment, so the request would name
        // another entry.
        c.addRow(entry(QStringLiteral("5#6/7"), QStringLiteral("怪"), QString()));
        auto clickDelete = [&c](int row) {
            emit c.tactical->reserveRow(row)->findChild<ClickableLabel *>(QStringLiteral("clabel_delete"))->clicked();
        };

        // One refusal is queued; the later clicks find the queue empty and are taken as confirmed.
        c.rig.shell.confirmAnswers.enqueue(false);
        clickDelete(0);
        QCOMPARE(c.cloud.requests().size(), 1); // the list only

        // The id is one path segment; the cloud knows no such entry, so the row stays.
        clickDelete(2);
        QCOMPARE(c.cloud.requests().last().path, c.writes.deletePrefix() + QStringLiteral("5#6/7"));
        QCOMPARE(c.cloud.requests().last().header("Authorization"), QByteArray("token-7"));
        QCOMPARE(c.rowNames().size(), 3);

        clickDelete(0);
        QCOMPARE(c.rig.shell.questions.last(), QStringLiteral("提示|确定删除该战术储备吗?"));
        QCOMPARE(c.rowNames(), (QStringList { QStringLiteral("乙"), QStringLiteral("怪") }));
        // One entry but two buttons remain, because the row from addRow was never an entry.
        QCOMPARE(c.tactical->reserveEntries().size(), 1);
        QCOMPARE(c.tactical->m_buttongroup_tc_reserve->buttons().size(), 2);
        QCOMPARE(c.games.records(4).size(), 1);
    }

    void pageOpening()
    {
        CloudRig c;
        c.addEntry(3, QStringLiteral("空"), QString());
        c.addEntry(4, QStringLiteral("冲锋"), QStringLiteral("5 150 1"));
        c.addEntry(8, QStringLiteral("狙击"), QStringLiteral("5 3000 1"));

        // A failed fetch must not count as loaded: the list stays empty, and the next opening asks
        // again.
        FakeCloud::Fault down;
        down.status = 503;
        c.cloud.setFault(c.games.routePath(), down);
        c.rig.pages->pageShown(4);
        QCOMPARE(c.tactical->m_listwidget_diy_tc_item->count(), 0);
        c.cloud.clearFaults();

        // The matched id wins over the device's text; the empty text of entry 3 matches nothing.
        GLOB_CurrMatchEqID = QStringLiteral("8");
        // The text begins with the band of tactic 2, while the id belongs to the third row, which
        // stores tactic 1. The marked row follows the id, the ticks follow the text, and the -6 at
        // its end does not disturb the match.
        GLOB_EQData4Device = QStringLiteral("4 4000 4 0 20 0.75 -6");
        c.tactical->m_linedit_tc_name->setText(QStringLiteral("草稿"));
        c.rig.pages->pageShown(4);
        QCOMPARE(c.rowNames().size(), 3);
        QVERIFY(c.radio(2)->isChecked());
        QVERIFY(c.tactical->m_listwidget_diy_tc_item->item(2)->isSelected());
        QCOMPARE(c.ticks(), (QVector<bool> { false, true, false, false, false }));
        QCOMPARE(c.rig.shell.effectDisplays.last(), QStringLiteral("战术感知 - 狙击|"));
        QVERIFY(c.tactical->m_linedit_tc_name->text().isEmpty());

        // Opened again: only the name edit is cleared.
        const int requests = c.cloud.requests().size();
        c.tactical->m_linedit_tc_name->setText(QStringLiteral("草稿"));
        c.rig.pages->pageShown(4);
        QCOMPARE(c.cloud.requests().size(), requests);
        QVERIFY(c.tactical->m_linedit_tc_name->text().isEmpty());

        // Matched by text alone; logout drops the rows and the next opening fetches again.
        GLOB_CurrMatchEqID.clear();
        GLOB_EQData4Device = QStringLiteral("5 150 1 0 20 0.75 -6");
        c.rig.pages->selectTacticalReserveOfDeviceEq();
        QVERIFY(c.radio(1)->isChecked());
        // Dropping the rows also forgets that they were loaded, so the next opening sends one more
        // request.
        c.rig.pages->dropTacticalReserve();
        QCOMPARE(c.tactical->m_listwidget_diy_tc_item->count(), 0);
        QVERIFY(c.tactical->m_buttongroup_tc_reserve->buttons().isEmpty());
        c.rig.pages->pageShown(4);
        QCOMPARE(c.cloud.requests().size(), requests + 1);
        QCOMPARE(c.rowNames().size(), 3);
    }

    void aSecondOpeningWaitsForTheFirst()
    {
        CloudRig c;
        c.addEntry(4, QStringLiteral("冲锋"), QStringLiteral("5 150 1"));
        FakeCloud::Fault slow;
        slow.delayMs = 200;
        c.cloud.setFault(c.games.routePath(), slow);
        // A save with nothing ticked would show a toast. With this tick and a valid name, the
        // fetch in progress is what has to stop the save below.
        c.tick({ 1 });
        // Runs inside the first fetch's wait.
        QTimer::singleShot(0, c.tactical, [&c] {
            // The timer fires in the event loop of the outer pageShown call while that waits 200
            // ms for its answer. Both inner calls have to return without a request or a message,
            // or the list would be fetched twice.
            c.rig.pages->pageShown(4);
            c.save(QStringLiteral("x"));
        });
        c.rig.pages->pageShown(4);
        QCOMPARE(c.cloud.requests().size(), 1);
        QCOMPARE(c.rowNames().size(), 1);
        QVERIFY(c.rig.shell.toasts.isEmpty());
    }

    void looks()
    {
        TacticalRig t;
        t.page->show();
        QVERIFY(TestHelpers::waitExposed(t.page.get()));
        t.tick({ 1, 4 });
        t.addRow(entry(QStringLiteral("1"), QStringLiteral("突击步枪"), QStringLiteral("5 3000 1")));
        t.addRow(entry(QStringLiteral("2"), QStringLiteral("狙击"), QStringLiteral("5 150 1")));
        t.radio(0)->setChecked(true);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(t.page.get(), QStringLiteral("tactical")));
    }
};

HALVORIS_TEST_CLASS(TestTactical)
#include "tst_tactical.moc"
