/*
 * Checks the window title bar from outside: its buttons are found by object name and clicked,
 * their icons are compared with pictures scaled here, and labels, sheet and rendered pixels are
 * read back. The maximised state links much of this, as it decides both which signal the middle
 * button sends and which icon it shows. Each test builds its own bar, so no state is carried from
 * one to the next.
 */
#include "ApplicationTitleBar.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString GLOB_MaxIcon = QStringLiteral(":/icons/windows_title_icons/ic_maximize_black.png");
const QString GLOB_RestoreIcon = QStringLiteral(":/icons/windows_title_icons/ic_restore_black.png");
const QString GLOB_MinIcon = QStringLiteral(":/icons/windows_title_icons/ic_minimize_black.png");
const QString GLOB_CloseIcon = QStringLiteral(":/icons/windows_title_icons/ic_close_black.png");

QPushButton *button(ApplicationTitleBar &bar, const char *name)
{
    return bar.findChild<QPushButton *>(QLatin1String(name));
}

// What the button shows, compared with the picture of a resource scaled the way the bar scales it.
QImage shown(QPushButton *button)
{
    // Asks for the very size that expected() scales to, so the icon has no reason to scale again
    // and the two images can match pixel for pixel.
    return button->icon().pixmap(QSize(48, 42)).toImage();
}

QImage expected(const QString &path)
{
    // Size, aspect mode and smoothing all have to match the bar's own scaling, because comparing
    // images tolerates no difference.
    return QPixmap(path).scaled(48, 42, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
}

} // namespace

