/*
 * Checks how JSON answers from the cloud become plain records, on three levels: the outer
 * envelope, the match reply with its nested record, and the small converters that read one value
 * or one column of an array. The tests feed in hand-written JSON and compare the result field by
 * field, so no server is involved. Many rows hold input that is missing or of the wrong type,
 * because the parsers answer it with defaults and go on reading. Those defaults differ from parser
 * to parser, so an expectation that holds for one can't be carried over to another.
 */
#include "CloudEnvelope.h"
#include "CloudJsonConvert.h"
#include "EqMatchReply.h"
#include "TestRegistry.h"

#include <QJsonArray>
#include <QTest>

// Qt Test pairs a slot with the slot of the same name plus _data and runs it once per row. A
// QFETCH has to repeat the name and type of its column, or the test aborts at run time.
class TestCloudRecords : public QObject
{
    Q_OBJECT

private slots:
    // The msg column is compared only in rows where nullDocument is false. In the others it just
    // shows how the message starts.
    void envelope_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("dataKeys");
        QTest::addColumn<bool>("nullDocument");
        QTest::newRow("success") << QByteArray(R"({"code":0,"msg":"ok","data":{"a":1,"b":"x"}})") << 0 << "ok"
                                 << "a,b" << false;
        QTest::newRow("failure code") << QByteArray(R"({"code":401,"msg":"no","data":{}})") << 401 << "no"
                                      << "" << false;
        // A missing code gives -1 and not 0, so it can't pass for success; msg and data are still
        // read.
        QTest::newRow("code missing") << QByteArray(R"({"msg":"ok","data":{"a":1}})") << -1 << "ok"
                                      << "a" << false;
        // 0.5 must not be cut down to 0, which would read as success. The numeric msg gives an
        // empty text, not "3".
        QTest::newRow("code not whole") << QByteArray(R"({"code":0.5,"msg":3})") << -1 << ""
                                        << "" << false;
        // An array in place of the data object leaves data empty but doesn't touch code and msg.
        QTest::newRow("data not an object") << QByteArray(R"({"code":0,"msg":"ok","data":[{"a":1}]})") << 0 << "ok"
                                            << "" << false;
        // This is valid JSON, so the document is not null; but with no object at the top there is
        // nothing to read, and code stays -1 with no message.
        QTest::newRow("array document") << QByteArray(R"([{"code":0}])") << -1 << ""
                                        << "" << false;
        QTest::newRow("empty body") << QByteArray() << -1 << "JSON parse error: illegal value"
                                    << "" << true;
        QTest::newRow("truncated") << QByteArray(R"({"code":0,)") << -1 << "JSON parse error: "
                                   << "" << true;
    }

    void envelope()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(QString, msg);
        QFETCH(QString, dataKeys);
        QFETCH(bool, nullDocument);
        const CloudEnvelope e = parseCloudEnvelope(body);
        QCOMPARE(e.code, code);
        // The prefix is 18 characters long, so a size above 18 means the parser's own text follows
        // it. That text belongs to Qt and is not compared.
        if (nullDocument)
            QVERIFY2(e.msg.startsWith(QStringLiteral("JSON parse error: ")) && e.msg.size() > 18, qPrintable(e.msg));
        else
            QCOMPARE(e.msg, msg);
        // QJsonObject::keys() is sorted, so "a,b" holds whatever the order in the body. An empty
        // object joins to an empty string.
        QCOMPARE(e.data.keys().join(QLatin1Char(',')), dataKeys);
        QCOMPARE(e.document.isNull(), nullDocument);
    }

    // An empty warning column means that the row expects no log message.
    void matchReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("eqGroup");
        QTest::addColumn<QString>("eqName");
        QTest::addColumn<QString>("warning");
        QTest::newRow("found") << QByteArray(R"({"code":0,"msg":"ok","data":{"eqGroup":"forumEq",
            "content":{"id":7,"eqName":"n"}}})")
                               << 0 << true << "ok"
                               << "forumEq"
                               << "n"
                               << "";
        // Here a missing code counts as 0 and ok, unlike in the envelope, where it is -1.
        QTest::newRow("code missing") << QByteArray(R"({"msg":"m","data":{"eqGroup":"myEq"}})") << 0 << true << "m"
                                      << "myEq"
                                      << ""
                                      << "";
        // A failure code doesn't discard the data: group and content are filled although ok is
        // false.
        QTest::newRow("failure keeps data") << QByteArray(R"({"code":5,"data":{"eqGroup":"gameEq","content":{
            "eqName":"g"}}})") << 5 << false << ""
                                            << "gameEq"
                                            << "g"
                                            << "";
        QTest::newRow("empty data") << QByteArray(R"({"code":0,"data":{}})") << 0 << true << ""
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("content not an object")
            << QByteArray(R"({"code":0,"data":{"eqGroup":"presetsEq","content":"x"}})") << 0 << true << ""
            << "presetsEq"
            << ""
            << "";
        // A code that is present but not a number gives -1 and not ok, so it is told apart from a
        // missing one, which gives 0.
        QTest::newRow("unreadable code") << QByteArray(R"({"code":"busy","data":{"eqGroup":"myEq"}})") << -1 << false
                                         << ""
                                         << "myEq"
                                         << ""
                                         << "";
        QTest::newRow("array document") << QByteArray("[1]") << -1 << false << "Invalid JSON format"
                                        << ""
                                        << ""
                                        << "JSON is not an object";
        // The msg is the bare phrase without the parser's text. The log line carries the phrase
        // with a colon, and only that beginning is matched.
        QTest::newRow("parse error") << QByteArray("{\"code\":") << -1 << false << "JSON parse error"
                                     << ""
                                     << ""
                                     << "JSON parse error:";
    }

    void matchReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, code);
        QFETCH(bool, ok);
        QFETCH(QString, msg);
        QFETCH(QString, eqGroup);
        QFETCH(QString, eqName);
        QFETCH(QString, warning);
        // This has to be registered before the parse that logs the message. Qt Test fails a test
        // whose ignored message never arrives, so the rows without a warning must skip it. The
        // text is escaped and anchored, so it matches as a literal prefix.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(warning)));
        const EqMatchReply r = parseEqMatchReply(body);
        QCOMPARE(r.code, code);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.msg, msg);
        QCOMPARE(r.eqGroup, eqGroup);
        QCOMPARE(r.content.eqName, eqName);
    }

    void recordFields_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("eqPointNum");
        QTest::addColumn<QString>("memberId");
        QTest::addColumn<QString>("memberName");
        // The record keeps its id as text, so the number 42 becomes "42".
        QTest::newRow("numeric id") << QByteArray(R"({"id":42,"eqPointNum":10,"member":{"id":"u1","name":"A"}})")
                                    << "42" << 10 << "u1"
                                    << "A";
        QTest::newRow("text id") << QByteArray(R"({"id":"a7"})") << "a7" << 0 << ""
                                 << "";
        // Without an id the result is "0" and not an empty string, so an isEmpty() check doesn't
        // detect a missing id.
        QTest::newRow("missing id") << QByteArray(R"({})") << "0" << 0 << ""
                                    << "";
        // Only the record's own id is converted from a number: 1 becomes "1", while the member's
        // 42 gives an empty id. The member's name is still read.
        QTest::newRow("numeric member id") << QByteArray(R"({"id":1,"member":{"id":42,"name":"B"}})") << "1" << 0 << ""
                                           << "B";
        // A band count that isn't whole falls back to 0; it is not rounded down to 10.
        QTest::newRow("fractional band count") << QByteArray(R"({"eqPointNum":10.5})") << "0" << 0 << ""
                                               << "";
        QTest::newRow("band count as text") << QByteArray(R"({"eqPointNum":"10"})") << "0" << 0 << ""
                                            << "";
        QTest::newRow("member not an object") << QByteArray(R"({"id":"z","member":"x"})") << "z" << 0 << ""
                                              << "";
    }

    void recordFields()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, id);
        QFETCH(int, eqPointNum);
        QFETCH(QString, memberId);
        QFETCH(QString, memberName);
        // The fragment is spliced into a whole reply, so the record is reached through the reply
        // parser. The text before it stops after "content": and the two braces close data and the
        // outer object: {"id":"a7"} becomes
        // {"code":0,"data":{"eqGroup":"g","content":{"id":"a7"}}}.
        const EqMatchReply r = parseEqMatchReply(R"({"code":0,"data":{"eqGroup":"g","content":)" + content + "}}");
        QCOMPARE(r.content.id, id);
        QCOMPARE(r.content.eqPointNum, eqPointNum);
        QCOMPARE(r.content.member.id, memberId);
        QCOMPARE(r.content.member.name, memberName);
    }

    // Every key lands in its own field; a wrong-typed member does not stop the rest.
    void recordReadsEveryKey()
    {
        // This list and the list of fields below are compared by position, so a new key has to go
        // into the same place in both.
        const QStringList textKeys { "userId",       "deviceName", "eqName",       "eqNameZhHant",     "eqNameEn",
                                     "eqNameJa",     "eqData",     "eqDetail",     "eqDetailZhHant",   "eqDetailEn",
                                     "eqDetailJa",   "status",     "createTime",   "updateTime",       "notes",
                                     "downloaded",   "liked",      "deviceType",   "gameNameZh",       "gameNameZhHant",
                                     "gameNameEn",   "gameNameJa", "gameDetailZh", "gameDetailZhHant", "gameDetailEn",
                                     "gameDetailJa", "gameEqData", "gameImage" };
        // The four counts have different values, so two swapped fields show up. The member is text
        // on purpose.
        QJsonObject content { { "id", "i" },    { "eqPointNum", 5 }, { "downloadCnt", 6 },
                              { "likeCnt", 7 }, { "unlikeCnt", 8 },  { "member", "x" } };
        // The value names its key, so a field filled from the wrong key shows which one it took,
        // such as "eqName-v" in eqNameEn.
        for (const QString &key : textKeys)
            content.insert(key, key + QStringLiteral("-v"));
        const CloudEQRecord r = parseCloudEQRecord(content);
        const QStringList got { r.userId,       r.deviceName, r.eqName,       r.eqNameZhHant,     r.eqNameEn,
                                r.eqNameJa,     r.eqData,     r.eqDetail,     r.eqDetailZhHant,   r.eqDetailEn,
                                r.eqDetailJa,   r.status,     r.createTime,   r.updateTime,       r.notes,
                                r.downloaded,   r.liked,      r.deviceType,   r.gameNameZh,       r.gameNameZhHant,
                                r.gameNameEn,   r.gameNameJa, r.gameDetailZh, r.gameDetailZhHant, r.gameDetailEn,
                                r.gameDetailJa, r.gameEqData, r.gameImage };
        for (int i = 0; i < textKeys.size(); ++i)
            QCOMPARE(got.at(i), textKeys.at(i) + QStringLiteral("-v"));
        QCOMPARE(r.id, QStringLiteral("i"));
        QCOMPARE(r.eqPointNum, 5);
        QCOMPARE(r.downloadCnt, 6);
        QCOMPARE(r.likeCnt, 7);
        QCOMPARE(r.unlikeCnt, 8);
        QVERIFY(r.member.id.isEmpty() && r.member.name.isEmpty());
    }

    void memberReadsEveryKey()
    {
        // Position matters here too. All the values are text, including those for status, type and
        // isOff, as these fields hold text.
        const QStringList keys { "id",   "avatar",   "phone",  "mail",     "status", "createTime", "updateTime",
                                 "name", "password", "openid", "language", "type",   "isOff" };
        QJsonObject object;
        for (const QString &key : keys)
            object.insert(key, key + QStringLiteral("-v"));
        const MemberInfo m = parseMemberInfo(object);
        const QStringList got { m.id,   m.avatar,   m.phone,  m.mail,     m.status, m.createTime, m.updateTime,
                                m.name, m.password, m.openid, m.language, m.type,   m.isOff };
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(got.at(i), keys.at(i) + QStringLiteral("-v"));
    }

    void arrayFieldLists()
    {
        // Of the six elements, 5 and "y" are not objects and are skipped. The four objects give
        // one entry each, even without a usable value, so lists read from the same array line up
        // by index.
        const QJsonArray array = QJsonDocument::fromJson(R"([{"id":3,"v":1.5,"s":"a"},5,{"id":"7","v":"2.5","s":4},
            {"id":"x","s":true},"y",{"id":[1]}])")
                                     .array();
        // 3 is taken as it is, "7" is converted, and "x" and [1] become 0. Numbers in text are
        // accepted here, while the record's eqPointNum refuses them.
        QCOMPARE(jsonArrayFieldList<int>(array, "id"), (QList<int> { 3, 7, 0, 0 }));
        QCOMPARE(jsonArrayFieldList<double>(array, "v"), (QList<double> { 1.5, 2.5, 0.0, 0.0 }));
        // Scalars are turned into text, 4 into "4" and true into "true"; the last object has no
        // "s" and gives an empty string.
        QCOMPARE(jsonArrayFieldList<QString>(array, "s"), (QStringList { "a", "4", "true", "" }));
        QVERIFY(jsonArrayFieldList<int>(QJsonArray(), "id").isEmpty());
    }

    // Each row is read twice, as text and as an object. A value that doesn't fit the type asked
    // for gives that type's empty value.
    void valueAs_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("objectKeys");
        QTest::newRow("text") << QByteArray(R"({"k":"/a/b.txt"})") << "/a/b.txt" << QStringList();
        QTest::newRow("number") << QByteArray(R"({"k":12})") << "12" << QStringList();
        // An object is not serialized when text is asked for; the text is empty.
        QTest::newRow("object") << QByteArray(R"({"k":{"x":1,"y":2}})") << "" << QStringList { "x", "y" };
        QTest::newRow("array") << QByteArray(R"({"k":[1,2]})") << "" << QStringList();
        QTest::newRow("null") << QByteArray(R"({"k":null})") << "" << QStringList();
        QTest::newRow("missing") << QByteArray(R"({})") << "" << QStringList();
    }

    void valueAs()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, text);
        QFETCH(QStringList, objectKeys);
        const QJsonObject o = QJsonDocument::fromJson(object).object();
        QCOMPARE(jsonValueAs<QString>(o, "k"), text);
        QCOMPARE(jsonValueAs<QJsonObject>(o, "k").keys(), objectKeys);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
HALVORIS_TEST_CLASS(TestCloudRecords)
#include "tst_cloudrecords.moc"
