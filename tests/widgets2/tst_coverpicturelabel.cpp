#include "CoverPictureLabel.h"
#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Where the picture's blue mark shows in a grab of the label.
QRect blueMark(const QImage &image)
{
    QRect mark;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 128 && c.red() < 128)
                mark |= QRect(x, y, 1, 1);
        }
    }
    return mark;
}
} // namespace

class TestCoverPictureLabel : public QObject
{
    Q_OBJECT

private slots:
    // Held by a layout as the device pages hold it, at each size the window goes through: the picture covers the
    // whole label, cut evenly and never stretched, and a label grown with its window shrinks with it again.
    void thePictureCoversItsLabelWithoutHoldingItsSize()
    {
        // Red 50x30 with a 2x2 blue mark in its middle: the mark shows the scale and where the middle went.
        QPixmap picture(50, 30);
        picture.fill(Qt::red);
        QPainter(&picture).fillRect(24, 14, 2, 2, Qt::blue);

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *label = new CoverPictureLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        label->setPicture(picture);
        layout->addWidget(label);
        QCOMPARE(label->sizeHint(), QSize(50, 30));
        window.show();
        QVERIFY(TestHelpers::waitExposed(&window));

        for (const QSize size : { QSize(300, 60), QSize(60, 300), QSize(800, 600), QSize(120, 90) }) {
            window.resize(size);
            QCoreApplication::sendPostedEvents();
            const QByteArray at = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QVERIFY2(label->size() == size, at);
            QVERIFY2(label->sizeHint() == QSize(50, 30), at);

            const QImage shown = label->grab().toImage();
            const QRect corners(QPoint(0, 0), size - QSize(1, 1));
            for (const QPoint corner :
                 { corners.topLeft(), corners.topRight(), corners.bottomLeft(), corners.bottomRight() })
                QVERIFY2(shown.pixelColor(corner) == QColor(Qt::red), at);
            const QRect mark = blueMark(shown);
            const double side = 2 * qMax(size.width() / 50.0, size.height() / 30.0);
            QVERIFY2(qAbs(mark.width() - side) <= 2 && qAbs(mark.height() - side) <= 2, at);
            QVERIFY2((mark.center() - QRect(QPoint(0, 0), size).center()).manhattanLength() <= 2, at);
        }
    }
};

HALVORIS_TEST_CLASS(TestCoverPictureLabel)
#include "tst_coverpicturelabel.moc"
