/*
 * Drives a carousel of product items through its public calls and simulated clicks, then checks
 * captions, indicators, picture, fade, layout and link opening. The inner widgets are reached from
 * outside, by object name, by type or by their graphics effect, so renaming or restructuring them
 * breaks the lookups here. A typical test adds items, calls startAutoPlay with an interval too
 * long to fire, and moves on with switchAd, waiting on a condition wherever the result comes
 * later. Helpers write small one-colour pictures to a temporary folder, count events of one type
 * on a widget and catch URLs that would otherwise go to the desktop.
 */
#include "CarouselWidget.h"
#include "FadeAnimation.h"
#include "Looks.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// Stands where the browser would be, for the schemes a test registers it for.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival, so a test can check both how many links were opened and which came
    // first.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this slot by the name given as a string to setUrlHandler, so renaming
    // it breaks the link test at run time and not at compile time.
    void open(const QUrl &url) { opened << url; }
};

// The image format follows from the suffix of the name, as QImage::save is given none. The file is
// removed together with the temporary folder, so dir has to live as long as a carousel may still
// read the path.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// The picture is recognised as the first label carrying a graphics effect, and the result is null
// if there is none. A second label with an effect inside the carousel would make this lookup
// ambiguous.
QLabel *pictureLabel(CarouselWidget &carousel)
{
    for (QLabel *label : carousel.findChildren<QLabel *>()) {
        if (label->graphicsEffect())
            return label;
    }
    return nullptr;
}

// Found by object name, the same name the style sheet selector in the caption test uses. The
// callers use the result without a null check.
QLabel *mainTitle(CarouselWidget &carousel)
{
    return carousel.findChild<QLabel *>(QStringLiteral("m_label_main_title"));
}

// Numbering starts at 0 on every call, so fill(carousel, 3) gives "Product 0" to "Product 2", and
// an item's title tells its index. By default the items have no picture.
void fill(CarouselWidget &carousel, int count, const QString &imagePath = QString())
{
    for (int i = 0; i < count; ++i)
        carousel.addAdItem({ QStringLiteral("Product %1").arg(i), QStringLiteral("Line one\nLine two"), imagePath,
                             QStringLiteral("https://example.com/%1").arg(i) });
}

// Counts the events of one type an object receives.
class EventCounter : public QObject
{
public:
    // Counting starts here: events delivered before construction are not included, so tests build
    // the counter only after the widget has settled.
    EventCounter(QObject *watched, QEvent::Type type)
        : m_type(type)
    {
        watched->installEventFilter(this);
    }

    int count = 0;

protected:
    // Returning false passes the event on, so the watched widget still paints or lays itself out
    // as usual while it is counted.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

// An autoplay interval far beyond the longest wait in these tests, so that items change only
// through switchAd or a click.
constexpr int GLOB_NeverFires = 1000000;
// One frame: for tests that only wait for a fade's end.
constexpr int SHORT_FADE_MS = 40;

// Shows the carousel at 800 x 300 holding product "A" with the given picture.
void showWithPicture(CarouselWidget &carousel, const QString &picturePath)
{
    // The size is set before the item arrives, and autoplay is left to the caller, who can first
    // set a fade duration, add items or connect to signals.
    carousel.resize(800, 300);
    carousel.show();
    carousel.addAdItem({ QStringLiteral("A"), QString(), picturePath, QString() });
}

} // namespace

// Each test builds its own widgets, so nothing carries over between them. The two things that
// reach the whole process, the message handler and the URL handlers, are put back by the tests
// that change them.
class TestCarousel : public QObject
{
    Q_OBJECT

private slots:
    void switchWrapsAround()
    {
        CarouselWidget carousel;
        fill(carousel, 3);
        // Adding items does not fill the caption yet; the first title appears when autoplay
        // starts.
        QVERIFY(mainTitle(carousel)->text().isEmpty());
        carousel.startAutoPlay(GLOB_NeverFires);
        QVERIFY(carousel.isPlaying());
        QCOMPARE(mainTitle(carousel)->text(), QStringLiteral("Product 0"));
        carousel.switchAd();
        carousel.switchAd();
        QCOMPARE(carousel.currentIndex(), 2);
        // With three items the index goes 0, 1, 2 and, on this third switch, back to 0. Stopping
        // afterwards keeps the current product on show.
        carousel.switchAd();
        QCOMPARE(carousel.currentIndex(), 0);
        carousel.stopAutoPlay();
        QVERIFY(!carousel.isPlaying());
        QCOMPARE(mainTitle(carousel)->text(), QStringLiteral("Product 0"));
    }

