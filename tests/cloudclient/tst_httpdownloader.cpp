/*
 * Runs HttpDownloader against a local HTTP server and checks both the signals it emits and the
 * files it leaves behind. A test puts a route, and often a fault, on the shared FakeCloud,
 * attaches a Watch before calling download, waits for an end and then compares signal counts with
 * the contents of a temporary folder. The server starts once for the class; init clears faults and
 * recorded requests before each test or data row but removes no routes. The certificate test talks
 * to its own TLS server instead.
 */
#include "FakeCloud.h"
#include "HttpDownloader.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TlsTestServer.h"

#include <QDir>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

using TestHelpers::waitUntil;

using TestHelpers::readFile;

namespace {

// Byte i is the low eight bits of (i * 131) ^ (i >> 8), so byte 0 is 0 and byte 1 is 131. The
// shift makes each block of 256 differ from the one before: byte 256 comes out as 1, not 0 again.
// A lost or swapped piece of the body therefore shows up in a comparison.
QByteArray payload(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131) ^ (i >> 8));
    return bytes;
}

// Opening with WriteOnly empties a file that already exists. The result is false when the open
// fails or fewer bytes are written than given, and the QFile closes on return, so the content is
// there for the downloader.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What one download reported.
struct Watch
{
    // The spies connect here, so a Watch has to be built before download is called; otherwise an
    // error emitted inside that call would be missed.
    explicit Watch(HttpDownloader &downloader)
        : finished(&downloader, &HttpDownloader::downloadFinished)
        , errors(&downloader, &HttpDownloader::errorOccurred)
        , progress(&downloader, &HttpDownloader::downloadProgress)
    {
    }

    // Ends at the first finish or error, whichever comes. It does not show that only one was
    // reported, so the tests compare both counts afterwards.
    bool waitForEnd()
    {
        return waitUntil([this] { return finished.count() + errors.count() > 0; });
    }

    QSignalSpy finished;
    QSignalSpy errors;
    QSignalSpy progress;
};

} // namespace

class TestHttpDownloader : public QObject
{
    Q_OBJECT

private:
    FakeCloud m_cloud;

private slots:
    void initTestCase() { QVERIFY(m_cloud.start()); }

    void init()
    {
        m_cloud.clearFaults();
        m_cloud.clearRequests();
    }

    // The total column is what the progress reports carry while the body arrives: 100000 when the
    // length is announced, -1 for the two framings that have none.
    void success_data()
    {
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("olderFile");
        QTest::addColumn<qlonglong>("total");
        const int size = 100000;
        QTest::newRow("length known") << int(FakeCloudResponse::Framing::ContentLength) << false << qlonglong(size);
        QTest::newRow("chunked, no length") << int(FakeCloudResponse::Framing::Chunked) << false << qlonglong(-1);
        QTest::newRow("until close, replaces an older file")
            << int(FakeCloudResponse::Framing::UntilClose) << true << qlonglong(-1);
    }

