/*
 * Applies product looks to real device pages and checks what is shown, how the space is shared out
 * and which colours are set. LookFixture builds the amp page and the earphone page from one rig,
 * and its apply() turns a look, model and USB IDs into the state that the pages receive. Results
 * are gathered into short strings of flags or stretch factors, so that a data row can state a
 * whole arrangement at once. The last case starts from a plugged-in amp instead and follows it to
 * the stylesheet switch.
 */
#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DevicePagesRig.h"
#include "DynamicButtonBar.h"
#include "Globals.h"
#include "RoundedWidget.h"
#include "SimDacAmp.h"
#include "SimUsbBus.h"
#include "StyledListWidget.h"
#include "TestRegistry.h"
#include "TwsDevicePage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QTest>

// Needed to keep the enum in a QVariant, which addColumn and QFETCH do. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ProductLook::Look)

namespace {

struct LookFixture
{
    LookFixture()
        : page(qobject_cast<DacDevicePage *>(rig.pages->createTypecDevicePage()))
        , tws(qobject_cast<TwsDevicePage *>(rig.pages->createTWSDevicePage()))
    {
    }

    // A vendor ID of zero means that no USB device is current, so a call with the look alone tests
    // the arrangement without a device.
    void apply(ProductLook::Look look, const QString &model = QString(), quint16 vid = 0, quint16 pid = 0)
    {
        ProductLookState state;
        state.look = look;
        state.deviceState = 1;
        state.modelName = model;
        state.usbDeviceCurrent = vid != 0;
        state.vendorId = vid;
        state.productId = pid;
        rig.pages->applyProductLook(state);
    }

    // Gives null when the page has no widget of that name, and callers use the result unchecked.
    QWidget *named(const char *name) const { return page->findChild<QWidget *>(QLatin1String(name)); }
    // A settings row can be hidden in two ways, through its list item or through the widget placed
    // on it, and it counts as shown only if neither is hidden.
    bool rowShown(int row) const
    {
        QListWidgetItem *item = page->settingsList->item(row);
        return !item->isHidden() && !page->settingsList->itemWidget(item)->isHidden();
    }

    // The rig is declared before the pages because members are built in this order and destroyed
    // in reverse. The constructor creates both pages from the rig, and they are gone before it is.
    DevicePagesRig rig;
    std::unique_ptr<DacDevicePage> page;
    std::unique_ptr<TwsDevicePage> tws;
};

// "1" for each shown widget, "0" for each hidden one.
QString shown(std::initializer_list<const QWidget *> widgets)
{
    // Uses isHidden() because the pages are never put on screen here: isVisible() would be false
    // for every widget, while isHidden() reflects what the look itself set. Three widgets with the
    // middle one hidden give "101".
    QString flags;
    for (const QWidget *widget : widgets)
        flags += widget->isHidden() ? QLatin1Char('0') : QLatin1Char('1');
    return flags;
}

// Joins the stretch factors of the first five items in the product column, for example
// "60,50,20,30,10".
QString productColumnStretches(const DacDevicePage &page)
{
    auto *layout = qobject_cast<QBoxLayout *>(page.columns[DacDevicePage::ProductColumn]->layout());
    QStringList stretches;
    for (int i = 0; i < 5; ++i)
        stretches << QString::number(layout->stretch(i));
    return stretches.join(QLatin1Char(','));
}

} // namespace

