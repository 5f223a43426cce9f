/*
 * Drives the whole update form, TForm1, against a simulated chip, with scripted answers in place
 * of dialogs and simulated time in place of delays. A test writes firmware files into a work
 * folder, plugs a device path into the simulator and ticks the detection timer by hand until the
 * form has found the chip. It then presses buttons, keys or grid cells and compares the labels,
 * the dialog texts, the chip's registers and flash, and the log of requests. Several tests queue
 * events before a run starts, because the form pumps messages while it works and has to withstand
 * whatever arrives then.
 */
#include "Rv5920Protocol.h"
#include "SimRv5920.h"
#include "TColor.h"
#include "TForm1.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "VclDialogs.h"
#include "VclStringGrid.h"
#include "VclTypes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Stands in for the modal dialogs, which would otherwise block a test. Message boxes are recorded
// and answered at once with the preset answer; the file dialogs return the preset names.
class ScriptedDialogs : public VclDialogs
{
public:
    QMessageBox::StandardButton messageBox(const QString &caption, const QString &text, QMessageBox::Icon,
                                           QMessageBox::StandardButtons) override
    {
        // Caption and text are joined with a colon, so expected strings in the tests begin with
        // the caption, as in "Warning: " or "Dialog: ".
        messages << caption + QStringLiteral(": ") + text;
        return answer;
    }
    QString openFileName(const QString &, const QString &) override { return openName; }
    QString saveFileName(const QString &, const QString &) override { return saveName; }

    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QStringList messages;
    QString openName;
    QString saveName;
};

// The vendor and product IDs inside these paths are what tells the three devices apart: the audio
// driver's, the product's update identity and the chip's own.
const QString AudioLite = QStringLiteral("\\\\?\\usb#vid_2fc6&pid_f071&mi_00#7&3a&0&0000#{50894fa4}");
const QString VendorProduct = QStringLiteral("\\\\?\\usb#vid_2fc6&pid_6000#5&1c&0&2#{a5dcbf10}");
const QString VendorChip = QStringLiteral("\\\\?\\usb#vid_0ea0&pid_6000#5&1c&0&3#{a5dcbf10}");

// The member order matters. The form's constructor receives the simulator and a pointer to the
// dialogs, so both are declared before it; destruction runs the other way round, and the form goes
// first.
struct FormRig
{
    FormRig()
        : form(sim, options())
    {
    }
    TForm1::Options options()
    {
        TForm1::Options o;
        // With the timer stopped, detection moves on when a test calls Timer1Timer, so the number
        // of ticks is exact.
        o.startTimer = false;
        // Delays advance the simulator's clock and don't sleep. The lambda holds this, so a rig
        // must stay where it was constructed.
        o.delay = [this](int ms) { sim.elapse(ms); };
        o.dialogs = &dialogs;
        return o;
    }
    void writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Ticks until the chip is found (each model and driver text comes round within ten ticks).
    bool detect()
    {
        for (int i = 0; i < 12 && !form.usb().IsFound(); ++i) {
            form.Timer1Timer();
        }
        return form.usb().IsFound();
    }
    template<class T> T *find(const QString &name) const { return form.findChild<T *>(name); }
    QString text(const QString &label) const { return find<QLabel>(label)->text(); }
    QPushButton *start() const { return find<QPushButton>(QStringLiteral("btnSimpleAuto")); }
    // Entering ISP mode marks the start of a programming run, so this counts the runs since the
    // log was last cleared.
    int ispEnters() const
    {
        return int(std::count_if(sim.requests().begin(), sim.requests().end(),
                                 [](const SimRv5920::Request &r) { return r.request == Rv5920::ReqIspEnter; }));
    }

    TestHelpers::ScopedWorkDir dir;
    SimRv5920 sim;
    ScriptedDialogs dialogs;
    TForm1 form;
};

// Counts the paint events of a window and everything in it.
struct PaintCounter : QObject
{
    // The filter sits on the application because a filter on the window would miss events sent to
    // its children. QObject removes it on destruction, so a counter declared after the rig is gone
    // before the window.
    explicit PaintCounter(QWidget &window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // isAncestorOf doesn't count a widget as its own ancestor, which is why the window needs
        // its own comparison.
        if (event->type() == QEvent::Paint && widget && (widget == &m_window || m_window.isAncestorOf(widget))) {
            ++count;
        }
        // Returning false passes the event on; the counter watches and must not swallow paints.
        return false;
    }
    QWidget &m_window;
    int count = 0;
};

// Makes a test image whose bytes start 03, 08, 0D and wrap at 256. The step of 5 is odd, so 256
// bytes in a row are all different and shifted data shows within a page.
QByteArray firmware(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i) {
        bytes[i] = char(i * 5 + 3);
    }
    return bytes;
}

} // namespace

class TestChipForm : public QObject
{
    Q_OBJECT

private slots:
    void startsInItsNotDetectedState()
    {
        FormRig rig;
        QCOMPARE(rig.form.windowTitle(), QStringLiteral("HALVORIS Firmware Update Tool V1.2"));
        QCOMPARE(rig.text("lblDetectDevice"), QStringLiteral("No device is available"));
        QCOMPARE(rig.text("lblUpdaeFileStatus"), QStringLiteral("No Updated File !"));
        QVERIFY(!rig.start()->isEnabled());
        // isVisibleTo asks whether the pages would show if the form did. Plain isVisible would be
        // false here anyway, as the form was never shown.
        QVERIFY(!rig.find<QTabWidget>("MainPageControl")->isVisibleTo(&rig.form));
        QCOMPARE(rig.form.timer()->interval(), 1000);
    }

