/*
 * Builds the tool's window and runs its one-button firmware update. A timer tick looks for a chip,
 * alternating between the two drivers until one is found; a find can load the model's firmware
 * file and enable "Start". A press then asks for confirmation and hands over to the flash
 * sequencer, which reports back through the sink methods at the end and pumps messages meanwhile.
 * m_busyFlag keeps ticks and guarded handlers away from the device and the image during that time,
 * and m_finishedFlag ends detection after the run.
 */
#include "TForm1.h"

#include "ChipModels.h"
#include "TColor.h"
#include "VclDialogs.h"
#include "VclTypes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using ChipModels::ModelTable;

namespace {
const QString GLOB_WindowTitle = QStringLiteral("HALVORIS Firmware Update Tool V1.2");
const QString GLOB_NoDevice = QStringLiteral("No device is available");
const QString GLOB_NoFile = QStringLiteral("No Updated File !");
const QString GLOB_UpdateWarning = QStringLiteral(
    "Firmware Update is a critical operation. Please make sure the power stays on and do not disconnect the "
    "device before the update is complete. Would you like to proceed?");
constexpr int LargeDpi = 120;
constexpr int LargeExtra = 140;

void setPixelFont(QWidget *widget, int pixels)
{
    // A size in pixels does not scale with the screen's DPI, so the text keeps to the fixed
    // geometry of the panel.
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

void setBackground(QWidget *widget, uint32_t tcolor)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, VclTypes::toQColor(tcolor));
    // Without auto-fill a child widget does not paint its Window colour, and the new palette would
    // not show.
    widget->setAutoFillBackground(true);
    widget->setPalette(palette);
}
} // namespace

// The transport is held by reference and used again when m_usb closes on destruction, so it must
// outlive the window. m_modifyBuffer starts as a full image size of 0xFF bytes.
TForm1::TForm1(Rv5920Transport &transport, const Options &options, QWidget *parent)
    : QMainWindow(parent)
    , m_options(options)
    , m_ownDialogs(options.dialogs ? nullptr : new VclDialogs)
    , m_dialogs(options.dialogs ? options.dialogs : m_ownDialogs.get())
    , m_usb(transport)
    , m_chip(m_usb, options.delay)
    , m_sequencer(m_chip, m_image, *this)
    , m_timer(new QTimer(this))
    , m_modifyBuffer(FirmwareImage::Size, 0xFF)
{
    FormCreate();
    connect(m_timer, &QTimer::timeout, this, &TForm1::Timer1Timer);
    m_timer->setInterval(m_options.slowTickMs);
    if (m_options.startTimer) {
        m_timer->start();
    }
}

// Defined here, where VclDialogs is a complete type, because the unique_ptr deletes one.
TForm1::~TForm1() = default;

QSize TForm1::formSize(int dpi)
{
    // 96 dpi gives 606 x 200; from 120 dpi on both sides grow by 140, to 746 x 340.
    const int extra = dpi >= LargeDpi ? LargeExtra : 0;
    return QSize(606 + extra, 200 + extra);
}

void TForm1::FormCreate()
{
    const int dpi = m_options.dpiOverride > 0 ? m_options.dpiOverride : logicalDpiX();
    m_large = dpi >= LargeDpi ? LargeExtra : 0;
    setWindowTitle(GLOB_WindowTitle);

    auto *central = new QWidget(this);
    central->setAutoFillBackground(true);
    setCentralWidget(central);
    buildPanel();
    m_MainPageControl = new QTabWidget(central);
    m_MainPageControl->setObjectName(QStringLiteral("MainPageControl"));
    buildRegisterPages();
    buildIspPage();
    buildParameterPage();
    buildInformationPage();
    buildGenBinPage();

    ResetIspDefaults();
    m_MainPageControl->setCurrentWidget(m_registerPage);

    m_detectEnabled = false;
    m_busyFlag = false;
    m_chkDetectUSB->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to set m_detectEnabled.
    chkDetectUSBClick();

    m_systemParams = { 0xA1, 0, 0, 0 };
    ShowSystemParams();

    for (QWidget *page : { m_registerPage, m_i2cPage, m_paramPage, m_infoPage, m_genPage }) {
        m_MainPageControl->setTabVisible(m_MainPageControl->indexOf(page), false);
    }
    m_MainPageControl->setGeometry(16, 136, 570, 100 + m_large);
    m_MainPageControl->hide();
    // Hiding tabs moves the current page; only the user's page changes count.
    connectWhenIdle(m_MainPageControl, &QTabWidget::currentChanged, &TForm1::MainPageControlChange);
    const QSize size = formSize(dpi);
    resize(size);

    m_grpRange->hide();
    m_grpOptions->hide();
    m_grpFunctionTest->hide();
    m_grpFlashCommands->show();
    for (QWidget *hidden : std::initializer_list<QWidget *> {
             m_chkDetectUSB, m_lbledtVID, m_lbledtPID, m_USBLoadFileBitBtn, m_cbxReadISPFile, m_lblFWVer, m_Image1 }) {
        hidden->hide();
    }
    btnSaveBinClick();
}

