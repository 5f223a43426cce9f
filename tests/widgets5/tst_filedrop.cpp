/*
 * Drives a FileDropArea and AttachmentItem chips with synthetic Qt events and checks the state,
 * labels, pixels and signals that follow. Drag steps go through sendDrag straight to the widget,
 * without a platform drag session, so a test has to send the enter step before the drop or leave
 * step itself. The file dialog is replaced by a lambda, which lets a click be answered or
 * cancelled without a window opening. Chips are fed files written to a temporary directory that
 * goes away when the test returns.
 */
#include "AttachmentItem.h"
#include "FileDropArea.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Sends one drag-and-drop step with these URLs; true when the zone accepted it.
bool sendDrag(QWidget *target, QEvent::Type type, const QList<QUrl> &urls)
{
    // The event only stores a pointer to this object. A stack object is enough because sendEvent
    // delivers synchronously and returns before data goes out of scope.
    QMimeData data;
    data.setUrls(urls);
    const QPoint pos(10, 10);
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    // A leave event carries neither a position nor URLs, so urls is ignored and the returned true
    // says nothing about acceptance.
    if (type == QEvent::DragLeave) {
        QDragLeaveEvent event;
        QApplication::sendEvent(target, &event);
        return true;
    }
    // Whatever type is not an enter or a leave ends up here as a drop; a DragMove passed in would
    // be sent as a drop too.
    QDropEvent event(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

// The picture lives only as long as dir, so the caller keeps dir in scope while the path is in
// use.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}
} // namespace

class TestFileDrop : public QObject
{
    Q_OBJECT

private slots:
    // An empty "taken" marks a drag that must be refused as a whole. In the second row the web
    // link comes first but is skipped, so /tmp/b.txt is taken.
    void dropTakesTheFirstLocalFileOnly_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("taken");
        const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"));
        const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"));
        const QUrl web(QStringLiteral("https://example.invalid/c.txt"));
        QTest::newRow("two local files") << QList<QUrl> { a, b } << "/tmp/a.txt";
        QTest::newRow("web link then local file") << QList<QUrl> { web, b } << "/tmp/b.txt";
        QTest::newRow("web link alone") << QList<QUrl> { web } << "";
        QTest::newRow("nothing") << QList<QUrl> {} << "";
    }

    void dropTakesTheFirstLocalFileOnly()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, taken);
        FileDropArea area;
        QSignalSpy selected(&area, &FileDropArea::fileSelected);
        // The answer to the enter step already has to match the one to the drop: with { web, b }
        // both are accepted, with { web } both are refused.
        const bool entered = sendDrag(&area, QEvent::DragEnter, urls);
        QCOMPARE(entered, !taken.isEmpty());
        QCOMPARE(area.isDragActive(), !taken.isEmpty());
        const bool dropped = sendDrag(&area, QEvent::Drop, urls);
        QCOMPARE(dropped, !taken.isEmpty());
        // Holds for each row: an accepted drop ends the active state, and a refused drag never
        // began it.
        QVERIFY(!area.isDragActive());
        QCOMPARE(area.filePath(), taken);
        QCOMPARE(selected.count(), taken.isEmpty() ? 0 : 1);
    }

    void dragAwayRestoresTheBorder()
    {
        FileDropArea area;
        area.resize(300, 168);
        area.setBorderWidth(4);
        area.setBorderColor(Qt::black);
        area.setActiveBorderColor(Qt::red);
        area.show();
        QVERIFY(sendDrag(&area, QEvent::DragEnter, { QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")) }));
        // x = 150 is the middle of the 300 px width, away from the corners, and y = 1 lies inside
        // the 4 px top border, so this pixel shows the border colour alone.
        QCOMPARE(TestHelpers::render(&area).pixelColor(150, 1), QColor(Qt::red));
        sendDrag(&area, QEvent::DragLeave, {});
        QCOMPARE(TestHelpers::render(&area).pixelColor(150, 1), QColor(Qt::black));
    }

    void clickChoosesThroughTheDialog()
    {
        FileDropArea area;
        area.resize(300, 168);
        area.show();
        // The lambda captures answer by reference, so assigning it between clicks changes what the
        // next "dialog" returns. While it is empty the click counts as cancelled.
        QString answer;
        QString askedFilter;
        area.setFileChooser([&](QWidget *, const QString &, const QString &filter) {
            askedFilter = filter;
            return answer;
        });
        QSignalSpy selected(&area, &FileDropArea::fileSelected);
        QTest::mouseClick(&area, Qt::LeftButton);
        QCOMPARE(selected.count(), 0); // cancelled
        QCOMPARE(askedFilter, area.fileFilter());
        QVERIFY(area.filePath().isEmpty());
        QTest::mouseClick(&area, Qt::RightButton);
        answer = QStringLiteral("/data/curves/headphone.txt");
        QTest::mouseClick(&area, Qt::LeftButton);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(area.filePath(), answer);
        auto *fileLabel = area.findChild<QLabel *>(QStringLiteral("FileDropArea_fileLabel"));
        auto *hintLabel = area.findChild<QLabel *>(QStringLiteral("FileDropArea_hintLabel"));
        QCOMPARE(fileLabel->text(), QStringLiteral("headphone.txt"));
        QVERIFY(fileLabel->isVisible());

        // Changing the hint while a file is shown has to emit the signal but leave the hint label
        // hidden; the new text appears only once clear() has dropped the file.
        QSignalSpy hint(&area, &FileDropArea::hintTextChanged);
        area.setHintText(QStringLiteral("drop here"));
        QCOMPARE(hint.count(), 1);
        QVERIFY(!hintLabel->isVisible());
        area.clear();
        QVERIFY(hintLabel->isVisible());
        QCOMPARE(hintLabel->text(), QStringLiteral("drop here"));
        QVERIFY(!fileLabel->isVisible());
        QVERIFY(area.filePath().isEmpty());

        QSignalSpy width(&area, &FileDropArea::borderWidthChanged);
        // A difference of rounding size has to count as no change, otherwise setting a computed
        // width again would emit the signal for nothing.
        area.setBorderWidth(area.borderWidth() + 1e-15);
        QCOMPARE(width.count(), 0);
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&area, QStringLiteral("FileDropArea")));
    }

    // The .MOV row gets plain text as content and still expects a preview, so a video's preview
    // cannot depend on decoding the file. The upper-case suffix checks that case is ignored.
    void chipPreviews_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("preview");
        QTest::newRow("picture") << "photo.png" << true;
        QTest::newRow("video in upper case") << "clip.MOV" << true;
        QTest::newRow("text file") << "notes.txt" << false;
    }

    void chipPreviews()
    {
        QFETCH(QString, name);
        QFETCH(bool, preview);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        if (name.endsWith(QLatin1String(".png")))
            path = writePicture(dir, name, QSize(1200, 900));
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        AttachmentItem chip(path);
        QCOMPARE(chip.filePath(), path);
        QCOMPARE(chip.size(), QSize(120, 120));
        // A label without a picture returns a null pixmap here, which is how the text file row is
        // told from the other two.
        const QPixmap shown = chip.previewLabel()->pixmap(Qt::ReturnByValue);
        QCOMPARE(!shown.isNull(), preview);
        // The 1200 x 900 picture has to be shrunk to pass. Only the upper bound of each side is
        // checked, not the proportions.
        if (preview)
            QVERIFY(shown.width() <= 120 && shown.height() <= 120);
    }

    void chipRemoveButton()
    {
        // Declared before the chip, so it is destroyed after it and the file exists for the chip's
        // whole life.
        QTemporaryDir dir;
        AttachmentItem chip(writePicture(dir, QStringLiteral("p.png"), QSize(40, 40)));
        chip.show();
        QVERIFY(chip.removeButton()->isHidden());
        // Hovering is simulated by sending the events directly, which keeps the result independent
        // of where the real pointer is. The button must be revealed this way before it is clicked.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&chip, &enter);
        QVERIFY(!chip.removeButton()->isHidden());
        QSignalSpy remove(&chip, &AttachmentItem::removeRequested);
        QTest::mouseClick(chip.removeButton(), Qt::LeftButton);
        QCOMPARE(remove.count(), 1);
        // The signal carries the chip itself, so one slot connected to several chips can tell
        // which of them asked.
        QCOMPARE(remove.first().first().value<AttachmentItem *>(), &chip);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&chip, &leave);
        QVERIFY(chip.removeButton()->isHidden());
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(&chip, QStringLiteral("AttachmentItem")));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included below,
// after the full declaration.
HALVORIS_TEST_CLASS(TestFileDrop)
#include "tst_filedrop.moc"