    void formSizeFollowsTheDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("size");
        QTest::newRow("96 dpi") << 96 << QSize(606, 200);
        // 119 dpi keeps the 96 dpi size, so the size changes in a step and not in proportion. At
        // 144 dpi both sides are 140 larger: 606 + 140 = 746 and 200 + 140 = 340.
        QTest::newRow("119 dpi") << 119 << QSize(606, 200);
        QTest::newRow("144 dpi") << 144 << QSize(746, 340);
    }

    void formSizeFollowsTheDpi()
    {
        QFETCH(int, dpi);
        QFETCH(QSize, size);
        QCOMPARE(TForm1::formSize(dpi), size);
    }

    // With nothing plugged in, each tick switches the driver mode and takes the next identity for
    // that mode: mode 1 goes with the f071 and f072 products, mode 0 with the two 6000 ones. While
    // searching, the interval drops from 1000 to 100 ms.
    void searchAlternatesDriversAndIdentities()
    {
        FormRig rig;
        const QList<QPair<int, QString>> expected {
            { 1, QStringLiteral("vid_2fc6&pid_f071") },
            { 0, QStringLiteral("vid_2fc6&pid_6000") },
            { 1, QStringLiteral("vid_2fc6&pid_f072") },
            { 0, QStringLiteral("vid_0ea0&pid_6000") },
        };
        for (const auto &probe : expected) {
            rig.form.Timer1Timer();
            QCOMPARE(int(rig.form.usb().GetMode()), probe.first);
            QCOMPARE(rig.form.usb().match(), probe.second);
        }
        QCOMPARE(rig.form.timer()->interval(), 100);
        QCOMPARE(rig.text("lblDetectDevice"), QStringLiteral("No device is available"));
    }

    void idleSearchRepaintsNothing()
    {
        FormRig rig;
        rig.form.show();
        QVERIFY(TestHelpers::waitExposed(&rig.form));
        PaintCounter paints(rig.form);
        for (int i = 0; i < 10; ++i) {
            rig.form.Timer1Timer();
            // Qt turns update() into a posted UpdateRequest. Delivering it inside the loop makes a
            // needless repaint count; left in the queue, it could go unseen and the test would
            // pass for the wrong reason.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            QCoreApplication::processEvents();
        }
        QCOMPARE(paints.count, 0);
        // A change still shows.
        rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
        // This half gives the zero above its meaning, as it proves that the counter does see
        // paints when a label changes. They come through the event loop, hence QTRY_VERIFY.
        QVERIFY(rig.detect());
        QTRY_VERIFY(paints.count > 0);
    }

    void detectionFindsTheChipAndItsFile_data()
    {
        QTest::addColumn<QString>("interfaceClass");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detected");
        QTest::addColumn<bool>("startEnabled");
        // The interface classes travel through the data table as text, and the test turns them
        // back into a QUuid.
        const QString audio = Rv5920::GLOB_AudioDriverClass.toString();
        const QString vendor = Rv5920::GLOB_UsbDeviceClass.toString();
        QTest::newRow("audio driver") << audio << AudioLite << "HALVORIS_KYRAL_Lite.bin"
                                      << "Find Device HALVORIS KYRAL Lite" << true;
        QTest::newRow("product update identity") << vendor << VendorProduct << "HALVORIS_KYRAL.bin"
                                                 << "Firmware update device 2FC6 is exist" << true;
        // The file is there and the chip is found, but this identity doesn't tell which product it
        // is for: the button stays disabled and the label reports no file.
        QTest::newRow("chip update identity") << vendor << VendorChip << "HALVORIS_KYRAL.bin"
                                              << "Firmware update device 0EA0 is exist" << false;
        // The Lite product looks for a file of its own name, so the file of the other model must
        // not be taken for it.
        QTest::newRow("no file") << audio << AudioLite << "HALVORIS_KYRAL.bin"
                                 << "Find Device HALVORIS KYRAL Lite" << false;
    }

    void detectionFindsTheChipAndItsFile()
    {
        QFETCH(QString, interfaceClass);
        QFETCH(QString, path);
        QFETCH(QString, file);
        QFETCH(QString, detected);
        QFETCH(bool, startEnabled);
        FormRig rig;
        rig.writeFile(file, firmware(0x300));
        rig.sim.plug(QUuid(interfaceClass), path);
        QVERIFY(rig.detect());
        QCOMPARE(rig.text("lblDetectDevice"), detected);
        QCOMPARE(rig.start()->isEnabled(), startEnabled);
        // The runs of three and four spaces around the file name belong to the label's text and
        // have to match exactly.
        QCOMPARE(rig.text("lblUpdaeFileStatus"),
                 startEnabled ? "Firmware Update file   " + file + "    is Ready!"
                              : QStringLiteral("No Updated File !"));
        // Found: the next ticks only rescan, once a second.
        rig.form.Timer1Timer();
        QCOMPARE(rig.form.timer()->interval(), 1000);
        // One tick without the device is enough to go back to the undetected state and to disable
        // the button.
        rig.sim.unplugAll();
        rig.form.Timer1Timer();
        QCOMPARE(rig.text("lblDetectDevice"), QStringLiteral("No device is available"));
        QVERIFY(!rig.start()->isEnabled());
    }

    // A file that is there but holds no image is named as damaged; "No Updated File !" is for a missing one.
    void hexIsPreferredAndEmptyImagesAreRefused_data()
    {
        // An empty hex column means that no hex file is written, while the bin file is there in
        // every row. length is the size of the loaded image, with 0 for a refused one.
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<int>("binSize");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("label");
        const QString hexName = QStringLiteral("HALVORIS_KYRAL_Lite.hex");
        const QString binName = QStringLiteral("HALVORIS_KYRAL_Lite.bin");
        const auto ready = [](const QString &name) { return "Firmware Update file   " + name + "    is Ready!"; };
        const auto damaged = [](const QString &name) { return "Firmware Update file   " + name + "    is damaged!"; };
        // The checksum byte makes the record's sum zero modulo 256: 04 + 01 + 02 + 03 + 04 = 0E,
        // and 100 - 0E = F2. The corrupt row differs from this one in having F3 there.
        QTest::newRow("hex before bin") << QByteArray(":0400000001020304F2\n:00000001FF\n") << 0x200 << 4
                                        << ready(hexName);
        QTest::newRow("bin alone") << QByteArray() << 0x200 << 0x200 << ready(binName);
        QTest::newRow("empty bin") << QByteArray() << 0 << 0 << damaged(binName);
        // A hex file that yields no data isn't skipped in favour of the good bin file beside it.
        // The image stays empty and the label names the hex file.
        QTest::newRow("end record only") << QByteArray(":00000001FF\n") << 0x200 << 0 << damaged(hexName);
        QTest::newRow("corrupt hex") << QByteArray(":0400000001020304F3\n:00000001FF\n") << 0x200 << 0
                                     << damaged(hexName);
    }

    void hexIsPreferredAndEmptyImagesAreRefused()
    {
        QFETCH(QByteArray, hex);
        QFETCH(int, binSize);
        QFETCH(int, length);
        QFETCH(QString, label);
        FormRig rig;
        if (!hex.isEmpty()) {
            rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.hex"), hex);
        }
        rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.bin"), firmware(binSize));
        rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
        QVERIFY(rig.detect());
        QCOMPARE(rig.form.image().length(), length);
        QCOMPARE(rig.start()->isEnabled(), length > 0);
        QCOMPARE(rig.text("lblUpdaeFileStatus"), label);
        // Even a direct press never starts an update without an image.
        rig.form.btnSimpleAutoClick();
        // With an image, the press gets as far as the warning box, so a message is recorded;
        // without one, the handler returns before asking.
        QCOMPARE(rig.dialogs.messages.isEmpty(), length == 0);
    }

    void oneButtonUpdate_data()
    {
        QTest::addColumn<int>("corruptReads");
        QTest::addColumn<QString>("result");
        QTest::addColumn<uint32_t>("colour");
        QTest::newRow("success") << 0 << "Firmware update success!" << TColor::Blue;
        // A thousand corrupted reads are more than the retries of one run can use up, so
        // verification can't recover.
        QTest::newRow("verify keeps failing") << 1000 << "Firmware update Fail!" << TColor::Red;
    }

    void oneButtonUpdate()
    {
        QFETCH(int, corruptReads);
        QFETCH(QString, result);
        QFETCH(uint32_t, colour);
        FormRig rig;
        const QByteArray image = firmware(0x500);
        rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.bin"), image);
        rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
        QVERIFY(rig.detect());
        // 0x480 lies inside the 0x500-byte image, so the bad byte falls in a part that is
        // verified. It is set after detection and before the press.
        rig.sim.corruptReads(0x480, corruptReads);
        // The click goes through the real button, which has to be enabled for it. The run is over
        // when mouseClick returns, so the results can be checked straight away.
        QTest::mouseClick(rig.start(), Qt::LeftButton);
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QVERIFY(rig.dialogs.messages.first().startsWith("Warning: Firmware Update is a critical operation."));
        QLabel *progress = rig.find<QLabel>("lblISPProcStatus");
        QCOMPARE(progress->text(), result);
        QCOMPARE(progress->palette().color(QPalette::WindowText), VclTypes::toQColor(colour));
        QCOMPARE(progress->font().pointSize(), 16);
        QCOMPARE(rig.start()->text(), QStringLiteral("Finish"));
        QVERIFY(!rig.start()->isEnabled());
        QVERIFY(rig.form.finished());
        // This compares two booleans: after success the flash must equal the image, and after the
        // failed run it must not.
        QCOMPARE(rig.sim.flash().left(image.size()) == image, corruptReads == 0);
        // Finished: detection stops and only closes the device.
        rig.sim.clearRequests();
        rig.form.Timer1Timer();
        QVERIFY(rig.sim.requests().isEmpty());
    }

    void cancelledUpdateChangesNothing()
    {
        FormRig rig;
        rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.bin"), firmware(0x100));
        rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
        QVERIFY(rig.detect());
        rig.dialogs.answer = QMessageBox::Cancel;
        // Detection has sent requests of its own; clearing the log here makes the final check
        // cover just the cancelled press.
        rig.sim.clearRequests();
        rig.form.btnSimpleAutoClick();
        QCOMPARE(rig.text("lblISPProcStatus"), QStringLiteral("Abort Firmware update process"));
        QCOMPARE(rig.find<QLabel>("lblISPProcStatus")->palette().color(QPalette::WindowText),
                 VclTypes::toQColor(TColor::Red));
        // Cancelling isn't finishing: the button stays enabled and the form is neither busy nor
        // finished, so the user can press again.
        QVERIFY(rig.start()->isEnabled());
        QVERIFY(!rig.form.busy());
        QVERIFY(!rig.form.finished());
        QVERIFY(rig.sim.requests().isEmpty());
    }

    void pressDuringARunStartsNoSecondRun()
    {
        FormRig rig;
        rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.bin"), firmware(0x100));
        rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
        QVERIFY(rig.detect());
        // Delivered while the run pumps its messages.
        QMetaObject::invokeMethod(&rig.form, "btnSimpleAutoClick", Qt::QueuedConnection);
        // The calls are queued before the direct press below, so they wait in the event queue
        // until the run pumps it.
        QMetaObject::invokeMethod(&rig.form, "btnUSBISPAutoClick", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&rig.form, "Timer1Timer", Qt::QueuedConnection);
        rig.sim.clearRequests();
        rig.form.btnSimpleAutoClick();
        // One warning and one entry into ISP mode show that neither queued press got through, and
        // the success text shows that the timer tick did no harm.
        QCOMPARE(rig.dialogs.messages.size(), 1);
        QCOMPARE(rig.ispEnters(), 1);
        QCOMPARE(rig.text("lblISPProcStatus"), QStringLiteral("Firmware update success!"));
    }

    void i2cReadPumpsButStartsNoUpdate()
    {
        FormRig rig;
        rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.bin"), firmware(0x100));
        rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
        QVERIFY(rig.detect());
        QVERIFY(rig.start()->isEnabled());
        // Opening this page sets up the I2C master, which the read below depends on.
        rig.find<QTabWidget>("MainPageControl")->setCurrentWidget(rig.find<QWidget>("tsMI2C"));
        // Register 0xFF is the last one. The grid has a header row and column, so it lands in cell
        // 16, 16, and finding it there shows that the read ran to its end.
        rig.sim.i2cRegisters()[0xFF] = 0x7E;
        // Delivered while the I2C read pumps its messages.
        QMetaObject::invokeMethod(&rig.form, "btnSimpleAutoClick", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&rig.form, "btnReadAllClick", Qt::QueuedConnection);
        rig.sim.clearRequests();
        rig.form.btnReadMI2CClick();
        QVERIFY(rig.dialogs.messages.isEmpty());
        QCOMPARE(rig.ispEnters(), 0);
        QVERIFY(!rig.form.finished());
        QVERIFY(!rig.form.busy());
        QCOMPARE(rig.find<VclStringGrid>("MI2CStringGrid")->cells(16, 16), QStringLiteral("7E"));
        QCOMPARE(rig.find<QPushButton>("btnReadReg")->text(), QStringLiteral("Read Bank"));
    }

    // A short handler fired while the update pumps its messages must leave the run alone: no
    // request of its own, no closed handle, no swapped image.
    void shortHandlersWaitForTheRun_data()
    {
        // The row name is also the control's object name. Grids, line edits, buttons, a check box
        // and a tab page are all included, since their handlers start from different events.
        QTest::addColumn<QString>("control");
        for (const char *control : { "btnUSBChipID", "btnEnterISP", "lbledtUSBWriteStatus", "RegStringGrid",
                                     "MI2CStringGrid", "RegBit7", "tsMI2C", "lbledSysStr1", "btnSetPara",
                                     "btnUpdateStatus", "btnWriteSpecI2C", "CurrentFileBitBtn", "btnSaveBinIsp" }) {
            QTest::newRow(control) << QString::fromLatin1(control);
        }
    }

    void shortHandlersWaitForTheRun()
    {
        QFETCH(QString, control);
        QVector<int> requests;
        // Runs the whole update twice on fresh rigs, the second time with the named control
        // operated in mid-run. Equal request counts at the end mean that the control sent nothing
        // of its own.
        for (const QString &poked : { QString(), control }) {
            FormRig rig;
            const QByteArray image = firmware(0x300);
            rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.bin"), image);
            // The other file differs from the image in both size and content, so swapping it in
            // during the run would show in the flash and in the number of requests.
            rig.writeFile(QStringLiteral("other.bin"), QByteArray(0x400, '\x5A'));
            rig.dialogs.openName = rig.dir.filePath(QStringLiteral("other.bin"));
            rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
            QVERIFY(rig.detect());
            QObject *target = rig.form.findChild<QObject *>(poked);
            QVERIFY(poked.isEmpty() || target);
            // The zero timer fires inside the run's first message pump.
            QTimer::singleShot(0, &rig.form, [&rig, target] {
                // The type decides how a control is operated. QAbstractButton covers push buttons
                // and the check box alike; what remains is a tab page, which is brought to the
                // front.
                if (auto *grid = qobject_cast<VclStringGrid *>(target)) {
                    grid->setCurrentCell(2, 3);
                    QTest::keyClick(grid, Qt::Key_Insert);
                } else if (auto *edit = qobject_cast<QLineEdit *>(target)) {
                    QTest::keyClick(edit, Qt::Key_Return);
                } else if (auto *button = qobject_cast<QAbstractButton *>(target)) {
                    button->click();
                } else if (target) {
                    rig.find<QTabWidget>("MainPageControl")->setCurrentWidget(qobject_cast<QWidget *>(target));
                }
            });
            rig.sim.clearRequests();
            rig.form.btnSimpleAutoClick();
            QCOMPARE(rig.text("lblISPProcStatus"), QStringLiteral("Firmware update success!"));
            QCOMPARE(rig.dialogs.messages.size(), 1);
            QVERIFY(rig.sim.flash().left(image.size()) == image);
            // The run closes its handle itself. A handle left open here would mean that a handler
            // opened the device beside it.
            QCOMPARE(rig.sim.openHandles(), 0);
            requests << rig.sim.requests().size();
        }
        QCOMPARE(requests.last(), requests.first());
    }

    void registerGridReadsAndWrites()
    {
        FormRig rig;
        rig.sim.plug(Rv5920::GLOB_UsbDeviceClass, VendorChip);
        QVERIFY(rig.detect());
        // The registers are filled first because selecting a cell reads its register from the
        // chip.
        rig.sim.setRegister(0, 0x12, 0x01);
        rig.sim.setRegister(0, 0x13, 0xFF);
        auto *grid = rig.find<VclStringGrid>("RegStringGrid");
        grid->setCurrentCell(2, 3); // row 0x10, column 2: register 0x12
        // cells takes the column first, while setCurrentCell takes the row first, so (3, 2) here
        // and (2, 3) above are the same cell.
        QCOMPARE(grid->cells(3, 2), QStringLiteral("01"));
        QCOMPARE(rig.text("lblRegRegAddr"), QStringLiteral("Reg 0x12"));
        QCOMPARE(rig.text("lblRegRegData"), QStringLiteral("= 0x01"));

        // A bit box writes at once: 0x01 with bit 7 set becomes 0x81, and both the cell and the
        // label follow.
        rig.find<QCheckBox>("RegBit7")->click();
        QCOMPARE(rig.sim.reg(0, 0x12), uint8_t(0x81));
        QCOMPARE(grid->cells(3, 2), QStringLiteral("81"));
        QCOMPARE(rig.text("lblRegRegData"), QStringLiteral("= 0x81"));

        // setCells changes just the text; Enter sends it. The cell then shows the value in upper
        // case, so "5a" turns into "5A".
        grid->setCells(3, 2, QStringLiteral("5a"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(rig.sim.reg(0, 0x12), uint8_t(0x5A));
        QCOMPARE(grid->cells(3, 2), QStringLiteral("5A"));
        // Delete lowers the register by one, from 0x5A to 0x59, as Insert raises it by one.
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(rig.sim.reg(0, 0x12), uint8_t(0x59));

        // Typing into the cell and ending with Enter writes at once.
        grid->editItem(grid->item(2, 3));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // The focus may lie elsewhere, for example when the window isn't active; the editor is
        // then looked up among the grid's children.
        if (editor == nullptr) {
            editor = grid->findChild<QLineEdit *>();
        }
        QVERIFY(editor);
        editor->setText(QStringLiteral("77"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The write may follow after keyClick has returned, so the register is polled for up to
        // two seconds.
        QVERIFY(TestHelpers::waitUntil([&rig] { return rig.sim.reg(0, 0x12) == 0x77; }, 2000));

        // Text that isn't hexadecimal is reported with the 0x prefix put in front, and the chip
        // must see no request for it.
        grid->setCells(3, 2, QStringLiteral("zz"));
        rig.sim.clearRequests();
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(rig.dialogs.messages, QStringList { "Warning: '0xzz' is not a valid integer value" });
        QVERIFY(rig.sim.requests().isEmpty());

        grid->setCurrentCell(2, 4); // 0x13 holds 0xFF: Insert sends nothing
        rig.sim.clearRequests();
        QTest::keyClick(grid, Qt::Key_Insert);
        QVERIFY(rig.sim.requests().isEmpty());

        // 0xF0 is in the sixteenth row and first column of the bank, so with the headers it is
        // cell (1, 16).
        rig.sim.setRegister(0, 0xF0, 0x3C);
        rig.find<QPushButton>("btnReadReg")->click();
        QCOMPARE(grid->cells(1, 16), QStringLiteral("3C"));
        QCOMPARE(rig.find<QPushButton>("btnReadReg")->text(), QStringLiteral("Read Bank"));
    }

    void i2cGridReadsAndWritesTheSlave()
    {
        FormRig rig;
        rig.sim.plug(Rv5920::GLOB_UsbDeviceClass, VendorChip);
        QVERIFY(rig.detect());
        auto *pages = rig.find<QTabWidget>("MainPageControl");
        pages->setCurrentWidget(rig.find<QWidget>("tsMI2C"));
        QCOMPARE(rig.sim.reg(Rv5920::BankI2c, Rv5920::RegI2cSetup), uint8_t(0x04));
        // Moving the simulated slave isn't enough: the form keeps its own address, which it takes
        // from the field as hexadecimal when Enter is pressed.
        rig.sim.setI2cSlave(0x40);
        auto *slave = rig.find<QLineEdit>("edtMI2CAddr");
        slave->setText(QStringLiteral("40"));
        QTest::keyClick(slave, Qt::Key_Return);
        QCOMPARE(rig.form.i2cSlave(), uint8_t(0x40));

        rig.sim.i2cRegisters()[0x05] = 0x33;
        auto *grid = rig.find<VclStringGrid>("MI2CStringGrid");
        // Register 0x05 is in the first row, sixth column. With the headers that makes row 1,
        // column 6, or cells(6, 1).
        grid->setCurrentCell(1, 6);
        QCOMPARE(grid->cells(6, 1), QStringLiteral("33"));
        grid->setCells(6, 1, QStringLiteral("44"));
        QTest::keyClick(grid, Qt::Key_Insert); // takes the cell first, then adds one
        QCOMPARE(rig.sim.i2cRegisters()[0x05], uint8_t(0x45));
        QCOMPARE(grid->cells(6, 1), QStringLiteral("45"));

        rig.find<QPushButton>("btnReadMI2C")->click();
        QCOMPARE(grid->cells(6, 1), QStringLiteral("45"));
        QCOMPARE(grid->cells(1, 1), QStringLiteral("00"));
    }

    void stringsGoOutInEightByteChunks_data()
    {
        QTest::addColumn<int>("characters");
        QTest::addColumn<QList<int>>("chunkSizes");
        // A length byte goes in front of the text. Seven characters make 8 bytes and fill one
        // chunk, eight make 9 and spill into a second, and 31 make 32, or four full chunks. Longer
        // text is cut to 31.
        QTest::newRow("7 characters") << 7 << QList<int> { 8 };
        QTest::newRow("8 characters") << 8 << QList<int> { 8, 1 };
        QTest::newRow("31 characters") << 31 << QList<int> { 8, 8, 8, 8 };
        QTest::newRow("cut at 31") << 40 << QList<int> { 8, 8, 8, 8 };
    }

    void stringsGoOutInEightByteChunks()
    {
        QFETCH(int, characters);
        QFETCH(QList<int>, chunkSizes);
        FormRig rig;
        rig.sim.plug(Rv5920::GLOB_UsbDeviceClass, VendorChip);
        QVERIFY(rig.detect());
        const QString text = QString(characters, QLatin1Char('a'));
        auto *edit = rig.find<QLineEdit>("lbledSysStr2");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        const auto &writes = rig.sim.mailboxWrites();
        QCOMPARE(writes.size(), chunkSizes.size());
        for (int k = 0; k < writes.size(); ++k) {
            QCOMPARE(writes[k].subCommand, uint8_t(0x14));
            QCOMPARE(int(writes[k].index), k);
            QCOMPARE(writes[k].data.size(), chunkSizes[k]);
        }
        // The first byte sent is the length after cutting, so 40 characters still announce 31.
        QCOMPARE(int(uint8_t(writes[0].data[0])), qMin(characters, 31));
    }

    void systemParamsReadBackAndSet()
    {
        FormRig rig;
        rig.sim.plug(Rv5920::GLOB_UsbDeviceClass, VendorChip);
        QVERIFY(rig.detect());
        // The label has to change to "EEPROM Exist" through the read below, so its earlier text is
        // checked first.
        QCOMPARE(rig.text("lblEepAvail"), QStringLiteral("EEPROM not Available"));
        rig.sim.setSystemParams(QByteArray::fromHex("a1000080"));
        rig.find<QPushButton>("btnReadPara")->click();
        const auto checked = [&rig](const char *group) {
            return rig.find<QButtonGroup>(QLatin1String(group))->checkedButton()->text();
        };
        QCOMPARE(checked("rbnI2Slen"), QStringLiteral("32 bit"));
        QCOMPARE(checked("rbnSPDIFlen"), QStringLiteral("24 bit"));
        QCOMPARE(checked("rbnMCLKOutFreq"), QStringLiteral("512 Fs"));
        QCOMPARE(checked("rbnI2SFormat"), QStringLiteral("Standard"));
        QCOMPARE(checked("rbnDSDOut"), QStringLiteral("DSD"));
        QCOMPARE(rig.text("lblEepAvail"), QStringLiteral("EEPROM Exist"));

        // Controls change only the bits until "Set" sends them.
        rig.find<QCheckBox>("chkSPDIFOutOff")->click();
        // The option is looked up by its caption, so the test doesn't depend on the order of the
        // buttons or their ids.
        for (QAbstractButton *button : rig.find<QButtonGroup>("rbnMCLKOutFreq")->buttons()) {
            if (button->text() == QLatin1String("1024 Fs")) {
                button->click();
            }
        }
        QCOMPARE(rig.sim.mailboxWrites().size(), 0);
        rig.find<QPushButton>("btnSetPara")->click();
        QCOMPARE(rig.sim.mailboxWrites().size(), 1);
        // Between them the two changes turn a1 into b1 and the second byte from 00 into 20. The
        // last two bytes go back as they were read, so settings without a change aren't lost.
        QCOMPARE(rig.sim.mailboxWrites()[0].data.toHex(), QByteArray("b1200080"));
    }

    void generatorNeedsTenMarkerCharacters_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ten characters and two others") << QByteArray("SXUSB_TablXY") << true;
        QTest::newRow("full marker") << QByteArray("SXUSB_Table01") << true;
        // After these nine characters comes the image's own byte 0x30, since (0x5009 * 5 + 3)
        // modulo 256 is 0x30. That is '0' and not the 'l' of the marker, so the tenth character
        // doesn't match.
        QTest::newRow("nine characters") << QByteArray("SXUSB_Tab") << false;
    }

    void generatorNeedsTenMarkerCharacters()
    {
        QFETCH(QByteArray, marker);
        QFETCH(bool, accepted);
        FormRig rig;
        QByteArray image = firmware(0x6000);
        // Replacing as many bytes as the marker has keeps the image at 0x6000 bytes and the marker
        // at exactly 0x5000.
        image.replace(0x5000, marker.size(), marker);
        image[0x10] = 'S'; // a lone first character is no marker
        rig.writeFile(QStringLiteral("user.bin"), image);
        rig.dialogs.openName = rig.dir.filePath(QStringLiteral("user.bin"));
        rig.find<QPushButton>("CurrentFileBitBtn")->click();
        QCOMPARE(rig.text("lblStatusReport"),
                 accepted ? QStringLiteral("Load file ready") : QStringLiteral("Load file is invalid for modify"));
        QCOMPARE(rig.form.markerOffset(), accepted ? 0x5000 : 0);
        QCOMPARE(rig.find<QWidget>("grpNewSetting")->isEnabled(), accepted);
        QCOMPARE(rig.find<QPushButton>("btnSaveBitBin")->isEnabled(), accepted);
        QCOMPARE(rig.form.image().length(), 0x6000); // "Start" would now program this file
    }

    void generatorFileThatCannotBeReadStopsTheUpdate()
    {
        FormRig rig;
        rig.writeFile(QStringLiteral("HALVORIS_KYRAL_Lite.bin"), firmware(0x100));
        rig.sim.plug(Rv5920::GLOB_AudioDriverClass, AudioLite);
        QVERIFY(rig.detect());
        QVERIFY(rig.start()->isEnabled());
        // The chosen file is gone by the time it is read: the shared buffer is left all 0xFF.
        rig.dialogs.openName = rig.dir.filePath(QStringLiteral("gone.bin"));
        rig.find<QPushButton>("CurrentFileBitBtn")->click();
        rig.sim.clearRequests();
        // Calling the handler directly gets past a disabled button, so the refusal has to come
        // from the handler: no warning box and no entry into ISP mode.
        rig.form.btnSimpleAutoClick();
        QVERIFY(rig.dialogs.messages.isEmpty());
        QCOMPARE(rig.ispEnters(), 0);
        QCOMPARE(rig.text("lblUpdaeFileStatus"), QStringLiteral("No Updated File !"));
        QVERIFY(!rig.start()->isEnabled());
    }

    void informationShowsTheInputState_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rate");
        QTest::addColumn<QString>("connect");
        QTest::addColumn<bool>("formatEnabled");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("frequency");
        // In these rows bit 0 of the status means connected, bit 1 DSD and bit 2 muted: 0x05 is
        // connected but muted, 0x03 connected with DSD.
        QTest::newRow("disconnected") << 0x00 << 0x01 << "USB Disconnected" << false << ""
                                      << "";
        QTest::newRow("muted") << 0x05 << 0x01 << "USB connected" << false << ""
                               << "";
        // The rate 0xF3 has its upper four bits set and still has to read as 96 kHz.
        QTest::newRow("pcm 96k") << 0x01 << 0xF3 << "USB connected" << true << "PCM"
                                 << "   96KHz";
        QTest::newRow("dsd 128") << 0x03 << 0x09 << "USB connected" << true << "DSD"
                                 << " DSD 128";
        // An unknown rate code gives eight spaces, as wide as the other frequency texts, and the
        // format is still shown.
        QTest::newRow("unknown code") << 0x01 << 0x0C << "USB connected" << true << "PCM"
                                      << "        ";
    }

    void informationShowsTheInputState()
    {
        QFETCH(int, status);
        QFETCH(int, rate);
        QFETCH(QString, connect);
        QFETCH(bool, formatEnabled);
        QFETCH(QString, format);
        QFETCH(QString, frequency);
        FormRig rig;
        rig.sim.plug(Rv5920::GLOB_UsbDeviceClass, VendorChip);
        QVERIFY(rig.detect());
        rig.sim.setRegister(0, Rv5920::RegStatus, uint8_t(status));
        rig.sim.setRegister(0, Rv5920::RegRateCode, uint8_t(rate));
        rig.find<QPushButton>("btnUpdateStatus")->click();
        QCOMPARE(rig.text("lblConnect"), connect);
        QCOMPARE(rig.find<QLabel>("lblInputFormat")->isEnabled(), formatEnabled);
        // While the format label is disabled its text isn't compared, so the empty strings in the
        // first two rows are placeholders.
        if (formatEnabled) {
            QCOMPARE(rig.text("lblInputFormat"), format);
            QCOMPARE(rig.text("lblInputFreq"), frequency);
        }
    }

    void specialI2cTransfers()
    {
        FormRig rig;
        rig.sim.plug(Rv5920::GLOB_UsbDeviceClass, VendorChip);
        QVERIFY(rig.detect());
        rig.sim.setI2cSlave(0x60);
        auto *slave = rig.find<QLineEdit>("edtMI2CAddr1");
        // Enter alone is enough: the field's initial text already gives the address 0x60.
        QTest::keyClick(slave, Qt::Key_Return);
        QCOMPARE(rig.form.i2cSlave(), uint8_t(0x60));
        // The scroll bar sets the number of data bytes. With two, the fields 0 and 1 take part and
        // field 2 is disabled.
        rig.find<QScrollBar>("srblen1")->setValue(2);
        QVERIFY(!rig.find<QLineEdit>("edtData2")->isEnabled());
        rig.find<QLineEdit>("edtCmd0")->setText(QStringLiteral("10"));
        rig.find<QLineEdit>("edtData0")->setText(QStringLiteral("ab"));
        rig.find<QLineEdit>("edtData1")->setText(QStringLiteral("Cd"));
        auto *write = rig.find<QPushButton>("btnWriteSpecI2C");
        // The I2C Access page was never opened: no set-up, so the master's registers are not selected.
        write->click();
        QCOMPARE(rig.sim.reg(Rv5920::BankI2c, Rv5920::RegI2cSetup), uint8_t(0));
        QCOMPARE(rig.sim.i2cStarts(), 0);

        auto *pages = rig.find<QTabWidget>("MainPageControl");
        // Opening the page performs the set-up, and the same press now works. The two bytes go to
        // consecutive registers from 0x10 on.
        pages->setCurrentWidget(rig.find<QWidget>("tsMI2C"));
        write->click();
        QCOMPARE(rig.sim.i2cRegisters()[0x10], uint8_t(0xAB));
        QCOMPARE(rig.sim.i2cRegisters()[0x11], uint8_t(0xCD));

        // Changing the register behind the form's back makes sure that the 5E shown below was read
        // from the slave and isn't left over from the write.
        rig.sim.i2cRegisters()[0x10] = 0x5E;
        rig.find<QPushButton>("btnReadSpecI2C")->click();
        QCOMPARE(rig.find<QLineEdit>("edtData0")->text(), QStringLiteral("5E"));
        QCOMPARE(rig.find<QLineEdit>("edtData1")->text(), QStringLiteral("CD"));
        // The slave moves to 0x62 while the form still addresses 0x60. Nobody acknowledges, and
        // the field shows "--" in place of the old value.
        rig.sim.setI2cSlave(0x62);
        rig.find<QPushButton>("btnReadSpecI2C")->click();
        QCOMPARE(rig.find<QLineEdit>("edtData0")->text(), QStringLiteral("--"));
    }

    // The device is checked before the file, so the two messages appear in that order as the
    // missing pieces are supplied. The spaces at their ends are part of the text.
    void autoRunPreconditions()
    {
        FormRig rig;
        rig.form.btnUSBISPAutoClick();
        QCOMPARE(rig.dialogs.messages, QStringList { "Dialog: USB device is NOT available !!    " });
        rig.sim.plug(Rv5920::GLOB_UsbDeviceClass, VendorChip);
        QVERIFY(rig.detect());
        rig.form.btnUSBISPAutoClick();
        QCOMPARE(rig.dialogs.messages.last(), QStringLiteral("Dialog: Program File Not Ready !!    "));

        // 0x180 bytes are one full 256-byte page and half of another, so an incomplete last page
        // is programmed as well.
        rig.writeFile(QStringLiteral("fw.bin"), firmware(0x180));
        // Name and ready flag are set by hand, which stands in for choosing a file through the
        // dialog.
        rig.form.image().setFileName(rig.dir.filePath(QStringLiteral("fw.bin")));
        rig.form.image().setReady(true);
        rig.form.btnUSBISPAutoClick();
        // The count stays at two: unlike the one-button update, this run asks for no confirmation.
        QCOMPARE(rig.dialogs.messages.size(), 2);
        QCOMPARE(rig.text("lblUSBProcessInfo"), QStringLiteral("Verifying Success"));
        QCOMPARE(rig.text("lblChecksum"), FirmwareImage::checksumText(rig.form.image().checksum()));
        QCOMPARE(rig.sim.flash().left(0x180), firmware(0x180));
        QCOMPARE(rig.find<QPushButton>("btnUSBISPAuto")->text(), QStringLiteral("Auto"));
    }

    void lookUnderXvfb()
    {
        FormRig rig;
        rig.form.show();
        QVERIFY(TestHelpers::waitExposed(&rig.form));
        // The test asks for a result that isn't empty; the look itself isn't compared with
        // anything here.
        QVERIFY(!TestHelpers::saveLook(&rig.form, QStringLiteral("rv5920_isp_tool")).isEmpty());
    }
};

// The moc include that follows is needed because the class with Q_OBJECT is defined in this source
// file and not in a header.
HALVORIS_TEST_CLASS(TestChipForm)
#include "tst_chipform.moc"