void TForm1::buildPanel()
{
    m_panel = new QFrame(centralWidget());
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(16, 8, 537, 120);
    setBackground(m_panel, TColor::BtnFace);

    m_pnlUSBExist = new QFrame(m_panel);
    m_pnlUSBExist->setObjectName(QStringLiteral("pnlUSBExist"));
    m_pnlUSBExist->setFrameShape(QFrame::Box);
    m_pnlUSBExist->setGeometry(20, 8, 73, 23);
    setBackground(m_pnlUSBExist, TColor::BtnFace);

    const auto label = [this](const char *name, const QString &text, int x, int y, int pixels) {
        auto *l = new QLabel(text, m_panel);
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        l->resize(420, pixels + 10);
        setPixelFont(l, pixels);
        return l;
    };
    m_lblDetectDevice = label("lblDetectDevice", GLOB_NoDevice, 100, 10, 16);
    // Ends at x = 420, left of the button at 424; the default width of 420 would reach 520 and run
    // into it.
    m_lblDetectDevice->resize(320, 26);
    m_lblUpdaeFileStatus = label("lblUpdaeFileStatus", GLOB_NoFile, 100, 50, 16);
    m_lblISPProcStatus = label("lblISPProcStatus", QString(), 98, 88, 21);

    m_btnSimpleAuto = new QPushButton(QStringLiteral("Start"), m_panel);
    m_btnSimpleAuto->setObjectName(QStringLiteral("btnSimpleAuto"));
    m_btnSimpleAuto->setGeometry(424, 0, 75, 25);
    m_btnSimpleAuto->setEnabled(false);
    // Connected without the idle guard, since a press during a run has to get through to request
    // the stop.
    connect(m_btnSimpleAuto, &QPushButton::clicked, this, &TForm1::btnSimpleAutoClick);

    m_chkDetectUSB = new QCheckBox(QStringLiteral("Detect Device"), m_panel);
    m_chkDetectUSB->setObjectName(QStringLiteral("chkDetectUSB"));
    connect(m_chkDetectUSB, &QCheckBox::clicked, this, &TForm1::chkDetectUSBClick);
    m_lbledtVID = new QLineEdit(QStringLiteral("2fc6"), m_panel);
    m_lbledtPID = new QLineEdit(QStringLiteral("f800"), m_panel);
    m_USBLoadFileBitBtn = new QPushButton(QStringLiteral("File"), m_panel);
    connectWhenIdle(m_USBLoadFileBitBtn, &QPushButton::clicked, &TForm1::USBLoadFileBitBtnClick);
    m_cbxReadISPFile = new QComboBox(m_panel);
    m_cbxReadISPFile->setObjectName(QStringLiteral("cbxReadISPFile"));
    m_cbxReadISPFile->setEditable(true);
    m_lblFWVer = new QLabel(m_panel);
    m_lblFWVer->setObjectName(QStringLiteral("lblFWVer"));
    m_Image1 = new QLabel(m_panel);
}

void TForm1::chkDetectUSBClick()
{
    if (m_chkDetectUSB->isChecked()) {
        m_detectEnabled = true;
        m_lbledtVID->setEnabled(false);
        m_lbledtPID->setEnabled(false);
    } else {
        m_detectEnabled = false;
        setBackground(m_pnlUSBExist, TColor::Grey);
        m_lbledtVID->setEnabled(true);
        m_lbledtPID->setEnabled(true);
        m_usb.ClearFound();
    }
}

