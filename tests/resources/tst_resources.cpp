/*
 * Checks the fonts and translation catalogues compiled into the program as Qt resources. Each
 * data-driven check is a pair: the slot ending in _data fills a table, and Qt Test runs the slot
 * of the same name once for each row, which reads its cells with QFETCH. Column names and types
 * must therefore agree between the two slots of a pair.
 */
#include "TestRegistry.h"

#include <QFile>
#include <QFontDatabase>
#include <QTest>
#include <QTranslator>

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void builtInFontsRegisterWithOneFamily_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("regular") << QStringLiteral(":/fonts/NotoSansSC-Regular.ttf");
        QTest::newRow("medium") << QStringLiteral(":/fonts/NotoSansSC-Medium.ttf");
        QTest::newRow("bold") << QStringLiteral(":/fonts/NotoSansSC-Bold.ttf");
    }

    void builtInFontsRegisterWithOneFamily()
    {
        QFETCH(QString, path);
        const int id = QFontDatabase::addApplicationFont(path);
        QVERIFY2(id >= 0, qPrintable(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // addApplicationFont gives -1 for a file it cannot load, so by now the font is registered.
        // A failed QCOMPARE leaves the slot, so first() below never meets an empty list.
        QCOMPARE(families.size(), 1);
        QVERIFY(families.first().contains(QLatin1String("SC")));
    }

    void everyLanguageHasACatalogue()
    {
        for (const char *code : {"zh", "en", "jp", "zh_hk"})
            QVERIFY2(QFile::exists(QStringLiteral(":/translations/HalvorisSoftware_%1.qm").arg(QLatin1String(code))), code);
    }

    void cataloguesTranslateKnownTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("expected");
        // The row name joins language and source text, so a failure shows which entry is wrong.
        // Expected texts are decoded as UTF-8, since most of them hold non-Latin characters.
        const auto row = [](const char *code, const char *context, const char *source, const char *expected) {
            QTest::addRow("%s %s", code, source) << QString::fromLatin1(code) << QByteArray(context)
                                                 << QByteArray(source) << QString::fromUtf8(expected);
        };
        // English-source texts get their Chinese form; placeholders survive
        row("zh", "USBSerialPort", "Device not found", "未找到设备");
        row("zh", "USBSerialPort", "No port found with VID: 0x%1, PID: 0x%2", "未找到 VID: 0x%1, PID: 0x%2 的端口");
        row("en", "SideBar", "游戏音效", "Game EQ");
        row("en", "HttpDownloader", "无法打开文件进行写入: %1", "Failed to open file for writing: %1");
        // Source and expected text are equal on purpose: a missing entry would give a null string,
        // not the source, so this row still proves that the catalogue holds the text.
        row("en", "BTSerialPortComm", "Port not found", "Port not found");
        row("en", "SchemeNameDialog", "预设名称不能包含 \\ / : * ? \" < > | 字符",
            "The preset name cannot contain the characters \\ / : * ? \" < > |");
        row("jp", "BTSerialPortComm", "Port not found", "ポートが見つかりません");
        row("jp", "SwitchButtonWidget", "未连接", "未接続");
        row("zh_hk", "BTSerialPortComm", "Write operation timed out", "寫入操作逾時");
        row("zh_hk", "DeviceListItem", "%1 个设备", "%1 個裝置");
        // page texts: one per area and language
        row("en", "DacPageControls", "设置增益模式成功", "Gain mode set");
        row("en", "ShellNavigation", "游戏音效", "Game EQ");
        row("jp", "VirtualSurroundPage", "7.1虚拟环绕声", "7.1バーチャルサラウンド");
        row("zh_hk", "CloudAccount", "登录成功", "登入成功");
        row("zh", "QObject", "Browse...", "浏览...");
    }

    void cataloguesTranslateKnownTexts()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, expected);
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/translations/HalvorisSoftware_%1.qm").arg(code)));
        // The translator is asked directly and never installed, so tr()'s fallback to the source
        // text cannot hide a missing entry.
        QCOMPARE(translator.translate(context.constData(), source.constData()), expected);
    }
};

HALVORIS_TEST_CLASS(TestResources)
#include "tst_resources.moc"
