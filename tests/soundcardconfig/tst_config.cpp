#include "ConfigFields.h"
#include "Quarnel/Config.h"
#include "TestRegistry.h"

#include <QLoggingCategory>
#include <QTest>

namespace {

using Mutation = void (*)(Quarnel::Config &);

QStringList g_logLines;

void captureLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_logLines << message;
}

} // namespace

Q_DECLARE_METATYPE(Mutation)

class TestQuarnelConfig : public QObject
{
    Q_OBJECT

    static void setComparisonLog(bool on)
    {
        QLoggingCategory::setFilterRules(QStringLiteral("halvoris.soundcard.config.debug=%1")
                                             .arg(on ? QLatin1String("true") : QLatin1String("false")));
    }

private slots:
    // The comparison logs every field; only the test of those lines wants to see them.
    void initTestCase() { setComparisonLog(false); }

    void defaultsAreTheDocumentedOnes()
    {
        const Quarnel::Config c;
        QCOMPARE(c.settings.currUseTheme, 1);
        QCOMPARE(c.settings.currUseLanguage, 0);
        QCOMPARE(c.settings.currUseInterfaceRatio, 1.0);
        QCOMPARE(c.settings.autoSaveIntervalTime, 15000);
        QVERIFY(!c.settings.autoRun && !c.settings.autoSaveWorkspace);
        QVERIFY(c.settings.workspaceStorageDir.isEmpty() && c.settings.configSchemeName.isEmpty());
        QCOMPARE(c.screen.screenTheme, -1);
        QCOMPARE(c.screen.lcdBrightness, 10);
        QCOMPARE(c.screen.rgbBrightness, 10);
        QCOMPARE(c.screen.rgbColor, 1);
        QCOMPARE(c.screen.rgbFlashingMode, 1);
        QCOMPARE(c.screen.autoSleepTime, 0);
        QCOMPARE(c.screen.autoBackMainDisplay, -1);
        QCOMPARE(c.button.buttonAFunction, -1);
        QCOMPARE(c.button.buttonBFunction, -1);
        QCOMPARE(c.input.otgName, QStringLiteral("OTG IN"));
        QCOMPARE(c.input.otgGainValue, 0);
        QCOMPARE(c.monitor.name, QStringLiteral("Monitoring"));
        QCOMPARE(c.monitor.selChannel, 6);
        QCOMPARE(c.monitor.gainValue, 50);
        QVERIFY(!c.monitor.in34MonitorEnable);
        QVERIFY(c.input.pairs[1].stereo.gainValue == 0 && !c.input.pairs[1].stereo.muteEnable);
        QVERIFY(c.mixers[3].items[6].pairName.isEmpty() && c.mixers[3].items[6].volumeStereo == 0);
        QVERIFY(c.outputs[4].name.isEmpty() && !c.outputs[4].spdifEnable && c.loopbacks[2].selChannel == 0);
    }

    void sameConfigComparesWhatSounds_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<bool>("same");