    // The captions keep their size hints by text: back on a text, after a sheet changed the font, they are
    // those of a plain label with that text and font.
    void captionSizesFollowTheTextAndTheSheet()
    {
        CarouselWidget carousel;
        carousel.addAdItem({ QStringLiteral("A"), QString(), QString(), QString() });
        carousel.addAdItem({ QStringLiteral("A much longer product name"), QString(), QString(), QString() });
        carousel.resize(800, 300);
        carousel.show();
        carousel.startAutoPlay(GLOB_NeverFires);
        QLabel *title = mainTitle(carousel);
        // Beside the caption, under the same sheet.
        const auto expectHintsOfAPlainLabel = [&] {
            // The reference label has the same parent and object name as the real caption, so
            // inherited rules and the #m_label_main_title selector apply to both. It is never
            // shown, so ensurePolished is needed to apply the sheet before its size hints are
            // read.
            QLabel plain(title->text(), title->parentWidget());
            plain.setObjectName(title->objectName());
            plain.ensurePolished();
            QCOMPARE(title->sizeHint(), plain.sizeHint());
            QCOMPARE(title->minimumSizeHint(), plain.minimumSizeHint());
        };
        expectHintsOfAPlainLabel();
        // Width of "A" in the original font, the yardstick for both the longer text and the larger
        // font below.
        const int shortWidth = title->sizeHint().width();
        carousel.switchAd();
        expectHintsOfAPlainLabel();
        QVERIFY(title->sizeHint().width() > shortWidth);

        carousel.setStyleSheet(QStringLiteral("#m_label_main_title { font-size: 40px; padding: 3px; }"));
        // This returns to "A", whose hints were already asked for under the old font. Hints
        // remembered by text alone would now be stale; at 40px with padding the same letter has to
        // be wider than shortWidth.
        carousel.switchAd();
        expectHintsOfAPlainLabel();
        QVERIFY(title->sizeHint().width() > shortWidth);
    }

    // A start without items is not remembered: adding items afterwards does not set the carousel
    // playing.
    void autoPlayNeedsItems()
    {
        CarouselWidget carousel;
        carousel.startAutoPlay(10);
        fill(carousel, 2);
        QVERIFY(!carousel.isPlaying());
    }

    void timerAdvances()
    {
        CarouselWidget carousel;
        fill(carousel, 2);
        carousel.startAutoPlay(5);
        // Nothing here calls switchAd, so the index can only reach 1 through the carousel's own
        // timer.
        QVERIFY(TestHelpers::waitUntil([&] { return carousel.currentIndex() == 1; }, 3000));
    }

    void indicatorsFollowTheItems()
    {
        CarouselWidget carousel;
        fill(carousel, 3);
        // Despite the plural name this appends one item to the three already there: the count
        // becomes 4 and the new title is found at index 3.
        carousel.setAdItems({ QStringLiteral("Product 3"), QString(), QString(), QString() });
        QCOMPARE(carousel.count(), 4);
        for (int i = 0; i < 4; ++i) {
            auto *button = carousel.findChild<QPushButton *>(QStringLiteral("btn_indicator_%1").arg(i));
            QVERIFY(button);
            QCOMPARE(button->isChecked(), i == 0);
            // The current item's indicator is the wide one, 24 x 10 against 10 x 10. Index 0 is
            // marked as current although autoplay has not started.
            QCOMPARE(button->size(), i == 0 ? QSize(24, 10) : QSize(10, 10));
        }
        // The number in an indicator's name is the index of its item, and a click switches to that
        // item even while autoplay is not running.
        QTest::mouseClick(carousel.findChild<QPushButton *>(QStringLiteral("btn_indicator_3")), Qt::LeftButton);
        QCOMPARE(carousel.currentIndex(), 3);
        QCOMPARE(mainTitle(carousel)->text(), QStringLiteral("Product 3"));
        QVERIFY(carousel.findChild<QPushButton *>(QStringLiteral("btn_indicator_3"))->isChecked());
        QVERIFY(!carousel.findChild<QPushButton *>(QStringLiteral("btn_indicator_0"))->isChecked());
    }