class TestApplicationTitleBar : public QObject
{
    Q_OBJECT

private slots:
    void maximiseButtonReportsByState_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("normal") << false;
        QTest::newRow("maximised") << true;
    }

    void maximiseButtonReportsByState()
    {
        QFETCH(bool, maximized);
        ApplicationTitleBar bar;
        // The state is set before the spies exist, so they record only what the clicks cause.
        bar.setMaximized(maximized);
        QSignalSpy maximize(&bar, &ApplicationTitleBar::maximizeClicked);
        QSignalSpy restore(&bar, &ApplicationTitleBar::restoreClicked);
        QSignalSpy minimize(&bar, &ApplicationTitleBar::minimizeClicked);
        QSignalSpy close(&bar, &ApplicationTitleBar::closeClicked);
        button(bar, "pushbtn_titlebar_max")->click();
        // One click must send exactly one of the pair, and the other must stay silent.
        QCOMPARE(maximize.count(), maximized ? 0 : 1);
        QCOMPARE(restore.count(), maximized ? 1 : 0);
        button(bar, "pushbtn_titlebar_min")->click();
        button(bar, "pushbtn_titlebar_close")->click();
        QCOMPARE(minimize.count(), 1);
        QCOMPARE(close.count(), 1);
    }

    void iconsLoadOnlyForTheCurrentState()
    {
        ApplicationTitleBar bar;
        QPushButton *max = button(bar, "pushbtn_titlebar_max");
        bar.setWindowControlsIcon(GLOB_MinIcon, GLOB_MaxIcon, GLOB_RestoreIcon, GLOB_CloseIcon);
        QCOMPARE(shown(button(bar, "pushbtn_titlebar_min")), expected(GLOB_MinIcon));
        QCOMPARE(shown(button(bar, "pushbtn_titlebar_close")), expected(GLOB_CloseIcon));
        QCOMPARE(shown(max), expected(GLOB_MaxIcon));

        // The restore icon was given while not maximised, so nothing is cached for it.
        bar.setMaximized(true);
        QCOMPARE(shown(max), expected(GLOB_MaxIcon));
        // The empty path goes in between so that the next call hands over a path that differs from
        // the last one given.
        bar.setRestoreIcon(QString());
        bar.setRestoreIcon(GLOB_RestoreIcon);
        QCOMPARE(shown(max), expected(GLOB_RestoreIcon));
        // Both icons have now been given in their own state, so from here switching the state
        // alone must swap them.
        bar.setMaximized(false);
        QCOMPARE(shown(max), expected(GLOB_MaxIcon));
        bar.setMaximized(true);
        QCOMPARE(shown(max), expected(GLOB_RestoreIcon));
    }

    void missingIconLeavesAnEmptyIcon()
    {
        ApplicationTitleBar bar;
        // A good icon comes first, so the null icon at the end shows that a failed load removes
        // the old picture.
        bar.setCloseIcon(GLOB_CloseIcon);
        // Has to stand before the call that prints the message; the test also fails if the message
        // never comes.
        QTest::ignoreMessage(QtDebugMsg, "Failed to load icon: :/no/such.png");
        bar.setCloseIcon(QStringLiteral(":/no/such.png"));
        QVERIFY(button(bar, "pushbtn_titlebar_close")->icon().isNull());
    }

    void logoKeepsHeight42_data()
    {
        QTest::addColumn<QSize>("logo");
        QTest::addColumn<int>("width");
        QTest::newRow("84 x 42") << QSize(84, 42) << 84;
        // Small logos are enlarged as well: 30 to 42 is a factor of 1.4, and 100 * 1.4 gives 140.
        QTest::newRow("100 x 30") << QSize(100, 30) << 140;
        // By exact arithmetic the width is 90 * 42 / 60 = 63; the 62 expected here fits a
        // floating-point product just short of 63 that is cut to an int.
        QTest::newRow("90 x 60 truncates") << QSize(90, 60) << 62;
    }

    void logoKeepsHeight42()
    {
        QFETCH(QSize, logo);
        QFETCH(int, width);
        ApplicationTitleBar bar;
        QPixmap pixmap(logo);
        pixmap.fill(Qt::red);
        bar.setTitleLogoIcon(pixmap);
        QCOMPARE(bar.logoLabel()->size(), QSize(width, 42));
        QVERIFY(!bar.logoLabel()->pixmap(Qt::ReturnByValue).isNull());
        // A null pixmap must take the earlier logo away instead of being ignored.
        bar.setTitleLogoIcon(QPixmap());
        QVERIFY(bar.logoLabel()->pixmap(Qt::ReturnByValue).isNull());
    }

    void coloursReachLabelAndSheet()
    {
        ApplicationTitleBar bar;
        bar.setBackgroundColor(QColor(10, 20, 30, 100));
        // The alpha of 100 is dropped: 10, 20, 30 become 0a, 14, 1e and the sheet gets an opaque
        // colour.
        QCOMPARE(bar.styleSheet(), QStringLiteral("ApplicationTitleBar { background-color: #0a141e; }"));
        bar.setTitleColor(Qt::red);
        // A palette keeps a colour for each group, so setting just the active one would change the
        // title's colour when the window loses focus.
        for (auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
            QCOMPARE(bar.titleLabel()->palette().color(group, QPalette::WindowText), QColor(Qt::red));
        bar.setTitleLogoText(QStringLiteral("<b>x</b>"));
        QCOMPARE(bar.titleText(), QStringLiteral("<b>x</b>"));
        // Plain text keeps the tags visible as typed instead of turning the title bold.
        QCOMPARE(bar.titleLabel()->textFormat(), Qt::PlainText);
    }

    void separatorAlongTheBottom()
    {
        ApplicationTitleBar bar;
        bar.resize(400, 42);
        const QImage image = TestHelpers::render(&bar);
        // An antialiased 1-pixel line on a whole coordinate spreads over the last two rows.
        QVERIFY(qAlpha(image.pixel(200, 41)) > 0);
        // With no background colour set, the bar stays transparent half-way up.
        QCOMPARE(qAlpha(image.pixel(200, 20)), 0);
    }

    void looks()
    {
        ApplicationTitleBar bar;
        bar.setObjectName(QStringLiteral("app_label_sound_settings_titlebar"));
        bar.setTitleText(QStringLiteral("Halvoris"));
        bar.resize(480, 42);
        // A failing QVERIFY returns from the lambda only, but the failure still counts against the
        // test.
        const auto closable = [&bar](int) { QVERIFY(!button(bar, "pushbtn_titlebar_close")->icon().isNull()); };
        QVERIFY(ThemeSheets::saveInBothThemes(&bar, QStringLiteral("ApplicationTitleBar"), closable));
    }
};

HALVORIS_TEST_CLASS(TestApplicationTitleBar)
#include "tst_applicationtitlebar.moc"
