/*
 * Tests how the cloud's answer to an equalizer match becomes a header text, a match id and a tab
 * number. The first class hands ready-made replies straight to EqMatchRules::describe. The second
 * runs CloudPages::queryEQDataAndMatchDisplay against a local fake cloud, with fake ports that
 * record what the matcher asks of the window. The current match id, the last data text and the
 * login are GLOB_ variables, so init() sets them back before each test, and a test sets its own
 * values before the call. That call returns its tab only once it has finished waiting for the
 * cloud, so whatever must happen meanwhile has to be queued beforehand.
 */
#include "CloudPages.h"
#include "CloudTestSupport.h"
#include "DatabaseManager.h"
#include "DeviceEqMatcher.h"
#include "EqMatchRules.h"
#include "FakeAppShell.h"
#include "FakeCloud.h"
#include "FakeCloudEqMatch.h"
#include "FavoriteEQData.h"
#include "Globals.h"
#include "Monitor/DeviceInfo.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The sound-effect area as the matching sees it: records the header's neighbours, tabs and lists.
class MatchSoundPort : public FakeSoundEffectPort
{
public:
    // Bands count from zero, so band 4 is the fifth one. The other bands report type 0; only the
    // fifth can be varied by a test, because an official match marks the device preset or not
    // depending on it.
    int eqBandType(int band) const override { return band == 4 ? fifthType : 0; }
    void setCurrentEffectTexts(const QString &name, const QString &detail) override
    {
        texts.append(name + QLatin1Char('|') + detail);
    }
    QStringList earModelSelectorItems() const override { return earphones; }
    void setCurrentEarphoneIndex(int index) override { earphoneIndices.append(index); }
    bool eqListTabExists(int tab, bool visibleOnly) const override
    {
        Q_UNUSED(visibleOnly)
        return !hiddenTabs.contains(tab);
    }
    void setGamePlatform(int platform) override { platforms.append(platform); }
    // Gives the same gameName for whichever id is asked and keeps the id, so a test checks the
    // question and the use of the answer separately.
    QString queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId) override
    {
        gameQueries.append(eqId);
        return gameName;
    }
    // What the reserve is matched with: the match id and the data text of the call before.
    void selectTacticalReserveOfDeviceEq() override { reserveMatches.append(GLOB_CurrMatchEqID + '|' + GLOB_EQData4Device); }

    int fifthType = 0;
    // The order counts: the tests expect the position in this list as the selected earphone, 0 for
    // GERVA DSP and 1 for KYRAL PRO.
    QStringList earphones { QStringLiteral("GERVA DSP"), QStringLiteral("KYRAL PRO") };
    QVector<int> hiddenTabs;
    QString gameName;
    QStringList texts;
    QVector<int> earphoneIndices;
    // Stays empty when a match yields no platform, because the -1 of the rules is not passed on to
    // the window.
    QVector<int> platforms;
    QStringList gameQueries;
    QStringList reserveMatches;
};

class MatchDevicePort : public FakeDevicePagesPort
{
public:
    void cancelAllCheckedStatus() override { ++cancels; }
    void checkDevicePresetByEqId(const QString &eqId) override { checkedPresets.append(eqId); }
    // Like the game query, returns one fixed name for whichever id comes in. In the official match
    // this name takes the place of the preset's own name, both in the header and in the effect
    // text.
    QString checkQuickPresetByEqId(const QString &eqId) override
    {
        quickQueries.append(eqId);
        return quickName;
    }

    int cancels = 0;
    QStringList checkedPresets;
    QStringList quickQueries;
    QString quickName;
};

// USB vendor and product ids are 16 bits wide, hence the casts from the int parameters.
DeviceInfo usbDevice(int vendorId, int productId, int interfaceNumber = 2)
{
    DeviceInfo device;
    device.usbInfo.vendorId = quint16(vendorId);
    device.usbInfo.productId = quint16(productId);
    device.usbInfo.interfaceNumber = interfaceNumber;
    return device;
}