        QTest::newRow("defaults") << Mutation([](Quarnel::Config &) {}) << true;
        QTest::newRow("mixer value") << Mutation([](Quarnel::Config &c) { c.mixers[3].items[6].volumeStereo = 9; })
                                     << true;
        QTest::newRow("mixer switch") << Mutation([](Quarnel::Config &c) { c.mixers[0].items[0].muteLeft = true; })
                                      << true;
        QTest::newRow("screen brightness") << Mutation([](Quarnel::Config &c) { c.screen.lcdBrightness = 3; }) << true;
        QTest::newRow("key function") << Mutation([](Quarnel::Config &c) { c.button.buttonBFunction = 4; }) << true;
        QTest::newRow("setting") << Mutation([](Quarnel::Config &c) {
            c.settings.autoSaveIntervalTime = 1;
            c.settings.configSchemeName = QStringLiteral("配置B");
        }) << true;
        QTest::newRow("every name") << Mutation([](Quarnel::Config &c) {
            c.input.pairs[1].leftName = QStringLiteral("吉他");
            c.input.pairs[0].pairName = QStringLiteral("麦克风");
            c.input.otgName = QStringLiteral("手机");
            c.monitor.name = QStringLiteral("监听");
            c.outputs[2].name = QStringLiteral("耳机");
            c.loopbacks[0].name = QStringLiteral("内录");
        }) << true;
        QTest::newRow("otg gain") << Mutation([](Quarnel::Config &c) { c.input.otgGainValue = -12; }) << false;
        QTest::newRow("otg mute") << Mutation([](Quarnel::Config &c) { c.input.otgMuteEnable = true; }) << false;
        QTest::newRow("in 1+2 link") << Mutation([](Quarnel::Config &c) { c.input.pairs[0].linkStereoEnable = true; })
                                     << false;
        QTest::newRow("in 3+4 stereo strip only")
            << Mutation([](Quarnel::Config &c) { c.input.pairs[1].stereo.prEnable = true; }) << false;
        QTest::newRow("in 1+2 instrument")
            << Mutation([](Quarnel::Config &c) { c.input.pairs[0].right.instEnable = true; }) << false;
        // Scheme files do not hold it: a card would never match its own scheme.
        QTest::newRow("in 3+4 instrument") << Mutation([](Quarnel::Config &c) {
            c.input.pairs[1].left.instEnable = true;
            c.input.pairs[1].stereo.instEnable = true;
        }) << true;
        QTest::newRow("monitor last switch")
            << Mutation([](Quarnel::Config &c) { c.monitor.in34MonitorEnable = true; }) << false;
        QTest::newRow("playback 1+2 gain switch")
            << Mutation([](Quarnel::Config &c) { c.outputs[0].gainEnable = true; }) << false;
        QTest::newRow("otg output spdif switch")
            << Mutation([](Quarnel::Config &c) { c.outputs[4].spdifEnable = true; }) << false;
        QTest::newRow("last loopback mute")
            << Mutation([](Quarnel::Config &c) { c.loopbacks[2].muteStereo = true; }) << false;
    }

    void sameConfigComparesWhatSounds()
    {
        QFETCH(Mutation, mutate);
        QFETCH(bool, same);
        const Quarnel::Config base;
        Quarnel::Config changed;
        mutate(changed);
        QCOMPARE(Quarnel::sameConfig(base, changed), same);
        QCOMPARE(Quarnel::sameConfig(changed, base), same);
    }

    // Every field alone: one control changed when sameConfig tells the two apart, none when it does not.
    void everyComparedFieldIsOneControl()
    {
        int fields = 0;
        auto count = [&fields](const QString &, auto &, auto &) { ++fields; };
        Quarnel::Config scratch;
        ConfigFields::config(QString(), scratch, scratch, count);
        for (int field = 0; field < fields; ++field) {
            Quarnel::Config changed;
            int at = 0;
            QString name;
            auto mutate = [&](const QString &path, auto &value, auto &) {
                using F = std::decay_t<decltype(value)>;
                if (at++ != field)
                    return;
                name = path;
                if constexpr (std::is_same_v<F, bool>)
                    value = !value;
                else if constexpr (std::is_same_v<F, QString>)
                    value += QStringLiteral("改");
                else
                    value = value + 1;
            };
            ConfigFields::config(QString(), changed, changed, mutate);
            const QVector<int> controls = Quarnel::changedControls(Quarnel::Config(), changed);
            QVERIFY2(controls.size() == (Quarnel::sameConfig(Quarnel::Config(), changed) ? 0 : 1), qPrintable(name));
            QCOMPARE(Quarnel::changedControls(changed, Quarnel::Config()), controls);
        }
    }

    void changedControlsTellOneControlFromSeveral_data()
    {
        QTest::addColumn<Mutation>("first");
        QTest::addColumn<Mutation>("second");
        QTest::addColumn<bool>("sameControl");
        QTest::newRow("a linked output's volume, both sides and further") << Mutation([](Quarnel::Config &c) {
            c.outputs[1].volumeLeft = c.outputs[1].volumeStereo = -9;
        }) << Mutation([](Quarnel::Config &c) {
            c.outputs[1].volumeLeft = c.outputs[1].volumeRight = c.outputs[1].volumeStereo = -30;
        }) << true;
        QTest::newRow("an input pair's gain on either side")
            << Mutation([](Quarnel::Config &c) { c.input.pairs[0].left.gainValue = 40; })
            << Mutation([](Quarnel::Config &c) { c.input.pairs[0].right.gainValue = 41; }) << true;
        QTest::newRow("an output's volume and its mute")
            << Mutation([](Quarnel::Config &c) { c.outputs[1].volumeStereo = -9; })
            << Mutation([](Quarnel::Config &c) { c.outputs[1].muteLeft = true; }) << false;
        QTest::newRow("the same volume of two outputs")
            << Mutation([](Quarnel::Config &c) { c.outputs[0].volumeStereo = -9; })
            << Mutation([](Quarnel::Config &c) { c.outputs[1].volumeStereo = -9; }) << false;
        QTest::newRow("the same gain of two input pairs")
            << Mutation([](Quarnel::Config &c) { c.input.pairs[0].stereo.gainValue = 9; })
            << Mutation([](Quarnel::Config &c) { c.input.pairs[1].stereo.gainValue = 9; }) << false;
    }
    void changedControlsTellOneControlFromSeveral()
    {
        QFETCH(Mutation, first);
        QFETCH(Mutation, second);
        QFETCH(bool, sameControl);
        Quarnel::Config one;
        first(one);
        Quarnel::Config other;
        second(other);
        Quarnel::Config both = one;
        second(both);
        const QVector<int> firstControl = Quarnel::changedControls(Quarnel::Config(), one);
        QCOMPARE(firstControl.size(), 1);
        QCOMPARE(Quarnel::changedControls(Quarnel::Config(), other) == firstControl, sameControl);
        QCOMPARE(Quarnel::changedControls(Quarnel::Config(), both).size(), sameControl ? 1 : 2);
    }

    void sameConfigLogsWholeGroupsUpToTheFirstDifference_data()
    {
        QTest::addColumn<Mutation>("mutate");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<int>("channelsLogged");

        QTest::newRow("first input field")
            << Mutation([](Quarnel::Config &c) { c.input.pairs[0].left.gainValue = 3; })
            << QStringList { QStringLiteral("sameInputPair"),
                             QStringLiteral("lhs.gainValue = 0, rhs.gainValue = 3, "
                                            "equal = false"),
                             QStringLiteral("lhs.muteEnable = false, rhs.muteEnable = "
                                            "false, equal = true") }
            << QStringList { QStringLiteral("otgGainValue"), QStringLiteral("sameMonitor") } << 1;
        QTest::newRow("first monitor field")
            << Mutation([](Quarnel::Config &c) { c.monitor.selChannel = 2; })
            << QStringList { QStringLiteral("otgMuteEnable"), QStringLiteral("sameMonitor"),
                             QStringLiteral("lhs.selChannel = 6, rhs.selChannel = 2, equal = false"),
                             QStringLiteral("lhs.in34MonitorEnable = false, rhs.in34MonitorEnable = false, "
                                            "equal = true") }
            << QStringList { QStringLiteral("sameOutput"), QStringLiteral("sameLoopback") } << 6;
    }

    void sameConfigLogsWholeGroupsUpToTheFirstDifference()
    {
        QFETCH(Mutation, mutate);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        QFETCH(int, channelsLogged);
        Quarnel::Config changed;
        mutate(changed);

        g_logLines.clear();
        setComparisonLog(true);
        const QtMessageHandler previous = qInstallMessageHandler(captureLog);
        const bool same = Quarnel::sameConfig(Quarnel::Config(), changed);
        qInstallMessageHandler(previous);
        setComparisonLog(false);

        QVERIFY(!same);
        const QString log = g_logLines.join(QLatin1Char('\n'));
        for (const QString &text : present)
            QVERIFY2(log.contains(text), qPrintable(text));
        for (const QString &text : absent)
            QVERIFY2(!log.contains(text), qPrintable(text));
        // The last field of every input channel visited: the differing group is logged whole.
        QCOMPARE(g_logLines.filter(QStringLiteral("lhs.muteEnable")).size(), channelsLogged);
    }

    void copiesAreIndependent()
    {
        Quarnel::Config original;
        ConfigFields::fillDistinct(original, 0);
        Quarnel::Config copy = original;
        QVERIFY(ConfigFields::differences(original, copy).isEmpty());
        copy.input.pairs[1].rightName = QStringLiteral("改");
        copy.mixers[2].items[4].volumeLeft += 1;
        copy.outputs[3].spdifEnable = !copy.outputs[3].spdifEnable;
        QCOMPARE(
            ConfigFields::differences(original, copy),
            QStringList({ QStringLiteral("input.pairs[1].rightName"), QStringLiteral("mixers[2].items[4].volumeLeft"),
                          QStringLiteral("outputs[3].spdifEnable") }));
    }
};

HALVORIS_TEST_CLASS(TestQuarnelConfig)
#include "tst_config.moc"
