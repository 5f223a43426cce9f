/*
 * Checks the image shrinking functions from the inside out: first the list of candidate sizes and
 * the quality search on their own, then whole runs from a source file to an output file. The
 * sources are mostly seeded noise images saved into one shared temporary directory, so they are
 * large on disk and repeatable. Results are judged by the return value, the byte size, the format
 * and the pixel size read back from the output. Since the directory is shared and a copy onto an
 * existing file fails, the tests use file names of their own.
 */
#include "ImageCompression.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using TestHelpers::readFile;

namespace {

// Noise compresses badly, so it shows what the size ladder and the qualities do.
QImage noise(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 keeps a pixel in one 32-bit word whose top byte is 0xff, so a row can be
        // filled as quint32 with just the lower 24 bits random.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

} // namespace

class TestImageCompression : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object goes, so the tests need not remove their
    // files.
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void candidateSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QList<QSize>>("sizes");
        // Heights follow the source's ratio and are rounded: 2560 * 2000 / 3000 = 1706.7 gives
        // 1707, and 1280 gives 853.3, so 853.
        QTest::newRow("3000x2000 photo") << QSize(3000, 2000)
                                         << QList<QSize> { { 2560, 1707 }, { 1920, 1280 }, { 1600, 1067 },
                                                           { 1280, 853 },  { 1024, 683 },  { 800, 533 } };
        // A candidate may be slightly larger than the source, here 1024 for 1000. The source's own
        // size comes last, so the list is not sorted by width.
        QTest::newRow("1000x1000 adds its own size")
            << QSize(1000, 1000)
            << QList<QSize> { { 1024, 1024 }, { 800, 800 }, { 640, 640 }, { 480, 480 }, { 320, 320 }, { 1000, 1000 } };
        QTest::newRow("1920x1080 contains its own size")
            << QSize(1920, 1080)
            << QList<QSize> { { 1920, 1080 }, { 1600, 900 }, { 1280, 720 }, { 1024, 576 }, { 800, 450 }, { 640, 360 } };
        QTest::newRow("120x90 only itself") << QSize(120, 90) << QList<QSize> { { 120, 90 } };
        // An empty list is a valid answer that callers must handle; tinyImageFallsBackToQuick
        // shows what follows from it.
        QTest::newRow("90x60 none") << QSize(90, 60) << QList<QSize>();
        QTest::newRow("empty") << QSize(0, 0) << QList<QSize>();
    }

    void candidateSizes()
    {
        QFETCH(QSize, source);
        QFETCH(QList<QSize>, sizes);
        QCOMPARE(getCandidateSizes(source), sizes);
    }

    void imageFormat_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        QTest::newRow("PNG in capitals") << "/a/b.PNG"
                                         << "PNG";
        QTest::newRow("bmp") << "c.Bmp"
                             << "BMP";
        QTest::newRow("gif") << "d.gif"
                             << "GIF";
        QTest::newRow("jpeg") << "e.jpeg"
                              << "JPEG";
        QTest::newRow("webp") << "f.webp"
                              << "JPEG";
        QTest::newRow("no suffix") << "/x/photo"
                                   << "JPEG";
    }

    void imageFormat()
    {
        QFETCH(QString, path);
        QFETCH(QString, format);
        QCOMPARE(getImageFormat(path), format);
    }

    void bestQuality()
    {
        const QImage image = noise(200, 150, 1);
        // The search stops at the first fitting quality of 80 or more, before it tries 90.
        QCOMPARE(findBestQuality(image, "JPEG", 10 * 1024 * 1024), 80);
        // A JPEG's headers and tables alone exceed 100 bytes, so no quality fits. An unknown
        // format gives the same -1, so the caller cannot tell the two failures apart.
        QCOMPARE(findBestQuality(image, "JPEG", 100), -1);
        QCOMPARE(findBestQuality(image, "NOSUCHFORMAT", 10 * 1024 * 1024), -1);
    }

    void withinLimitIsCopied()
    {
        const QString source = m_dir.filePath("small.jpg");
        QVERIFY(noise(64, 64, 2).save(source, "JPEG", 90));
        const QString dest = m_dir.filePath("small-out.jpg");
        QVERIFY(compressImageToSize(source, dest, 1000));
        // Equal bytes prove a plain copy; encoding the JPEG again would have changed them.
        QCOMPARE(readFile(dest), readFile(source));
        // The copy does not overwrite.
        QVERIFY(!compressImageToSize(source, dest, 1000));
    }

    void largeJpegBroughtUnderTheLimit()
    {
        const QString source = m_dir.filePath("photo.JPG");
        QVERIFY(noise(3000, 2000, 3).save(source, "JPEG", 100));
        // Guards the premise: were the noise file under the 800 KB limit, the test would pass
        // through the plain copy and prove nothing.
        QVERIFY(getFileSizeKB(source) > 2048);
        QVERIFY(isFileSizeOver(source, 2048));
        const QString dest = m_dir.filePath("photo-out.jpg");
        QVERIFY(compressImageToSize(source, dest, 800));
        QVERIFY(!isFileSizeOver(dest, 800 * 1.05)); // the final smooth scaling may differ a little
        QImageReader reader(dest);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        // Large sources try the narrowest candidate first; the result fits inside it.
        QCOMPARE(reader.size().boundedTo(QSize(800, 533)), reader.size());
        // The height is the tighter bound for a 3:2 image in 800x533: 533 * 3 / 2 = 799.5, so the
        // width may end at 799.
        QVERIFY(reader.size().width() >= 799);
    }

    void pngStaysPng()
    {
        const QString source = m_dir.filePath("shot.png");
        QVERIFY(noise(400, 300, 4).save(source, "PNG"));
        const QString dest = m_dir.filePath("shot-out.png");
        // PNG is lossless and noise hardly packs, so halving the file has to come from fewer
        // pixels rather than from a lower quality.
        QVERIFY(compressImageToSize(source, dest, getFileSizeKB(source) / 2));
        QCOMPARE(QImageReader(dest).format(), QByteArray("png"));
        QVERIFY(!isFileSizeOver(dest, getFileSizeKB(source) / 2 * 1.05));
    }

    // No candidate size (90x60): the thorough method falls back to the quick one.
    void tinyImageFallsBackToQuick()
    {
        const QString source = m_dir.filePath("tiny.jpg");
        QVERIFY(noise(90, 60, 5).save(source, "JPEG", 100));
        const QString dest = m_dir.filePath("tiny-out.jpg");
        const double limitKB = getFileSizeKB(source) / 2;
        // QTest fails the test when an expected message does not arrive, so this line also proves
        // that the quick method was the one used.
        QTest::ignoreMessage(QtDebugMsg, "使用快速保底压缩方案");
        QVERIFY(compressImageToSize(source, dest, limitKB));
        QCOMPARE(QImageReader(dest).size(), QSize(90, 60));
        QVERIFY(!isFileSizeOver(dest, limitKB));
    }

    // Nothing fits even at 200 pixels: the quick method writes that image at quality 65 anyway.
    void quickLastResort()
    {
        const QString source = m_dir.filePath("big.jpg");
        QVERIFY(noise(1000, 500, 6).save(source, "JPEG", 95));
        const QString dest = m_dir.filePath("big-out.jpg");
        QVERIFY(fastCompressImage(source, dest, 1));
        QCOMPARE(QImageReader(dest).size(), QSize(200, 100));
        // The call returned true although the file is over the limit, so a true result does not
        // promise that the limit was met.
        QVERIFY(isFileSizeOver(dest, 1));
    }

    void unreadableSource()
    {
        const QString source = m_dir.filePath("broken.jpg");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not an image") > 0);
        file.close();
        // The 12 bytes are far below the 1 KB limit, yet the file is not copied: a source that
        // does not decode is refused even when it is small enough.
        QVERIFY(!compressImageToSize(source, m_dir.filePath("b1.jpg"), 1));
        QVERIFY(!fastCompressImage(source, m_dir.filePath("b2.jpg"), 1));
        QVERIFY(!fastCompressImage(m_dir.filePath("absent.jpg"), m_dir.filePath("b3.jpg"), 1));
        QVERIFY(!QFile::exists(m_dir.filePath("b1.jpg")) && !QFile::exists(m_dir.filePath("b2.jpg")));
    }

    void fileHelpers()
    {
        const QString path = m_dir.filePath("three-kb.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(3 * 1024 + 512, 'x')) > 0);
        file.close();
        QCOMPARE(getFileSizeKB(path), 3.5);
        // A missing file reads as 0 KB, the same as an empty one.
        QCOMPARE(getFileSizeKB(m_dir.filePath("absent")), 0.0);
        QVERIFY(isFileSizeOver(path, 3.4));
        // A size equal to the limit is not over it: 3 * 1024 + 512 bytes are exactly 3.5 KB.
        QVERIFY(!isFileSizeOver(path, 3.5));

        // A directory is refused and stays; the remaining checks still need this one.
        QVERIFY(!safeDeleteFile(m_dir.path()));
        QVERIFY(QDir(m_dir.path()).exists());
        QVERIFY(safeDeleteFile(path));
        QVERIFY(!QFile::exists(path));
        QVERIFY(!safeDeleteFile(path));

        QTemporaryDir work;
        // The name is fixed to "avatar", and the suffix keeps its case.
        QCOMPARE(uploadWorkFilePath(work, "/home/u/me.PNG"), work.filePath("avatar.PNG"));
    }
};

HALVORIS_TEST_CLASS(TestImageCompression)
#include "tst_imagecompression.moc"
