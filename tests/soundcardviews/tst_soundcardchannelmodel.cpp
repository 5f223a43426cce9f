/*
 * Checks the sound card's number tables and its default configuration by value. Data functions
 * supply rows of table, size, index and expected channel, or of source number and name, to the
 * slot of the same name, which calls static functions of SoundCardChannelModel. No device or
 * widget takes part and the slots share no state, so they can run in any order. Other slots work
 * across whole tables and look for duplicates and gaps that single rows would not show.
 */
#include "Quarnel/Config.h"
#include "SoundCardChannelModel.h"
#include "TestRegistry.h"

#include <QSet>
#include <QTest>

using Tables = QVector<int> (*)();
// The function pointer travels inside a QVariant between the data rows and QFETCH, which needs a
// declared metatype.
Q_DECLARE_METATYPE(Tables)

class TestSoundCardChannelModel : public QObject
{
    Q_OBJECT

private slots:
    void channelNumbers_data()
    {
        QTest::addColumn<Tables>("table");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("channel");
        using M = SoundCardChannelModel;
        // Index into the flat 56-entry mixer tables: 4 tabs of 7 positions with 2 faces, so 14
        // entries to a tab. mixer(3, 5, 1) is 42 + 10 + 1 = 53, the second face of position 5 on
        // the last tab.
        auto mixer = [](int tab, int position, int face) { return tab * 14 + position * 2 + face; };
        QTest::newRow("OTG IN R") << Tables(&M::inputChannelIds) << 6 << 5 << 78;
        QTest::newRow("OTG IN mute L") << Tables(&M::inputMuteChannelIds) << 6 << 4 << 77;
        QTest::newRow("OTG IN link") << Tables(&M::inputLinkChannelIds) << 3 << 2 << 37;
        QTest::newRow("Loopback 5+6 R") << Tables(&M::loopbackChannelIds) << 6 << 5 << 58;
        QTest::newRow("Loopback 3+4 link") << Tables(&M::loopbackLinkChannelIds) << 3 << 1 << 26;
        QTest::newRow("S/PDIF L") << Tables(&M::outputChannelIds) << 10 << 6 << 75;
        QTest::newRow("OTG OUT R") << Tables(&M::outputChannelIds) << 10 << 9 << 74;
        QTest::newRow("Mixer A IN1 balance") << Tables(&M::mixerRatioChannelIds) << 56 << mixer(0, 0, 0) << 1;
        QTest::newRow("Mixer A OTG R balance") << Tables(&M::mixerRatioChannelIds) << 56 << mixer(0, 6, 1) << 50;
        QTest::newRow("Mixer A IN1 mute") << Tables(&M::mixerMuteChannelIds) << 56 << mixer(0, 0, 0) << 5;
        QTest::newRow("Mixer A OTG R mute") << Tables(&M::mixerMuteChannelIds) << 56 << mixer(0, 6, 1) << 60;
        QTest::newRow("Mixer D Playback 7 mute") << Tables(&M::mixerMuteChannelIds) << 56 << mixer(3, 5, 0) << 51;
        QTest::newRow("Mixer D Playback 8 mute") << Tables(&M::mixerMuteChannelIds) << 56 << mixer(3, 5, 1) << 52;
        // The OTG position breaks the run: on this tab indices 52 and 53 give channels 51 and 52,
        // but index 54 gives 65. A channel therefore can't be computed from its neighbour's.
        QTest::newRow("Mixer D OTG L mute") << Tables(&M::mixerMuteChannelIds) << 56 << mixer(3, 6, 0) << 65;
        QTest::newRow("Mixer C OTG R volume") << Tables(&M::mixerVolumeChannelIds) << 56 << mixer(2, 6, 1) << 70;
        QTest::newRow("Mixer B IN2 PR") << Tables(&M::mixerPrChannelIds) << 56 << mixer(1, 0, 1) << 18;
        QTest::newRow("Mixer B OTG L solo") << Tables(&M::mixerSoloChannelIds) << 56 << mixer(1, 6, 0) << 55;
        // Link tables hold one entry per position, 7 to a tab, so the index is tab * 7 + position:
        // 13 here and 26 in the next row.
        QTest::newRow("Mixer B OTG link") << Tables(&M::mixerLinkChannelIds) << 28 << 7 + 6 << 32;
        QTest::newRow("Mixer D Playback 7+8 link") << Tables(&M::mixerLinkChannelIds) << 28 << 21 + 5 << 24;
    }

