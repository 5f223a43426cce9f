#include "CachedDropShadowEffect.h"
#include "CircleProgressBar.h"
#include "EndToEndKit.h"
#include "FoldableWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace EndToEnd;

namespace {

// The shadows' blurs made so far, effect by effect.
QVector<int> shadowRenders(const QWidget &window)
{
    QVector<int> renders;
    for (const auto *effect : window.findChildren<CachedDropShadowEffect *>())
        renders << effect->shadowRenders();
    return renders;
}

// Every shadow of the window made afresh at its next paint, as for a window shown for the first time as it is now.
void remakeShadows(const QWidget &window)
{
    for (auto *effect : window.findChildren<CachedDropShadowEffect *>()) {
        const qreal radius = effect->blurRadius();
        effect->setBlurRadius(radius + 1);
        effect->setBlurRadius(radius);
    }
}

// The earphone page's section titled title.
FoldableWidget *section(TwsDevicePage &page, const QString &title)
{
    for (auto *foldable : page.findChildren<FoldableWidget *>()) {
        if (foldable->findChild<QPushButton *>(QStringLiteral("btn_foldable_title"))->text() == title)
            return foldable;
    }
    return nullptr;
}

} // namespace

// The cards' shadows in the real window: the see-through columns of the earphone page show their contents'
// shadow, which must follow those contents as they change, fold and scroll.
class TestCardShadows : public QObject
{
    Q_OBJECT

private slots:
    // The theme's sheet stays on the application for the classes after this one otherwise.
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }

    void seeThroughColumnsShadowTheirContentsWhereTheyAre_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("light") << 0;
        QTest::newRow("dark") << 1;
    }

    // After a battery level changes, a section folds and unfolds and the column scrolls to the volume calibration,
    // the page is drawn as it is drawn with every shadow made afresh: no shadow of a row where it was before. A
    // repaint with nothing changed blurs no shadow again.
    void seeThroughColumnsShadowTheirContentsWhereTheyAre()
    {
        QFETCH(int, theme);
        EarphoneWindow earphone;
        QVERIFY(earphone.openLinkedPage(theme));
        MainWindow &window = earphone.window();
        TwsDevicePage &page = earphone.page();
        TestHelpers::render(&window); // the shadows made for the page as it first shows

        page.batteryLeft->setValue(page.batteryLeft->value() == 5 ? 100 : 5);
        FoldableWidget *calibration = section(page, QStringLiteral("音量校准"));
        FoldableWidget *leftEar = section(page, QStringLiteral("左耳"));
        QVERIFY(calibration && leftEar);
        auto *title = leftEar->findChild<QPushButton *>(QStringLiteral("btn_foldable_title"));
        for (int click = 0; click < 2; ++click) {
            title->click();
            QVERIFY(TestHelpers::waitUntil(
                [leftEar] { return leftEar->foldAnimation()->state() == QAbstractAnimation::Stopped; }));
        }
        QScrollArea *scroll = nullptr;
        for (QWidget *up = calibration->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea *>(up);
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(calibration);
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QCoreApplication::processEvents();
        const QImage shown = TestHelpers::render(&window);

        const QVector<int> renders = shadowRenders(window);
        window.repaint();
        QCOMPARE(shadowRenders(window), renders);

        remakeShadows(window);
        const QImage fresh = TestHelpers::render(&window);
        const bool same = TestHelpers::largestChannelDifference(shown, fresh) == 0;
        if (!same) {
            TestHelpers::saveLook(shown, QStringLiteral("window_card_shadows_shown"));
            TestHelpers::saveLook(fresh, QStringLiteral("window_card_shadows_fresh"));
        }
        QVERIFY2(same, "the page shows shadows of what it showed before (looks: window_card_shadows_*)");
    }
};

HALVORIS_TEST_CLASS(TestCardShadows)
#include "tst_cardshadows.moc"