    void pictureFadesInAndSurvivesABadPath()
    {
        QTemporaryDir dir;
        CarouselWidget carousel;
        showWithPicture(carousel, writePicture(dir, "a.png", QSize(40, 20), Qt::red));
        carousel.setFadeDuration(SHORT_FADE_MS);
        carousel.addAdItem({ QStringLiteral("B"), QString(), dir.filePath(QStringLiteral("missing.png")), QString() });
        carousel.startAutoPlay(GLOB_NeverFires);
        QLabel *picture = pictureLabel(carousel);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(picture->graphicsEffect());
        // Read before any wait, so the fade has had no time to advance: the picture must start out
        // nearly transparent instead of flashing up at full strength.
        QVERIFY(effect->opacity() < 0.5);
        QVERIFY(TestHelpers::waitUntil([&] { return qFuzzyCompare(effect->opacity(), 1.0); }, 3000));
        // The cache key identifies a pixmap's contents. An equal key after the switch shows that
        // the label still holds the very same picture, not merely one that looks like it.
        const qint64 shown = picture->pixmap(Qt::ReturnByValue).cacheKey();

        // The path of "B" names a file that does not exist. The caption moves on regardless, while
        // the last good picture stays.
        carousel.switchAd();
        QCOMPARE(mainTitle(carousel)->text(), QStringLiteral("B"));
        QCOMPARE(picture->pixmap(Qt::ReturnByValue).cacheKey(), shown);
    }

