#include "ConfigFields.h"
#include "Quarnel/ConfigScheme.h"
#include "Quarnel/IniWorkingCopy.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using Quarnel::ConfigScheme;
using Quarnel::ConfigSlot;

using TestHelpers::readFile;

namespace {

using SchemeCheck = bool (*)(const ConfigScheme &);

// The smallest file that holds the three groups; each test adds its own lines.
const QByteArray g_minimalScheme = "[Scheme]\n"
                                   "scheme_name=Live\n"
                                   "[ConfigA]\n"
                                   "Settings\\auto_run=true\n"
                                   "[ConfigB]\n"
                                   "Screen\\lcd_brightness=3\n";

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

ConfigScheme distinctScheme()
{
    ConfigScheme scheme;
    ConfigFields::fillDistinct(scheme, 0);
    scheme.schemeName = QStringLiteral("直播 预设");
    // Switches the file keeps for one group only: set them everywhere to see the others dropped.
    for (auto *config : { &scheme.configA, &scheme.configB }) {
        for (auto &output : config->outputs)
            output.gainEnable = output.spdifEnable = true;
        config->input.pairs[1].left.instEnable = true;
        config->input.pairs[1].stereo.instEnable = true;
    }
    return scheme;
}

// What a save and load of distinctScheme() can give back.
ConfigScheme storableScheme()
{
    ConfigScheme scheme = distinctScheme();
    for (auto *config : { &scheme.configA, &scheme.configB }) {
        for (int o = 0; o < 5; ++o) {
            config->outputs[o].gainEnable = o == 2;
            config->outputs[o].spdifEnable = o == 3;
        }
        auto &in34 = config->input.pairs[1];
        in34.left.instEnable = in34.right.instEnable = in34.stereo.instEnable = false;
        // A linked pair is read at the volume it plays.
        for (auto &mixer : config->mixers) {
            for (auto &item : mixer.items)
                Quarnel::playLinkedVolume(item);
        }
        for (auto &output : config->outputs)
            Quarnel::playLinkedVolume(output);
        for (auto &loopback : config->loopbacks)
            Quarnel::playLinkedVolume(loopback);
    }
    return scheme;
}

void verifySame(const ConfigScheme &actual, const ConfigScheme &expected)
{
    const QStringList differing = ConfigFields::differences(actual, expected);
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QStringLiteral(", "))));
}

} // namespace

Q_DECLARE_METATYPE(ConfigSlot)
Q_DECLARE_METATYPE(SchemeCheck)