// One tick makes one attempt. While no chip is known the mode flips each time, so the order is
// audio driver with model 1, vendor driver with the product match, audio driver with model 2,
// vendor driver with the chip match, and so on, the model index wrapping at the end of the table.
// Once a chip is found a tick rescans instead, and the first rescan that misses it resets the
// panel.
void TForm1::Timer1Timer()
{
    if (!m_detectEnabled || m_finishedFlag) {
        if (m_usb.IsFound()) {
            m_usb.Close();
        }
        return;
    }
    // A run pumps messages, so ticks arrive in the middle of it. A search here would change the
    // mode and path under the open handle.
    if (m_busyFlag) {
        return;
    }
    if (m_usb.IsFound()) {
        m_timer->setInterval(m_options.slowTickMs);
        m_usb.Rescan();
    } else {
        // A lost chip also drops its file, so the next find loads the one that belongs to the
        // model found then.
        m_fileLoaded = false;
        m_lblUpdaeFileStatus->setText(GLOB_NoFile);
        // clear() repaints even an empty label, and the search with no chip ticks ten times a second.
        if (!m_lblISPProcStatus->text().isEmpty()) {
            m_lblISPProcStatus->clear();
        }
        if (m_usb.GetMode() == 1) {
            m_timer->setInterval(m_options.fastTickMs);
            m_usb.SetMode(0);
            m_usb.SetMatch(
                QLatin1String(m_vendorAltFlag ? ChipModels::VendorChipMatch : ChipModels::VendorProductMatch));
            // Flipped after the match is set: from here on true means that the product match was
            // the one searched for, which is how the branches below read it.
            m_vendorAltFlag = !m_vendorAltFlag;
        } else {
            m_usb.SetMode(1);
            m_modelIndex = (m_modelIndex + 1) % int(ModelTable.size());
            m_usb.SetMatch(QLatin1String(ModelTable[size_t(m_modelIndex)].match));
        }
        m_usb.FindAndProbe();
    }

    if (!m_usb.IsFound()) {
        setBackground(m_pnlUSBExist, TColor::BtnFace);
        m_lblDetectDevice->setText(GLOB_NoDevice);
        m_btnSimpleAuto->setEnabled(false);
    } else if (m_usb.GetMode() == 1) {
        m_lblDetectDevice->setText(QStringLiteral("Find Device ")
                                   + QLatin1String(ModelTable[size_t(m_modelIndex)].displayName));
        // Read once per find; a missing file leaves m_fileLoaded false and is looked for again on
        // the next tick.
        if (!m_fileLoaded) {
            ReadProgramFile1();
        }
    } else if (m_vendorAltFlag) {
        m_lblDetectDevice->setText(QStringLiteral("Firmware update device 2FC6 is exist"));
        // The rotation may have left another index, and the file stem has to come from entry 0
        // here. There is no m_fileLoaded check, so the file is read again on each tick.
        m_modelIndex = 0;
        ReadProgramFile1();
    } else {
        m_lblDetectDevice->setText(QStringLiteral("Firmware update device 0EA0 is exist"));
    }
}

void TForm1::showFileNotReady(const QString &why)
{
    m_lblUpdaeFileStatus->setText(why);
    m_btnSimpleAuto->setEnabled(false);
}

void TForm1::ReadProgramFile1()
{
    const QDir dir(QDir::currentPath());
    const QString stem = QLatin1String(ModelTable[size_t(m_modelIndex)].fileStem);
    QString name;
    // The .hex file wins when both exist. Opening tests that the file can be read; it is closed
    // again on leaving the loop body, before the reader gets the path.
    for (const char *extension : { ".hex", ".bin" }) {
        QFile file(dir.filePath(stem + QLatin1String(extension)));
        if (file.open(QIODevice::ReadOnly)) {
            name = stem + QLatin1String(extension);
            break;
        }
    }
    if (name.isEmpty()) {
        showFileNotReady(GLOB_NoFile);
        return;
    }
    const QString path = dir.filePath(name);
    m_image.setFileName(path);
    // Set before the parse, so in audio mode a damaged file is reported once and not parsed again
    // on each tick while the chip stays.
    m_fileLoaded = true;
    FirmwareImage::ReadResult result {};
    if (name.endsWith(QLatin1String(".hex"))) {
        m_image.ReadHexFile(path, &result);
    } else {
        m_image.ReadBinFile(path, &result);
    }
    // An empty or damaged image would erase the chip and program nothing. The file is there, so the label says
    // what is wrong with it rather than that there is none.
    if (result != FirmwareImage::ReadResult::Ok || m_image.length() == 0) {
        m_image.setReady(false);
        showFileNotReady(QStringLiteral("Firmware Update file   ") + name + QStringLiteral("    is damaged!"));
        return;
    }
    setBackground(m_pnlUSBExist, TColor::Lime);
    m_lblUpdaeFileStatus->setText(QStringLiteral("Firmware Update file   ") + name + QStringLiteral("    is Ready!"));
    m_btnSimpleAuto->setEnabled(true);
    m_image.setReady(true);
}