    // Items without a picture decode nothing, on no thread: the image reader only warns about an empty path,
    // and a warning from a worker thread may outlive the carousel that started it.
    void itemsWithoutAPictureWarnOfNothing()
    {
        // The message handler is a plain function pointer, so the lambda cannot capture and needs
        // a static counter. It is atomic because warnings may arrive from worker threads, and it
        // is reset since a static keeps its value between runs.
        static QAtomicInt warnings;
        warnings = 0;
        const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
                  if (type == QtWarningMsg)
                      warnings.ref();
              });
        {
            // The inner scope destroys the carousel before the wait below, so work that outlives
            // it would also be noticed.
            CarouselWidget carousel;
            fill(carousel, 2);
            carousel.startAutoPlay(GLOB_NeverFires);
            carousel.switchAd();
        }
        // Has to come before the old handler is restored, otherwise a warning from a task still
        // running in the pool would escape the count.
        QThreadPool::globalInstance()->waitForDone();
        qInstallMessageHandler(previous);
        QCOMPARE(warnings.loadRelaxed(), 0);
    }

    // The fade runs from transparent to opaque in at most four steps (15 a second), not one per animation
    // tick.
    void fadeRepaintsAtFifteenFramesASecond()
    {
        QTemporaryDir dir;
        CarouselWidget carousel;
        showWithPicture(carousel, writePicture(dir, "a.png", QSize(40, 20), Qt::red));
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(pictureLabel(carousel)->graphicsEffect());
        QList<qreal> steps;
        // Connected before autoplay starts, so that the jump to 0.0 is recorded as the first step.
        // The signal is emitted only when the opacity changes, so repeated values do not count.
        connect(effect, &QGraphicsOpacityEffect::opacityChanged, this, [&](qreal opacity) { steps << opacity; });
        carousel.startAutoPlay(GLOB_NeverFires);
        QVERIFY(TestHelpers::waitUntil([&] { return qFuzzyCompare(effect->opacity(), 1.0); }, 3000));
        // For example 0, 0.33, 0.67 and 1 make four steps and pass. An animation ticking every 16
        // ms or so would record far more.
        QVERIFY2(steps.size() >= 2 && steps.size() <= 4, qPrintable(QString::number(steps.size())));
        QCOMPARE(steps.first(), 0.0);
        QCOMPARE(steps.last(), 1.0);
    }

    // The fade's own timer runs only while it fades: it ends opaque and idle, a restart begins again from
    // transparent, and a stop leaves the opacity where it was.
    void fadeEndsOpaqueAndStopsItsTimer()
    {
        QGraphicsOpacityEffect effect;
        // The effect is declared first and so outlives the fade that works on it. With 120 ms in
        // frames of 40 ms there are intermediate values to catch between 0 and 1.
        FadeAnimation fade(&effect, 120, 40); // three frames
        QVERIFY(!fade.isRunning());
        fade.start();
        QVERIFY(fade.isRunning());
        QCOMPARE(effect.opacity(), 0.0);
        QVERIFY(TestHelpers::waitUntil([&] { return effect.opacity() > 0.0; }, 3000));
        // Restarting while already partly visible must drop the opacity back to 0 at once, not
        // carry on from the value reached.
        fade.start();
        QCOMPARE(effect.opacity(), 0.0);
        QVERIFY(TestHelpers::waitUntil([&] { return !fade.isRunning(); }, 3000));
        QCOMPARE(effect.opacity(), 1.0);

        fade.start();
        QVERIFY(TestHelpers::waitUntil([&] { return effect.opacity() > 0.0; }, 3000));
        fade.stop();
        // Taken right after stop(), so a timer still running would move the opacity away from this
        // value during the wait of 100 ms.
        const qreal stopped = effect.opacity();
        QVERIFY(!fade.isRunning());
        QTest::qWait(100); // two frames
        QCOMPARE(effect.opacity(), stopped);

        // A duration of 0 skips the animation: start() sets the effect opaque before returning and
        // leaves nothing running, so no wait is needed here.
        FadeAnimation instant(&effect, 0, 40);
        instant.start();
        QVERIFY(!instant.isRunning());
        QCOMPARE(effect.opacity(), 1.0);
    }

    // Each product fades in once and leaves no timer running for the seconds it is shown.
    void carouselFadeIdlesBetweenSwitches()
    {
        QTemporaryDir dir;
        CarouselWidget carousel;
        showWithPicture(carousel, writePicture(dir, "a.png", QSize(40, 20), Qt::red));
        carousel.setFadeDuration(SHORT_FADE_MS);
        // "B" has no picture, yet switching to it below still runs the fade once, ending opaque.
        carousel.addAdItem({ QStringLiteral("B"), QString(), QString(), QString() });
        auto *fade = carousel.findChild<FadeAnimation *>();
        QVERIFY(fade);
        QVERIFY(!fade->isRunning());
        carousel.startAutoPlay(GLOB_NeverFires);
        QVERIFY(fade->isRunning());
        QVERIFY(TestHelpers::waitUntil([&] { return !fade->isRunning(); }, 3000));
        carousel.switchAd();
        QVERIFY(fade->isRunning());
        QVERIFY(TestHelpers::waitUntil([&] { return !fade->isRunning(); }, 3000));
        QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(pictureLabel(carousel)->graphicsEffect())->opacity(), 1.0);
    }

    // Mid-fade the picture blends as the stock opacity effect blends it.
    void fadeBlendsLikeTheStockEffect()
    {
        QTemporaryDir dir;
        const QColor colour(20, 200, 90);
        const QString path = writePicture(dir, "a.png", QSize(40, 20), colour);
        QImage frames[2];
        QPoint centre;
        // The first pass keeps the carousel's own effect, the second replaces it with Qt's.
        // Everything else is set up identically, so a difference between the two frames comes from
        // the blending.
        for (int stock = 0; stock < 2; ++stock) {
            CarouselWidget carousel;
            showWithPicture(carousel, path);
            carousel.setFadeDuration(SHORT_FADE_MS);
            carousel.startAutoPlay(GLOB_NeverFires);
            QLabel *picture = pictureLabel(carousel);
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(picture->graphicsEffect());
            // The carousel's fade has to be over first, or its next frame would overwrite the
            // opacity of 0.4 set below.
            QVERIFY(TestHelpers::waitUntil([&] { return qFuzzyCompare(effect->opacity(), 1.0); }, 3000));
            if (stock) {
                effect = new QGraphicsOpacityEffect;
                // The label takes ownership of the new effect and deletes the previous one, so the
                // old pointer must not be used after this.
                picture->setGraphicsEffect(effect);
            }
            effect->setOpacity(0.4);
            frames[stock] = carousel.grab().toImage();
            centre = picture->mapTo(&carousel, picture->rect().center());
        }
        // Guards the comparison that follows: if the picture were drawn fully opaque in spite of
        // the 0.4, both frames could match without any blending having been tested.
        QVERIFY(frames[0].pixelColor(centre) != colour);
        QVERIFY(TestHelpers::largestChannelDifference(frames[0], frames[1]) <= 2);
    }

    // Over a panel filled in one opaque colour a fade frame repaints the picture alone; over a gradient the
    // panel shows through and is repainted under it.
    void fadeRepaintsThePanelOnlyWhereItShowsThrough_data()
    {
        QTest::addColumn<bool>("gradient");
        QTest::addColumn<bool>("panelRepainted");
        QTest::newRow("one colour") << false << false;
        QTest::newRow("gradient") << true << true;
    }

    void fadeRepaintsThePanelOnlyWhereItShowsThrough()
    {
        QFETCH(bool, gradient);
        QFETCH(bool, panelRepainted);
        // Takes the common base class, so the same colours can be given to the carousel and to the
        // bare panel it is compared with further down.
        const auto colour = [gradient](RoundedWidget &panel) {
            if (gradient)
                panel.setGradientColors(Qt::white, Qt::blue, RoundedWidget::LeftToRight, 1.0);
            else
                panel.setSolidColors(Qt::white, Qt::white);
        };
        QTemporaryDir dir;
        CarouselWidget carousel;
        colour(carousel);
        showWithPicture(carousel, writePicture(dir, "a.png", QSize(40, 20), Qt::red));
        QVERIFY(TestHelpers::waitExposed(&carousel));
        carousel.setFadeDuration(SHORT_FADE_MS);
        carousel.startAutoPlay(GLOB_NeverFires);
        auto *fade = carousel.findChild<FadeAnimation *>();
        QVERIFY(TestHelpers::waitUntil([&] { return !fade->isRunning(); }, 3000));
        // Lets paints still pending from the fade go through before the counters are attached;
        // otherwise they would be counted as part of the single frame under test.
        QCoreApplication::processEvents();

        // The widget between the picture area and the carousel's own panel. Its paints show that a
        // frame was drawn, those of the carousel show whether the panel was drawn again too.
        QWidget *body = carousel.findChild<QScrollArea *>()->parentWidget();
        EventCounter bodyPaints(body, QEvent::Paint);
        EventCounter panelPaints(&carousel, QEvent::Paint);
        // One change of opacity by hand stands for one frame of a fade.
        qobject_cast<QGraphicsOpacityEffect *>(pictureLabel(carousel)->graphicsEffect())->setOpacity(0.5);
        QVERIFY(TestHelpers::waitUntil([&] { return bodyPaints.count > 0; }, 3000));
        QCOMPARE(panelPaints.count > 0, panelRepainted);
        // Beside the picture the carousel looks as its panel alone.
        RoundedWidget panel;
        colour(panel);
        panel.resize(carousel.size());
        QCOMPARE(Looks::pixel(&carousel, 40, 40), Looks::pixel(&panel, 40, 40));
        // A new look, as a theme brings, shows beside the picture too.
        carousel.setSolidColors(Qt::green, Qt::green);
        QCOMPARE(Looks::pixel(&carousel, 40, 40), QColor(Qt::green));
    }

    // The page sizes the carousel whatever its content asks for: a new caption lays out the carousel's
    // content, and no layout above it.
    void captionChangeLaysOutTheCarouselAlone()
    {
        QTemporaryDir dir;
        const QString picture = writePicture(dir, "a.png", QSize(40, 20), Qt::red);
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *carousel = new CarouselWidget;
        // With an ignored policy the layout disregards the carousel's size hint, so a taller
        // caption gives the page no reason to lay itself out again.
        carousel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        layout->addWidget(carousel);
        carousel->addAdItem({ QStringLiteral("A"), QStringLiteral("One line"), picture, QString() });
        carousel->addAdItem(
            { QStringLiteral("B"), QStringLiteral("Line one\nLine two\nLine three"), picture, QString() });
        page.resize(800, 300);
        page.show();
        carousel->startAutoPlay(GLOB_NeverFires);
        // Completes the first layout, so that oneLine is a real height and the requests of the
        // set-up are not counted below.
        QCoreApplication::processEvents();
        auto *subtitle = carousel->findChild<QLabel *>(QStringLiteral("m_label_sub_title"));
        const int oneLine = subtitle->height();

        // A layout request sent up from the carousel would reach the page as this event.
        EventCounter pageLayouts(&page, QEvent::LayoutRequest);
        carousel->switchAd();
        // The taller subtitle proves that the carousel's own layout did run, without which a count
        // of 0 on the page would mean nothing. The extra round of events then gives a late request
        // the chance to show up.
        QVERIFY(TestHelpers::waitUntil([&] { return subtitle->height() > oneLine; }, 3000));
        QCoreApplication::processEvents();
        QCOMPARE(pageLayouts.count, 0);

        // The content keeps to the panel's contents rectangle.
        QWidget *body = carousel->findChild<QScrollArea *>()->parentWidget();
        QCOMPARE(body->geometry(), carousel->contentsRect());
        carousel->setContentsMargins(30, 20, 30, 20);
        QCOMPARE(body->geometry(), carousel->contentsRect());
    }

    void resizeRescalesThePicture()
    {
        QTemporaryDir dir;
        CarouselWidget carousel;
        showWithPicture(carousel, writePicture(dir, "a.png", QSize(40, 20), Qt::red));
        carousel.setFadeDuration(SHORT_FADE_MS);
        carousel.startAutoPlay(GLOB_NeverFires);
        QLabel *picture = pictureLabel(carousel);
        const QSize before = picture->size();
        carousel.resize(1200, 400);
        QVERIFY(TestHelpers::waitUntil([&] { return picture->size() != before; }, 3000));
        auto *area = carousel.findChild<QScrollArea *>();
        QVERIFY(area->rect().contains(QRect(picture->pos(), picture->size())));
        // Centred in the picture area.
        QVERIFY(qAbs(picture->x() * 2 + picture->width() - area->width()) <= 1);
        // Doubling avoids halves: a centred label has y * 2 + height equal to the area's height.
        // An odd remainder may cost 1, as with a label 50 high in an area of 101: y is 25, and 25
        // * 2 + 50 = 100.
        QVERIFY(qAbs(picture->y() * 2 + picture->height() - area->height()) <= 1);
        // The look shows the picture as it stays, not a moment of its fade.
        auto *fade = carousel.findChild<FadeAnimation *>();
        QVERIFY(TestHelpers::waitUntil([&] { return !fade->isRunning(); }, 3000));
        ThemeSheets::saveOnPageInBothThemes(&carousel, QStringLiteral("CarouselWidget"));
    }

    // A wider caption takes room from the picture area while the carousel keeps its size: the area's contents
    // never stand out past it, and the picture is fitted and centred again.
    void aWiderCaptionRefitsThePicture()
    {
        QTemporaryDir dir;
        const QString picture = writePicture(dir, "a.png", QSize(40, 20), Qt::red);
        CarouselWidget carousel;
        carousel.addAdItem({ QStringLiteral("A"), QStringLiteral("Short"), picture, QString() });
        carousel.addAdItem({ QStringLiteral("B"), QStringLiteral("A caption line that is much longer than half the "
                                                                 "carousel is wide"),
                             picture, QString() });
        carousel.setFadeDuration(SHORT_FADE_MS);
        carousel.resize(800, 300);
        carousel.show();
        carousel.startAutoPlay(GLOB_NeverFires);
        auto *area = carousel.findChild<QScrollArea *>();
        QLabel *label = pictureLabel(carousel);
        // The picture may arrive after startAutoPlay has returned, so the area is measured only
        // once the label holds one.
        QVERIFY(TestHelpers::waitUntil([&] { return !label->pixmap(Qt::ReturnByValue).isNull(); }, 3000));
        const int before = area->width();

        carousel.switchAd();
        QVERIFY(TestHelpers::waitUntil([&] { return area->width() < before; }, 3000));
        // Checked without a further wait: as soon as the area has narrowed, its contents must
        // already match the viewport. Only the picture itself may follow a little later.
        QCOMPARE(area->widget()->size(), area->viewport()->size());
        QVERIFY(TestHelpers::waitUntil([&] { return label->width() <= area->width(); }, 3000));
        QVERIFY(qAbs(label->x() * 2 + label->width() - area->width()) <= 1);
    }

    void detailsOpensOnlyWebLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://example.com/p") << true;
        QTest::newRow("http") << QStringLiteral("http://example.com/p") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("other program") << QStringLiteral("mailto:someone@example.com") << false;
    }

    void detailsOpensOnlyWebLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        UrlCatcher catcher;
        const QStringList schemes = { "http", "https", "file", "mailto" };
        // All four schemes are caught, also those that must not open, so a link let through by
        // mistake is counted and no program is started.
        for (const QString &scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        CarouselWidget carousel;
        carousel.openLink(); // no items: nothing
        carousel.addAdItem({ QStringLiteral("A"), QString(), QString(), link });
        // The message has to be announced before the click. QTest fails the test if it never
        // comes, so a refused link must also produce this warning.
        if (!opened)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not http or https")));
        QTest::mouseClick(carousel.findChild<QPushButton *>(QStringLiteral("btn_see_product_link")), Qt::LeftButton);
        // Done before the comparisons, because a failing QCOMPARE returns at once and would leave
        // handlers pointing to a catcher that no longer exists.
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        QCOMPARE(catcher.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(catcher.opened.first(), QUrl(link));
    }
};

// The moc file is included after this because the classes with Q_OBJECT are defined in this source
// file and not in a header.
HALVORIS_TEST_CLASS(TestCarousel)
#include "tst_carousel.moc"
