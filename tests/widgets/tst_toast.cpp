/*
 * Shows toasts mostly through the static Toast::showToast and then looks them up among the
 * application's top-level windows. The tests check icons, duration, placement, deletion and the
 * flushing of older toasts. cleanup() runs after every test row and removes what is still on the
 * screen, so a test can take the first visible toast as its own. Tests of the icon label alone use
 * a local Toast that is not shown. Long durations of 60000 ms keep the timeout out of tests that
 * are about something else.
 */
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeScope.h"
#include "ThemeSheets.h"
#include "Toast.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Compared as text with successIconPath(), so it has to be spelled exactly as the light theme
// spells it.
const QString GLOB_SuccessIcon = QStringLiteral(":/icons/halvoris_res_icon/checkmark_succ.png");
const QString GLOB_FailIcon = QStringLiteral(":/icons/halvoris_res_icon/checkmark_fail.png");
const QString GLOB_LoadingIcon = QStringLiteral(":/icons/halvoris_res_icon/checkmark_doing.png");

// Returns a new list, so callers may hide toasts while looping over it. Its order is not promised:
// taking the first entry makes sense when a single toast is expected.
QList<Toast *> visibleToasts()
{
    QList<Toast *> toasts;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *toast = qobject_cast<Toast *>(widget);
        if (toast && toast->isVisible())
            toasts << toast;
    }
    return toasts;
}

QLabel *iconLabel(Toast *toast)
{
    return toast->findChild<QLabel *>(QStringLiteral("ToastIcon"));
}

// Tells the rotation timer from other timers in the toast by its being a repeating one. Returns
// null if the toast has no such timer.
QTimer *rotationTimer(Toast *toast)
{
    for (QTimer *timer : toast->findChildren<QTimer *>()) {
        if (!timer->isSingleShot())
            return timer;
    }
    return nullptr;
}

} // namespace