void TForm1::USBLoadFileBitBtnClick()
{
    ReadProgramFile1();
}

void TForm1::ReadProgramFile()
{
    if (m_image.fileName().isEmpty()) {
        m_dialogs->messageBox(QStringLiteral("Dialog"), QStringLiteral("Program File Not Ready !!    "),
                              QMessageBox::NoIcon, QMessageBox::Ok);
        m_image.setReady(false);
        return;
    }
    if (m_cbxReadISPFile->findText(m_image.fileName(), Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        m_cbxReadISPFile->addItem(m_image.fileName());
    }
    m_cbxReadISPFile->setCurrentText(m_image.fileName());
    FirmwareImage::ReadResult result {};
    const uint16_t checksum = m_image.readByName(m_image.fileName(), &result);
    if (result == FirmwareImage::ReadResult::UnknownKind) {
        m_lblChecksum->setText(QStringLiteral("Checksum : ----"));
        m_image.setReady(false);
        return;
    }
    m_lblChecksum->setText(FirmwareImage::checksumText(checksum));
    // Only the read result counts here; an empty image is caught by the length test in
    // btnSimpleAutoClick.
    m_image.setReady(result == FirmwareImage::ReadResult::Ok);
}

void TForm1::btnSimpleAutoClick()
{
    // A press during a run only records a stop request; a second run never starts.
    if (m_busyFlag) {
        m_sequencer.requestStop();
        return;
    }
    if (m_image.length() == 0 || !m_image.ready()) {
        showFileNotReady(GLOB_NoFile);
        return;
    }
    // Set before the warning box: a modal box runs an event loop of its own, in which the timer
    // goes on ticking.
    m_busyFlag = true;
    const auto answer = m_dialogs->messageBox(QStringLiteral("Warning"), GLOB_UpdateWarning, QMessageBox::Warning,
                                              QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok) {
        m_lblISPProcStatus->setText(QStringLiteral("Abort Firmware update process"));
        setProgressStyle(16, TColor::Red);
        m_busyFlag = false;
        return;
    }
    m_btnSimpleAuto->setText(QStringLiteral("Stop"));
    setProgressStyle(12, TColor::WindowText);
    m_sequencer.OneButtonUpdate();
    m_btnSimpleAuto->setText(QStringLiteral("Finish"));
    m_btnSimpleAuto->setEnabled(false);
    // Ends detection: later ticks only close the device, and the disabled button keeps a second
    // run from starting in this window.
    m_finishedFlag = true;
    m_busyFlag = false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (m_usb.IsFound()) {
        m_usb.Close();
    }
    QMainWindow::closeEvent(event);
}

// Returns false without running the work when another operation holds the flag. The work runs in
// the caller's thread, so the flag can be cleared as soon as it returns.
bool TForm1::runGuarded(const std::function<void()> &work)
{
    if (m_busyFlag) {
        return false;
    }
    m_busyFlag = true;
    work();
    m_busyFlag = false;
    return true;
}

// Three places map to labels on the ISP page and PanelProgress to the visible panel. The labels
// exist only after FormCreate, so no sequence may report before that.
void TForm1::showText(Place place, const QString &text)
{
    switch (place) {
    case Place::ProcessInfo:
        m_lblUSBProcessInfo->setText(text);
        break;
    case Place::ProcessAddress:
        m_lblUSBISPProcess->setText(text);
        break;
    case Place::StatusRegister:
        m_lblUSBISPStatusReg->setText(text);
        break;
    case Place::PanelProgress:
        m_lblISPProcStatus->setText(text);
        break;
    }
}

void TForm1::setProgressStyle(int pointSize, uint32_t colour)
{
    QFont font = m_lblISPProcStatus->font();
    font.setPointSize(pointSize);
    m_lblISPProcStatus->setFont(font);
    QPalette palette = m_lblISPProcStatus->palette();
    palette.setColor(QPalette::WindowText, VclTypes::toQColor(colour));
    m_lblISPProcStatus->setPalette(palette);
}

// Dispatches timer ticks and clicks in the middle of a flash sequence, so a handler that touches
// the device or the image must check m_busyFlag.
void TForm1::processEvents()
{
    QCoreApplication::processEvents();
}

QString TForm1::askDumpFileName()
{
    return m_dialogs->saveFileName(QStringLiteral("Binary File (*.bin)"), QStringLiteral("bin"));
}