    void success()
    {
        QFETCH(int, framing);
        QFETCH(bool, olderFile);
        QFETCH(qlonglong, total);
        // The size must match the one in success_data, because the "length known" row expects it
        // as the total.
        const QByteArray bytes = payload(100000);
        m_cloud.serveFile(QStringLiteral("/firmware/fw.bin"), bytes, FakeCloudResponse::Framing(framing));
        // Sent in pieces, so that progress is reported while the body arrives.
        m_cloud.setFault(QStringLiteral("/firmware/fw.bin"), FakeCloud::Fault { 0, 0, false, false, 10 });
        QTemporaryDir dir;
        const QString target = dir.filePath("fw.bin");
        // The older file is five times as long as the new one, so old bytes left after the new end
        // would make the content comparison fail.
        if (olderFile)
            QVERIFY(writeFile(target, QByteArray(500000, 'o')));

        HttpDownloader downloader;
        Watch watch(downloader);
        downloader.download(m_cloud.url("/firmware/fw.bin"), target);
        QVERIFY(watch.waitForEnd());
        QCOMPARE(watch.errors.count(), 0);
        QCOMPARE(watch.finished.count(), 1);
        QCOMPARE(watch.finished.at(0).at(0).toString(), target);
        QCOMPARE(readFile(target), bytes);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "fw.bin" });
        // While the body arrives the total is the announced length or -1; the last report has it whole.
        QVERIFY(watch.progress.size() >= 2);
        // The last report is left out because its total may differ from the column. The size check
        // above guarantees that at least one report is compared here.
        for (int i = 0; i + 1 < watch.progress.size(); ++i)
            QCOMPARE(watch.progress.at(i).at(1).toLongLong(), total);
        QCOMPARE(watch.progress.last().at(0).toLongLong(), qlonglong(bytes.size()));
    }

    void failureKeepsTheOlderFile_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("olderFile");
        const QString file = QStringLiteral("/firmware/fw.bin");
        const QString moved = QStringLiteral("/firmware/moved.bin");
        // Far longer than the 300 ms inactivity limit set in the test, so in the two stall rows
        // that limit ends the download and not the server.
        const int stall = 60000;
        QTest::newRow("404, no file before") << file << 404 << false << 0 << 0 << false;
        QTest::newRow("404, older file") << file << 404 << false << 0 << 0 << true;
        QTest::newRow("connection closed, older file") << file << 0 << true << 0 << 0 << true;
        // Redirects are not followed; the answer with its page is not the file.
        QTest::newRow("302, no file before") << moved << 0 << false << 0 << 0 << false;
        QTest::newRow("302, older file") << moved << 0 << false << 0 << 0 << true;
        QTest::newRow("no answer") << file << 0 << false << stall << 0 << true;
        QTest::newRow("body stops") << file << 0 << false << 0 << stall << true;
    }

    // One error report; no temporary file left; an earlier download of that name survives.
    void failureKeepsTheOlderFile()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, close);
        QFETCH(int, delayMs);
        QFETCH(int, gapMs);
        QFETCH(bool, olderFile);
        m_cloud.serveFile(QStringLiteral("/firmware/fw.bin"), payload(10000));
        m_cloud.on("GET", QStringLiteral("/firmware/moved.bin"), [this](const FakeCloudRequest &) {
            FakeCloudResponse response;
            response.status = 302;
            // The target is a route that would deliver a complete file. Following the redirect
            // would thus end in a finish and a second request path, and both are checked below.
            response.headers.append({ "Location", m_cloud.url("/firmware/fw.bin").toEncoded() });
            response.body = "<html>Found</html>";
            return response;
        });
        m_cloud.setFault(path, FakeCloud::Fault { delayMs, status, close, false, gapMs });
        QTemporaryDir dir;
        const QString target = dir.filePath("fw.bin");
        const QByteArray older("older good firmware");
        if (olderFile)
            QVERIFY(writeFile(target, older));

        HttpDownloader downloader;
        downloader.setInactivityTimeout(300);
        Watch watch(downloader);
        downloader.download(m_cloud.url(path), target);
        QVERIFY(watch.waitForEnd());
        QVERIFY(!m_cloud.requests().isEmpty());
        // A followed redirect would add a request for another path. The check for an empty list
        // comes first, since this loop would pass without looking at anything.
        for (const FakeCloudRequest &request : m_cloud.requests())
            QCOMPARE(request.path, path);
        QCOMPARE(watch.finished.count(), 0);
        QCOMPARE(watch.errors.count(), 1);
        QVERIFY(!watch.errors.at(0).at(0).toString().isEmpty());
        // Hidden files are listed too, so a temporary file with a leading dot would be found as
        // well.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 olderFile ? QStringList { "fw.bin" } : QStringList());
        if (olderFile)
            QCOMPARE(readFile(target), older);
    }

    void missingFolderSendsNoRequest()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath("no/such/folder/fw.bin");
        HttpDownloader downloader;
        Watch watch(downloader);
        downloader.download(m_cloud.url("/firmware/fw.bin"), target);
        // Compared without waiting: the error has to be emitted before download returns.
        QCOMPARE(watch.errors.count(), 1);
        QCOMPARE(watch.errors.at(0).at(0).toString(), QStringLiteral("无法打开文件进行写入: %1").arg(target));
        // A request sent afterwards is the first the server sees.
        m_cloud.serveFile(QStringLiteral("/firmware/ok.bin"), "ok");
        downloader.download(m_cloud.url("/firmware/ok.bin"), dir.filePath("ok.bin"));
        QVERIFY(watch.finished.wait(5000));
        // Still one: the second download on the same object succeeded and added no error of its
        // own.
        QCOMPARE(watch.errors.count(), 1);
        QCOMPARE(m_cloud.requests().size(), 1);
        QCOMPARE(m_cloud.requests().at(0).path, QStringLiteral("/firmware/ok.bin"));
    }

    // A second download while one runs: the first is reported cancelled once, the second completes.
    void newDownloadReplacesRunningOne()
    {
        m_cloud.serveFile(QStringLiteral("/firmware/slow.bin"), payload(64 * 1024));
        m_cloud.setFault(QStringLiteral("/firmware/slow.bin"), FakeCloud::Fault { 0, 0, false, false, 50 });
        m_cloud.serveFile(QStringLiteral("/firmware/fast.bin"), "fast");
        QTemporaryDir dir;
        HttpDownloader downloader;
        Watch watch(downloader);
        downloader.download(m_cloud.url("/firmware/slow.bin"), dir.filePath("slow.bin"));
        // A progress report shows that the slow body has started to arrive, so the next call
        // interrupts a transfer and not just a pending request.
        QVERIFY(watch.progress.wait(5000));
        downloader.download(m_cloud.url("/firmware/fast.bin"), dir.filePath("fast.bin"));
        // No event loop runs between the call and this line, so the cancellation must be reported
        // inside download. The same check after the second finish catches a late repeat from the
        // aborted reply.
        QCOMPARE(watch.errors.count(), 1);
        QVERIFY(waitUntil([&] { return watch.finished.count() == 1; }));
        QCOMPARE(watch.errors.count(), 1);
        QCOMPARE(watch.finished.at(0).at(0).toString(), dir.filePath("fast.bin"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "fast.bin" });
    }

    // A replaced download whose reply does not finish on abort (a data: URL answers through queued
    // events) still gives up its file: the next download opens its own and completes.
    void newDownloadAfterAnAbortThatDoesNotFinish()
    {
        m_cloud.serveFile(QStringLiteral("/firmware/fast.bin"), "fast");
        QTemporaryDir dir;
        HttpDownloader downloader;
        Watch watch(downloader);
        // The two calls follow each other without returning to the event loop, so the queued
        // answer of the first cannot be delivered before it is replaced.
        downloader.download(QUrl(QStringLiteral("data:,first")), dir.filePath("first.bin"));
        downloader.download(m_cloud.url("/firmware/fast.bin"), dir.filePath("fast.bin"));
        QVERIFY(watch.waitForEnd());
        // Unlike the replaced network download above, this one ends without an error report.
        QCOMPARE(watch.errors.count(), 0);
        QCOMPARE(watch.finished.count(), 1);
        QCOMPARE(readFile(dir.filePath("fast.bin")), QByteArray("fast"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "fast.bin" });
    }

    // A certificate that does not verify stops the download: nothing is written.
    void selfSignedServerIsRefused()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS support in this Qt build");
        TlsTestServer server("firmware from an unverified server");
        QVERIFY(server.start());
        QTemporaryDir dir;
        const QString target = dir.filePath("fw.bin");
        HttpDownloader downloader;
        Watch watch(downloader);
        downloader.download(QUrl(server.url("/fw.bin")), target);
        QVERIFY(watch.waitForEnd());
        // One started handshake shows that the download got as far as the server, so the error is
        // not a plain failure to connect.
        QCOMPARE(server.handshakesStarted(), 1);
        QCOMPARE(watch.finished.count(), 0);
        QCOMPARE(watch.errors.count(), 1);
        QVERIFY(!watch.errors.at(0).at(0).toString().isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
};

HALVORIS_TEST_CLASS(TestHttpDownloader)
#include "tst_httpdownloader.moc"