    void channelNumbers()
    {
        QFETCH(Tables, table);
        QFETCH(int, size);
        QFETCH(int, index);
        QFETCH(int, channel);
        const QVector<int> ids = table();
        // A failed QCOMPARE leaves the slot, so a table that is too short is reported here before
        // at() reads past its end.
        QCOMPARE(ids.size(), size);
        QCOMPARE(ids.at(index), channel);
    }

    // Within one command family no two faces may share a device channel.
    void familiesNeverShareChannels_data()
    {
        QTest::addColumn<QVector<Tables>>("family");
        using M = SoundCardChannelModel;
        // Numbers have to be unique only among the tables of one row. The loopback channels stand
        // under both mute and volume, which is allowed.
        QTest::newRow("mute") << QVector<Tables> { &M::inputMuteChannelIds, &M::mixerMuteChannelIds,
                                                   &M::loopbackChannelIds };
        QTest::newRow("volume") << QVector<Tables> { &M::inputChannelIds, &M::mixerVolumeChannelIds,
                                                     &M::loopbackChannelIds, &M::outputChannelIds };
        QTest::newRow("balance") << QVector<Tables> { &M::mixerRatioChannelIds };
        QTest::newRow("link") << QVector<Tables> { &M::mixerLinkChannelIds, &M::inputLinkChannelIds,
                                                   &M::loopbackLinkChannelIds };
    }

    void familiesNeverShareChannels()
    {
        QFETCH(QVector<Tables>, family);
        int count = 0;
        QSet<int> seen;
        for (Tables table : family) {
            for (int id : table()) {
                seen.insert(id);
                ++count;
            }
        }
        // The set drops repeats while count does not, so a number used twice makes the two differ,
        // whether it occurs in two tables or inside one. That gives the balance row, with its
        // single table, something to check.
        QCOMPARE(seen.size(), count);
    }

