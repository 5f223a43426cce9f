#include "TestHelpers.h"
#include "TestRegistry.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

namespace {

// Paints a fixed pattern whose neighbouring rows differ both ways, so that a row stored as its difference from
// the row above wraps around in both directions; translucent or not.
class Pattern : public QWidget
{
public:
    explicit Pattern(int alpha)
        : m_alpha(alpha)
    {
        resize(37, 23);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x)
                painter.fillRect(x, y, 1, 1, QColor((x * 37 + y * 101) % 256, (y % 2) * 255, (x * y) % 256, m_alpha));
        }
    }

private:
    int m_alpha;
};

} // namespace

// The pictures the look checks write for people to look at read back with the pixels the widget showed.
class TestSavedLooks : public QObject
{
    Q_OBJECT

private slots:
    void aSavedLookReadsBackAsRendered_data()
    {
        QTest::addColumn<int>("alpha");
        QTest::newRow("opaque") << 255;
        QTest::newRow("translucent") << 128;
    }

    void aSavedLookReadsBackAsRendered()
    {
        QFETCH(int, alpha);
        Pattern pattern(alpha);
        const QString path = TestHelpers::saveLook(
            &pattern, QStringLiteral("savedlook_%1").arg(QLatin1String(QTest::currentDataTag())));
        const QImage saved(path);
        QVERIFY2(!saved.isNull(), qPrintable(path));
        const QImage rendered = TestHelpers::render(&pattern);
        QCOMPARE(saved.size(), rendered.size());
        QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32), rendered.convertToFormat(QImage::Format_ARGB32));
        QFile::remove(path);
    }
};

HALVORIS_TEST_CLASS(TestSavedLooks)
#include "tst_savedlooks.moc"
