/*
 * Checks that the style sheets and the widgets agree on object names. The first test feeds
 * SheetCoverage a small hand-written sheet to prove that it reads selectors properly; the second
 * relies on that, building the widgets and asking, for each real sheet, which of their names no
 * rule covers. Nothing is shown on screen, since only the names matter.
 */
#include "AlertboxDialog.h"
#include "AlertboxProgressDialog.h"
#include "ApplicationTitleBar.h"
#include "DeviceListWidget.h"
#include "PagedWidget.h"
#include "SearchLineEdit.h"
#include "SheetCoverage.h"
#include "SideBar.h"
#include "SwitchButtonWidget.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "UserInfoDialog.h"

#include <QTest>
#include <QVBoxLayout>
#include <memory>

// Every object name the widgets give themselves has a rule in each of the twelve sheets. The window's
// own check runs the same over the built main window.
class TestSheetCoverage : public QObject
{
    Q_OBJECT

private slots:
    void selectorsAndPrefixesCount()
    {
        // The sample hides a # in three places that are not selectors: a comment before a rule, a
        // comment inside a rule's block, and a url. The prefix selector must cover any name that
        // starts with btn_page_, such as btn_page_3.
        const SheetCoverage coverage(
            QStringLiteral("/* #commented_out */ QLabel#label_a, #label_b:hover { color: red; /* #not_a_selector */ }\n"
                           "QPushButton[objectName^=\"btn_page_\"] { qproperty-icon: url(#fragment); }"));
        QVERIFY(coverage.covers(QStringLiteral("label_a")));
        QVERIFY(coverage.covers(QStringLiteral("label_b")));
        QVERIFY(coverage.covers(QStringLiteral("btn_page_3")));
        QVERIFY(!coverage.covers(QStringLiteral("commented_out")));
        QVERIFY(!coverage.covers(QStringLiteral("not_a_selector")));
        QVERIFY(!coverage.covers(QStringLiteral("fragment")));
    }

    // Six looks times two variants give twelve rows, named like the sheets themselves, for example
    // "vexa-zy-black".
    void everySheetCoversTheWidgetLibrary_data()
    {
        QTest::addColumn<QString>("sheet");
        for (const char *look : { "normal", "vexa-zy", "kyralpro-zy", "talvek-zy", "olva-zy-dsp", "normal-quarnel" })
            for (const char *variant : { "white", "black" })
                QTest::addRow("%s-%s", look, variant)
                    << QStringLiteral("%1-%2").arg(QLatin1String(look), QLatin1String(variant));
    }

    void everySheetCoversTheWidgetLibrary()
    {
        QFETCH(QString, sheet);
        const SheetCoverage coverage(ThemeSheets::text(sheet));
        QWidget root;
        auto *layout = new QVBoxLayout(&root);
        // Adding a widget to the layout makes root its parent, so root deletes all six when it
        // goes out of scope.
        for (QWidget *widget :
             std::initializer_list<QWidget *> { new ApplicationTitleBar, new SideBar, new DeviceListWidget,
                                                new SwitchButtonWidget, new PagedWidget, new SearchLineEdit })
            layout->addWidget(widget);
        // Dialogs are windows of their own.
        AlertboxDialog alert;
        AlertboxProgressDialog progress;
        UserInfoDialog user;
        for (const QWidget *window : std::initializer_list<const QWidget *> { &root, &alert, &progress, &user }) {
            const QStringList missing = coverage.uncoveredNames(window);
            // The failure message lists the names without a rule, so one run shows every gap in
            // that window.
            QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
        }
    }
};

HALVORIS_TEST_CLASS(TestSheetCoverage)
#include "tst_sheetcoverage.moc"