class TestConfigScheme : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QLoggingCategory::setFilterRules(QStringLiteral("halvoris.soundcard.config.debug=false"));
    }

    void defaults()
    {
        const ConfigScheme scheme;
        QVERIFY(scheme.schemeName.isEmpty());
        QCOMPARE(scheme.configAName, QStringLiteral("配置A"));
        QCOMPARE(scheme.configBName, QStringLiteral("配置B"));
        QCOMPARE(scheme.activeConfig, ConfigSlot::A);
        QVERIFY(ConfigFields::differences(scheme.configA, Quarnel::Config()).isEmpty());
    }

    void slotTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ConfigSlot>("slot");
        QTest::newRow("B") << QStringLiteral("B") << ConfigSlot::B;
        QTest::newRow("b") << QStringLiteral("b") << ConfigSlot::B;
        QTest::newRow("spaced b") << QStringLiteral(" b ") << ConfigSlot::B;
        QTest::newRow("tab and B") << QStringLiteral("\tB") << ConfigSlot::B;
        QTest::newRow("A") << QStringLiteral("A") << ConfigSlot::A;
        QTest::newRow("C") << QStringLiteral("C") << ConfigSlot::A;
        QTest::newRow("BB") << QStringLiteral("BB") << ConfigSlot::A;
        QTest::newRow("empty") << QString() << ConfigSlot::A;
    }

    void slotTextForms()
    {
        QFETCH(QString, text);
        QFETCH(ConfigSlot, slot);
        QCOMPARE(Quarnel::configSlotFromText(text), slot);
    }

    void slotAccessorsTreatUnknownSlotsAsA()
    {
        ConfigScheme scheme;
        scheme.configBName = QStringLiteral("现场");
        const auto unknown = static_cast<ConfigSlot>(7);
        QCOMPARE(Quarnel::configSlotToText(ConfigSlot::B), QStringLiteral("B"));
        QCOMPARE(Quarnel::configSlotToText(unknown), QStringLiteral("A"));
        QCOMPARE(&scheme.config(unknown), &scheme.configA);
        QCOMPARE(&scheme.config(ConfigSlot::B), &scheme.configB);
        QCOMPARE(scheme.configName(unknown), QStringLiteral("配置A"));
        QCOMPARE(scheme.configName(ConfigSlot::B), QStringLiteral("现场"));
    }

    void roundTripKeepsEveryStoredField()
    {
        const QString file = path("roundtrip.ini");
        QVERIFY(distinctScheme().save(file));
        bool ok = false;
        const ConfigScheme loaded = ConfigScheme::load(file, &ok);
        QVERIFY(ok);
        verifySame(loaded, storableScheme());
    }

    void fileLayout_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value"); // invalid: the key must not be written

        const ConfigScheme s = distinctScheme();
        const Quarnel::Config &a = s.configA;
        const Quarnel::Config &b = s.configB;
        const auto row = [](const char *key, const QVariant &value) { QTest::newRow(key) << QString(key) << value; };
        row("Scheme/scheme_name", s.schemeName);
        row("Scheme/config_b_name", s.configBName);
        row("Scheme/active_config", QStringLiteral("B"));
        row("ConfigA/Settings/curr_use_interface_ratio", a.settings.currUseInterfaceRatio);
        row("ConfigA/Settings/workspace_storage_dir", a.settings.workspaceStorageDir);
        row("ConfigB/Screen/auto_back_maindisplay", b.screen.autoBackMainDisplay);
        row("ConfigA/Button/button_b_function", a.button.buttonBFunction);
        row("ConfigA/Input/Input1/name", a.input.pairs[0].leftName);
        row("ConfigA/Input/Input4/name", a.input.pairs[1].rightName);
        row("ConfigB/Input/Input34/name", b.input.pairs[1].pairName);
        row("ConfigB/Input/Input34/R_48v_enable", b.input.pairs[1].right.enable48v);
        row("ConfigA/Input/Input12/S_inst_enable", a.input.pairs[0].stereo.instEnable);
        row("ConfigA/Input/Input34/L_inst_enable", QVariant());
        row("ConfigA/Input/INOTG/S_gain_value", a.input.otgGainValue);
        row("ConfigB/Mixer/MixerB/Playback3/name", b.mixers[1].items[3].leftName);
        row("ConfigB/Mixer/MixerC/OTGL/name", b.mixers[2].items[6].leftName);
        row("ConfigB/Mixer/MixerC/OTGR/name", b.mixers[2].items[6].rightName);
        row("ConfigB/Mixer/MixerC/OTGS/SR_gain_value", b.mixers[2].items[6].gainStereoRight);
        row("ConfigA/Mixer/MixerD/Playback78/L_solo_enable", a.mixers[3].items[5].soloLeft);
        row("ConfigA/Mixer/MixerA/Input34/S_set_volume", a.mixers[0].items[1].volumeStereo);
        row("ConfigA/Monitor/IN34_mon_enable", a.monitor.in34MonitorEnable);
        row("ConfigA/Output/Otg/S_mute_enable", a.outputs[4].muteStereo);
        row("ConfigA/Output/Playback56/gain_enable", a.outputs[2].gainEnable);
        row("ConfigA/Output/Playback78/spdif_enable", a.outputs[3].spdifEnable);
        row("ConfigA/Output/Playback12/gain_enable", QVariant());
        row("ConfigA/Output/Playback56/spdif_enable", QVariant());
        row("ConfigA/Output/Otg/gain_enable", QVariant());
        row("ConfigB/Loopback/Loopback56/sel_channel", b.loopbacks[2].selChannel);
        row("ConfigB/Loopback/Loopback12/R_mute_enable", b.loopbacks[0].muteRight);
    }

    void fileLayout()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const QString file = path("layout.ini");
        static const bool saved = distinctScheme().save(file);
        QVERIFY(saved);
        QSettings settings(file, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        if (!value.isValid()) {
            QVERIFY(!settings.contains(key));
            return;
        }
        QVERIFY(settings.contains(key));
        QCOMPARE(settings.value(key).toString(), value.toString());
    }

    void handWrittenValues_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<SchemeCheck>("check");

        QTest::newRow("instrument key of IN 3+4 is read")
            << QByteArray("Input\\Input34\\L_inst_enable=true\n")
            << SchemeCheck([](const ConfigScheme &s) { return s.configA.input.pairs[1].left.instEnable; });
        QTest::newRow("gain switch outside Playback56 is ignored")
            << QByteArray("Output\\Playback12\\gain_enable=true\n")
            << SchemeCheck([](const ConfigScheme &s) { return !s.configA.outputs[0].gainEnable; });
        QTest::newRow("switches as 1 and in capitals")
            << QByteArray("Input\\Input12\\L_48v_enable=1\nMonitor\\IN1_mon_enable=TRUE\n")
            << SchemeCheck([](const ConfigScheme &s) {
                   return s.configA.input.pairs[0].left.enable48v && s.configA.monitor.in1MonitorEnable;
               });
        QTest::newRow("ends of the ranges")
            << QByteArray("Output\\Playback56\\L_set_volume=17\n"
                          "Input\\INOTG\\S_gain_value=-96\n"
                          "Monitor\\sel_channel=-1\n"
                          "Mixer\\MixerD\\OTGS\\S_set_volume=12\n")
            << SchemeCheck([](const ConfigScheme &s) {
                   return s.configA.outputs[2].volumeLeft == 17 && s.configA.input.otgGainValue == -96
                       && s.configA.monitor.selChannel == -1 && s.configA.mixers[3].items[6].volumeStereo == 12;
               });
        // Files of earlier versions kept a linked pair's hidden L and R faders, which the card did not play.
        QTest::newRow("a linked pair of an older file plays its stereo volume")
            << QByteArray("Output\\Playback12\\link_stereo_enable=true\n"
                          "Output\\Playback12\\L_set_volume=-18\nOutput\\Playback12\\R_set_volume=-12\n"
                          "Output\\Playback12\\S_set_volume=-40\n"
                          "Output\\Playback34\\link_stereo_enable=false\n"
                          "Output\\Playback34\\L_set_volume=-18\nOutput\\Playback34\\R_set_volume=-12\n"
                          "Output\\Playback34\\S_set_volume=-40\n"
                          "Loopback\\Loopback12\\link_stereo_enable=true\nLoopback\\Loopback12\\S_set_volume=-7\n"
                          "Mixer\\MixerB\\OTGS\\link_stereo_enable=true\nMixer\\MixerB\\OTGS\\L_set_volume=5\n"
                          "Mixer\\MixerB\\OTGS\\S_set_volume=-3\n")
            << SchemeCheck([](const ConfigScheme &s) {
                   const auto plays = [](const auto &pair, int l, int r, int st) {
                       return pair.volumeLeft == l && pair.volumeRight == r && pair.volumeStereo == st;
                   };
                   return plays(s.configA.outputs[0], -40, -40, -40) && plays(s.configA.outputs[1], -18, -12, -40)
                       && plays(s.configA.loopbacks[0], -7, -7, -7) && plays(s.configA.mixers[1].items[6], -3, -3, -3);
               });
        QTest::newRow("missing keys keep defaults")
            << QByteArray("Monitor\\gain_value=70\n") << SchemeCheck([](const ConfigScheme &s) {
                   return s.configA.monitor.gainValue == 70 && s.configA.monitor.selChannel == 6
                       && s.configA.settings.autoRun && s.configB.screen.lcdBrightness == 3
                       && s.configB.screen.rgbBrightness == 10 && s.configAName == QStringLiteral("配置A")
                       && s.configBName == QStringLiteral("配置B");
               });
    }

    void handWrittenValues()
    {
        QFETCH(QByteArray, lines);
        QFETCH(SchemeCheck, check);
        const QString file = path(QTest::currentDataTag());
        QByteArray content = g_minimalScheme;
        content.replace("[ConfigB]", lines + "[ConfigB]");
        QVERIFY(writeFile(file, content));
        bool ok = false;
        const ConfigScheme scheme = ConfigScheme::load(file, &ok);
        QVERIFY(ok);
        QVERIFY(check(scheme));
    }

    void damagedValuesRefuseTheFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("inConfigB");
        const auto row = [](const char *name, const char *line, bool inB = false) {
            QTest::newRow(name) << QByteArray(line) << inB;
        };
        row("switch misspelt", "Input\\Input12\\L_48v_enable=fals\n");
        row("switch of 2", "Input\\Input12\\L_48v_enable=2\n");
        row("empty switch", "Monitor\\IN1_mon_enable=\n", true);
        row("letter in a number", "Output\\Playback12\\L_set_volume=3O\n");
        row("empty number", "Mixer\\MixerA\\Input12\\S_set_volume=\n");
        row("exponent", "Input\\Input34\\R_gain_value=1e9\n", true);
        row("list", "Loopback\\Loopback12\\L_set_volume=-1,-2\n");
        row("setting that is no number", "Screen\\rgb_color=bright\n");
        row("ratio not finite", "Settings\\curr_use_interface_ratio=inf\n");
        row("above the output fader", "Output\\Playback12\\S_set_volume=1\n");
        row("above the headphone fader", "Output\\Playback56\\R_set_volume=18\n", true);
        row("below the otg dial", "Input\\INOTG\\S_gain_value=-97\n");
        row("above the input dial", "Input\\Input12\\S_gain_value=80\n");
        row("balance past the dial", "Mixer\\MixerC\\OTGS\\SR_gain_value=101\n");
        row("source past the list", "Monitor\\sel_channel=16\n");
    }

    void damagedValuesRefuseTheFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, inConfigB);
        const QString file = path(QTest::currentDataTag());
        QByteArray content = g_minimalScheme;
        if (inConfigB)
            content.append(line);
        else
            content.replace("[ConfigB]", line + "[ConfigB]");
        QVERIFY(writeFile(file, content));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged scheme value")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ConfigScheme::load refused")));
        bool ok = true;
        const ConfigScheme scheme = ConfigScheme::load(file, &ok);
        QVERIFY(!ok);
        verifySame(scheme, ConfigScheme());
    }

    void activeConfigFromFile_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<ConfigSlot>("slot");
        QTest::newRow("B") << QByteArray("active_config=B\n") << ConfigSlot::B;
        QTest::newRow("b") << QByteArray("active_config=b\n") << ConfigSlot::B;
        QTest::newRow("quoted spaced b") << QByteArray("active_config=\" b \"\n") << ConfigSlot::B;
        QTest::newRow("A") << QByteArray("active_config=A\n") << ConfigSlot::A;
        QTest::newRow("C") << QByteArray("active_config=C\n") << ConfigSlot::A;
        QTest::newRow("empty") << QByteArray("active_config=\n") << ConfigSlot::A;
        QTest::newRow("missing") << QByteArray() << ConfigSlot::A;
    }

    void activeConfigFromFile()
    {
        QFETCH(QByteArray, line);
        QFETCH(ConfigSlot, slot);
        const QString file = path(QTest::currentDataTag());
        QByteArray content = g_minimalScheme;
        content.replace("[ConfigA]", line + "[ConfigA]");
        QVERIFY(writeFile(file, content));
        bool ok = false;
        QCOMPARE(ConfigScheme::load(file, &ok).activeConfig, slot);
        QVERIFY(ok);
    }

    void notASchemeLoadsDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no ConfigB") << QByteArray("[Scheme]\nscheme_name=X\nactive_config=B\n"
                                                  "[ConfigA]\nSettings\\auto_run=true\n");
        QTest::newRow("lower-case scheme")
            << QByteArray(g_minimalScheme).replace("[Scheme]", "[scheme]").append("[Other]\nactive_config=B\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe[\x00\n", 7);
        QTest::newRow("missing file") << QByteArray("none");
    }

    void notASchemeLoadsDefaults()
    {
        QFETCH(QByteArray, content);
        const QString file = path(QTest::currentDataTag());
        if (content != "none")
            QVERIFY(writeFile(file, content));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ConfigScheme::load refused")));
        bool ok = true;
        const ConfigScheme scheme = ConfigScheme::load(file, &ok);
        QVERIFY(!ok);
        verifySame(scheme, ConfigScheme());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ConfigScheme::load refused")));
        verifySame(ConfigScheme::load(file, nullptr), ConfigScheme()); // ok may be null
    }

    // The program's own file as an editor or another writer may leave it: Qt's reader reports a format error for a
    // byte-order mark and for "#" lines though it reads the rest; real damage under them is still refused.
    void editedFilesLoadAndSaveAgain_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QList<QByteArray>>("replace"); // pairs of what and by what
        QTest::addColumn<bool>("scheme");
        const QByteArray bom("\xEF\xBB\xBF");
        const QList<QByteArray> hashLines { "[ConfigB]", "# slot B: the band's rehearsal\n[ConfigB]", "[Scheme]\n",
                                            "[Scheme]\n  #indented note=with an equals sign\n" };
        const QList<QByteArray> crlf { "\n", "\r\n" };
        QTest::newRow("byte-order mark") << bom << QList<QByteArray>() << true;
        QTest::newRow("# lines") << QByteArray("# exported\n#\n") << hashLines << true;
        QTest::newRow("byte-order mark and # lines") << bom + "# exported\n" << hashLines << true;
        QTest::newRow("CRLF") << QByteArray() << crlf << true;
        QTest::newRow("; comments") << QByteArray("; exported\n")
                                    << QList<QByteArray> { "[ConfigB]", "; slot B\n[ConfigB]" } << true;
        QTest::newRow("all of them with CRLF") << bom + "# exported\n; exported\n" << hashLines + crlf << true;
        QTest::newRow("byte-order mark over a cut line")
            << bom << QList<QByteArray> { "[Scheme]\n", "[Scheme]\nscheme_n\n" } << false;
        QTest::newRow("byte-order mark over a damaged value")
            << bom << QList<QByteArray> { "[ConfigB]", "Monitor\\IN1_mon_enable=2\n[ConfigB]" } << false;
        QTest::newRow("a group commented out")
            << QByteArray() << QList<QByteArray> { "[ConfigB]", "#[ConfigB]" } << false;
    }

    void editedFilesLoadAndSaveAgain()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QList<QByteArray>, replace);
        QFETCH(bool, scheme);
        const QString file = path("edited.ini");
        QFile::remove(file);
        QVERIFY(distinctScheme().save(file));
        QByteArray content = readFile(file);
        for (int i = 0; i + 1 < replace.size(); i += 2)
            content.replace(replace.at(i), replace.at(i + 1));
        QVERIFY(writeFile(file, prefix + content));
        if (!scheme)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ConfigScheme::load")));
        bool ok = !scheme;
        const ConfigScheme loaded = ConfigScheme::load(file, &ok);
        QCOMPARE(ok, scheme);
        if (!scheme) {
            QCOMPARE(readFile(file), prefix + content); // a refused file is left as it is
            return;
        }
        verifySame(loaded, storableScheme());

        // Saved again, the file is the program's own.
        QVERIFY(loaded.save(file));
        const QByteArray saved = readFile(file);
        QVERIFY(saved.startsWith("[ConfigA]\n"));
        QVERIFY(!saved.contains("\n#"));
        QVERIFY(!saved.contains('\r'));
        ok = false;
        verifySame(ConfigScheme::load(file, &ok), storableScheme());
        QVERIFY(ok);
    }

    void commentLinesLeaveTheWorkingCopy_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("mark and # lines")
            << QByteArray("\xEF\xBB\xBF# a\n[S]\n\t# b=c\nk=v\n") << QByteArray("[S]\nk=v\n");
        QTest::newRow("CRLF") << QByteArray("# a\r\n[S]\r\n\r\n# b\r\nk=v\r\n") << QByteArray("[S]\r\n\r\nk=v\r\n");
        QTest::newRow("CR alone") << QByteArray("# a\r[S]\r# b\rk=v") << QByteArray("[S]\rk=v");
        QTest::newRow("a cut # line") << QByteArray("[S]\nk=v\n# cu") << QByteArray("[S]\nk=v\n");
        // Qt's reader takes these itself.
        QTest::newRow("# inside a value") << QByteArray("[S]\nk=#v # w\n") << QByteArray("[S]\nk=#v # w\n");
        QTest::newRow("; lines") << QByteArray("; a\n[S]\n;b\n") << QByteArray("; a\n[S]\n;b\n");
        // An escaped line end makes the next line part of the value; an escaped backslash does not.
        QTest::newRow("a continued value") << QByteArray("[S]\nk=a\\\n#b\n") << QByteArray("[S]\nk=a\\\n#b\n");
        QTest::newRow("an escaped backslash") << QByteArray("[S]\nk=a\\\\\n#b\n") << QByteArray("[S]\nk=a\\\\\n");
    }

    void commentLinesLeaveTheWorkingCopy()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, kept);
        QCOMPARE(Quarnel::IniWorkingCopy::withoutCommentLines(text), kept);
    }

    void truncatedFileIsRefused_data()
    {
        QTest::addColumn<int>("keepPercent");
        QTest::newRow("quarter") << 25;
        QTest::newRow("half") << 50;
        QTest::newRow("most") << 90;
    }

    void truncatedFileIsRefused()
    {
        QFETCH(int, keepPercent);
        const QString full = path("full.ini");
        QVERIFY(distinctScheme().save(full));
        const QByteArray bytes = readFile(full);
        const QString file = path(QTest::currentDataTag());
        QVERIFY(writeFile(file, bytes.left(bytes.size() * keepPercent / 100)));
        bool ok = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ConfigScheme::load")));
        const ConfigScheme scheme = ConfigScheme::load(file, &ok);
        QVERIFY(!ok);
        QVERIFY(scheme.schemeName.isEmpty());
    }

    void schemeNameThatLeavesTheFolderIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("loads");
        QTest::newRow("plain") << QStringLiteral("Live") << true << true;
        QTest::newRow("chinese with space") << QStringLiteral("预设 1") << true << true;
        QTest::newRow("dots inside") << QStringLiteral("a..b") << true << true;
        // No file name, but the list shows such a file under its own name.
        QTest::newRow("empty") << QString() << false << true;
        QTest::newRow("parent") << QStringLiteral("../x") << false << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false << false;
        QTest::newRow("backslash") << QStringLiteral("..\\..\\x") << false << false;
        QTest::newRow("drive") << QStringLiteral("C:x") << false << false;
        QTest::newRow("control character") << QStringLiteral("a\nb") << false << false;
        QTest::newRow("pipe") << QStringLiteral("a|b") << false << false;
    }

    void schemeNameThatLeavesTheFolderIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(bool, usable);
        QFETCH(bool, loads);
        QCOMPARE(Quarnel::isUsableSchemeName(name), usable);

        const QString file = path("named.ini");
        QFile::remove(file);
        ConfigScheme scheme;
        scheme.schemeName = name;
        QVERIFY(scheme.save(file));
        if (!loads)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused.*scheme name")));
        bool ok = !loads;
        const ConfigScheme loaded = ConfigScheme::load(file, &ok);
        QCOMPARE(ok, loads);
        QCOMPARE(loaded.schemeName, loads ? name : QString());
    }

    void saveKeepsForeignKeysAndReplacesOwn()
    {
        const QString file = path("foreign.ini");
        QVERIFY(writeFile(file, "[Scheme]\nscheme_name=Old\nnote=kept\n[Extra]\nk=v\n"));
        ConfigScheme scheme;
        scheme.schemeName = QStringLiteral("新");
        QVERIFY(scheme.save(file));
        QSettings settings(file, QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        QCOMPARE(settings.value(QStringLiteral("Scheme/scheme_name")).toString(), QStringLiteral("新"));
        QCOMPARE(settings.value(QStringLiteral("Scheme/note")).toString(), QStringLiteral("kept"));
        QCOMPARE(settings.value(QStringLiteral("Extra/k")).toString(), QStringLiteral("v"));
    }

    void saveReportsAnUnwritablePath()
    {
        const QString blocker = path("blocker");
        QVERIFY(writeFile(blocker, "not a folder"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ConfigScheme::save failed")));
        QVERIFY(!distinctScheme().save(blocker + QStringLiteral("/x.ini")));
        QCOMPARE(readFile(blocker), QByteArray("not a folder"));
    }

    // Another INI writer: Python's configparser, with its own spacing, order and boolean spelling.
    void fileFromAnotherWriterLoadsTheSame()
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        if (!QFileInfo(python).isExecutable())
            QSKIP("/usr/bin/python3 is not available to write the file");
        const QString ours = path("ours.ini");
        const QString theirs = path("theirs.ini");
        QVERIFY(distinctScheme().save(ours));

        static const char script[] = R"(
import configparser, sys
source = configparser.RawConfigParser(strict=True)
source.optionxform = str
source.read(sys.argv[1], encoding='utf-8')
out = configparser.RawConfigParser()
out.optionxform = str
spelled = {'true': 'True', 'false': 'False'}
for section in reversed(source.sections()):
    out.add_section(section)
    for key, value in reversed(list(source.items(section))):
        out.set(section, key, spelled.get(value, value))
with open(sys.argv[2], 'w', encoding='utf-8') as f:
    out.write(f)
)";
        QProcess process;
        process.start(python, { QStringLiteral("-c"), QString::fromUtf8(script), ours, theirs });
        if (!process.waitForStarted(10000))
            QSKIP("/usr/bin/python3 could not be started");
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAllStandardError().constData());
        QVERIFY(readFile(theirs).contains(" = True"));

        bool ok = false;
        const ConfigScheme loaded = ConfigScheme::load(theirs, &ok);
        QVERIFY(ok);
        verifySame(loaded, storableScheme());
    }
};

HALVORIS_TEST_CLASS(TestConfigScheme)
#include "tst_configscheme.moc"
