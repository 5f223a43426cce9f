/*
 * Loads pictures into an ImageViewer from a local fake server and checks what its label ends up
 * showing. Two kinds of failure are kept apart: a fetch that is refused, too long or too slow
 * shows the default picture, while a body that arrives but cannot be used as a picture shows a
 * text. Loading is asynchronous, so tests poll settled() before they look at the label. The
 * shaping functions are also tested directly, without a download. Two globals are changed on the
 * way, and both are put back.
 */
#include "FakeCloud.h"
#include "Globals.h"
#include "ImageViewer.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryFile>
#include <QTest>

namespace {
QByteArray pngBytes(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One bit per pixel: a picture of many pixels stays cheap to make here.
QByteArray monoPngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_Mono);
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A finished load leaves either a pixmap or a text on the label, in success and in failure alike.
// Both being empty means the load is still under way, which makes this a condition to wait for.
bool settled(const ImageViewer &viewer)
{
    const QLabel *label = viewer.imageLabel();
    return (!label->pixmap(Qt::ReturnByValue).isNull()) || !label->text().isEmpty();
}

// The result is compared pixel by pixel, so the scaling flags and the label's current size have to
// match what the viewer uses. Call it after the label has its final size.
QImage defaultPictureFor(const QLabel *label)
{
    return QPixmap(QStringLiteral(":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png"))
        .scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .toImage();
}
} // namespace

class TestImageViewer : public QObject
{
    Q_OBJECT

private:
    FakeCloud m_cloud;
    // The base URL is a global that outlives this class, so its old value is kept here for
    // cleanupTestCase.
    QString m_previousFileBase;
    // A member rather than a local: the file is deleted with the object, and it must still exist
    // when the "file scheme" row runs.
    QTemporaryFile m_localPicture;

private slots:
    void initTestCase()
    {
        QVERIFY(m_cloud.start());
        m_previousFileBase = GLOB_FileBaseUrl;
        // Has to be in place before the first viewer is built, since the tests load from this
        // server's address.
        GLOB_FileBaseUrl = m_cloud.url(QStringLiteral("/")).toString();
        m_cloud.serveFile(QStringLiteral("/pic.png"), pngBytes(QSize(300, 200), Qt::red));
        m_cloud.serveFile(QStringLiteral("/page.html"), QByteArray("<html><body>not a picture</body></html>"));
        // Goes 1024 bytes past the cap. The body is no picture either, but the size must stop it
        // first: the default picture is expected, not the decoding text.
        m_cloud.serveFile(QStringLiteral("/big.png"), QByteArray(ImageViewer::MaxBodyBytes + 1024, 'x'));
        // Small on the wire, but wider than a picture may be.
        m_cloud.serveFile(QStringLiteral("/wide.png"), pngBytes(QSize(ImageViewer::MaxPictureSide + 1, 1), Qt::red));
        // Each side within the limit, but too many pixels to decode (about 1 GB once shaped).
        m_cloud.serveFile(QStringLiteral("/large.png"),
                          monoPngBytes(QSize(ImageViewer::MaxPictureSide, ImageViewer::MaxPictureSide)));
        QVERIFY(m_localPicture.open());
        m_localPicture.write(pngBytes(QSize(10, 10), Qt::red));
        // Closing writes the bytes out and keeps the file on disk; it is removed only with
        // m_localPicture.
        m_localPicture.close();
        m_cloud.serveFile(QStringLiteral("/slow.png"), pngBytes(QSize(10, 10), Qt::red));
        FakeCloud::Fault slow;
        // Far longer than the 200 ms allowed in the "transfer time-out" row, so that load is sure
        // to run out of time.
        slow.delayMs = 3000;
        m_cloud.setFault(QStringLiteral("/slow.png"), slow);
    }

    void cleanupTestCase()
    {
        GLOB_FileBaseUrl = m_previousFileBase;
        m_cloud.stop();
    }

