/*
 * Checks the rules that steer the shell without building its window: which page a bar click leads
 * to or which toast refuses it, which bar a device key belongs to, and what name, band count and
 * pictures a device gets. Each navigation row is turned into a State, sent through the decision
 * function and reduced to one short string, so the tables can list plain expected values. The
 * tests share no state, and only the layout test at the end creates widgets.
 */
#include "CurrentDeviceRules.h"
#include "LayoutUtils.h"
#include "NavigationRules.h"
#include "ShellTables.h"
#include "TestRegistry.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QSpacerItem>
#include <QTest>
#include <QWidget>

namespace {

// "7" for a navigation to code 7, "A".."D" for the refusal toasts, "user" for the user item.
QString outcome(int bar, int index, const NavigationRules::State &state)
{
    // The bar has one item more than its codes, and that extra last one is the user item. Bar 0
    // has six codes, so its count is 7 and index 6 comes out as "user".
    const int itemCount = NavigationRules::itemCodes(bar).size() + 1;
    const NavigationRules::Decision decision = NavigationRules::decide(bar, index, itemCount, state);
    switch (decision.kind) {
    case NavigationRules::Decision::Navigate:
        return QString::number(decision.code);
    case NavigationRules::Decision::UserItem:
        return QStringLiteral("user");
    case NavigationRules::Decision::Ignore:
        return QStringLiteral("ignore");
    case NavigationRules::Decision::Refuse:
        break;
    }
    // The letter is the distance from NoDevice: NoDevice itself gives "A" and the refusal two
    // places after it gives "C". The order of the Refusal enumerators is therefore part of the
    // expected values below, and a new one put in the middle shifts the letters after it.
    return QString(QChar('A' + int(decision.refusal) - int(NavigationRules::Refusal::NoDevice)));
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot with the same name plus _data
// to fill its table. Renaming one of such a pair means renaming the other.
class TestShellRules : public QObject
{
    Q_OBJECT

private slots:
    void navigation_data()
    {
        // The values of a row must follow the order and the types of these columns. A family of -1
        // stands for no known device.
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("record");
        QTest::addColumn<bool>("upgrading");
        QTest::addColumn<QString>("expected");
        const int nav = NavigationRules::NavigatorKey;
        QTest::newRow("home always") << 2 << 0 << -1 << false << false << "0";
        QTest::newRow("settings always on the DAC bar") << 2 << 2 << -1 << false << false << "6";
        // The index is a position on the bar and not a code. Position 3 is code 5 on bar 0 but
        // code 3 on bar 1, so a row has to be read together with its bar.
        QTest::newRow("sound effect, no device") << 0 << 2 << -1 << false << false << "A";
        QTest::newRow("sound effect, family without record") << 0 << 2 << 1 << false << false << "A";
        QTest::newRow("sound effect, DSP dongle") << 1 << 2 << 1 << true << false << "2";
        // On the navigator the position equals the code, as 5 gives "5" and 7 gives "7" below. The
        // DAC gets its own refusal "B" here, while a missing device gives "A".
        QTest::newRow("sound effect from code, DAC") << nav << 2 << 2 << true << false << "B";
        QTest::newRow("game, no device") << 1 << 3 << -1 << false << false << "A";
        QTest::newRow("game, register dongle") << 1 << 3 << 0 << true << false << "3";
        QTest::newRow("tactics, DSP dongle") << 1 << 4 << 1 << true << false << "4";
        // Tactics pass for family 1 only among the families tried here; family 0 and the DAC both
        // get "C".
        QTest::newRow("tactics, register dongle") << 1 << 4 << 0 << true << false << "C";
        QTest::newRow("tactics from code, DAC") << nav << 4 << 2 << true << false << "C";
        QTest::newRow("surround on bar 0, no device") << 0 << 3 << -1 << false << false << "A";
        QTest::newRow("surround on bar 0, DAC passes") << 0 << 3 << 2 << true << false << "5";
        // The bar matters as well as the device: the same DAC state passes on bar 0 in the row
        // above and is refused with "D" here.
        QTest::newRow("surround on bar 1, DAC") << 1 << 5 << 2 << true << false << "D";
        QTest::newRow("surround on bar 1, DAC upgrading") << 1 << 5 << 2 << true << true << "5";
        // A running upgrade opens the surround page even when the family is unknown, but only
        // together with a record. The next row drops the record and falls back to "A".
        QTest::newRow("surround, upgrading without family") << nav << 5 << -1 << true << true << "5";
        QTest::newRow("surround, upgrading without record") << nav << 5 << -1 << false << true << "A";
        QTest::newRow("surround, record without family") << 1 << 5 << -1 << true << false << "A";
        QTest::newRow("firmware, no device") << 0 << 5 << -1 << false << false << "A";
        QTest::newRow("firmware, upgrade running") << 0 << 5 << -1 << false << true << "7";
        // Firmware asks for less than surround: a record alone is enough, although the family is
        // still -1. The surround row with the same state is refused with "A".
        QTest::newRow("firmware, record of a failed link") << nav << 7 << -1 << true << false << "7";
        QTest::newRow("firmware on the DAC bar, no device") << 2 << 3 << -1 << false << false << "A";
        // This bar has a layout of its own: position 1 is code 8 and position 6 is code 7. Both
        // pass with nothing connected.
        QTest::newRow("sound-card bar checks nothing: device") << 3 << 1 << -1 << false << false << "8";
        QTest::newRow("sound-card bar checks nothing: firmware") << 3 << 6 << -1 << false << false << "7";
        QTest::newRow("user item of bar 0") << 0 << 6 << -1 << false << false << "user";
        QTest::newRow("user item of the navigator") << nav << 12 << -1 << false << false << "user";
        // An index past the user item is neither a navigation nor a refusal, so no toast may come
        // from it.
        QTest::newRow("beyond the items") << 2 << 9 << -1 << false << false << "ignore";
    }

    void navigation()
    {
        QFETCH(int, bar);
        QFETCH(int, index);
        QFETCH(int, family);
        QFETCH(bool, record);
        QFETCH(bool, upgrading);
        QFETCH(QString, expected);
        // The earphone link is not set here and keeps the default of State; earphoneNavigation
        // covers it.
        NavigationRules::State state;
        state.family = family;
        state.hasRecord = record;
        state.upgrading = upgrading;
        QCOMPARE(outcome(bar, index, state), expected);
    }

    // A linked earphone is a connected device without a USB record; an unlinked one keeps its code but is not.
    void earphoneNavigation_data()
    {
        QTest::addColumn<int>("bar");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("expected");
        const int nav = NavigationRules::NavigatorKey;
        QTest::newRow("sound effect") << 0 << 2 << true << "2";
        QTest::newRow("sound effect, unlinked") << 0 << 2 << false << "A";
        QTest::newRow("surround on bar 0") << 0 << 3 << true << "5";
        QTest::newRow("surround from code") << nav << 5 << true << "5";
        QTest::newRow("firmware") << 0 << 5 << true << "7";
        QTest::newRow("firmware, unlinked") << 0 << 5 << false << "A";
        // A linked earphone counts as connected, so the answer is the tactics refusal "C" and not
        // the no-device "A".
        QTest::newRow("tactics from code keep their own refusal") << nav << 4 << true << "C";
    }

    void earphoneNavigation()
    {
        QFETCH(int, bar);
        QFETCH(int, index);
        QFETCH(bool, linked);
        QFETCH(QString, expected);
        NavigationRules::State state;
        state.family = 3; // TAVI; an unlink leaves the code
        state.earphoneLinked = linked;
        QCOMPARE(outcome(bar, index, state), expected);
    }

    void pagesAndBarKeys()
    {
        // The second argument is the device page and matters for code 1 only: code 0 stays on page
        // 0 although 2 is passed.
        QCOMPARE(NavigationRules::stackPageForCode(0, 2), 0);
        QCOMPARE(NavigationRules::stackPageForCode(1, 2), 2);
        QCOMPARE(NavigationRules::stackPageForCode(1, 1), 1);
        // Code 1 can take page 1 or page 2, so the later codes sit one page higher than their
        // number: 7 is on page 8 and 11 on page 12. Code 12 has no page and gives -1.
        QCOMPARE(NavigationRules::stackPageForCode(7, 1), 8);
        QCOMPARE(NavigationRules::stackPageForCode(11, 1), 12);
        QCOMPARE(NavigationRules::stackPageForCode(12, 1), -1);
        QCOMPARE(NavigationRules::barKeyForDeviceKey(QStringLiteral("USB_31B2_0111_2_5")), 0);
        // The lower-case key shows that letter case does not matter when the vendor part is
        // matched.
        QCOMPARE(NavigationRules::barKeyForDeviceKey(QStringLiteral("usb_3302_c222_2_8")), 1);
        QCOMPARE(NavigationRules::barKeyForDeviceKey(QStringLiteral("USB_2FC6_0001_0_0")), 2);
        QCOMPARE(NavigationRules::barKeyForDeviceKey(QStringLiteral("USB_152A_8750_3_0")), 3);
        // A key that names no USB device gives -1, unlike familySideBarKey further down, which
        // answers 0 for an unknown family.
        QCOMPARE(NavigationRules::barKeyForDeviceKey(QStringLiteral("BT_TAVI_00_1")), -1);
        QCOMPARE(NavigationRules::barKeyForDeviceKey(QString()), -1);
    }

    void productPictures()
    {
        const ShellTables::ProductPictureMap map = ShellTables::productPictures();
        QCOMPARE(map.size(), 30);
        // Entry 0 is the picture for the white theme and entry 1 the one for the black theme. Some
        // products use one picture for both, and "TNML S" shares the whole pair of DRAVOM.
        QCOMPARE(map.value("MIREH").value(0), map.value("MIREH").value(1));
        QVERIFY(map.value("QUARNEL").value(0).endsWith("QUARNEL_theme_black.png"));
        QCOMPARE(map.value("QUARNEL").value(0), map.value("QUARNEL").value(1));
        QCOMPARE(map.value("TNML S"), map.value("DRAVOM"));
        QCOMPARE(map.value("DRAVOM").value(0), QStringLiteral(":/icons/halvoris_product_picture/dravom/dravom_theme_white.png"));
        QCOMPARE(map.value("YEKO").value(1),
                 QStringLiteral(":/icons/halvoris_product_picture/yeko brasol/YEKO brasol_theme_black.png"));
    }

    void sideBarIcons()
    {
        for (int theme = 0; theme < 2; ++theme) {
            for (int code = 0; code < NavigationRules::CodeCount; ++code) {
                // QFile::exists also looks into the compiled resources for paths that start with
                // ":/", so a wrong file name in the table fails here, with the path as the
                // message.
                const ShellTables::NavIconPaths paths = ShellTables::sideBarIconPaths(theme, code);
                for (const QString &path : { paths.normal, paths.hover, paths.selected })
                    QVERIFY2(QFile::exists(path), qPrintable(path));
            }
        }
        const ShellTables::NavIconPaths light = ShellTables::sideBarIconPaths(0, 3);
        QCOMPARE(light.normal, QStringLiteral(":/icons/halvoris_res_icon/ic_game_grey.png"));
        QCOMPARE(light.hover, QStringLiteral(":/icons/halvoris_res_icon/ic_game_black.png"));
        QCOMPARE(light.selected, QStringLiteral(":/icons/halvoris_res_icon/ic_game_white.png"));
        const ShellTables::NavIconPaths dark = ShellTables::sideBarIconPaths(1, 9);
        QCOMPARE(dark.normal, QStringLiteral(":/icons/halvoris_res_icon/SoundCard/ic_soundcard_input_gray.png"));
        QCOMPARE(dark.hover, dark.selected);
        // The sound-card device entry uses the device entry's icons.
        QCOMPARE(ShellTables::sideBarIconPaths(0, 8).hover, ShellTables::sideBarIconPaths(0, 1).hover);
        // Code 12 gives empty paths, and no file exists under an empty path. The loop above can
        // thus pass only while CodeCount is at most 12.
        QVERIFY(ShellTables::sideBarIconPaths(0, 12).normal.isEmpty());
    }

    void currentDevice_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("product");
        QTest::addColumn<int>("interface");
        QTest::addColumn<QString>("earName");
        QTest::addColumn<bool>("wendmoorOrDravom");
        // The record's model is "MODEL", the selector's text "SELECTED".
        QTest::newRow("no device") << -1 << false << 0 << 0 << -1 << "SELECTED" << false;
        // The name stays empty although currentDevice() always fills in "MODEL": the model name of
        // a record that is not present must not be used.
        QTest::newRow("register dongle without record") << 0 << false << 0 << 0 << -1 << "" << false;
        // For these two products the interface number decides. 0x0111 matches on interface 2 and
        // 0x0119 on interface 3; with the numbers swapped the flag is false.
        QTest::newRow("0x0111 on interface 2") << 0 << true << 0x31B2 << 0x0111 << 2 << "SELECTED" << true;
        QTest::newRow("0x0111 on interface 3") << 0 << true << 0x31B2 << 0x0111 << 3 << "MODEL" << false;
        // Name and flag are separate answers: here the flag is true and the name still comes from
        // the record.
        QTest::newRow("0x0119 on interface 3") << 0 << true << 0x31B2 << 0x0119 << 3 << "MODEL" << true;
        QTest::newRow("0x0119 on interface 2") << 0 << true << 0x31B2 << 0x0119 << 2 << "MODEL" << false;
        QTest::newRow("0x43D4") << 1 << true << 0x3302 << 0x43D4 << 3 << "SELECTED" << true;
        QTest::newRow("0xC222") << 1 << true << 0x3302 << 0xC222 << 2 << "MODEL" << false;
        QTest::newRow("0x4367") << 1 << true << 0x3302 << 0x4367 << 0 << "SELECTED" << true;
        // The DAC and the sound card have no earphone name even with a record, while families 3
        // and 4 have a fixed name without one.
        QTest::newRow("DAC") << 2 << true << 0x2FC6 << 0x0001 << 0 << "" << false;
        QTest::newRow("TAVI") << 3 << false << 0 << 0 << -1 << "TAVI" << false;
        QTest::newRow("OLVA") << 4 << false << 0 << 0 << -1 << "OLVA" << false;
        QTest::newRow("sound card") << 7 << true << 0x152A << 0x8750 << 3 << "" << false;
    }

    void currentDevice()
    {
        QFETCH(int, family);
        QFETCH(bool, present);
        QFETCH(int, vendor);
        QFETCH(int, product);
        QFETCH(int, interface);
        QFETCH(QString, earName);
        QFETCH(bool, wendmoorOrDravom);
        CurrentDeviceRules::Record record;
        record.present = present;
        // The columns are int, and the ids are narrowed to 16 unsigned bits here; 0xC222 would not
        // fit a signed 16-bit value.
        record.vendorId = quint16(vendor);
        record.productId = quint16(product);
        record.interfaceNumber = interface;
        record.modelName = QStringLiteral("MODEL");
        QCOMPARE(CurrentDeviceRules::earDeviceName(family, record, QStringLiteral("SELECTED")), earName);
        QCOMPARE(CurrentDeviceRules::isWendmoor2ORDravom(record), wendmoorOrDravom);
    }

    void bandCountsAndBars()
    {
        QCOMPARE(CurrentDeviceRules::eqPointCount(-1, -1), 5);
        QCOMPARE(CurrentDeviceRules::eqPointCount(0, -1), 5);
        QCOMPARE(CurrentDeviceRules::eqPointCount(1, -1), 5); // no live object under the key
        // The second argument is the band count of the live object, with -1 for none. A count of
        // 10 replaces the fallback of 5.
        QCOMPARE(CurrentDeviceRules::eqPointCount(1, 10), 10);
        QCOMPARE(CurrentDeviceRules::eqPointCount(2, -1), 0);
        QCOMPARE(CurrentDeviceRules::eqPointCount(3, -1), 10);
        QCOMPARE(CurrentDeviceRules::eqPointCount(4, -1), 12);
        QCOMPARE(CurrentDeviceRules::eqPointCount(5, -1), 8);
        QCOMPARE(CurrentDeviceRules::eqPointCount(7, -1), 5);
        // Families without a bar of their own use bar 0, and so does no family at all. The sound
        // card is family 7 but bar 3.
        QCOMPARE(CurrentDeviceRules::familySideBarKey(3), 0); // TAVI
        QCOMPARE(CurrentDeviceRules::familySideBarKey(-1), 0);
        QCOMPARE(CurrentDeviceRules::familySideBarKey(1), 1);
        QCOMPARE(CurrentDeviceRules::familySideBarKey(2), 2);
        QCOMPARE(CurrentDeviceRules::familySideBarKey(7), 3);
    }

    void replaceWidgetAtEdges()
    {
        replaceWidgetAt(nullptr, 0, nullptr, false); // a null layout is ignored

        QWidget host;
        auto *layout = new QHBoxLayout(&host);
        auto *first = new QWidget;
        layout->addWidget(first);
        layout->addSpacerItem(new QSpacerItem(10, 10));
        QWidget extra;
        // With two items the valid positions are 0 and 1, so both 2 and -1 must leave the layout
        // alone. The widget must not be inserted at the end either, which the unchanged count
        // shows.
        replaceWidgetAt(layout, layout->count(), &extra, false);
        QCOMPARE(layout->count(), 2);
        replaceWidgetAt(layout, -1, &extra, false);
        QCOMPARE(layout->count(), 2);

        // A spacer at the index stays and moves down.
        auto *beforeSpacer = new QWidget;
        // Position 1 holds the spacer, so there is no widget to replace and the new one is
        // inserted: the count goes from 2 to 3.
        replaceWidgetAt(layout, 1, beforeSpacer, false);
        QCOMPARE(layout->count(), 3);
        QCOMPARE(layout->itemAt(1)->widget(), beforeSpacer);
        QVERIFY(layout->itemAt(2)->spacerItem());

        // The widget there is taken out, unparented, and deleted only when asked.
        QPointer<QWidget> kept(first);
        auto *second = new QWidget;
        // With the last argument false the old widget survives without a parent, and the caller
        // owns it. The test puts it back into the layout below, which gives it to the host again.
        replaceWidgetAt(layout, 0, second, false);
        QCOMPARE(layout->itemAt(0)->widget(), second);
        QVERIFY(kept && !kept->parent());
        QPointer<QWidget> dropped(second);
        replaceWidgetAt(layout, 0, kept, true);
        // QTRY_VERIFY runs the event loop while it waits, so a deletion put off with deleteLater
        // is seen too. The QPointer turns null once the widget is gone.
        QTRY_VERIFY(!dropped);
        QCOMPARE(layout->itemAt(0)->widget(), kept.data());
    }
};

// The class is declared in a .cpp, so the moc output has to be included after it.
HALVORIS_TEST_CLASS(TestShellRules)
#include "tst_shellrules.moc"