// The record names KYRAL PRO whatever device the call is made for, so a header with a model prefix
// shows the record's device and not the caller's. The blanks around eqDetail are deliberate: the
// official match expects the text without them. Without an author the header falls back to "by
// User".
QJsonObject presetRecord(const QString &id, const QString &eqName, const QString &author = QString())
{
    return { { QStringLiteral("id"), id },
             { QStringLiteral("deviceName"), QStringLiteral("KYRAL PRO") },
             { QStringLiteral("eqName"), eqName },
             { QStringLiteral("eqDetail"), QStringLiteral(" 低频更足 ") },
             { QStringLiteral("member"),
               QJsonObject { { QStringLiteral("name"), author }, { QStringLiteral("avatar"), QStringLiteral("a/1.png") } } } };
}

// Builds an accepted reply. The code keeps its default, so a test can turn the reply into a
// failure by changing the code alone.
EqMatchReply answer(const QString &group, const CloudEQRecord &record)
{
    EqMatchReply reply;
    reply.ok = true;
    reply.eqGroup = group;
    reply.content = record;
    return reply;
}

} // namespace

// The group rules without a window or a cloud.
class TestEqMatchRules : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the inputs of one describe() call with the view it must give. A platform of
    // -1 stands for no platform. Where a group is not taken over, the header stays empty, the
    // match id stays the previous one and the result is 0.
    void groupRules_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("deviceType");
        QTest::addColumn<QString>("author");
        QTest::addColumn<int>("productId"); // 0x3302 vendor when not 0, else 0x31B2/0x0111
        QTest::addColumn<bool>("modelGroup");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("previousId");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("matchId");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("platform");
        QTest::addColumn<bool>("clears");

        const QString none;
        // The model group puts the record's device name in front of the header; the next row has
        // the same id without it and the prefix is gone.
        QTest::newRow("official, model group") << "presetsEq" << "7" << none << none << 0x4307 << true << 0 << none
                                               << "KYRAL PRO官方配置 - 默认音效" << "7" << 0 << -1 << false;
        QTest::newRow("official") << "presetsEq" << "7" << none << none << 0 << false << 0 << none
                                  << "官方配置 - 默认音效" << "7" << 0 << -1 << false;
        QTest::newRow("forum, no author") << "forumEq" << "8" << none << none << 0 << false << 0 << none
                                          << "音效社区 - by User 默认音效" << "8" << 1 << -1 << false;
        // The only row where the preset groups must be cleared: a forum match on product 0x4381
        // with the model group set. The forum row before it leaves them alone.
        QTest::newRow("forum, quick presets") << "forumEq" << "8" << none << "Ann" << 0x4381 << true << 0 << none
                                              << "KYRAL PRO音效社区 - by Ann 默认音效" << "8" << 1 << -1 << true;
        // Device type "1" gives the Phone header and platform 0. The PC and Switch rows further
        // down give 1 and 2 in the same way.
        QTest::newRow("game phone 5") << "gameEq" << "5" << "1" << none << 0 << false << 0 << none
                                      << "Phone游戏音效 - 枪声" << "5" << 2 << 0 << false;
        // Id 5 with device type "2" is still matched and gives result 2, but has neither header
        // nor platform. The matcher then has to get a name elsewhere, which
        // gameMatchWithoutHeaderTakesTheGameName() follows through.
        QTest::newRow("game PC 5") << "gameEq" << "5" << "2" << none << 0 << false << 0 << none << none << "5" << 2
                                   << -1 << false;
        // Id 11 does get the PC header, unlike id 5 above. The previous id "3" gives way to "11",
        // and on product 0x43D4 the result is 3 where the game rows with the other device give 2.
        QTest::newRow("game PC 11, DSP") << "gameEq" << "11" << "2" << none << 0x43D4 << false << 0 << "3"
                                         << "PC游戏音效 - 枪声" << "11" << 3 << 1 << false;
        QTest::newRow("game Switch 22") << "gameEq" << "22" << "3" << none << 0 << false << 0 << none
                                        << "Switch游戏音效 - 枪声" << "22" << 2 << 2 << false;
        QTest::newRow("game tactical") << "gameEq" << "30" << "4" << none << 0 << false << 0 << none
                                       << "战术感知 - 枪声" << "30" << 2 << -1 << false;
        // Language 1 asks for English, but groupRules() fills in only an English detail and no
        // English game name, so the header must use the Chinese name instead of staying blank.
        QTest::newRow("game English fallback") << "gameEq" << "5" << "1" << none << 0 << false << 1 << none
                                               << "Phone游戏音效 - 枪声" << "5" << 2 << 0 << false;
        // Same answer as in the "game phone 5" row, but the previous id is not a number. That is
        // enough to keep "abc" and to ignore the game match completely.
        QTest::newRow("game, text id stays") << "gameEq" << "5" << "1" << none << 0 << false << 0 << "abc" << none
                                             << "abc" << 0 << -1 << false;
        // A numeric previous id above 100 also blocks a game match: "101" stays, while the "3" in
        // the PC 11 row is replaced.
        QTest::newRow("game, id above 100 stays") << "gameEq" << "5" << "1" << none << 0 << false << 0 << "101"
                                                  << none << "101" << 0 << -1 << false;
        // Header and match id are the same as in the next row; only the device differs, and with
        // it the result, 6 here and 0 there.
        QTest::newRow("tactical, DSP") << "tacticalReserve" << "40" << none << none << 0x43D4 << false << 0 << none
                                       << "战术感知 - 枪声" << "40" << 6 << -1 << false;
        QTest::newRow("tactical") << "tacticalReserve" << "40" << none << none << 0 << false << 0 << none
                                  << "战术感知 - 枪声" << "40" << 0 << -1 << false;
        // The model group is off here and the device name is still in the header, unlike the forum
        // row without an author, which otherwise has the same text.
        QTest::newRow("mine, always device name") << "myEq" << "50" << none << none << 0 << false << 0 << none
                                                  << "KYRAL PRO音效社区 - by User 默认音效" << "50" << 3 << -1
                                                  << false;
        // A group the rules do not know must leave the previous match "9" in place.
        QTest::newRow("unknown group") << "otherEq" << "60" << none << none << 0 << false << 0 << "9" << none << "9"
                                       << 0 << -1 << false;
    }

    // All rows share one record apart from id, author and device type, so a difference in the view
    // comes from the columns. The Chinese and English detail texts are set as well, to show that
    // the header uses the game name and not the detail.
    void groupRules()
    {
        QFETCH(QString, group);
        QFETCH(QString, id);
        QFETCH(QString, deviceType);
        QFETCH(QString, author);
        QFETCH(int, productId);
        QFETCH(bool, modelGroup);
        QFETCH(int, language);
        QFETCH(QString, previousId);
        CloudEQRecord record;
        record.id = id;
        record.deviceName = QStringLiteral("KYRAL PRO");
        record.eqName = QStringLiteral("默认音效");
        record.member.name = author;
        record.deviceType = deviceType;
        record.gameNameZh = QStringLiteral("枪声");
        record.gameDetailZh = QStringLiteral("听声辨位");
        record.gameDetailEn = QStringLiteral("Gunfire");
        EqMatchContext context;
        context.vendorId = productId ? 0x3302 : 0x31B2;
        context.productId = productId ? productId : 0x0111;
        context.modelGroup = modelGroup;
        context.language = language;
        context.currentMatchId = previousId;

        const EqMatchView view = EqMatchRules::describe(answer(group, record), context);
        QTEST(view.header, "header");
        QTEST(view.matchId, "matchId");
        QTEST(view.result, "result");
        QTEST(view.platform, "platform");
        QTEST(view.clearPresetGroups, "clears");
        // An icon goes with a platform and with nothing else: both are present or both are
        // missing.
        QCOMPARE(view.icon.isEmpty(), view.platform < 0);
    }

    // The reply still says ok, so the code 500 by itself must be enough to reject it. The group is
    // a known one, which rules out that the reply is ignored for its group.
    void failedAnswerChangesNothing()
    {
        EqMatchReply reply = answer(QStringLiteral("presetsEq"), CloudEQRecord());
        reply.code = 500;
        EqMatchContext context;
        context.currentMatchId = QStringLiteral("3");
        const EqMatchView view = EqMatchRules::describe(reply, context);
        QVERIFY(view.header.isEmpty());
        QCOMPARE(view.matchId, QStringLiteral("3"));
        QCOMPARE(view.result, 0);
    }

    // The gain is added after one blank, without trailing zeros: -3 stays "-3", -2.5 stays "-2.5",
    // and 1.23456789 is rounded to "1.23457". Stored favourites are found by comparing this text,
    // so another number format would miss them.
    void favouriteDataTextUsesSixSignificantDigits()
    {
        QCOMPARE(EqMatchRules::favouriteDataText(QStringLiteral("a"), -3), QStringLiteral("a -3"));
        QCOMPARE(EqMatchRules::favouriteDataText(QStringLiteral("a"), -2.5), QStringLiteral("a -2.5"));
        QCOMPARE(EqMatchRules::favouriteDataText(QStringLiteral("a"), 1.23456789), QStringLiteral("a 1.23457"));
    }
};

