#include "ShadowBlur.h"
#include "TestRegistry.h"

#include <QPainter>
#include <QTest>

Q_DECL_IMPORT void qt_blurImage(QPainter *painter, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                                int transposed = 0);

namespace {

// A card's outline with room for the blur around it: a rounded rectangle, with a tab on top when asked (so that
// fewer columns are alike), and colours inside that leave the alpha alone.
QImage cardOutline(QSize card, int room, int corner, bool tab, qreal ratio)
{
    QImage image(card + QSize(2 * room, 2 * room), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRect(QPoint(room, room), card), corner, corner);
    if (tab)
        painter.drawRect(room + card.width() / 3, room / 2, card.width() / 5, room);
    painter.fillRect(QRect(room + corner, room + card.height() / 2, card.width() / 2, 3), QColor(200, 10, 10));
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

// The blur as the shadow had it before: the whole outline, drawn into a transparent image of its size.
QImage wholeBlur(QImage outline, qreal radius)
{
    QImage blurred(outline.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(outline.devicePixelRatioF());
    blurred.fill(0);
    QPainter painter(&blurred);
    qt_blurImage(&painter, outline, radius, false, true);
    return blurred;
}

// The first pixel whose alpha differs, or (-1, -1).
QPoint firstAlphaDifference(const QImage &a, const QImage &b)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (qAlpha(a.pixel(x, y)) != qAlpha(b.pixel(x, y)))
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

} // namespace

class TestShadowBlur : public QObject
{
    Q_OBJECT

private slots:
    // Whatever part of a card's outline is left out of the blur, every pixel's alpha is that of blurring it whole.
    void alphaIsThatOfTheWholeBlur_data()
    {
        QTest::addColumn<QSize>("card");
        QTest::addColumn<int>("room");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<bool>("tab");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<bool>("leftOut"); // a part is left out of the blur

        QTest::newRow("wide card") << QSize(1045, 483) << 24 << qreal(24) << false << qreal(1) << true;
        QTest::newRow("tall card") << QSize(374, 886) << 24 << qreal(24) << false << qreal(1) << true;
        QTest::newRow("odd sizes, tab") << QSize(611, 399) << 17 << qreal(16) << true << qreal(1) << true;
        QTest::newRow("small radius, not halved") << QSize(300, 201) << 5 << qreal(3) << false << qreal(1) << true;
        QTest::newRow("large radius") << QSize(900, 700) << 40 << qreal(40) << false << qreal(1) << true;
        QTest::newRow("small card") << QSize(120, 60) << 24 << qreal(24) << false << qreal(1) << false;
        QTest::newRow("pixel ratio 2") << QSize(800, 500) << 24 << qreal(24) << false << qreal(2) << false;
    }

    void alphaIsThatOfTheWholeBlur()
    {
        QFETCH(QSize, card);
        QFETCH(int, room);
        QFETCH(qreal, radius);
        QFETCH(bool, tab);
        QFETCH(qreal, ratio);
        QFETCH(bool, leftOut);

        const QImage outline = cardOutline(card, room, 12, tab, ratio);
        const ShadowBlur blur(outline, radius);
        QCOMPARE(blur.blurredSize().width() < outline.width() && blur.blurredSize().height() < outline.height(),
                 leftOut);

        const QImage whole = wholeBlur(outline, radius);
        // The whole image, and a band reaching into the left-out middle from the right edge.
        const QRect band(outline.width() / 3, outline.height() / 4, outline.width() - outline.width() / 3, 9);
        for (const QRect &rect : { outline.rect(), band }) {
            const QImage piece = blur.copy(rect);
            QCOMPARE(piece.size(), rect.size());
            QCOMPARE(piece.devicePixelRatioF(), ratio);
            QCOMPARE(firstAlphaDifference(piece, whole.copy(rect)), QPoint(-1, -1));
        }
    }
};

HALVORIS_TEST_CLASS(TestShadowBlur)
#include "tst_shadowblur.moc"
