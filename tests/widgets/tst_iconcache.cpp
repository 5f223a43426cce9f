/*
 * Holds icons from the cache against icons that Qt makes straight from the same path, which serve
 * as the reference. One test compares every answer before and after the picture has been used, the
 * other changes a copy and checks that neither the cache nor another copy notices.
 */
#include "IconCache.h"
#include "TestRegistry.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

class TestIconCache : public QObject
{
    Q_OBJECT

private slots:
    // A cached icon is decoded when it is first used, and then answers as the icon of the file would.
    void answersAsTheFileIcon_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("picture") << QStringLiteral(":/icons/halvoris_res_icon/ic_left_gray.png");
        QTest::newRow("drawing") << QStringLiteral(":/icons/halvoris_res_icon/ic_tips.png");
        QTest::newRow("missing") << QStringLiteral(":/icons/no_such_icon.png");
        // This file exists but holds no picture, which is a different case from a path that leads
        // nowhere.
        QTest::newRow("not a picture") << QStringLiteral(":/styles/stylesheet-normal-white.qss");
    }

    void answersAsTheFileIcon()
    {
        QFETCH(QString, path);
        const QIcon file(path);
        const QIcon cached = IconCache::icon(path);
        // Asked before any pixmap has been drawn and again at the end, because decoding the
        // picture must not change the answer.
        QCOMPARE(cached.isNull(), file.isNull());
        QCOMPARE(cached.availableSizes(), file.availableSizes());
        // The second size is not square, so the way a picture is fitted into it is compared too.
        for (const QSize &size : { QSize(24, 24), QSize(64, 40) }) {
            QCOMPARE(cached.actualSize(size), file.actualSize(size));
            for (QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled })
                QCOMPARE(cached.pixmap(size, mode).toImage(), file.pixmap(size, mode).toImage());
        }
        QCOMPARE(cached.isNull(), file.isNull());
    }

    // Changing a copy leaves the cached icon, and the copies taken from it, as they were.
    void changedCopyStaysApart()
    {
        const QString path = QStringLiteral(":/icons/halvoris_res_icon/bluetoothres/ic_close_anc_activated.png");
        // Taken from a plain QIcon, so the expected sizes do not depend on the cache.
        const QList<QSize> sizes = QIcon(path).availableSizes();
        QIcon changed = IconCache::icon(path);
        const QIcon untouched = IconCache::icon(path);
        QPixmap extra(7, 7);
        extra.fill(Qt::red);
        // Copies of a QIcon share their data until one is changed, so this call has to split the
        // copy from the cached icon.
        changed.addPixmap(extra);
        // Makes sure the change took effect; otherwise the two checks below would prove nothing.
        QVERIFY(changed.availableSizes().contains(QSize(7, 7)));
        QCOMPARE(untouched.availableSizes(), sizes);
        QCOMPARE(IconCache::icon(path).availableSizes(), sizes);
    }
};

HALVORIS_TEST_CLASS(TestIconCache)
#include "tst_iconcache.moc"
