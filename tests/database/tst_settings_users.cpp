/*
 * Exercises DatabaseManager's settings and user records through a StoreFixture that each test
 * builds for itself. The fixture supplies the manager, raw SQL on the same store through scalar()
 * and exec(), and the warnings logged meanwhile. Tests mostly write through the manager and read
 * back through it, turning to the stored column where a getter cannot show what was really
 * written. Each test verifies start() before it touches db(). Qt Test calls a slot ending in _data
 * first, and the slot of the same name then runs once per row with the values it fetches.
 */
#include "StoreFixture.h"
#include "TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

class TestStoreSettingsUsers : public QObject
{
    Q_OBJECT

private slots:
    void newStoreGivesDefaults()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();
        QCOMPARE(db->getCurrentLanguage(), QString());
        QCOMPARE(db->getCurrentTheme(), 0);
        QCOMPARE(db->getCurrentQssPath(), QString());
        QCOMPARE(db->getCloseActionPreference(), 0);
        QCOMPARE(db->getIgnoredVersion(), QString());
        QVERIFY(!db->getLastPromptTime().isValid());
        // With no ignored version and no valid last prompt time stored, nothing holds the prompt
        // back, so the 10-day interval does not apply yet.
        QVERIFY(db->shouldShowUpdatePrompt("1.2.0", 10));
        QCOMPARE(store.warnings(), QStringList());
    }

    void settingsRoundTrip()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();
        QVERIFY(db->setCurrentLanguage("zh_hk"));
        QCOMPARE(db->getCurrentLanguage(), QStringLiteral("zh_hk"));
        QVERIFY(db->setCurrentLanguage(QString()));
        // QCOMPARE treats a null and an empty QString as equal, so the column itself is asked.
        // Clearing the language leaves text in the row, whereas clearing the style sheet path or
        // the ignored version below leaves NULL.
        QCOMPARE(store.scalar("SELECT typeof(language) FROM language_settings").toString(), QStringLiteral("text"));

        QVERIFY(db->setCurrentQssPath(":/styles/stylesheet-normal-black.qss"));
        QCOMPARE(db->getCurrentQssPath(), QStringLiteral(":/styles/stylesheet-normal-black.qss"));
        QVERIFY(db->setCurrentQssPath(QString()));
        QVERIFY(store.scalar("SELECT qss_path FROM qss_settings").isNull());
        QCOMPARE(db->getCurrentQssPath(), QString());

        QVERIFY(db->setCloseActionPreference(1));
        QCOMPARE(db->getCloseActionPreference(), 1);

        QVERIFY(db->setIgnoredVersion("2.0.1"));
        QCOMPARE(db->getIgnoredVersion(), QStringLiteral("2.0.1"));
        QVERIFY(db->setIgnoredVersion(QString()));
        QVERIFY(store.scalar("SELECT ignored_version FROM update_settings").isNull());

        // Whole seconds, with no milliseconds, so the comparison does not depend on the store
        // keeping fractions of a second.
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
        QVERIFY(db->setLastPromptTime(when));
        QCOMPARE(db->getLastPromptTime(), when);
        QCOMPARE(store.warnings(), QStringList());
    }

    // Themes 0, 1 and 2 are kept as they are. Out-of-range values become 1 on either side rather
    // than the nearest bound: 7 gives 1, not 2, and -1 gives 1, not 0.
    void themeIsNormalised_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("read");
        QTest::newRow("light") << 0 << 0;
        QTest::newRow("dark") << 1 << 1;
        QTest::newRow("system") << 2 << 2;
        QTest::newRow("above") << 7 << 1;
        QTest::newRow("below") << -1 << 1;
    }

    void themeIsNormalised()
    {
        QFETCH(int, written);
        QFETCH(int, read);
        StoreFixture store;
        QVERIFY(store.start());
        QVERIFY(store.db()->setCurrentTheme(written));
        // The raw column shows that the setter normalises before it writes: after
        // setCurrentTheme(7) the row already holds 1.
        QCOMPARE(store.scalar("SELECT theme FROM theme_settings").toInt(), read);
        // A value put into the file by other means reads by the same rule.
        QVERIFY(store.exec(QStringLiteral("UPDATE theme_settings SET theme = %1").arg(written)));
        // The column now holds the unnormalised number, such as 7, so a result of 1 can only come
        // from the getter applying the rule itself.
        QCOMPARE(store.db()->getCurrentTheme(), read);
    }

    // An ignored version is never prompted for, even after 400 days. For another version the
    // interval of 10 days is inclusive: 9 days is too early, while 10 and 11 are enough.
    void updatePromptFollowsIgnoredVersionAndDays_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<bool>("show");
        QTest::newRow("ignored, long ago") << "2.0.0" << 400 << false;
        QTest::newRow("ignored, today") << "2.0.0" << 0 << false;
        QTest::newRow("other, 9 days") << "2.1.0" << 9 << false;
        QTest::newRow("other, 10 days") << "2.1.0" << 10 << true;
        QTest::newRow("other, 11 days") << "2.1.0" << 11 << true;
    }

    void updatePromptFollowsIgnoredVersionAndDays()
    {
        QFETCH(QString, version);
        QFETCH(int, daysAgo);
        QFETCH(bool, show);
        StoreFixture store;
        QVERIFY(store.start());
        QVERIFY(store.db()->setIgnoredVersion("2.0.0"));
        QVERIFY(store.db()->setLastPromptTime(QDateTime::currentDateTime().addDays(-daysAgo)));
        QCOMPARE(store.db()->shouldShowUpdatePrompt(version, 10), show);
    }

    void unreadablePromptTimeIsInvalid()
    {
        StoreFixture store;
        QVERIFY(store.start());
        QVERIFY(store.exec("UPDATE update_settings SET last_prompt_time = 'soon'"));
        QVERIFY(!store.db()->getLastPromptTime().isValid());
        // Counted after a single read and before shouldShowUpdatePrompt(), so a further read there
        // cannot disturb the expected count of 1.
        QCOMPARE(store.count(QtWarningMsg, "时间格式转换失败: soon"), 1);
        // An unreadable time counts as never having prompted, so the prompt is shown instead of
        // being held back for good.
        QVERIFY(store.db()->shouldShowUpdatePrompt("1.0", 10));
    }

    void missingCloseActionRowFallsBack()
    {
        StoreFixture store;
        QVERIFY(store.start());
        QVERIFY(store.exec("DELETE FROM close_action_settings"));
        // A missing row gives 1 and a warning, unlike a new store, whose row is present and reads
        // as 0.
        QCOMPARE(store.db()->getCloseActionPreference(), 1);
        QCOMPARE(store.count(QtWarningMsg, "Failed to get current action:"), 1);
        QVERIFY(store.db()->setCloseActionPreference(0));
        // The setter reports success without a row to change, and it does not create one: the
        // table stays empty.
        QCOMPARE(store.scalar("SELECT count(*) FROM close_action_settings").toInt(), 0);
    }

    void usersAreSavedByPhoneNumber()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();

        // The phone number is the key a save looks for, so a record without one is refused: one
        // warning, and no row written.
        UserInfo empty;
        QVERIFY(!db->saveUserInfo(empty));
        QCOMPARE(store.count(QtWarningMsg, "Phone number cannot be empty"), 1);
        QCOMPARE(store.scalar("SELECT count(*) FROM user_info").toInt(), 0);

        UserInfo user;
        user.userId = "u-1";
        user.phoneNumber = "13800000000";
        user.username = "ann";
        user.loginToken = "tok";
        user.tokenExpiry = QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5));
        // The explicit length of 4 and the leading byte 0x89, which is not valid UTF-8 on its own,
        // check that the avatar is kept as bytes and not as text.
        user.avatarData = QByteArray("\x89PNG", 4);
        user.avatarServerPath = "https://files.example/a.png";
        QVERIFY(db->saveUserInfo(user));

        // Same phone number, other id in the record: the stored row is updated in place.
        UserInfo renamed = user;
        renamed.userId = "other";
        renamed.username = "bea";
        QVERIFY(db->saveUserInfo(renamed));
        QCOMPARE(store.scalar("SELECT count(*) FROM user_info").toInt(), 1);
        const UserInfo read = db->getUserInfoByPhone("13800000000");
        // The id from the first save wins over the "other" passed in the second, while the changed
        // username is taken over. Anything that refers to the user by id therefore stays valid.
        QCOMPARE(read.userId, QStringLiteral("u-1"));
        QCOMPARE(read.username, QStringLiteral("bea"));
        QCOMPARE(read.loginToken, QStringLiteral("tok"));
        QCOMPARE(read.tokenExpiry, user.tokenExpiry);
        QCOMPARE(read.avatarData, user.avatarData);
        QCOMPARE(read.avatarServerPath, user.avatarServerPath);
        QCOMPARE(db->getUserInfoById("u-1").phoneNumber, QStringLiteral("13800000000"));
        // Lookups report a miss with the id "-1", not with an empty string, so callers have to
        // compare against that value.
        QCOMPARE(db->getUserIdByPhone("nobody"), QStringLiteral("-1"));
        QCOMPARE(db->getUserInfoById("nobody").userId, QStringLiteral("-1"));
    }

    void newUserWithoutIdGetsUuidAndEmptyFieldsAreNull()
    {
        StoreFixture store;
        QVERIFY(store.start());
        UserInfo user;
        user.phoneNumber = "555";
        QVERIFY(store.db()->insertUserInfo(user));
        // The generated id is not written back into the caller's record, which keeps its default
        // "-1". It has to be looked up by phone number.
        QCOMPARE(user.userId, QStringLiteral("-1"));
        const QString id = store.db()->getUserIdByPhone("555");
        // Lowercase hex in groups of 8-4-4-4-12, without the braces that QUuid::toString() adds by
        // default. A failure prints the id.
        QVERIFY2(
            QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(id).hasMatch(),
            qPrintable(id));
        // One query tests all five columns together: the count is 1 only if each of them is NULL
        // in the single row.
        QCOMPARE(store
                     .scalar("SELECT count(*) FROM user_info WHERE username IS NULL AND avatar_data IS NULL AND "
                             "avatar_server_path IS NULL AND login_token IS NULL AND token_expiry IS NULL")
                     .toInt(),
                 1);
        const UserInfo read = store.db()->getUserInfoById(id);
        QVERIFY(read.username.isEmpty() && read.avatarData.isEmpty() && read.loginToken.isEmpty());
        QVERIFY(!read.tokenExpiry.isValid());
    }

    void passwordIsNeverStored()
    {
        StoreFixture store;
        QVERIFY(store.start());
        UserInfo user;
        user.userId = "7";
        user.phoneNumber = "555";
        user.password = "pässwörd";
        QVERIFY(store.db()->saveUserInfo(user));
        QVERIFY(store.scalar("SELECT password FROM user_info").isNull());
        // The first save inserts and this one finds the phone number and updates, so both write
        // paths are shown to leave the password NULL.
        QVERIFY(store.db()->saveUserInfo(user));
        QVERIFY(store.scalar("SELECT password FROM user_info").isNull());
        QCOMPARE(store.db()->getUserInfoById("7").password, QString());
    }

    void olderEncodedPasswordStillReads()
    {
        const QString clear = QStringLiteral("pässwörd密");
        QByteArray bytes = clear.toUtf8();
        // Rebuilds the stored form: each UTF-8 byte is XORed with 0x5A, then the whole is
        // Base64-encoded. For example 'p', 0x70, becomes 0x2A. The non-ASCII letters check that
        // decoding works on bytes, not on characters.
        for (char &byte : bytes)
            byte = char(byte ^ 0x5A);
        StoreFixture store;
        QVERIFY(store.start());
        // Inserted with raw SQL because saveUserInfo() leaves the password column NULL.
        QVERIFY(
            store.exec(QStringLiteral("INSERT INTO user_info (user_id, phone_number, password) VALUES ('9', '1', '%1')")
                           .arg(QString::fromLatin1(bytes.toBase64()))));
        QCOMPARE(store.db()->getUserInfoById("9").password, clear);
    }

    void deletingTheCurrentUserClearsIt()
    {
        StoreFixture store;
        QVERIFY(store.start());
        DatabaseManager *db = store.db();
        for (const char *id : { "a", "b" }) {
            UserInfo user;
            user.userId = id;
            // The phone numbers must differ, or the second save would update the first user's row
            // instead of adding one.
            user.phoneNumber = QStringLiteral("p-%1").arg(id);
            QVERIFY(db->saveUserInfo(user));
        }
        QVERIFY(db->setCurrentUser("a"));
        QCOMPARE(db->getCurrentUser().userId, QStringLiteral("a"));

        // Deleting somebody else comes first, to show that only the current user's own deletion
        // clears the setting.
        QVERIFY(db->deleteUserInfo("b"));
        QCOMPARE(db->getCurrentUser().userId, QStringLiteral("a"));

        QVERIFY(db->deleteUserInfo("a"));
        QVERIFY(store.scalar("SELECT user_id FROM current_user").isNull());
        QCOMPARE(db->getCurrentUser().userId, QStringLiteral("-1"));

        // A current user without a row behaves like nobody.
        QVERIFY(db->setCurrentUser("ghost"));
        QCOMPARE(db->getCurrentUser().userId, QStringLiteral("-1"));
        // Setting "-1" means nobody and is stored as NULL, the same state that deleting the
        // current user leaves.
        QVERIFY(db->setCurrentUser("-1"));
        QVERIFY(store.scalar("SELECT user_id FROM current_user").isNull());
    }

    // The first two rows ask about an id other than the saved "u", whose token is good for another
    // 60 seconds, so the refusal comes from the id and not from the expiry.
    void tokenValidity_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<int>("expiresInSeconds");
        QTest::addColumn<bool>("valid");
        QTest::newRow("nobody") << "-1" << 60 << false;
        QTest::newRow("no row") << "ghost" << 60 << false;
        QTest::newRow("expired") << "u" << -60 << false;
        QTest::newRow("no expiry") << "u" << 0 << false;
        QTest::newRow("one minute ahead") << "u" << 60 << true;
    }

    void tokenValidity()
    {
        QFETCH(QString, userId);
        QFETCH(int, expiresInSeconds);
        QFETCH(bool, valid);
        StoreFixture store;
        QVERIFY(store.start());
        UserInfo user;
        user.userId = "u";
        user.phoneNumber = "555";
        user.loginToken = "t";
        // Zero stands for no expiry at all: tokenExpiry stays invalid, and such a token counts as
        // not valid.
        if (expiresInSeconds != 0)
            user.tokenExpiry = QDateTime::currentDateTime().addSecs(expiresInSeconds);
        QVERIFY(store.db()->saveUserInfo(user));
        QCOMPARE(store.db()->isUserTokenValid(userId), valid);
    }
};

HALVORIS_TEST_CLASS(TestStoreSettingsUsers)
#include "tst_settings_users.moc"