class TestProductLook : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well as each test, so no row sees the globals of the one
    // before.
    void init() { DevicePagesRig::resetGlobals(); }

    // The columns are strings of flags and numbers, compared as a whole. A row thus fixes the
    // hidden widgets as well as the shown ones.
    void dacPageArrangementPerLook_data()
    {
        QTest::addColumn<ProductLook::Look>("look");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("mainStretches");
        // Columns 1 to 3; items 1 to 4 of the product column.
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("stretches");
        QTest::addColumn<QString>("panels");
        // Product picture, ZY device picture, main volume block, ZY volume block, EQ plot, sound-effect picture.
        QTest::addColumn<QString>("pictures");
        // The last string reads: product picture hidden, ZY picture shown, main volume hidden, ZY
        // volume shown, plot hidden, effect picture shown.
        QTest::newRow("VEXA ZY") << ProductLook::VexaZy << "VEXA ZY" << "60,55" << "011" << "80,20,20,25,10" << "0010"
                                 << "010101";
        QTest::newRow("KYRAL PRO ZY") << ProductLook::KyralProZy << "KYRAL PRO ZY" << "60,55" << "011"
                                      << "80,20,20,25,10" << "0010" << "010101";
        QTest::newRow("KYRAL II") << ProductLook::VexaKyral << "KYRAL II" << "60,55" << "011" << "80,20,20,25,10"
                                  << "0010" << "101001";
        QTest::newRow("TALVEK ZY") << ProductLook::TalvekZy << "TALVEK ZY" << "45,55" << "100" << "70,25,20,30,10"
                                   << "0100" << "000101";
        QTest::newRow("OLVA ZY DSP") << ProductLook::OlvaZyDsp << "OLVA ZY DSP" << "45,55" << "100"
                                     << "60,30,20,30,20" << "0001" << "001010";
        // This row and the next use the same look and differ in the model name. GERVA also shows
        // the fourth panel, and the column's space is shared out differently to make room for it.
        QTest::newRow("normal with a microphone") << ProductLook::Normal << "GERVA" << "45,55" << "100"
                                                  << "60,30,20,30,20" << "1001" << "101010";
        QTest::newRow("normal") << ProductLook::Normal << "NUVO" << "45,55" << "100" << "60,50,20,30,10" << "1000"
                                << "101010";
    }

    void dacPageArrangementPerLook()
    {
        QFETCH(ProductLook::Look, look);
        QFETCH(QString, model);
        LookFixture fixture;
        DacDevicePage &page = *fixture.page;
        // Start from the other kind of arrangement, so that every flag below is set by the look.
        fixture.apply(look == ProductLook::TalvekZy ? ProductLook::KyralProZy : ProductLook::TalvekZy);
        // Applied on top of another arrangement, so a setting that this look fails to make would
        // show up as a leftover.
        fixture.apply(look, model, 0x2FC6, 0x1234);

        const QString mainStretches = QStringLiteral("%1,%2").arg(page.mainRow->stretch(0)).arg(page.mainRow->stretch(1));
        QTEST(mainStretches, "mainStretches");
        QTEST(shown({ page.columns[1], page.columns[2], page.columns[3] }), "columns");
        QTEST(productColumnStretches(page), "stretches");
        QTEST(shown({ page.columnItems[1], page.columnItems[2], page.columnItems[3], page.columnItems[4] }), "panels");
        // The main volume block is reached through the parent of the value widget that sits in it.
        QTEST(shown({ page.productPicture, fixture.named("label_at_device_pix"), fixture.named("rwidget_curr_sound_value")->parentWidget(),
                      page.volumeBlockAt, page.eqPlot, page.presetPicture }),
              "pictures");
    }

    // Look and IDs stay the same between the two calls, so the model name alone must change the
    // bottom margin from 24 to 0.
    void currentEffectMarginsFollowTheMicrophoneRow()
    {
        LookFixture fixture;
        fixture.apply(ProductLook::Normal, QStringLiteral("NUVO"), 0x31B2, 1);
        QCOMPARE(fixture.page->columnItems[1]->contentsMargins(), QMargins(24, 0, 24, 24));
        fixture.apply(ProductLook::Normal, QStringLiteral("GERVA"), 0x31B2, 1);
        QCOMPARE(fixture.page->columnItems[1]->contentsMargins(), QMargins(24, 0, 24, 0));
    }

    // The Quarnel look must not touch the amp page, so the page keeps whatever arrangement was
    // there before.
    void quarnelLeavesTheDacPageAlone()
    {
        LookFixture fixture;
        DacDevicePage &page = *fixture.page;
        // Starts from an arrangement unlike the normal one, so falling back to the normal one
        // would be noticed too.
        fixture.apply(ProductLook::TalvekZy, QStringLiteral("TALVEK ZY"));
        const QString before = shown({ page.columns[1], page.columns[2], page.columnItems[1], page.columnItems[2],
                                       page.productPicture, page.eqPlot })
            + productColumnStretches(page);
        fixture.apply(ProductLook::Quarnel, QStringLiteral("QUARNEL"), 0x152A, 0x0001);
        QCOMPARE(shown({ page.columns[1], page.columns[2], page.columnItems[1], page.columnItems[2], page.productPicture,
                         page.eqPlot })
                     + productColumnStretches(page),
                 before);
    }

    // Rows 0 and 1 are shown for all four products, and the remaining ones depend on the IDs.
    // Three shown rows go with a height of 230 and five with 362, which is 66 more for each added
    // row.
    void settingsRowsPerProduct_data()
    {
        QTest::addColumn<ProductLook::Look>("look");
        QTest::addColumn<int>("vendorId");
        QTest::addColumn<int>("productId");
        QTest::addColumn<QString>("rows"); // rows 0..5
        QTest::addColumn<int>("height");
        // ZY sample-rate row, current sample-rate row.
        QTest::addColumn<QString>("others");
        QTest::newRow("0xF070 lighting") << ProductLook::VexaKyral << 0x2FC6 << 0xF070 << "110100" << 230 << "11";
        QTest::newRow("0xF072 output mode") << ProductLook::VexaKyral << 0x2FC6 << 0xF072 << "111000" << 230 << "11";
        QTest::newRow("0xF0F0 output mode") << ProductLook::VexaZy << 0x2FC6 << 0xF0F0 << "111000" << 230 << "11";
        QTest::newRow("0x3302:0x4367") << ProductLook::KyralProZy << 0x3302 << 0x4367 << "111011" << 362 << "00";
    }

    void settingsRowsPerProduct()
    {
        QFETCH(ProductLook::Look, look);
        QFETCH(int, vendorId);
        QFETCH(int, productId);
        LookFixture fixture;
        DacDevicePage &page = *fixture.page;
        // Hidden beforehand, so that a 1 for this row can only come from the look showing it
        // again.
        page.sampleRateLabels[1]->parentWidget()->hide();
        fixture.apply(look, QStringLiteral("KYRAL"), quint16(vendorId), quint16(productId));
        QString rows;
        for (int row = 0; row < 6; ++row)
            rows += fixture.rowShown(row) ? QLatin1Char('1') : QLatin1Char('0');
        QTEST(rows, "rows");
        // The limit has to follow the number of shown rows, as the box would otherwise cut rows
        // off or leave a gap.
        QTEST(fixture.named("rwidget_dacamp_device_settings_item")->maximumHeight(), "height");
        QTEST(shown({ page.sampleRateLabels[1]->parentWidget(), fixture.named("rwidget_curr_sample_rate") }), "others");
        // The gain texts are the same for all four products, so they are compared directly and
        // have no data column.
        QCOMPARE(page.gainGroup->button(0)->text(), DacDevicePage::tr("低增益 2Vrms"));
        QCOMPARE(page.gainGroup->button(1)->text(), DacDevicePage::tr("高增益 4Vrms"));
    }

    // Each row breaks one of the two conditions: the first has a USB device but the normal look,
    // the second a fitting look but no device.
    void settingsRowsNeedTheFamilyAndAUsbDevice_data()
    {
        QTest::addColumn<ProductLook::Look>("look");
        QTest::addColumn<int>("vendorId");
        QTest::newRow("normal look") << ProductLook::Normal << 0x2FC6;
        QTest::newRow("no USB device") << ProductLook::VexaKyral << 0;
    }

    void settingsRowsNeedTheFamilyAndAUsbDevice()
    {
        QFETCH(ProductLook::Look, look);
        QFETCH(int, vendorId);
        LookFixture fixture;
        // A marker text that no look sets. If it is still there at the end, the settings part was
        // skipped.
        fixture.page->gainGroup->button(0)->setText(QStringLiteral("low"));
        ProductLookState state;
        state.look = look;
        state.usbDeviceCurrent = vendorId != 0;
        state.vendorId = quint16(vendorId);
        state.productId = 0xF070;
        fixture.rig.pages->applyProductLook(state);
        // As built: the item widgets of rows 2 and 3 hidden, every list row kept.
        QVERIFY(fixture.rowShown(0) && !fixture.rowShown(3));
        // The list item itself is not hidden, so row 3 counts as not shown because of its widget
        // alone.
        QVERIFY(!fixture.page->settingsList->item(3)->isHidden());
        QCOMPARE(fixture.page->gainGroup->button(0)->text(), QStringLiteral("low"));
    }

    void earphonePanelBordersFollowTheLook_data()
    {
        QTest::addColumn<ProductLook::Look>("look");
        QTest::addColumn<bool>("set");
        QTest::newRow("normal") << ProductLook::Normal << true;
        QTest::newRow("other VEXA and KYRAL") << ProductLook::VexaKyral << true;
        QTest::newRow("VEXA ZY") << ProductLook::VexaZy << false;
        QTest::newRow("TALVEK ZY") << ProductLook::TalvekZy << false;
    }

    // The colours are set for the normal and VexaKyral looks and left alone for the two ZY looks.
    // Each comparison is matched against the expected flag, so one set of checks serves both
    // cases.
    void earphonePanelBordersFollowTheLook()
    {
        QFETCH(ProductLook::Look, look);
        QFETCH(bool, set);
        LookFixture fixture;
        auto *mode = qobject_cast<RoundedWidget *>(fixture.tws->soundModeBar->parentWidget());
        auto *ear = qobject_cast<RoundedWidget *>(fixture.tws->earBar->parentWidget());
        QVERIFY(mode && ear);
        // Red and full opacity differ from all the values tested below, so a panel that the look
        // leaves alone cannot pass for one that it has set.
        mode->setBorderGradientColor(Qt::red, Qt::red);
        ear->setGradientColors(Qt::red, Qt::red, RoundedWidget::TopToBottom, 1.0);
        ear->setBorderGradientColor(Qt::red, Qt::red);
        fixture.apply(look);
        QCOMPARE(mode->borderGradientColor0() == QColor(255, 255, 255, 235), set);
        // rgb() leaves out the colour's alpha, so the gradient is compared by its red, green and
        // blue parts only.
        QCOMPARE(ear->gradientColor0().rgb() == qRgb(209, 221, 233), set);
        QCOMPARE(ear->gradientColor1().rgb() == qRgb(235, 219, 196), set);
        QCOMPARE(qFuzzyCompare(ear->opacity(), 0.24), set);
        QCOMPARE(ear->borderGradientColor1() == QColor(235, 219, 196, 102), set);
    }

    // Goes the whole way from a USB report through the link to the shell, without calling
    // applyProductLook() directly.
    void anAnnouncedDacSwitchesTheStylesheet()
    {
        LookFixture fixture;
        fixture.rig.pages->start();
        auto dac = std::make_shared<SimDacAmp>(0xF070);
        SimUsbBus::instance().plug(dac);
        fixture.rig.pages->onUsbDeviceOnline(DevicePagesRig::usbReport(0x2FC6, 0xF070, 0, 0, QStringLiteral("Amp")));
        // Checked before the model name is read through the same pointer below.
        QVERIFY(GLOB_CurrConnDeviceInfo.get());
        // Exactly one switch is expected, named after the model in the current record and not
        // after the reported string "Amp".
        QCOMPARE(fixture.rig.shell.stylesheetSwitches,
                 QStringList { GLOB_CurrConnDeviceInfo.get()->modelName + QStringLiteral("|1") });
        // The bus is a single shared instance, so the amp is taken off it before other tests use
        // the bus.
        SimUsbBus::instance().reset();
    }
};

HALVORIS_TEST_CLASS(TestProductLook)
#include "tst_productlook.moc"