class TestEqMatch : public QObject
{
    Q_OBJECT

    FakeCloud m_cloud;
    std::unique_ptr<FakeCloudEqMatch> m_match;
    std::unique_ptr<TestHelpers::ScopedWorkDir> m_dir;
    std::unique_ptr<FakeAppShell> m_shell;
    MatchSoundPort m_sound;
    MatchDevicePort m_devices;
    // Declared last and so destroyed first, because the pages hold on to the shell, which in turn
    // points to the two ports.
    std::unique_ptr<CloudPages> m_pages;

    // Valid only after init() has created m_match.
    QString matchPath() const { return m_match->matchPath(); }

private slots:
    void initTestCase()
    {
        // The server has to run before its addresses are asked for. The "/api/" part must agree
        // with the prefix that init() gives to FakeCloudEqMatch, or the requests miss the fake's
        // path.
        QVERIFY(m_cloud.start());
        GLOB_ApiBaseUrl = m_cloud.url(QStringLiteral("/api/")).toString();
        GLOB_FileBaseUrl = m_cloud.url(QStringLiteral("/files/")).toString();
    }

    // The work directory comes first because the scratch store is opened inside its lifetime, and
    // the shell gets both ports before CloudPages is built on it.
    void init()
    {
        m_dir = std::make_unique<TestHelpers::ScopedWorkDir>();
        QVERIFY(CloudTestSupport::openScratchStore());
        m_match = std::make_unique<FakeCloudEqMatch>(m_cloud, QStringLiteral("/api/"));
        m_cloud.clearFaults();
        m_cloud.clearRequests();
        // Assigning a fresh object empties the recorded calls while the address stays the same, so
        // the shell can keep plain pointers to the members.
        m_sound = MatchSoundPort();
        m_devices = MatchDevicePort();
        m_shell = std::make_unique<FakeAppShell>();
        m_shell->soundEffectPort = &m_sound;
        m_shell->devicePagesPort = &m_devices;
        GLOB_CurrDeviceFamily = 0;
        GLOB_CurrLanguage = 0;
        GLOB_CurrMatchEqID.clear();
        GLOB_EQData4Device.clear();
        GLOB_IsLogged = false;
        GLOB_LoginAuthorization.clear();
        GLOB_CurrUserAvatar.clear();
        m_pages = std::make_unique<CloudPages>(*m_shell);
        // Limits how long a test can hang in the blocking call when no reply comes.
        m_pages->eqMatcher().setTimeoutMs(3000);
    }

