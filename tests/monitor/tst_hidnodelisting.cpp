#include "TestRegistry.h"

#include "USBDevice/HidNodeListing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestHidNodeListing : public QObject
{
    Q_OBJECT

private slots:
    // Each step changes the folder (or not) and says whether the listing must report a change.
    void reportsEachChangeOnce()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const auto make = [&](const char *name) {
            QFile file(folder.filePath(QLatin1String(name)));
            return file.open(QIODevice::WriteOnly);
        };
        HidNodeListing listing(QFile::encodeName(folder.path()));
        QVERIFY(listing.changed());
        QVERIFY(!listing.changed());

        QVERIFY(make("hidraw0"));
        QVERIFY(make("hidraw1"));
        QVERIFY(listing.changed());
        QVERIFY(!listing.changed());
        QCOMPARE(listing.count(), 2);

        // The same name again, while the first node is still held: it is another node.
        QFile held(folder.filePath(QStringLiteral("hidraw0")));
        QVERIFY(held.open(QIODevice::ReadOnly));
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("hidraw0"))));
        QVERIFY(make("hidraw0"));
        QVERIFY(listing.changed());
        QVERIFY(!listing.changed());

        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("hidraw0"))));
        QVERIFY(listing.changed());
        QVERIFY(!listing.changed());
        QCOMPARE(listing.count(), 1);
    }

    // More entries than the system hands over in one read of the folder.
    void listsALargeFolderWhole()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        constexpr int count = 1500;
        for (int i = 0; i < count; ++i) {
            QFile file(folder.filePath(QStringLiteral("hidraw%1").arg(i)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        HidNodeListing listing(QFile::encodeName(folder.path()));
        QVERIFY(listing.changed());
        QCOMPARE(listing.count(), count);
        QVERIFY(!listing.changed());
    }

    // Without a readable folder every scan has to enumerate.
    void withoutAFolderEveryCallIsAChange()
    {
        QTemporaryDir parent;
        HidNodeListing missing(QFile::encodeName(parent.filePath(QStringLiteral("none"))));
        HidNodeListing none { QByteArray() };
        for (int call = 0; call < 2; ++call) {
            QVERIFY(missing.changed());
            QVERIFY(none.changed());
        }
        QCOMPARE(missing.count(), 0);
    }
};

HALVORIS_TEST_CLASS(TestHidNodeListing)
#include "tst_hidnodelisting.moc"