    void sources_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 1 << "IN1";
        QTest::newRow("IN3/4") << 6 << "IN3/4";
        QTest::newRow("Otg") << 15 << "Otg";
        QTest::newRow("last") << 16 << "Monitor";
        // Source numbers run from 1 to 16. The values just outside, 0 and 17, must give an empty
        // name.
        QTest::newRow("zero") << 0 << "";
        QTest::newRow("past the end") << 17 << "";
    }

    void sources()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QCOMPARE(SoundCardChannelModel::sourceName(number), name);
        // The reverse lookup is skipped for empty names, because 0 and 17 share that name and it
        // can't lead back to both.
        if (!name.isEmpty())
            QCOMPARE(SoundCardChannelModel::sourceNumber(name), number);
    }

    void unknownSourceTextNamesNoSource()
    {
        // The lookup matches exact text, so "in1" does not find "IN1", and 0 means that nothing
        // matched.
        for (const char *text : { "", "in1", "Playback 1/2", "MixerE" })
            QCOMPARE(SoundCardChannelModel::sourceNumber(QLatin1String(text)), 0);
    }

    void sourceGroupsCoverEverySourceOnce()
    {
        // On a const map operator[] returns a default value for an absent key and inserts nothing,
        // so the lookups at the end can't alter the groups.
        const QMap<int, QMap<int, int>> groups = SoundCardChannelModel::sourceGroupIds();
        QCOMPARE(groups.keys(), (QList<int> { 0, 1, 2, 3, 4 }));
        // QMap iterates in ascending key order, so the numbers are collected group by group and
        // row by row.
        QList<int> numbers;
        for (const QMap<int, int> &rows : groups)
            numbers += rows.values();
        QCOMPARE(numbers.size(), SoundCardChannelModel::SourceCount);
        // Position i must hold i + 1, which rules out gaps, repeats and a wrong order in one pass.
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i), i + 1);
        // With 11 opening group 2 and 16 opening group 4, groups 0 and 1 share sources 1 to 10,
        // and groups 2 and 3 share 11 to 15.
        QCOMPARE(groups[2][0], 11);
        QCOMPARE(groups[4][0], 16);
    }

    void deviceDefaults()
    {
        // The switches and the volume set before the call differ from their defaults, so a field
        // that initSoundCardChannelNames leaves alone is noticed. The two "kept" names are the
        // opposite case and must survive it.
        Quarnel::Config config;
        config.settings.configSchemeName = QStringLiteral("kept");
        config.mixers[1].items[2].pairName = QStringLiteral("kept too");
        config.input.pairs[1].right.muteEnable = true;
        config.input.pairs[0].linkStereoEnable = true;
        config.outputs[2].spdifEnable = true;
        config.loopbacks[0].volumeStereo = -40;
        config.monitor.in34MonitorEnable = true;
        SoundCardChannelModel::initSoundCardChannelNames(config);

        QCOMPARE(config.settings.configSchemeName, QStringLiteral("kept"));
        QCOMPARE(config.mixers[1].items[2].pairName, QStringLiteral("kept too"));
        QCOMPARE(config.screen.screenTheme, 1);
        QCOMPARE(config.screen.lcdBrightness, 16);
        QCOMPARE(config.screen.rgbBrightness, 255);
        QCOMPARE(config.screen.autoBackMainDisplay, -1);
        QCOMPARE(config.button.buttonAFunction, 0);
        QCOMPARE(config.button.buttonBFunction, 1);

        // Index 1 is the pair of inputs 3 and 4. The link flag is read from pair 0 instead, since
        // that is where it was switched on above.
        const Quarnel::InputPair &pair = config.input.pairs[1];
        QCOMPARE(pair.leftName, QStringLiteral("IN3"));
        QCOMPARE(pair.pairName, QStringLiteral("IN 3+4"));
        QVERIFY(!config.input.pairs[0].linkStereoEnable);
        QCOMPARE(pair.right.gainValue, 30);
        QVERIFY(!pair.right.muteEnable);
        QCOMPARE(pair.stereo.gainValue, 30);
        QCOMPARE(config.input.otgName, QStringLiteral("OTG IN"));

        QCOMPARE(config.monitor.selChannel, 6);
        QCOMPARE(config.monitor.gainValue, 50);
        QVERIFY(!config.monitor.in34MonitorEnable);

        QCOMPARE(config.loopbacks[2].name, QStringLiteral("Loopback 5+6"));
        // Loopbacks start linked, unlike the input pair checked above, and the -40 set earlier
        // must be back at 0.
        QVERIFY(config.loopbacks[0].linkStereoEnable);
        QCOMPARE(config.loopbacks[0].volumeStereo, 0);

        const QStringList names { "Output 1+2", "Output 3+4", "Headphones", "S/PDIF", "OTG OUT" };
        const QList<int> sources { 15, 6, 15, 6, 6 };
        for (int i = 0; i < 5; ++i) {
            const Quarnel::OutputConfig &output = config.outputs[size_t(i)];
            QCOMPARE(output.name, names.at(i));
            QCOMPARE(output.selChannel, sources.at(i));
            // The first four outputs start at -18 and OTG OUT, at index 4, starts at 0.
            QCOMPARE(output.volumeLeft, i < 4 ? -18 : 0);
            QCOMPARE(output.volumeStereo, i < 4 ? -18 : 0);
            QVERIFY(output.linkStereoEnable);
            QVERIFY(!output.spdifEnable);
        }
    }
};

// The moc include below supplies the meta-object of a Q_OBJECT class declared in a cpp file, and
// has to come after the class.
HALVORIS_TEST_CLASS(TestSoundCardChannelModel)
#include "tst_soundcardchannelmodel.moc"