class TestToast : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (Toast *toast : visibleToasts())
            toast->hideToast();
        // Waits until no toast is visible; the next line then carries out the pending deletions,
        // so that none reaches into the next row.
        QVERIFY(TestHelpers::waitUntil([] { return visibleToasts().isEmpty(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Shows who wins for the icon: the theme over the parent's property, and the property when no
    // theme is set. The duration is the caller's 1500 unless the theme's rule is applied later and
    // replaces it with 2000.
    void iconsAndDurationAtPolish_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("withParent");
        QTest::addColumn<QString>("parentIcon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expectedIcon");
        QTest::addColumn<int>("expectedDuration");
        QTest::newRow("theme icon, caller's duration")
            << "light" << true << QString() << "saved" << GLOB_SuccessIcon << 1500;
        QTest::newRow("theme icon replaces the parent's")
            << "light" << true << GLOB_FailIcon << "saved" << GLOB_SuccessIcon << 1500;
        QTest::newRow("parent icon without a theme")
            << QString() << true << GLOB_FailIcon << "saved" << GLOB_FailIcon << 1500;
        QTest::newRow("dark theme icon without a parent")
            << "dark" << false << QString() << "saved"
            << ":/icons/halvoris_res_icon/checkmark_succ_black.png" << 1500;
        // Without a message the rule lands only at show time, after the caller's duration.
        QTest::newRow("empty message lets the theme decide")
            << "light" << true << QString() << QString() << GLOB_SuccessIcon << 2000;
    }

    void iconsAndDurationAtPolish()
    {
        QFETCH(QString, theme);
        QFETCH(bool, withParent);
        QFETCH(QString, parentIcon);
        QFETCH(QString, message);
        QFETCH(QString, expectedIcon);
        QFETCH(int, expectedDuration);
        // A named local lives to the end of the function, so the toast is created, polished and
        // checked while the theme scope exists.
        ThemeScope scope { theme };
        QWidget parent;
        // Set before the toast is created, because the toast takes the path over from its parent.
        if (!parentIcon.isEmpty())
            parent.setProperty("successIconPath", parentIcon);
        Toast::showToast(message, 1500, Toast::Success, Toast::Center, withParent ? &parent : nullptr, true);
        const QList<Toast *> toasts = visibleToasts();
        QCOMPARE(toasts.size(), 1);
        Toast *toast = toasts.first();
        QCOMPARE(toast->objectName(), QStringLiteral("myToast"));
        QCOMPARE(toast->status(), Toast::Success);
        QCOMPARE(toast->successIconPath(), expectedIcon);
        QCOMPARE(toast->displayDuration(), expectedDuration);
        QVERIFY(!iconLabel(toast)->isHidden());
        QVERIFY(!iconLabel(toast)->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(iconLabel(toast)->size(), QSize(26, 26));
    }

    void newToastFlushesOlderOnes_data()
    {
        QTest::addColumn<bool>("flush");
        QTest::newRow("flush") << true;
        QTest::newRow("keep") << false;
    }

    void newToastFlushesOlderOnes()
    {
        QFETCH(bool, flush);
        Toast::showToast(QStringLiteral("first"), 60000, Toast::Info, Toast::Center, nullptr, flush);
        // A QPointer turns null when the toast is deleted, so it can be tested later without
        // touching freed memory.
        QPointer<Toast> first = visibleToasts().value(0);
        QVERIFY(first);
        Toast::showToast(QStringLiteral("second"), 60000, Toast::Info, Toast::Center, nullptr, flush);
        if (flush) {
            // The old toast is hidden at once, but its deletion is still pending at this point.
            QVERIFY(first->isHidden());
            // Deferred deletes posted outside an event loop wait for an explicit flush.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(first.isNull());
            QCOMPARE(visibleToasts().size(), 1);
            QCOMPARE(visibleToasts().first()->message(), QStringLiteral("second"));
        } else {
            QCOMPARE(visibleToasts().size(), 2);
        }
    }

    // A toast shown through its own showToast() is not known to the static function, so a later
    // flush leaves it visible beside the new one.
    void memberShowStaysOutOfTheRegistry()
    {
        auto *own = new Toast;
        own->setMessage(QStringLiteral("own"));
        own->setDisplayDuration(60000);
        own->showToast();
        QVERIFY(own->isVisible());
        QPointer<Toast> kept(own);
        Toast::showToast(QStringLiteral("flushing"), 60000, Toast::Info, Toast::Center, nullptr, true);
        QVERIFY(kept && kept->isVisible());
        QCOMPARE(visibleToasts().size(), 2);
    }

    void deletesItselfAfterItsTime_data()
    {
        QTest::addColumn<int>("duration");
        QTest::newRow("zero") << 0;
        QTest::newRow("short") << 20;
    }

    // Even with a duration of 0 the toast is visible right after the call; it goes once events are
    // processed.
    void deletesItselfAfterItsTime()
    {
        QFETCH(int, duration);
        QWidget parent;
        Toast::showToast(QStringLiteral("bye"), duration, Toast::Error, Toast::Center, &parent, false);
        QPointer<Toast> toast = visibleToasts().value(0);
        QVERIFY(toast);
        QVERIFY(TestHelpers::waitUntil([&] { return toast.isNull(); }));
    }

    void parentDestroyedTakesTheToast()
    {
        // Created on the heap so that it can be deleted in the middle of the test, while the toast
        // is still showing.
        auto *parent = new QWidget;
        Toast::showToast(QStringLiteral("x"), 60000, Toast::Info, Toast::Center, parent, true);
        QPointer<Toast> toast = visibleToasts().value(0);
        QVERIFY(toast);
        delete parent;
        QVERIFY(toast.isNull());
        // The registry forgot it: flushing again must not touch the deleted toast.
        Toast::showToast(QStringLiteral("y"), 60000, Toast::Info, Toast::Center, nullptr, true);
        QCOMPARE(visibleToasts().size(), 1);
    }

    // An icon needs both a status that uses one and a path: info hides it despite a path, and an
    // error without a path hides it too.
    void iconByStatus_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("shown");
        QTest::newRow("info never shows an icon") << int(Toast::Info) << GLOB_SuccessIcon << false;
        QTest::newRow("success") << int(Toast::Success) << GLOB_SuccessIcon << true;
        QTest::newRow("error without a path") << int(Toast::Error) << QString() << false;
        QTest::newRow("loading") << int(Toast::Loading) << GLOB_LoadingIcon << true;
    }

    void iconByStatus()
    {
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(bool, shown);
        Toast toast;
        // The four paths are equal, so the outcome depends on the status and on whether a path is
        // set, not on which of them was read.
        toast.setInfoIconPath(path);
        toast.setSuccessIconPath(path);
        toast.setErrorIconPath(path);
        toast.setLoadingIconPath(path);
        toast.setStatus(Toast::Status(status));
        // isHidden() reports whether the label itself was hidden. isVisible() would be false in
        // every row, since the toast is not shown.
        QCOMPARE(!iconLabel(&toast)->isHidden(), shown);
    }

    void unreadableIconIsLoggedAndHidden_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("warning");
        QTest::newRow("status icon") << int(Toast::Error) << "Toast: failed to load icon: :/no/such.png";
        QTest::newRow("loading icon") << int(Toast::Loading) << "Toast: failed to load loading icon: :/no/such.png";
    }

    void unreadableIconIsLoggedAndHidden()
    {
        QFETCH(int, status);
        QFETCH(QString, warning);
        Toast toast;
        toast.setErrorIconPath(QStringLiteral(":/no/such.png"));
        toast.setLoadingIconPath(QStringLiteral(":/no/such.png"));
        // Must come before setStatus, which triggers the warning. Qt Test also fails the row if
        // the announced message does not arrive.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        toast.setStatus(Toast::Status(status));
        QVERIFY(iconLabel(&toast)->isHidden());
    }

    void loadingIconTurnsAndKeepsItsFirstPicture()
    {
        Toast toast;
        toast.setLoadingIconPath(GLOB_LoadingIcon);
        toast.setStatus(Toast::Loading);
        QTimer *timer = rotationTimer(&toast);
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 80);
        // Changes the interval of the timer while it runs; it must stay active and take the new
        // value without a restart by the caller.
        toast.setLoadingRotateInterval(20);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 20);

        const QImage before = iconLabel(&toast)->pixmap(Qt::ReturnByValue).toImage();
        toast.setLoadingIconPath(GLOB_FailIcon);
        // The ticks are called directly and no events are processed in between, so the timer
        // cannot add turns of its own and the count stays exact.
        for (int i = 0; i < 23; ++i)
            toast.onLoadingRotateTick();
        // 24 ticks of 15 degrees are a full turn: the first picture again, not the new path's.
        QCOMPARE(iconLabel(&toast)->pixmap(Qt::ReturnByValue).toImage(), before);

        // Leaving the loading status must stop the timer, or the icon would go on turning under
        // another status.
        toast.setStatus(Toast::Success);
        QVERIFY(!timer->isActive());
    }

    void placementOnTheScreen_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("direction");
        QTest::newRow("top") << int(Toast::Top) << -1;
        QTest::newRow("center") << int(Toast::Center) << 0;
        QTest::newRow("bottom") << int(Toast::Bottom) << 1;
    }

    void placementOnTheScreen()
    {
        QFETCH(int, position);
        QFETCH(int, direction);
        QWidget parent;
        // Moves the parent to the corner to show that the toast is placed by the screen and not by
        // its parent.
        parent.move(5, 5);
        Toast::showToast(QStringLiteral("where"), 60000, Toast::Info, Toast::Position(position), &parent, true);
        Toast *toast = visibleToasts().value(0);
        QVERIFY(toast);
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // The offset is half the toast's height plus 40. A toast 60 pixels high sits 70 above the
        // centre for top, 70 below it for bottom and 0 away for center.
        const int offset = direction * (toast->height() / 2 + 40);
        QCOMPARE(toast->geometry().center(), screenCentre + QPoint(0, offset));

        // A visible toast stays where it is.
        const QPoint placed = toast->pos();
        // Picks a position that differs from the current one, so the call is a real change and not
        // a repeat.
        toast->setPosition(position == Toast::Top ? Toast::Bottom : Toast::Top);
        QCOMPARE(toast->pos(), placed);
    }

    // The toast must be wider than 200 letters set on one line in its own font, which it could not
    // be if the text were wrapped.
    void longMessageDoesNotWrap()
    {
        const QString line = QString(200, QLatin1Char('m'));
        Toast::showToast(line, 60000, Toast::Info, Toast::Center, nullptr, true);
        Toast *toast = visibleToasts().value(0);
        QVERIFY(toast);
        QVERIFY(toast->width() > toast->fontMetrics().horizontalAdvance(line));
    }

    // The long duration keeps the toast alive while it is pictured in both themes.
    void looks()
    {
        Toast::showToast(QStringLiteral("设置已保存"), 60000, Toast::Success, Toast::Center, nullptr, true);
        Toast *toast = visibleToasts().value(0);
        QVERIFY(toast);
        QVERIFY(ThemeSheets::saveInBothThemes(toast, QStringLiteral("Toast")));
    }
};

HALVORIS_TEST_CLASS(TestToast)
#include "tst_toast.moc"
