#include "CachedDropShadowEffect.h"
#include "CircleProgressBar.h"
#include "EndToEndKit.h"
#include "FoldableWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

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

// The scroll area holding the widget.
QScrollArea *scrollAreaOf(QWidget *widget)
{
    QScrollArea *scroll = nullptr;
    for (QWidget *up = widget->parentWidget(); up && !scroll; up = up->parentWidget())
        scroll = qobject_cast<QScrollArea *>(up);
    return scroll;
}

// What the window shows on screen.
QImage onScreen(QWidget &window)
{
    return window.windowHandle()
        ->screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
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
        QScrollArea *scroll = scrollAreaOf(calibration);
        QVERIFY(scroll);
        // The unfolded section's height reaches the column through posted layout requests after the fold's last
        // step: the column has room to scroll once they are through.
        QVERIFY(TestHelpers::waitUntil([scroll, calibration] {
            scroll->ensureWidgetVisible(calibration);
            return scroll->verticalScrollBar()->value() > 0;
        }));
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

    // Scrolling the settings column on screen blurs its shadow again once the scroll pauses rather than with every
    // notch of the wheel; the screen then shows what a fresh shadow shows.
    void scrollingOnScreenBlursTheColumnsShadowOnceItPauses()
    {
        EarphoneWindow earphone;
        QVERIFY(earphone.openLinkedPage(0));
        MainWindow &window = earphone.window();
        QScrollArea *scroll = scrollAreaOf(section(earphone.page(), QStringLiteral("音量校准")));
        QVERIFY(scroll);
        QWidget *column = scroll->parentWidget();
        auto *effect = qobject_cast<CachedDropShadowEffect *>(column->graphicsEffect());
        QVERIFY(effect);
        QVERIFY(TestHelpers::waitUntil([effect] { return !effect->outlineCheckPending(); }));
        const int renders = effect->shadowRenders();

        // Down, less than the column's room to scroll in all.
        const int notches = 6;
        QWidget *viewport = scroll->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        for (int notch = 0; notch < notches; ++notch) {
            QWheelEvent wheel(at, QPointF(viewport->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &wheel);
            window.repaint();
        }
        QVERIFY(scroll->verticalScrollBar()->value() > 0 && effect->outlineCheckPending());
        QVERIFY(TestHelpers::waitUntil([effect] { return !effect->outlineCheckPending(); }));
        // Only a machine too slow for the pause between notches looks at the outline during the scroll.
        const int blurs = effect->shadowRenders() - renders;
        QVERIFY(blurs >= 1 && blurs < notches);
        const QImage shown = onScreen(window);

        remakeShadows(window);
        window.repaint();
        const QImage fresh = onScreen(window);
        const bool same = TestHelpers::largestChannelDifference(shown, fresh) == 0;
        if (!same) {
            TestHelpers::saveLook(shown, QStringLiteral("window_card_shadows_scrolled"));
            TestHelpers::saveLook(fresh, QStringLiteral("window_card_shadows_scrolled_fresh"));
        }
        QVERIFY2(same,
                 "the screen shows the shadow of the column as it was before the scroll "
                 "(looks: window_card_shadows_scrolled*)");
    }
};

HALVORIS_TEST_CLASS(TestCardShadows)
#include "tst_cardshadows.moc"
