/*
 * Feeds fixed reply bodies to the client's parse methods and compares the decoded structs with
 * what each row expects. The rows separate two sources of the result code: the server's own code
 * is passed through, while negative codes come from the parser when the JSON, its root or its code
 * cannot be used. The parsers differ in which negative code they use, in how they read a value of
 * the wrong type, and in whether they keep content next to a bad code, so a rule seen in one must
 * not be assumed for another. The tests share the client from the test support and keep no state
 * between them.
 */
#include "CloudClientTestSupport.h"
#include "HttpMgr.h"
#include "TestRegistry.h"

#include <QTest>

using CloudClientTestSupport::client;

class TestReplyParsers : public QObject
{
    Q_OBJECT

private slots:
    // A failure here makes QTest skip the test functions, so none of them calls a parser through a
    // null client.
    void initTestCase() { QVERIFY(client() != nullptr); }

    void eqListEnvelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("ids");
        // The number and the text inside content are skipped, and the objects around them keep
        // their order.
        QTest::newRow("page") << QByteArray(R"({"code":0,"msg":"ok","data":{"pagination":{"page":2,"pageSize":10,
            "currentPage":2,"total":12},"content":[{"id":"a"},5,{"id":"b"},"x"]}})")
                              << 0 << "ok" << 12 << QStringList { "a", "b" };
        QTest::newRow("no data") << QByteArray(R"({"code":0,"msg":"ok"})") << 0 << "ok" << 0 << QStringList();
        // The list sits directly in data here, so its item is not picked up; code and msg are
        // still read.
        QTest::newRow("data not an object")
            << QByteArray(R"({"code":3,"msg":"m","data":[{"id":"a"}]})") << 3 << "m" << 0 << QStringList();
        // A code sent as text is converted when it is a number. Other text, null and a missing
        // code become -1, so an unreadable code cannot pass for the success code 0.
        QTest::newRow("code as numeric text")
            << QByteArray(R"({"code":"0","msg":"ok"})") << 0 << "ok" << 0 << QStringList();
        QTest::newRow("code as other text")
            << QByteArray(R"({"code":"ok","msg":"ok"})") << -1 << "ok" << 0 << QStringList();
        // The items are kept although the code is -1, so a caller has to look at the code before
        // it uses the content.
        QTest::newRow("code missing") << QByteArray(R"({"msg":"ok","data":{"content":[{"id":"a"}]}})") << -1 << "ok"
                                      << 0 << QStringList { "a" };
        QTest::newRow("code null") << QByteArray(R"({"code":null,"msg":"ok"})") << -1 << "ok" << 0 << QStringList();
        QTest::newRow("invalid JSON") << QByteArray("{\"code\":0") << -1 << "JSON解析错误" << 0 << QStringList();
        // Valid JSON with a root that is not an object gets -2, apart from the -1 for text that
        // does not parse.
        QTest::newRow("not an object") << QByteArray("[1,2]") << -2 << "无效的JSON格式" << 0 << QStringList();
    }

    void eqListEnvelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(int, total);
        QFETCH(QStringList, ids);
        const ApiResponse r = client()->parseEQListResponse(body);
        QCOMPARE(r.code, code);
        QCOMPARE(r.msg, msg);
        QCOMPARE(r.total, total);
        QStringList got;
        for (const EQListItem &item : r.content)
            got << item.id;
        QCOMPARE(got, ids);
        // Only the "page" row has a total of 12, so the total doubles as the mark for checking the
        // page fields too.
        if (total == 12)
            QVERIFY(r.page == 2 && r.pageSize == 10 && r.currentPage == 2);
    }

    void eqListItem()
    {
        const ApiResponse r = client()->parseEQListResponse(R"({"code":0,"msg":"","data":{"content":[
            {"id":"9","eqName":"Bass","eqPointNum":10,"preamp":-3.5,"likeCnt":7,"favoriteCnt":"4",
             "status":1,"member":{"id":"m1","name":"Ann","phone":"138"}},
            {"id":"10","member":"not an object"}]}})");
        QCOMPARE(r.content.size(), 2);
        const EQListItem &a = r.content[0];
        QCOMPARE(a.eqName, QStringLiteral("Bass"));
        QCOMPARE(a.eqPointNum, 10);
        QCOMPARE(a.preamp, -3.5);
        QCOMPARE(a.likeCnt, 7);
        QCOMPARE(a.favoriteCnt, 0); // a text where a number belongs reads as 0
        QCOMPARE(a.status, QString()); // a number where a text belongs reads as empty
        QCOMPARE(a.memberId, QStringLiteral("m1"));
        QCOMPARE(a.memberName, QStringLiteral("Ann"));
        QCOMPARE(a.memberPhone, QStringLiteral("138"));
        const EQListItem &b = r.content[1];
        // A member that is not an object costs the item its member fields and nothing else; the
        // item itself stays in the list.
        QVERIFY(b.memberId.isEmpty() && b.memberName.isEmpty() && b.memberAvatar.isEmpty());
    }

    void eqListFlags_data()
    {
        // The raw JSON for the flag, quotes included, so that a row decides the type as well as
        // the value.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("set");
        QTest::newRow("text 1") << QByteArray("\"1\"") << true;
        QTest::newRow("number 1") << QByteArray("1") << true;
        QTest::newRow("number 2") << QByteArray("2") << true;
        QTest::newRow("text 0") << QByteArray("\"0\"") << false;
        QTest::newRow("number 0") << QByteArray("0") << false;
        // A flag is set by a number above zero, written as a number or as text. Zero, negative
        // numbers, words and null leave it unset, and so does a JSON true, which is not a number.
        QTest::newRow("text -1") << QByteArray("\"-1\"") << false;
        QTest::newRow("number -1") << QByteArray("-1") << false;
        QTest::newRow("word") << QByteArray("\"yes\"") << false;
        QTest::newRow("true") << QByteArray("true") << false;
        QTest::newRow("null") << QByteArray("null") << false;
    }

    void eqListFlags()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, set);
        // Splices the value in unquoted: the row "text 1" gives
        // {"downloaded":"1","liked":"1","favorited":"1"}, while "number 1" gives the same without
        // the inner quotes. One body thus checks that the three flags follow the same rule.
        const QByteArray body = R"({"code":0,"data":{"content":[{"downloaded":)" + value + R"(,"liked":)" + value
            + R"(,"favorited":)" + value + "}]}}";
        const ApiResponse r = client()->parseEQListResponse(body);
        QCOMPARE(r.content.size(), 1);
        QCOMPARE(r.content[0].downloaded, set);
        QCOMPARE(r.content[0].liked, set);
        QCOMPARE(r.content[0].favorited, set);
    }

    void gameEqList()
    {
        // Covers both forms of id: the number 42 must come out as the text "42", and a text id
        // stays as it is.
        const GameEqListResponse r = client()->parseGameEqListResponse(R"({"code":0,"msg":"ok","data":{
            "pagination":{"total":2},"content":[
            {"id":42,"gameNameEn":"Racer","gameEqData":"-3 1000 0.7 2.5 8000 1.4"},
            {"id":"g-7","gameEqData":""}]}})");
        QCOMPARE(r.total, 2);
        QCOMPARE(r.content.size(), 2);
        QCOMPARE(r.content[0].id, QStringLiteral("42"));
        QCOMPARE(r.content[0].gameNameEn, QStringLiteral("Racer"));
        QCOMPARE(r.content[0].gameEqData, QStringLiteral("-3 1000 0.7 2.5 8000 1.4"));
        // Six numbers make two points of gain, frequency and Q, so the second point starts at the
        // fourth number, 2.5.
        QCOMPARE(r.content[0].gameEqPointCount, 2);
        QCOMPARE(r.content[0].gameEqPoints[1].gain, 2.5);
        QCOMPARE(r.content[0].gameEqPoints[1].frequency, 8000.0);
        QCOMPARE(r.content[0].gameEqPoints[1].q, 1.4);
        QCOMPARE(r.content[1].id, QStringLiteral("g-7"));
        QCOMPARE(r.content[1].gameEqPointCount, 0);

        const GameEqListResponse bad = client()->parseGameEqListResponse("not json");
        QCOMPARE(bad.code, -1);
        // The struct is returned even on failure, with the reason in code and msg instead of an
        // exception or a null.
        QCOMPARE(bad.msg, QStringLiteral("JSON解析错误"));
        QCOMPARE(client()->parseGameEqListResponse("[\"text\"]").code, -2);
    }

    void eqDataString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVector<double>>("values"); // gain, frequency, Q of each point
        QTest::addColumn<bool>("warns"); // about the group at position 0
        QTest::newRow("empty") << "" << QVector<double>() << false;
        QTest::newRow("two numbers") << "1 2" << QVector<double>() << false;
        // The text is cut at blanks into groups of three. The fourth number starts a group that is
        // never completed, and it is dropped without a warning.
        QTest::newRow("four numbers") << "-3 1000 0.7 2" << QVector<double> { -3, 1000, 0.7 } << false;
        // The groups are fixed by position: "x 1 2" is rejected as a whole and reading goes on at
        // "3 4 5". It does not slide forward by one word to find "1 2 3".
        QTest::newRow("word then five numbers") << "x 1 2 3 4 5" << QVector<double> { 3, 4, 5 } << true;
        QTest::newRow("repeated blanks") << "  1   2 3  " << QVector<double> { 1, 2, 3 } << false;
        QTest::newRow("nan gain") << "nan 1000 0.7" << QVector<double>() << true;
        QTest::newRow("inf frequency") << "1000 inf 0.7" << QVector<double>() << true;
        QTest::newRow("-inf Q, then a point") << "1 2 -inf 4 5 6" << QVector<double> { 4, 5, 6 } << true;
    }

    void eqDataString()
    {
        QFETCH(QString, text);
        QFETCH(QVector<double>, values);
        QFETCH(bool, warns);
        // Must be set before the parse, and it fails the test if the warning does not come. Rows
        // without a warning do not check that the log stays silent.
        if (warns)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Invalid EQ data at position 0"));
        const QVector<GameEqPoint> points = client()->parseEQDataString(text);
        QVector<double> got;
        for (const GameEqPoint &p : points)
            got << p.gain << p.frequency << p.q;
        QCOMPARE(got, values);
    }

    void uploadImage_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("url");
        // The escaped slashes are legal JSON and must come out as plain ones in the URL.
        QTest::newRow("ok") << QByteArray(R"({"code":0,"msg":"ok","data":{"imgUrl":"https:\/\/f\/a.png"}})") << 0
                            << "ok"
                            << "https://f/a.png";
        QTest::newRow("invalid JSON") << QByteArray("{") << -1 << "JSON解析错误"
                                      << "";
        // This parser uses -1 for a wrong root as well, where the list parsers use -2; here the
        // message tells the two cases apart.
        QTest::newRow("not an object") << QByteArray("[]") << -1 << "JSON格式错误"
                                       << "";
    }

    void uploadImage()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(QString, url);
        const UploadImageResult r = client()->parseUploadImageResponse(body);
        QCOMPARE(r.code, code);
        QCOMPARE(r.msg, msg);
        QCOMPARE(r.imgUrl, url);
    }

    void memberInfo()
    {
        const MemberInfoResponse r = client()->parseMemberInfoResponse(
            R"({"code":0,"msg":"ok","data":{"id":"u1","name":"Ann","mail":"a@b.c","language":"zh","isOff":0}})");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.data.id, QStringLiteral("u1"));
        QCOMPARE(r.data.name, QStringLiteral("Ann"));
        QCOMPARE(r.data.mail, QStringLiteral("a@b.c"));
        QCOMPARE(r.data.language, QStringLiteral("zh"));
        // The reply holds the number 0, and a number in a text field reads as empty, so "isOff":0
        // cannot be told from a missing field.
        QCOMPARE(r.data.isOff, QString());
        const MemberInfoResponse bad = client()->parseMemberInfoResponse("{");
        QCOMPARE(bad.code, -1);
        // This text differs from the one the list parsers give for invalid JSON, so code that
        // compares messages must not treat them as one.
        QCOMPARE(bad.msg, QStringLiteral("JSON解析失败"));
        QCOMPARE(client()->parseMemberInfoResponse("[1]").code, -2);
    }

    void apiResult_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("version");
        QTest::newRow("object") << QByteArray(R"({"code":0,"msg":"ok","data":{"version":"1.2"}})") << true << 0 << "ok"
                                << "1.2";
        // When data is an array, its first element stands for the object and later ones are
        // ignored.
        QTest::newRow("array, first element")
            << QByteArray(R"({"code":0,"msg":"ok","data":[{"version":"2.0"},{}]})") << true << 0 << "ok"
            << "2.0";
        // A first element that is no object still counts as success, just with nothing in data.
        QTest::newRow("array of a number") << QByteArray(R"({"code":0,"msg":"ok","data":[5]})") << true << 0 << "ok"
                                           << "";
        // The code stays at the server's 0 although ok is false: a code of 0 alone does not show
        // that there is data to use.
        QTest::newRow("empty array") << QByteArray(R"({"code":0,"msg":"ok","data":[]})") << false << 0
                                     << "'data' field is not a JSON object"
                                     << "";
        QTest::newRow("data text") << QByteArray(R"({"code":0,"msg":"ok","data":"x"})") << false << 0
                                   << "'data' field is not a JSON object"
                                   << "";
        QTest::newRow("no data") << QByteArray(R"({"code":7,"msg":"no"})") << false << 7
                                 << "Missing 'data' field in JSON response"
                                 << "";
        QTest::newRow("no msg") << QByteArray(R"({"code":7,"data":{}})") << false << 7
                                << "Missing 'msg' field in JSON response"
                                << "";
        QTest::newRow("no code") << QByteArray(R"({"msg":"ok","data":{}})") << false << -1
                                 << "Missing 'code' field in JSON response"
                                 << "";
        // The reverse case: ok is true although the code is -1. ok says that the reply has its
        // parts, not that the server reported success, so callers need both.
        QTest::newRow("code text") << QByteArray(R"({"code":"fail","msg":"ok","data":{}})") << true << -1 << "ok"
                                   << "";
        // The root's shape gives -1 here, not the -2 of the list parsers.
        QTest::newRow("not an object") << QByteArray("[]") << false << -1 << "Response is not a JSON object"
                                       << "";
    }

    void apiResult()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(QString, version);
        const ApiResult r = client()->parseApiResult(body);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.code, code);
        QCOMPARE(r.msg, msg);
        // A row without a version expects an empty text, which is what getString gives when no
        // default is passed.
        QCOMPARE(r.getString("version"), version);
    }

    void apiResultInvalidJson()
    {
        const ApiResult r = client()->parseApiResult("{");
        QVERIFY(!r.ok);
        QVERIFY(r.code != 0);
        // What follows the prefix is left open, so the test does not depend on the wording of the
        // JSON library.
        QVERIFY(r.msg.startsWith("JSON parse error: "));
        ApiResult number;
        number.data.insert("size", 5);
        // getString does not convert: a number under the key yields the default, just as an absent
        // key does.
        QCOMPARE(number.getString("size", "def"), QStringLiteral("def"));
        QCOMPARE(number.getString("absent", "def"), QStringLiteral("def"));
    }

    void deviceSupportItem()
    {
        // The flags follow a stricter rule than those of the EQ list: the number 1 sets one, but
        // the text "1" does not.
        const DeviceSupportItem a = DeviceSupportItem::fromJson(
            QJsonObject { { "id", 12 }, { "deviceName", "HALVORIS-TALVEK" }, { "tnmls", 1 }, { "wendmoor2", "1" } });
        QCOMPARE(a.id, QStringLiteral("12"));
        QCOMPARE(a.displayName, QStringLiteral("TALVEK"));
        QVERIFY(a.tnmls);
        QVERIFY(!a.wendmoor2);
        // The prefix "HALVORIS-" is cut off for display only in this exact case; in lower case it
        // stays part of the name.
        const DeviceSupportItem b
            = DeviceSupportItem::fromJson(QJsonObject { { "id", "s9" }, { "deviceName", "halvoris-TALVEK" } });
        QCOMPARE(b.id, QStringLiteral("s9"));
        QCOMPARE(b.displayName, QStringLiteral("halvoris-TALVEK"));
    }

    void numericIds_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("id");
        QTest::newRow("whole") << QJsonValue(-7) << "-7";
        // JSON numbers are doubles, and near 2^63 they lie 1024 apart, so 2^63 - 1024 is the
        // largest that fits a signed 64-bit integer.
        QTest::newRow("largest below 2^63") << QJsonValue(9223372036854774784.0) << "9223372036854774784";
        // A double outside the 64-bit range has no defined conversion to an integer in C++, so
        // such ids must be caught before the cast. They become "0", as do fractions and other
        // types, which means that several broken ids share one text.
        QTest::newRow("2^63 and above") << QJsonValue(9.3e18) << "0";
        QTest::newRow("far out") << QJsonValue(-1e300) << "0";
        QTest::newRow("fraction") << QJsonValue(1.5) << "0";
        QTest::newRow("bool") << QJsonValue(true) << "0";
    }

    void numericIds()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, id);
        QCOMPARE(DeviceSupportItem::fromJson(QJsonObject { { "id", value } }).id, id);
    }

    void supportedDeviceNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("WENDMOOR2") << "WENDMOOR2" << QStringList { "W", "WT" };
        QTest::newRow("TNMLS") << "TNMLS" << QStringList { "T", "WT" };
        // Keys are compared with their case: "dsp" filters by the tnmls flag, while "DSP" in the
        // next row filters nothing.
        QTest::newRow("dsp") << "dsp" << QStringList { "T", "WT" };
        QTest::newRow("DSP keeps all") << "DSP" << QStringList { "W", "T", "WT", "none" };
        QTest::newRow("other keeps all") << "GERVA" << QStringList { "W", "T", "WT", "none" };
    }

    void supportedDeviceNames()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, names);
        // Covers the four flag combinations: first flag, second flag, both, and none given at all.
        // The 7 has to be skipped, and "WT" shows that a name without the prefix passes through
        // unchanged.
        const QByteArray body = R"({"code":0,"msg":"ok","data":{"content":[
            {"deviceName":"HALVORIS-W","wendmoor2":1,"tnmls":0},
            {"deviceName":"HALVORIS-T","tnmls":1},
            {"deviceName":"WT","tnmls":1,"wendmoor2":1},
            7,
            {"deviceName":"HALVORIS-none"}]}})";
        QCOMPARE(client()->parseDeviceSupportResponse(body, key), names);
    }

    void deviceSupportFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        // The entry in content is well formed, yet it must not come through with a code other than
        // 0, unlike in the EQ list, where items survive a bad code.
        QTest::newRow("code not 0") << QByteArray(R"({"code":5,"msg":"no","data":{"content":[{"deviceName":"A"}]}})")
                                    << 5;
        QTest::newRow("invalid JSON") << QByteArray("{") << -1;
        QTest::newRow("not an object") << QByteArray("[3]") << -2;
    }

    void deviceSupportFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        const DeviceSupportListResponse r = client()->parseApiContent(body);
        QCOMPARE(r.code, code);
        QVERIFY(r.content.isEmpty());
        // This method returns names alone, so a failure shows only as this warning and an empty
        // list, which looks the same as a reply without devices. The key "DSP" filters nothing, so
        // the emptiness is due to the failure.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to parse device support response"));
        QVERIFY(client()->parseDeviceSupportResponse(body, "DSP").isEmpty());
    }
};

HALVORIS_TEST_CLASS(TestReplyParsers)
#include "tst_replyparsers.moc"
