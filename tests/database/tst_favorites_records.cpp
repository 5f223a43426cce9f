/*
 * Checks how DatabaseManager stores favourites, frequency response curves and upgrade records.
 * Each test opens its own StoreFixture, writes through the manager, and reads back through the
 * manager or by raw SQL where the stored form matters, such as NULL against an empty string.
 * Several tests set time stamps back to 2020 by raw SQL, because a test runs too quickly for
 * one-second time stamps to show a change.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"

#include <QTest>
#include <time.h>

namespace {

// Runs a test in another local time zone (POSIX form, no zone database needed).
class ScopedTimeZone
{
public:
    // The old value is saved in the initialiser list, before the body overwrites TZ. tzset makes
    // the C library take up the new value.
    explicit ScopedTimeZone(const QByteArray &zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ and an empty one mean different things, so a variable that was not set is
        // removed again instead of being set to empty.
        if (m_wasSet)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_wasSet;
    QByteArray m_previous;
};

// The EQ text is built from name and device, so "Rock" on "X" gives "Rock|X". Tests can look a
// favourite up by this text without setting it themselves.
FavoriteEQData favorite(const QString &name, const QString &userId, const QString &device)
{
    FavoriteEQData data;
    data.name = name;
    data.userId = userId;
    data.deviceName = device;
    data.eqData = name + QLatin1String("|") + device;
    return data;
}

} // namespace

class TestStoreFavoritesRecords : public QObject
{
    Q_OBJECT

private slots:
    void favoriteRoundTrip()
    {
        StoreFixture store;
        QVERIFY(store.start());
        FavoriteEQData data = favorite("Rock", "7", "X");
        data.description = "desc";
        data.author = "ann";
        data.avatarServerPath = "a/b.png";
        data.eqId = "e-1";
        // The four band arrays must have equal length, three here; mismatchedBandArraysAreRefused
        // shows that the insert fails otherwise.
        data.filterTypes = { 0, 3, 4 };
        data.frequencies = { 100.0, 1000.5, 8000.0 };
        data.gains = { -3.5, 0.0, 6.25 };
        data.qValues = { 0.707, 1.0, 2.5 };
        data.dacGain = -1.5;
        data.applyCount = 3;
        data.likeCount = 4;
        data.favoriteCnt = 5;
        data.liked = true;
        data.favorited = true;
        QVERIFY(store.db()->insertOrUpdateFavoriteEQData(data));

        const FavoriteEQData read = store.db()->getFavoriteEQData("Rock", "7");
        QCOMPARE(read.name, data.name);
        QCOMPARE(read.description, data.description);
        QCOMPARE(read.author, data.author);
        QCOMPARE(read.avatarServerPath, data.avatarServerPath);
        QCOMPARE(read.eqId, data.eqId);
        QCOMPARE(read.filterTypes, data.filterTypes);
        QCOMPARE(read.frequencies, data.frequencies);
        QCOMPARE(read.gains, data.gains);
        QCOMPARE(read.qValues, data.qValues);
        QCOMPARE(read.dacGain, data.dacGain);
        QCOMPARE(read.eqData, data.eqData);
        QCOMPARE(read.deviceName, data.deviceName);
        QCOMPARE(read.applyCount, 3);
        QCOMPARE(read.likeCount, 4);
        QCOMPARE(read.favoriteCnt, 5);
        // Never set above, so it has to keep its default and not pick up one of the two true flags
        // stored beside it.
        QCOMPARE(read.downloaded, false);
        QCOMPARE(read.liked, true);
        QCOMPARE(read.favorited, true);
        QCOMPARE(store.db()->getFavoriteEQDataByEqData("Rock|X").name, QStringLiteral("Rock"));
        // A lookup without a match returns a record with userId "-1". Here the name exists, but
        // only for user 7.
        QCOMPARE(store.db()->getFavoriteEQData("Rock", "8").userId, QStringLiteral("-1"));
    }

    void favoriteIsReplacedByNameAndUser()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();
        QVERIFY(db->insertOrUpdateFavoriteEQData(favorite("A", "7", "X")));
        // Same name and user, other device: the second insert overwrites the row, so the favourite
        // moves from X to Y and the count stays 1.
        QVERIFY(db->insertOrUpdateFavoriteEQData(favorite("A", "7", "Y")));
        QCOMPARE(store.scalar("SELECT count(*) FROM favorite_eq").toInt(), 1);
        QVERIFY(db->getFavoriteEQDataByDeviceName("X").isEmpty());
        QCOMPARE(db->getFavoriteEQDataByDeviceName("Y").size(), 1);

        // The row is for Y: deleting (X, A, 7) matches nothing, which is not a failure.
        QVERIFY(db->deleteFavoriteEQData("X", "A", "7"));
        QCOMPARE(store.scalar("SELECT count(*) FROM favorite_eq").toInt(), 1);
        QVERIFY(db->deleteFavoriteEQData("Y", "A", "7"));
        QCOMPARE(store.scalar("SELECT count(*) FROM favorite_eq").toInt(), 0);
    }

    void favoriteListsAreInNameOrder()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();
        QVERIFY(db->insertOrUpdateFavoriteEQData(favorite("b", "7", "X")));
        QVERIFY(db->insertOrUpdateFavoriteEQData(favorite("a", "7", "X")));
        QVERIFY(db->insertOrUpdateFavoriteEQData(favorite("c", "8", "X")));
        // The insert accepts an unnamed favourite, yet neither list below shows it, although its
        // device and user would match.
        QVERIFY(db->insertOrUpdateFavoriteEQData(favorite("", "7", "X")));

        QStringList names;
        for (const FavoriteEQData &data : db->getFavoriteEQDataByDeviceName("X"))
            names << data.name;
        QCOMPARE(names, QStringList({ "a", "b", "c" }));
        names.clear();
        // The user narrows the list: "c" belongs to user 8 and drops out.
        for (const FavoriteEQData &data : db->getUserFavoriteEQData("X", "7"))
            names << data.name + "/" + data.userId;
        QCOMPARE(names, QStringList({ "a/7", "b/7" }));

        // Clears what the inserts may have logged, so the check below covers just the three calls
        // with an empty argument. Those return an empty list without a warning.
        store.clearMessages();
        QVERIFY(db->getUserFavoriteEQData("X", QString()).isEmpty());
        QVERIFY(db->getUserFavoriteEQData(QString(), "7").isEmpty());
        QVERIFY(db->getFavoriteEQDataByDeviceName(QString()).isEmpty());
        QCOMPARE(store.warnings(), QStringList());
    }

    void favoriteWithoutEqTextOrDeviceIsNotFound()
    {
        StoreFixture store;
        QVERIFY(store.start());
        QVERIFY(store.db()->insertOrUpdateFavoriteEQData(favorite("A", "7", QString())));
        // Has no WHERE clause, so it must run before "B" is inserted. A's NULL comes from this
        // statement, B's from the insert itself.
        QVERIFY(store.exec("UPDATE favorite_eq SET eq_data = NULL"));
        QVERIFY(store.db()->insertOrUpdateFavoriteEQData([] {
            FavoriteEQData data = favorite("B", "7", QString());
            data.eqData.clear();
            return data;
        }()));
        QCOMPARE(store.scalar("SELECT count(*) FROM favorite_eq WHERE eq_data IS NULL AND device_name IS NULL").toInt(),
                 2);
        // An empty search text must not find the rows whose column is NULL, neither by device nor
        // by EQ text.
        QVERIFY(store.db()->getFavoriteEQDataByDeviceName("").isEmpty());
        QCOMPARE(store.db()->getFavoriteEQDataByEqData("").userId, QStringLiteral("-1"));
    }

    void mismatchedBandArraysAreRefused_data()
    {
        QTest::addColumn<int>("types");
        QTest::addColumn<int>("freqs");
        QTest::addColumn<int>("gains");
        QTest::addColumn<int>("qs");
        // In each row exactly one of the four lengths differs, so every comparison has to work by
        // itself; the first row is 4, 3, 4, 4.
        QTest::newRow("frequencies short") << 4 << 3 << 4 << 4;
        QTest::newRow("gains long") << 2 << 2 << 3 << 2;
        QTest::newRow("q missing") << 1 << 1 << 1 << 0;
    }

    void mismatchedBandArraysAreRefused()
    {
        QFETCH(int, types);
        QFETCH(int, freqs);
        QFETCH(int, gains);
        QFETCH(int, qs);
        StoreFixture store;
        QVERIFY(store.start());
        FavoriteEQData data = favorite("A", "7", "X");
        // fill with a size also resizes the array, so these calls set the lengths from the row.
        data.filterTypes.fill(0, types);
        data.frequencies.fill(100, freqs);
        data.gains.fill(0, gains);
        data.qValues.fill(1, qs);
        QVERIFY(!store.db()->insertOrUpdateFavoriteEQData(data));
        QCOMPARE(store.count(QtWarningMsg, "Favorite EQ data arrays size mismatch"), 1);
        // The refusal comes before anything is written: one warning and no row.
        QCOMPARE(store.scalar("SELECT count(*) FROM favorite_eq").toInt(), 0);
    }

    void curveUpsertKeepsCreationTime()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();
        const QVector<QPointF> three = { { 20, -1.5 }, { 1000, 0 }, { 20000, 3.25 } };
        QVERIFY(db->insertOrUpdateFrequencyResponse("N", three, 12));
        QCOMPARE(db->getFrequencyResponse("N"), three);
        QCOMPARE(db->getFrequencyResponseByCurveId(12), three);
        // Sets both stamps back, so that the next save shows which of them it touches.
        QVERIFY(store.exec("UPDATE device_frequency_response SET created_at = '2020-01-01 00:00:00', updated_at = "
                           "'2020-01-01 00:00:00'"));

        const QVector<QPointF> two = { { 50, 1 }, { 500, 2 } };
        // The same device name updates the existing row. Curve id 0 means no id and is stored as
        // NULL, which also removes the old 12.
        QVERIFY(db->insertOrUpdateFrequencyResponse("N", two, 0));
        QCOMPARE(store.scalar("SELECT count(*) FROM device_frequency_response").toInt(), 1);
        QCOMPARE(db->getFrequencyResponse("N"), two);
        QVERIFY(store.scalar("SELECT curve_id FROM device_frequency_response").isNull());
        QCOMPARE(store.scalar("SELECT created_at FROM device_frequency_response").toString(),
                 QStringLiteral("2020-01-01 00:00:00"));
        // Text in this format sorts in time order, so a string comparison is enough.
        QVERIFY(store.scalar("SELECT updated_at FROM device_frequency_response").toString() > "2020-01-01 00:00:00");
        QVERIFY(db->getFrequencyResponseByCurveId(12).isEmpty());

        QVERIFY(db->insertOrUpdateFrequencyResponse("M", two, 3));
        // N's NULL id is listed as 0, beside M's 3. The devices come out as M, N although N was
        // stored first.
        QCOMPARE(db->getFrequencyResponseCurveIdList(), QVector<int>({ 0, 3 }));
        QCOMPARE(db->getFrequencyResponseDeviceList(), QStringList({ "M", "N" }));

        store.clearMessages();
        // 0 appears in the id list but cannot be used to look a curve up. Ids of 0 and below give
        // an empty result without a warning; of these three calls only the empty device name logs
        // one.
        QVERIFY(db->getFrequencyResponseByCurveId(0).isEmpty());
        QVERIFY(db->getFrequencyResponseByCurveId(-5).isEmpty());
        QVERIFY(!db->insertOrUpdateFrequencyResponse(QString(), two, 1));
        QCOMPARE(store.warnings(), QStringList({ "insertOrUpdateFrequencyResponse: deviceName is empty" }));

        // Deleting an id that no row has counts as success, as it does for favourites.
        QVERIFY(db->deleteFrequencyResponseByCurveId(99));
        QVERIFY(db->deleteFrequencyResponseByCurveId(3));
        QCOMPARE(db->getFrequencyResponseDeviceList(), QStringList({ "N" }));
    }

    void curvePointCountIsBoundedByTheArrays_data()
    {
        QTest::addColumn<int>("pointCount");
        QTest::addColumn<int>("points");
        // The stored count is a limit, not a promise: with four points in the arrays, 5 gives 4, 2
        // gives 2, and 0 or -1 gives none.
        QTest::newRow("count above arrays") << 5 << 4;
        QTest::newRow("count below arrays") << 2 << 2;
        QTest::newRow("count zero") << 0 << 0;
        QTest::newRow("count negative") << -1 << 0;
    }

    void curvePointCountIsBoundedByTheArrays()
    {
        QFETCH(int, pointCount);
        QFETCH(int, points);
        StoreFixture store;
        QVERIFY(store.start());
        QVERIFY(store.db()->insertOrUpdateFrequencyResponse("N", { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 } }, 1));
        // Raw SQL is needed to make the count disagree with the arrays, as the insert above stores
        // four points.
        QVERIFY(store.exec(QStringLiteral("UPDATE device_frequency_response SET point_count = %1").arg(pointCount)));
        QCOMPARE(store.db()->getFrequencyResponse("N").size(), points);
    }

    void upgradeRecordsInsertUpdateListAndClear()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();

        UpgradeDeviceInfo info;
        // The unique id is the key for insert or update, so a record without one is refused with a
        // warning.
        QVERIFY(!db->insertOrUpdateUpgradeDevice(info));
        QCOMPARE(store.count(QtWarningMsg, "Device unique ID cannot be empty"), 1);

        info.deviceUniqueId = "USB_31B2_0101";
        info.usbVid = "0x31B2";
        info.firmwareVersion = "1.0";
        QVERIFY(db->insertOrUpdateUpgradeDevice(info));
        QVERIFY(store.logged(QtInfoMsg, "Upgrade device inserted successfully: USB_31B2_0101"));
        UpgradeDeviceInfo stored = db->getUpgradeDeviceByUniqueId(info.deviceUniqueId);
        QCOMPARE(stored.deviceId, 1);
        // The status was left unset in info; a new record reads back as "pending".
        QCOMPARE(stored.upgradeStatus, QStringLiteral("pending"));
        QCOMPARE(store.scalar("SELECT device_type FROM upgrade_devices").toString(), QStringLiteral(""));
        // NULL would also convert to an empty string, so the check above alone could not tell the
        // two apart. An unset device type is stored as empty text, an unset device name as NULL.
        QVERIFY(!store.scalar("SELECT device_type FROM upgrade_devices").isNull());
        QVERIFY(store.scalar("SELECT device_name FROM upgrade_devices").isNull());
        QVERIFY(stored.createdAt.isValid());

        QVERIFY(store.exec("UPDATE upgrade_devices SET created_at = '2020-01-01 00:00:00', updated_at = '2020-01-01 "
                           "00:00:00'"));
        info.firmwareVersion = "2.0";
        info.upgradeStatus = "done";
        info.lastUpgradeTime = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
        // The unique id is already stored, so this updates row 1. The creation time stays at 2020
        // while the update time moves on.
        QVERIFY(db->insertOrUpdateUpgradeDevice(info));
        QVERIFY(store.logged(QtInfoMsg, "Upgrade device updated successfully: USB_31B2_0101"));
        QCOMPARE(store.scalar("SELECT count(*) FROM upgrade_devices").toInt(), 1);
        stored = db->getUpgradeDeviceById(1);
        QCOMPARE(stored.firmwareVersion, QStringLiteral("2.0"));
        QCOMPARE(stored.upgradeStatus, QStringLiteral("done"));
        QCOMPARE(stored.lastUpgradeTime, info.lastUpgradeTime);
        QCOMPARE(stored.createdAt, QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        QVERIFY(stored.updatedAt > stored.createdAt);

        UpgradeDeviceInfo second;
        second.deviceUniqueId = "BT_AA";
        second.deviceType = "bluetooth";
        QVERIFY(db->insertOrUpdateUpgradeDevice(second));
        const QList<UpgradeDeviceInfo> all = db->getAllUpgradeDevices();
        QCOMPARE(all.size(), 2);
        // The newer record comes first: BT_AA was created just now, the USB record is dated 2020.
        QCOMPARE(all.at(0).deviceUniqueId, QStringLiteral("BT_AA"));
        QCOMPARE(all.at(1).deviceUniqueId, QStringLiteral("USB_31B2_0101"));
        // A failed lookup returns a record with deviceId -1, whether the id is 0, unknown or an
        // empty text.
        QCOMPARE(db->getUpgradeDeviceById(0).deviceId, -1);
        QCOMPARE(db->getUpgradeDeviceById(42).deviceId, -1);
        QCOMPARE(db->getUpgradeDeviceByUniqueId(QString()).deviceId, -1);

        QVERIFY(db->clearUpgradeDevices());
        QVERIFY(db->getAllUpgradeDevices().isEmpty());
        UpgradeDeviceInfo third;
        third.deviceUniqueId = "USB_3302_4307";
        QVERIFY(db->insertOrUpdateUpgradeDevice(third));
        // Clearing removes the rows but does not restart the numbering. Ids 1 and 2 were used
        // before, so the next one is 3.
        QCOMPARE(db->getUpgradeDeviceByUniqueId("USB_3302_4307").deviceId, 3);
    }

    void upgradeTimeStampsAreUtc_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC0");
        // POSIX zones count westwards: CST-8 lies eight hours east of UTC, and EST5 five hours
        // west.
        QTest::newRow("east of UTC") << QByteArray("CST-8");
        QTest::newRow("west of UTC") << QByteArray("EST5");
    }

    void upgradeTimeStampsAreUtc()
    {
        QFETCH(QByteArray, zone);
        // Declared before the store, so the zone is already in force when the store opens and is
        // restored only after the store has closed.
        ScopedTimeZone inZone(zone);
        StoreFixture store;
        QVERIFY(store.start());
        UpgradeDeviceInfo info;
        info.deviceUniqueId = "u";
        info.lastUpgradeTime = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
        QVERIFY(store.db()->insertOrUpdateUpgradeDevice(info));
        // What CURRENT_TIMESTAMP writes: UTC, without a zone mark.
        QVERIFY(store.exec("UPDATE upgrade_devices SET created_at = '2020-01-01 00:00:00', updated_at = '2020-01-02 "
                           "12:30:00'"));
        const UpgradeDeviceInfo stored = store.db()->getUpgradeDeviceByUniqueId("u");
        // The text has to be read as UTC in every zone. Read as local time under CST-8, midnight
        // would become 16:00 UTC on the day before, and under EST5 it would become 05:00 UTC.
        QCOMPARE(stored.createdAt, QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        QCOMPARE(stored.updatedAt, QDateTime(QDate(2020, 1, 2), QTime(12, 30), Qt::UTC));
        // A time the program wrote itself comes back as it was given.
        QCOMPARE(stored.lastUpgradeTime, info.lastUpgradeTime);
    }

    void recordsMadeInTheSameSecondListNewestFirst()
    {
        StoreFixture store;
        QVERIFY(store.start());
        for (const char *id : { "a", "b", "c" }) {
            UpgradeDeviceInfo info;
            info.deviceUniqueId = id;
            QVERIFY(store.db()->insertOrUpdateUpgradeDevice(info));
        }
        // All three now have the same creation time, so that column cannot decide the order. The
        // expected c, b, a is the insertion order reversed, which needs a second sort criterion.
        QVERIFY(store.exec("UPDATE upgrade_devices SET created_at = '2020-01-01 00:00:00'"));
        QStringList order;
        for (const UpgradeDeviceInfo &info : store.db()->getAllUpgradeDevices())
            order << info.deviceUniqueId;
        QCOMPARE(order, QStringList({ "c", "b", "a" }));
    }
};

HALVORIS_TEST_CLASS(TestStoreFavoritesRecords)
#include "tst_favorites_records.moc"
