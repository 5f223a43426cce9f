/*
 * Shows widgets of the library under named style sheets and judges their look by what is painted:
 * rendered pixels, text colours, font sizes and geometry. The measuring tests share one path: hold
 * a sheet with ThemeSheets::Scoped, build the widget, show it, wait until it is exposed, and only
 * then render or measure. Small widgets sit in a Page, which supplies the background they are
 * compared with, while dialogs and the side bar are shown as windows of their own. Several tests
 * also save pictures in both themes through saveInBothThemes, and the last one does nothing else.
 */
#include "AlertboxDialog.h"
#include "AlertboxProgressDialog.h"
#include "ApplicationTitleBar.h"
#include "AutoGainCheckDialog.h"
#include "CustomMenu.h"
#include "DeviceListWidget.h"
#include "FileDropArea.h"
#include "LevelMeter.h"
#include "PagedWidget.h"
#include "RoundedProgressBar.h"
#include "SearchLineEdit.h"
#include "SideBar.h"
#include "SlidableProgressBar.h"
#include "SwitchButton.h"
#include "SwitchButtonWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "TextContrast.h"
#include "ThemeSheets.h"
#include "UserInfoDialog.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Perceived brightness difference between two colours, 0..255.
int contrast(const QColor &a, const QColor &b)
{
    // qGray weighs the channels (11 red, 16 green, 5 blue, over 32), so a difference in hue counts
    // only through its brightness: pure red is 87 and pure blue 39, which gives 48. Alpha is
    // ignored.
    return qAbs(qGray(a.rgb()) - qGray(b.rgb()));
}

// A page-coloured frame around the widget, as on a real page.
struct Page
{
    // Held by value, so the frame and the widget inside it die with the Page. Tests therefore
    // create the child with new and never delete it.
    QWidget frame;
    explicit Page(QWidget *child, const QSize &size)
    {
        frame.setObjectName(QStringLiteral("widget_app_central"));
        // Asks for the sheet's background to be painted on this plain widget, so that the margin
        // carries the page's colour.
        frame.setAttribute(Qt::WA_StyledBackground);
        auto *layout = new QVBoxLayout(&frame);
        // The margin keeps the child away from the corner: the tests sample pixel (2, 2) as the
        // bare page background.
        layout->setContentsMargins(10, 10, 10, 10);
        // Adding the child to the layout makes the frame its parent, and with that its owner.
        layout->addWidget(child);
        frame.resize(size);
    }
};

} // namespace

// Look defects of the widget library, checked under the program's own sheets.
class TestWidgetLooks : public QObject
{
    Q_OBJECT

private slots:
    // Compares the colours of both captions with the page behind them in each theme, then saves a
    // picture of the switch turned on.
    void switchCaptionStandsOutOnTheLightPage()
    {
        for (const char *sheet : { "normal-white", "normal-black" }) {
            // Declared before the page, so the page is destroyed first at the end of each round
            // and the sheet's guard after it.
            ThemeSheets::Scoped scoped(QString::fromLatin1(sheet));
            auto *widget = new SwitchButtonWidget;
            widget->setStatusTexts(QStringLiteral("已连接"), QStringLiteral("未连接"));
            Page page(widget, QSize(240, 60));
            page.frame.show();
            QVERIFY(TestHelpers::waitExposed(&page.frame));
            widget->switchButton()->setChecked(true);
            widget->updateStatusLabel();
            const QColor background = TestHelpers::render(&page.frame).pixelColor(2, 2);
            // The checked caption has to stand out more than the unchecked one. On a white page
            // (255) a checked text passes up to grey 154 and an unchecked one up to 194. The
            // sheet's name is the failure message, as it tells which round failed.
            QVERIFY2(contrast(widget->checkTextColor(), background) > 100, sheet);
            QVERIFY2(contrast(widget->notCheckTextColor(), background) > 60, sheet);
        }
        auto *widget = new SwitchButtonWidget;
        widget->setStatusTexts(QStringLiteral("已连接"), QStringLiteral("未连接"));
        widget->switchButton()->setChecked(true);
        widget->updateStatusLabel();
        Page page(widget, QSize(240, 60));
        QVERIFY(ThemeSheets::saveInBothThemes(&page.frame, QStringLiteral("themes_SwitchButtonWidget_on")));
    }