    void downloadedPictureIsShaped()
    {
        ImageViewer viewer(m_cloud.url(QStringLiteral("/pic.png")).toString(), ImageViewer::Circle, 10);
        viewer.resize(100, 100);
        viewer.show();
        QVERIFY(TestHelpers::waitUntil([&] { return settled(viewer); }));
        const QImage shown = viewer.imageLabel()->pixmap(Qt::ReturnByValue).toImage();
        // The circle takes the shorter side of the 300 x 200 picture.
        QCOMPARE(shown.size(), QSize(200, 200));
        QCOMPARE(shown.pixelColor(100, 100), QColor(Qt::red));
        // The circle has a radius of 100 around (100, 100). The point (2, 2) is about 139 px from
        // the centre, so it must be fully transparent.
        QCOMPARE(shown.pixelColor(2, 2).alpha(), 0); // outside the circle
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&viewer, QStringLiteral("ImageViewer")));
    }

    // The other way to build a viewer: default constructor, then the settings, then initLayout(),
    // and loadImage() last, because the load uses the settings made before it.
    void fieldsFirstThenLoad()
    {
        ImageViewer viewer;
        viewer.setImageUrl(m_cloud.url(QStringLiteral("/pic.png")).toString());
        viewer.setImageType(ImageViewer::RoundedRect);
        viewer.setRoundSize(10);
        viewer.initLayout();
        viewer.loadImage();
        QVERIFY(TestHelpers::waitUntil([&] { return settled(viewer); }));
        // With RoundedRect the result is a 256 x 256 square, although the source is 300 x 200.
        QCOMPARE(viewer.imageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(256, 256));
    }

    // Data functions run after initTestCase, so the server's address and the local file name are
    // already known here.
    void failuresShowDefaultPicture_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("timeoutMs");
        const QString base = m_cloud.url(QStringLiteral("/")).toString();
        QTest::newRow("404") << base + QStringLiteral("missing.png") << 15000;
        QTest::newRow("body over the cap") << base + QStringLiteral("big.png") << 15000;
        QTest::newRow("transfer time-out") << base + QStringLiteral("slow.png") << 200;
        // The file exists and holds a valid red picture, so seeing the default picture shows that
        // the scheme was refused, not that reading failed.
        QTest::newRow("file scheme") << QUrl::fromLocalFile(m_localPicture.fileName()).toString() << 15000;
        QTest::newRow("qrc scheme") << "qrc:/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png" << 15000;
        QTest::newRow("data scheme") << "data:image/png;base64,iVBORw0KGgo=" << 15000;
        QTest::newRow("plain http elsewhere") << "http://pictures.invalid/a.png" << 15000;
    }

    void failuresShowDefaultPicture()
    {
        QFETCH(QString, url);
        QFETCH(int, timeoutMs);
        ImageViewer viewer;
        viewer.setImageUrl(url);
        viewer.setImageType(ImageViewer::Circle);
        // Must come before loadImage(), or the request would start without the row's limit.
        viewer.setTransferTimeout(timeoutMs);
        viewer.initLayout();
        viewer.resize(100, 100);
        viewer.show();
        viewer.loadImage();
        QVERIFY(TestHelpers::waitUntil([&] { return settled(viewer); }));
        // An empty text tells this outcome from the one in undecodableBodies, where the label
        // holds a message instead.
        QVERIFY(viewer.imageLabel()->text().isEmpty());
        QCOMPARE(viewer.imageLabel()->pixmap(Qt::ReturnByValue).toImage(), defaultPictureFor(viewer.imageLabel()));
    }

    // As the pages build it: constructed (the fetch refused at once), then given its fixed size.
    void defaultPictureIsDrawnAtTheViewersSize()
    {
        // The refusal happens inside the constructor, before the size is known, so a picture
        // scaled at that moment would have the wrong size. It has to be drawn again for 100 x 100.
        ImageViewer viewer(QStringLiteral("http://pictures.invalid/a.png"), ImageViewer::Circle, 10);
        viewer.setFixedSize(100, 100);
        viewer.show();
        QVERIFY(TestHelpers::waitExposed(&viewer));
        QCOMPARE(viewer.imageLabel()->pixmap(Qt::ReturnByValue).size(), QSize(100, 100));
    }

    // These bodies arrive in full and pass the byte cap, so the failure comes from the decoding
    // step. The last two are valid PNGs refused for their dimensions alone.
    void undecodableBodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("html with status 200") << "/page.html";
        QTest::newRow("pixel size over the cap") << "/wide.png";
        QTest::newRow("pixel count over the cap") << "/large.png";
    }

    void undecodableBodies()
    {
        QFETCH(QString, path);
        ImageViewer viewer(m_cloud.url(path).toString(), ImageViewer::NoShape, 0);
        QVERIFY(TestHelpers::waitUntil([&] { return settled(viewer); }));
        QCOMPARE(viewer.imageLabel()->text(), QStringLiteral("Failed to load image."));
    }

    void shapePixmapLeavesOthersUnchanged()
    {
        QPixmap source(30, 20);
        source.fill(Qt::blue);
        QCOMPARE(ImageViewer::shapePixmap(source, ImageViewer::NoShape, 5).toImage(), source.toImage());
        // A value without a shape of its own, 7 here, has to act like NoShape and return the
        // picture as it was.
        QCOMPARE(ImageViewer::shapePixmap(source, ImageViewer::ImageType(7), 5).toImage(), source.toImage());
        QVERIFY(ImageViewer::shapePixmap(QPixmap(), ImageViewer::Circle, 5).isNull());
        // The circle takes the shorter side.
        QCOMPARE(ImageViewer::shapePixmap(source, ImageViewer::Circle, 5).size(), QSize(20, 20));
    }

    // A ratio of 0 stands for the time before the main window exists, and a canvas of 0 means that
    // a null pixmap is expected. Otherwise the canvas is 100 times the ratio in device pixels.
    void roundPixmapFollowsDeviceRatio_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("canvas");
        QTest::newRow("before the main window") << 0.0 << 0;
        QTest::newRow("ratio 1") << 1.0 << 100;
        QTest::newRow("ratio 2") << 2.0 << 200;
    }

    void roundPixmapFollowsDeviceRatio()
    {
        QFETCH(double, ratio);
        QFETCH(int, canvas);
        const double previous = GLOB_DevicePixelRatio;
        GLOB_DevicePixelRatio = ratio;
        QPixmap source(100, 40);
        source.fill(Qt::green);
        const QPixmap round = createRoundPixmap(source);
        // Restored before the first check, because a failing QVERIFY or QCOMPARE returns from the
        // function and would leave the changed ratio to later tests.
        GLOB_DevicePixelRatio = previous;
        if (canvas == 0) {
            QVERIFY(round.isNull());
            return;
        }
        // size() counts device pixels: at ratio 2 the pixmap is 200 x 200 and is painted as 100 x
        // 100 logical units.
        QCOMPARE(round.size(), QSize(canvas, canvas));
        QCOMPARE(round.devicePixelRatio(), ratio);
        const QImage image = round.toImage();
        // The source is 100 x 40. Kept in proportion and centred at ratio 1 it would only begin at
        // row 30, so green at row 2 proves the stretching.
        QCOMPARE(image.pixelColor(canvas / 2, 2), QColor(Qt::green)); // stretched over the whole square
        QCOMPARE(image.pixelColor(1, 1).alpha(), 0);
        QVERIFY(createRoundPixmapFromFile(QStringLiteral("/no/such/file.png")).isNull());
    }
};

HALVORIS_TEST_CLASS(TestImageViewer)
#include "tst_imageviewer.moc"