    // Taken down in reverse: the pages use the shell, and the database manager has to go before
    // the directory in which its store was opened.
    void cleanup()
    {
        m_pages.reset();
        m_shell.reset();
        delete DatabaseManager::instance();
        m_dir.reset();
    }

    // ---- the whole call against the fake cloud

    void officialMatchMarksTheDevicePresets_data()
    {
        QTest::addColumn<int>("fifthType");
        QTest::addColumn<QStringList>("checked");
        // Only a fifth band of type 0 lets the matched id "7" be checked among the device presets;
        // the rest of the outcome is the same for both rows.
        QTest::newRow("peaking fifth band") << 0 << QStringList { QStringLiteral("7") };
        QTest::newRow("other fifth band") << 1 << QStringList();
    }

    // Follows one official match from the request to the window. The reply carries one preset
    // name, the device page another, and the second one must win everywhere.
    void officialMatchMarksTheDevicePresets()
    {
        QFETCH(int, fifthType);
        m_sound.fifthType = fifthType;
        m_sound.preamp = -2.5;
        m_devices.modelGroup = true;
        m_devices.quickName = QStringLiteral("低音");
        GLOB_IsLogged = true;
        GLOB_LoginAuthorization = QStringLiteral("tok");
        m_match->setMatch(QStringLiteral("1 2 3"), QStringLiteral("presetsEq"), presetRecord("7", "流行音效"));

        const int tab = m_pages->queryEQDataAndMatchDisplay(QStringLiteral("KYRAL PRO"), QStringLiteral("0 0"),
                                                            QStringLiteral("1 2 3"), usbDevice(0x3302, 0x4307));
        QCOMPARE(tab, 0);
        const QList<FakeCloudRequest> requests = m_cloud.requests(matchPath());
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().json(),
                 (QJsonObject { { QStringLiteral("connectDevice"), QStringLiteral("KYRAL PRO") },
                                { QStringLiteral("eqStr"), QStringLiteral("1 2 3") },
                                { QStringLiteral("iirStr"), QStringLiteral("0 0") } }));
        // The token goes out exactly as it is stored, without a scheme word in front of it.
        QCOMPARE(requests.first().header("Authorization"), QByteArray("tok"));
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("7"));
        // The data text is the sent eqStr plus the preamp of the sound port: "1 2 3" and -2.5.
        QCOMPARE(GLOB_EQData4Device, QStringLiteral("1 2 3 -2.5"));
        QCOMPARE(m_devices.quickQueries, QStringList { QStringLiteral("7") });
        QFETCH(QStringList, checked);
        QCOMPARE(m_devices.checkedPresets, checked);
        QCOMPARE(m_shell->effectDisplays, QStringList { QStringLiteral("KYRAL PRO官方配置 - 低音|") });
        QCOMPARE(m_sound.texts, QStringList { QStringLiteral("低音|低频更足") });
        // KYRAL PRO is the second entry of the earphone list.
        QCOMPARE(m_sound.earphoneIndices, QVector<int> { 1 });
        QCOMPARE(m_sound.clickedTabs, QVector<int> { 0 });
    }

    // Device type "2" with id 5 gives no header by the rules, so the matcher asks the sound-effect
    // area for the game of id "5" and builds the header from that answer. The name inside the
    // record must not appear.
    void gameMatchWithoutHeaderTakesTheGameName()
    {
        m_sound.fifthType = 1;
        m_sound.gameName = QStringLiteral("荒野");
        const QJsonObject record { { QStringLiteral("id"), QStringLiteral("5") },
                                   { QStringLiteral("deviceType"), QStringLiteral("2") },
                                   { QStringLiteral("gameNameZh"), QStringLiteral("枪声") },
                                   { QStringLiteral("gameDetailZh"), QStringLiteral("说明") },
                                   { QStringLiteral("gameImage"), QStringLiteral("g/5.png") } };
        m_match->setMatch(QStringLiteral("g"), QStringLiteral("gameEq"), record);
        const int tab = m_pages->queryEQDataAndMatchDisplay(QStringLiteral("GERVA DSP"), QString(), QStringLiteral("g"),
                                                            usbDevice(0x31B2, 0x0111));
        QCOMPARE(tab, 2);
        QCOMPARE(m_sound.gameQueries, QStringList { QStringLiteral("5") });
        QCOMPARE(m_shell->effectDisplays, QStringList { QStringLiteral("游戏音效 - 荒野|") });
        QVERIFY(m_sound.platforms.isEmpty());
        QCOMPARE(m_sound.clickedTabs, QVector<int> { 2 });
    }

    // The order inside the matcher is what counts here. The reserve is selected when the match id
    // is already "40" but the data text is still "3 4 5 -1" from the call before; only afterwards
    // does the text become "t 0". Updating the text earlier would match the reserve against the
    // wrong data.
    void tacticalMatchMarksTheReserve()
    {
        GLOB_EQData4Device = QStringLiteral("3 4 5 -1");
        const QJsonObject record { { QStringLiteral("id"), QStringLiteral("40") },
                                   { QStringLiteral("gameNameZh"), QStringLiteral("脚步") },
                                   { QStringLiteral("gameDetailZh"), QStringLiteral("说明") } };
        m_match->setMatch(QStringLiteral("t"), QStringLiteral("tacticalReserve"), record);
        const int tab = m_pages->queryEQDataAndMatchDisplay(QStringLiteral("KYRAL"), QString(), QStringLiteral("t"),
                                                            usbDevice(0x3302, 0x4307));
        QCOMPARE(tab, 6);
        QCOMPARE(m_devices.cancels, 1);
        QCOMPARE(m_sound.reserveMatches, QStringList { QStringLiteral("40|3 4 5 -1") });
        QCOMPARE(GLOB_EQData4Device, QStringLiteral("t 0"));
        QCOMPARE(m_shell->effectDisplays, QStringList { QStringLiteral("战术感知 - 脚步|") });
        // Result 6 is returned to the caller, but no tab is clicked for it.
        QVERIFY(m_sound.clickedTabs.isEmpty());
    }

    // The first attempt gets a 500 and the second a proper forum answer. The caller sees only the
    // second one: one header, one tab click and result 1.
    void aFailedAttemptIsRetried()
    {
        int calls = 0;
        m_cloud.on("POST", matchPath(), [&calls](const FakeCloudRequest &) {
            if (++calls == 1)
                return FakeCloudResponse::failure(500);
            return FakeCloudResponse::ok(
                QJsonObject { { QStringLiteral("eqGroup"), QStringLiteral("forumEq") },
                              { QStringLiteral("content"), presetRecord("8", "Bass", "Ann") } });
        });
        const int tab = m_pages->queryEQDataAndMatchDisplay(QStringLiteral("GERVA DSP"), QString(), QStringLiteral("x"),
                                                            usbDevice(0x31B2, 0x0111));
        QCOMPARE(calls, 2);
        QCOMPARE(tab, 1);
        QCOMPARE(m_shell->effectDisplays, QStringList { QStringLiteral("音效社区 - by Ann Bass|") });
        QCOMPARE(m_sound.clickedTabs, QVector<int> { 1 });
    }

    void withoutAnswerTheFavouriteDecides_data()
    {
        QTest::addColumn<double>("preamp");
        QTest::addColumn<QString>("storedData");
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("tab");
        // The searched text is the sent "1 2" plus the gain, so -3.0 finds "1 2 -3" and -2.5 finds
        // "1 2 -2.5". In the last row the gain is -2.5 but the stored text ends in -3, so nothing
        // is found and the custom header with tab 0 remains.
        QTest::newRow("whole gain") << -3.0 << "1 2 -3" << "GERVA DSP音效收藏 - 我的|" << 4;
        QTest::newRow("half gain") << -2.5 << "1 2 -2.5" << "GERVA DSP音效收藏 - 我的|" << 4;
        QTest::newRow("no favourite") << -2.5 << "1 2 -3" << "自定义音效|" << 0;
    }

    // No match is set up in the fake cloud, so both attempts are used up before the local
    // favourites are searched. The stored row belongs to user 12 while nobody is logged in, and it
    // is found all the same.
    void withoutAnswerTheFavouriteDecides()
    {
        QFETCH(double, preamp);
        QFETCH(QString, storedData);
        FavoriteEQData stored;
        stored.name = QStringLiteral("我的");
        stored.userId = QStringLiteral("12");
        stored.eqData = storedData;
        stored.deviceName = QStringLiteral("GERVA DSP");
        QVERIFY(DatabaseManager::instance()->insertOrUpdateFavoriteEQData(stored));
        m_sound.preamp = preamp;
        GLOB_CurrMatchEqID = QStringLiteral("3");

        const int tab = m_pages->queryEQDataAndMatchDisplay(QStringLiteral("GERVA DSP"), QString(),
                                                            QStringLiteral("1 2"), usbDevice(0x31B2, 0x0111));
        QTEST(tab, "tab");
        QCOMPARE(m_cloud.requests(matchPath()).size(), 2);
        QFETCH(QString, header);
        QCOMPARE(m_shell->effectDisplays, QStringList { header });
        // Without an answer the earlier match id must survive, whether or not a favourite is
        // found.
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("3"));
        QCOMPARE(m_sound.texts, QStringList { QStringLiteral("自定义音效|无详细描述") });
        QCOMPARE(m_sound.avatars.size(), 1);
        QCOMPARE(m_sound.clickedTabs, QVector<int> { tab });
        if (tab == 4)
            QCOMPARE(m_sound.earphoneIndices, QVector<int> { 0 });
    }

    // The matching call waits with a running event loop, so a second call can start inside the
    // first. When both are answered, only the newer one may change the window, and the older one
    // must return the newer result: 3 for "myEq", not the 1 that its own forum answer would give.
    void aNewerCallDuringTheWaitWins()
    {
        m_match->setMatch(QStringLiteral("old"), QStringLiteral("forumEq"), presetRecord("1", "旧的"));
        m_match->setMatch(QStringLiteral("new"), QStringLiteral("myEq"), presetRecord("2", "新的"));
        FakeCloud::Fault slow;
        // Held replies keep the first call waiting until the second has sent its request as well.
        slow.held = true;
        m_cloud.setFault(matchPath(), slow);
        // Starts at -1, which is no valid tab, so a newer call that did not run would show up in
        // the comparison below.
        int newer = -1;
        // Queued before the older call because that call blocks; the timer fires inside its wait.
        // The inner timer is queued before the newer call for the same reason.
        QTimer::singleShot(0, this, [&] {
            // In the newer call's wait, once both requests have reached the cloud, both are answered.
            QTimer::singleShot(0, this, [&] {
                if (TestHelpers::waitUntil([&] { return m_cloud.requests(matchPath()).size() == 2; }))
                    m_cloud.releaseHeld();
            });
            newer = m_pages->queryEQDataAndMatchDisplay(QStringLiteral("B"), QString(), QStringLiteral("new"),
                                                        usbDevice(0x31B2, 0x0111));
        });
        const int older = m_pages->queryEQDataAndMatchDisplay(QStringLiteral("A"), QString(), QStringLiteral("old"),
                                                              usbDevice(0x31B2, 0x0111));
        QCOMPARE(newer, 3);
        QCOMPARE(older, 3);
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("2"));
        // A single entry shows that the older answer was not displayed, neither before nor after
        // the newer one.
        QCOMPARE(m_shell->effectDisplays, QStringList { QStringLiteral("KYRAL PRO音效社区 - by User 新的|") });
        QCOMPARE(m_sound.clickedTabs, QVector<int> { 3 });
    }
};

// Both classes use Q_OBJECT in a source file, so the .moc include that follows has to stay for
// their slots to be found.
HALVORIS_TEST_CLASS(TestEqMatchRules)
HALVORIS_TEST_CLASS(TestEqMatch)
#include "tst_eqmatch.moc"