    // Texts over the progress bars' fill and groove, beside the switches and on the device list's rows read at a
    // contrast of at least 4.5 in both themes, wherever the fill ends under the text.
    void textsStayReadable_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("percent");
        // Each sheet gives two bars at four fill levels plus three further rows, 11 in all, so the
        // table has 44 rows.
        for (const char *sheet : { "normal-white", "normal-black", "normal-quarnel-white", "normal-quarnel-black" }) {
            for (const char *kind : { "firmware bar", "volume bar" }) {
                // 42 and 58 end the fill just short of and just past the middle of the bar; 0 and
                // 100 leave groove alone or fill alone.
                for (int percent : { 0, 42, 58, 100 })
                    QTest::addRow("%s %s %d%%", sheet, kind, percent) << sheet << kind << percent;
            }
            QTest::addRow("%s switch on", sheet) << sheet << "switch" << 100;
            QTest::addRow("%s switch off", sheet) << sheet << "switch" << 0;
            // The percent column means nothing for this kind; the 0 only completes the row.
            QTest::addRow("%s device rows", sheet) << sheet << "device rows" << 0;
        }
    }

    void textsStayReadable()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, kind);
        QFETCH(int, percent);
        ThemeSheets::Scoped scoped(sheet);
        // Pairs of a text and its contrast ratio. Each branch's page is gone by the time they are
        // checked at the end, so plain values are kept here and no widget pointers.
        QVector<QPair<QString, double>> contrasts;
        if (kind == QLatin1String("firmware bar")) {
            auto *bar = new RoundedProgressBar;
            bar->setObjectName(QStringLiteral("progressbar_upgrade_progress"));
            bar->setRange(0, 100);
            bar->setValue(percent);
            bar->setTextVisible(true);
            Page page(bar, QSize(320, 60));
            page.frame.show();
            QVERIFY(TestHelpers::waitExposed(&page.frame));
            // This bar's text colour comes from its palette, while the volume bar below reports
            // its own through textColor().
            contrasts.append({ bar->text(), TextContrast::ofBar(bar, bar->palette().color(QPalette::Text)) });
        } else if (kind == QLatin1String("volume bar")) {
            auto *bar = new SlidableProgressBar;
            bar->setObjectName(QStringLiteral("progressbar_dacamp_sound_value"));
            bar->setRange(0, 60);
            // Scales the percentage to the bar's range of 0 to 60 in whole numbers: 42 gives 2520
            // / 100 = 25, 58 gives 34 and 100 gives 60.
            bar->setValue(percent * 60 / 100);
            Page page(bar, QSize(320, 48));
            page.frame.show();
            QVERIFY(TestHelpers::waitExposed(&page.frame));
            contrasts.append({ bar->text(), TextContrast::ofBar(bar, bar->textColor()) });
        } else if (kind == QLatin1String("switch")) {
            auto *widget = new SwitchButtonWidget;
            // For a switch the percentage is only a flag: 100 is on, 0 is off.
            widget->switchButton()->setChecked(percent > 0);
            Page page(widget, QSize(240, 60));
            page.frame.show();
            QVERIFY(TestHelpers::waitExposed(&page.frame));
            auto *label = widget->findChild<QLabel *>();
            contrasts.append({ label->text(), TextContrast::ofLabel(label) });
        } else {
            auto *panel = new DeviceListWidget;
            panel->setObjectName(QStringLiteral("rwidget_devicelist")); // as on the home page
            panel->setItemDeviceCount(0, 1);
            Page page(panel, QSize(380, 440));
            page.frame.show();
            QVERIFY(TestHelpers::waitExposed(&page.frame));
            // Selecting the first row brings a selected row's colours into the measurement; the
            // events are then run so that the change takes effect before the labels are read.
            panel->findChild<QListWidget *>()->setCurrentRow(0);
            QCoreApplication::processEvents();
            for (QLabel *label : panel->findChildren<QLabel *>()) {
                if (!label->text().isEmpty() && label->isVisible())
                    contrasts.append({ label->text(), TextContrast::ofLabel(label) });
            }
        }
        // The first text below the limit ends the test, with a message such as "text" at 3.87.
        for (const auto &text : contrasts)
            QVERIFY2(text.second >= TextContrast::kReadable,
                     qPrintable(QStringLiteral("\"%1\" at %2").arg(text.first).arg(text.second, 0, 'f', 2)));
    }

    // Finds the labels by their painted pixels: columns with ink in the label band are joined into
    // groups, and no group may be wider than the widest single label.
    void horizontalMeterLabelsDoNotCollide()
    {
        auto *meter = new LevelMeter(Qt::Horizontal);
        meter->setLevel(-8);
        Page page(meter, QSize(250, 70));
        QVERIFY(ThemeSheets::saveInBothThemes(&page.frame, QStringLiteral("themes_LevelMeter_horizontal")));
        // Set only after the pictures are saved, so that the measurements below run under one
        // known sheet.
        ThemeSheets::Scoped scoped(QStringLiteral("normal-white"));
        page.frame.show();
        QVERIFY(TestHelpers::waitExposed(&page.frame));
        const QColor background = TestHelpers::render(&page.frame).pixelColor(2, 2);
        // The scan tells ink from page by brightness, so the label colour must first be clearly
        // apart from the background.
        QVERIFY(contrast(meter->labelColor(), background) > 100);
        // Scan the label band for groups of ink (glyph gaps inside a label are narrower than 4 px):
        // labels drawn over each other make one group wider than any single label.
        const QImage image = TestHelpers::render(meter);
        // Uses the meter's font as it is once shown, so that the widths match the text that is
        // painted.
        const QFontMetrics metrics(meter->font());
        int widest = 0;
        for (double value : meter->tickValues())
            widest = qMax(widest, metrics.horizontalAdvance(LevelMeter::tickLabelText(value)));
        // The label band is the lowest font height of the image: with a height of 50 and a font
        // height of 16 it covers rows 34 to 49.
        const int top = image.height() - metrics.height();
        QVector<QPair<int, int>> groups;
        for (int x = 0; x < image.width(); ++x) {
            bool ink = false;
            // One pixel more than 60 away from the background marks the whole column; fainter
            // smoothing at glyph edges does not count.
            for (int y = top; y < image.height(); ++y)
                ink = ink || contrast(image.pixelColor(x, y), background) > 60;
            if (!ink)
                continue;
            // Each group holds its first and last ink column. Ink at 10, 11, 14 and 20 gives {10,
            // 14} and {20, 20}: the step of 3 joins, the step of 6 starts a new group.
            if (!groups.isEmpty() && x - groups.last().second < 4)
                groups.last().second = x;
            else
                groups.append({ x, x });
        }
        // Without a minimum, a blank band would give no groups and the loop below would pass
        // without checking anything.
        QVERIFY(groups.size() >= 4);
        // The two extra pixels are tolerance: with a widest label of 20, a group from 30 to 52
        // passes and one from 30 to 53 fails.
        for (const auto &group : groups)
            QVERIFY2(group.second - group.first <= widest + 2, "two labels run into each other");
    }

    void deviceListShowsEveryRowWithoutAStrip()
    {
        auto *panel = new DeviceListWidget;
        panel->setObjectName(QStringLiteral("rwidget_devicelist")); // as on the home page
        Page page(panel, QSize(380, 440));
        QVERIFY(ThemeSheets::saveInBothThemes(&page.frame, QStringLiteral("themes_DeviceListWidget")));
        ThemeSheets::Scoped scoped(QStringLiteral("normal-white"));
        page.frame.show();
        QVERIFY(TestHelpers::waitExposed(&page.frame));
        auto *list = panel->findChild<QListWidget *>(QStringLiteral("mydevice_listWidget"));
        list->setCurrentRow(0);
        // visualItemRect answers in viewport coordinates, so it is compared with the viewport's
        // rectangle and not with the list's own.
        const QRect last = list->visualItemRect(list->item(list->count() - 1));
        QVERIFY2(list->viewport()->rect().contains(last),
                 qPrintable(QStringLiteral("the last row is cut off: %1,%2 %3x%4 in %5x%6")
                                .arg(last.x())
                                .arg(last.y())
                                .arg(last.width())
                                .arg(last.height())
                                .arg(list->viewport()->width())
                                .arg(list->viewport()->height())));
        // Left of the selected row's widget the list shows no selection colour.
        const QRect first = list->visualItemRect(list->item(0));
        const QImage image = TestHelpers::render(list->viewport());
        // One pixel in from the row's left edge, at half its height.
        const QColor edge = image.pixelColor(first.left() + 1, first.center().y());
        // A neutral colour has nearly equal blue and red, so the difference is close to 0; #F5F7FA
        // gives 5. A strongly blue selection colour goes far past 40.
        QVERIFY2(edge.blue() - edge.red() < 40, qPrintable(edge.name()));
    }

    void sideBarSeparatorShowsInBothThemes()
    {
        for (const char *sheet : { "normal-white", "normal-black" }) {
            ThemeSheets::Scoped scoped(QString::fromLatin1(sheet));
            SideBar bar;
            bar.resize(240, 1100);
            bar.show();
            QVERIFY(TestHelpers::waitExposed(&bar));
            auto *line = bar.findChild<QFrame *>(QStringLiteral("QFrame_sidebar"));
            QVERIFY(line);
            const QImage image = TestHelpers::render(&bar);
            // The line may be nested in other widgets, so its centre is mapped to the side bar's
            // coordinates, which are those of the rendered image.
            const QPoint centre = line->mapTo(&bar, line->rect().center());
            const QColor lineColour = image.pixelColor(centre);
            // The reference is taken 6 px above the line, so the separator is judged against its
            // direct surroundings. The limit of 12 is low because a separator only has to be
            // noticeable.
            const QColor beside = image.pixelColor(centre.x(), centre.y() - 6);
            QVERIFY2(contrast(lineColour, beside) > 12, sheet);
        }
        SideBar bar;
        bar.resize(240, 1100);
        QVERIFY(ThemeSheets::saveInBothThemes(&bar, QStringLiteral("themes_SideBar")));
    }

    void userDialogButtonsAreStyled()
    {
        for (const char *sheet : { "normal-white", "normal-black" }) {
            ThemeSheets::Scoped scoped(QString::fromLatin1(sheet));
            UserInfoDialog dialog;
            dialog.show();
            QVERIFY(TestHelpers::waitExposed(&dialog));
            for (const char *name : { "btn_update_info", "btn_logout" }) {
                auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
                QVERIFY(button);
                const QImage image = TestHelpers::render(button);
                // Middle column, 3 px below the top edge: inside a thin border and above a centred
                // caption, so the pixel shows the fill.
                const QColor fill = image.pixelColor(image.width() / 2, 3);
                // Fusion's default button is a grey gradient; ours is the accent or the theme's button fill.
                QVERIFY2(fill != QColor(0xEF, 0xEF, 0xEF) && fill.alpha() > 0, qPrintable(fill.name()));
            }
        }
        UserInfoDialog dialog;
        QVERIFY(ThemeSheets::saveInBothThemes(&dialog, QStringLiteral("themes_UserInfoDialog")));
    }

    // The Look's 18 and 16 px texts: the dialog keeps its width and grows as tall as its texts need, so no text
    // is squeezed or cut in any state.
    void autoGainDialogHoldsItsTextsAtTheLookSizes()
    {
        ThemeSheets::Scoped scoped(QStringLiteral("normal-black"));
        for (auto state : { AutoGainCheckDialog::StateIdle, AutoGainCheckDialog::StateChecking,
                            AutoGainCheckDialog::StateSuccess, AutoGainCheckDialog::StateFailure }) {
            // A fresh dialog for each state, so that no height carries over from the state before.
            AutoGainCheckDialog dialog;
            dialog.setChannelName(QStringLiteral("Input 1"));
            dialog.setCheckState(state);
            dialog.show();
            QVERIFY(TestHelpers::waitExposed(&dialog));
            const QString where
                = QStringLiteral("state %1: %2 x %3").arg(int(state)).arg(dialog.width()).arg(dialog.height());
            QVERIFY2(dialog.width() == 360 && dialog.height() >= 310, qPrintable(where));
            auto *main = dialog.findChild<QLabel *>(QStringLiteral("autogain_main_text"));
            // pixelSize() is -1 for a font sized in points, so this also fails if the size is not
            // given in pixels.
            QCOMPARE(main->font().pixelSize(), 18);
            QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("autogain_sub_text"))->font().pixelSize(), 16);
            // The search goes through all levels of children, so each position is mapped to the
            // dialog before it is compared with the dialog's rectangle.
            for (QWidget *child : dialog.findChildren<QWidget *>()) {
                if (!child->isVisible())
                    continue;
                const QRect area(child->mapTo(&dialog, QPoint()), child->size());
                QVERIFY2(dialog.rect().contains(area), qPrintable(where + QLatin1Char(' ') + child->objectName()));
                // A wrapped label can lie inside the dialog and still lose lines, so its height is
                // also compared with what its text needs at its present width.
                const auto *label = qobject_cast<QLabel *>(child);
                if (label && label->wordWrap() && !label->text().isEmpty())
                    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                             qPrintable(where + QLatin1Char(' ') + label->objectName()));
            }
        }
        AutoGainCheckDialog dialog;
        QVERIFY(ThemeSheets::saveInBothThemes(&dialog, QStringLiteral("themes_AutoGainCheckDialog")));
    }

    // Pictures of the library's themed widgets under both sheets, for a person to look at.
    void libraryPicturesUnderTheSheets()
    {
        AlertboxDialog alert;
        alert.setTitle(QStringLiteral("提示"));
        alert.setMessage(QStringLiteral("确定要删除这个预设吗？"));
        alert.resize(420, 220);
        QVERIFY(ThemeSheets::saveInBothThemes(&alert, QStringLiteral("themes_AlertboxDialog")));

        AlertboxProgressDialog progress;
        progress.resize(420, 200);
        QVERIFY(ThemeSheets::saveInBothThemes(&progress, QStringLiteral("themes_AlertboxProgressDialog")));

        auto *titleBar = new ApplicationTitleBar;
        titleBar->setTitleText(QStringLiteral("HALVORIS"));
        Page titlePage(titleBar, QSize(600, 60));
        QVERIFY(ThemeSheets::saveInBothThemes(&titlePage.frame, QStringLiteral("themes_ApplicationTitleBar")));

        // The layout makes the column the parent of each widget added to it, and the page then
        // takes the column, so one picture shows all four and nothing is deleted by hand.
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        auto *search = new SearchLineEdit;
        search->setPlaceholderText(QStringLiteral("搜索"));
        layout->addWidget(search);
        auto *pager = new PagedWidget;
        pager->setTotalPages(5);
        layout->addWidget(pager);
        layout->addWidget(new FileDropArea);
        auto *menu = new CustomMenu;
        menu->setItems({ QStringLiteral("44.1 kHz"), QStringLiteral("48 kHz"), QStringLiteral("96 kHz") });
        layout->addWidget(menu);
        Page inputs(column, QSize(420, 520));
        QVERIFY(ThemeSheets::saveInBothThemes(&inputs.frame, QStringLiteral("themes_Inputs")));
    }
};

// The class is declared in a .cpp file, so the code moc generates for it has to be included after
// it; without that its meta-object would be undefined at link time.
HALVORIS_TEST_CLASS(TestWidgetLooks)
#include "tst_widgetlooks.moc"
