#include "TestRegistry.h"

#include <QFile>
#include <QFontDatabase>
#include <QTest>

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void builtInFontsRegisterWithOneFamily_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("regular") << QStringLiteral(":/fonts/NotoSansSC-Regular.ttf");
        QTest::newRow("medium") << QStringLiteral(":/fonts/NotoSansSC-Medium.ttf");
    }

    void builtInFontsRegisterWithOneFamily()
    {
        QFETCH(QString, path);
        const int id = QFontDatabase::addApplicationFont(path);
        QVERIFY2(id >= 0, qPrintable(path));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        QCOMPARE(families.size(), 1);
        QVERIFY(families.first().contains(QLatin1String("SC")));
    }

    void everyLanguageHasACatalogue()
    {
        for (const char *code : {"zh", "en", "jp", "zh_hk"})
            QVERIFY2(QFile::exists(QStringLiteral(":/translations/HalvorisSoftware_%1.qm").arg(QLatin1String(code))), code);
    }
};

HALVORIS_TEST_CLASS(TestResources)
#include "tst_resources.moc"
