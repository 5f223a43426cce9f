/*
 * Builds the ISP tab and carries out flash work from it, either step by step or as one automatic
 * run. Short commands call m_chip directly between m_usb.Open and m_usb.Close, while erase, blank
 * check, program, verify and read-back go through m_sequencer. The address range set on the page
 * is passed to the sequencer, and singleStep takes its start from there. The automatic run first
 * makes sure an image is loaded, then hands the ticked options to AutoRun; m_busyFlag and the
 * button's caption together tell a second click whether it means stop.
 */
#include "TForm1.h"

#include "VclDialogs.h"
#include "VclTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {
// The parent owns the button, so callers may drop the pointer once it is placed and connected.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}
QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}
} // namespace

// Creates the widgets but ticks no option and fills in no range. ResetIspDefaults does that and
// can only run after this.
void TForm1::buildIspPage()
{
    m_ispPage = new QWidget;
    m_ispPage->setObjectName(QStringLiteral("tsISP"));
    auto *layout = new QGridLayout(m_ispPage);

    m_grpFunctionTest = new QGroupBox(QStringLiteral("Function Test"), m_ispPage);
    auto *tests = new QGridLayout(m_grpFunctionTest);
    // Kept in a member because btnEnterISPClick changes its caption later. The other step buttons
    // need no member.
    m_btnEnterISP = button(m_grpFunctionTest, "btnEnterISP", QStringLiteral("Enter ISP"));
    const std::initializer_list<std::pair<QPushButton *, void (TForm1::*)()>> steps {
        { m_btnEnterISP, &TForm1::btnEnterISPClick },
        { button(m_grpFunctionTest, "btnUSBChipID", QStringLiteral("Chip ID")), &TForm1::btnUSBChipIDClick },
        { button(m_grpFunctionTest, "btnUSBWriteEnable", QStringLiteral("Write Enable")),
          &TForm1::btnUSBWriteEnableClick },
        { button(m_grpFunctionTest, "btnUSBWriteDisable", QStringLiteral("Write Disable")),
          &TForm1::btnUSBWriteDisableClick },
        { button(m_grpFunctionTest, "btnUSBReadStatus", QStringLiteral("Read Status")),
          &TForm1::btnUSBReadStatusClick },
        { button(m_grpFunctionTest, "btnUSBErase", QStringLiteral("Erase")), &TForm1::btnUSBEraseClick },
        { button(m_grpFunctionTest, "btnUSBBlank", QStringLiteral("Blank Check")), &TForm1::btnUSBBlankClick },
        { button(m_grpFunctionTest, "btnUSBProgram", QStringLiteral("Program")), &TForm1::btnUSBProgramClick },
        { button(m_grpFunctionTest, "btnUSBVerify", QStringLiteral("Verify")), &TForm1::btnUSBVerifyClick },
        { button(m_grpFunctionTest, "btnReadBack", QStringLiteral("Read Flash")), &TForm1::btnReadBackClick },
    };
    int n = 0;
    for (const auto &step : steps) {
        connectWhenIdle(step.first, &QPushButton::clicked, step.second);
        // Five buttons to a row: Program has n = 7 and lands in row 1, column 2. Ten steps fill
        // rows 0 and 1, which is why the labels below start at row 2; an eleventh step would
        // collide with them.
        tests->addWidget(step.first, n / 5, n % 5);
        ++n;
    }
    m_lblUSBChipID = label(m_grpFunctionTest, "lblUSBChipID", QString());
    m_lblUSBStatus = label(m_grpFunctionTest, "lblUSBStatus", QString());
    m_lbledtUSBWriteStatus = new QLineEdit(QStringLiteral("00"), m_grpFunctionTest);
    m_lbledtUSBWriteStatus->setObjectName(QStringLiteral("lbledtUSBWriteStatus"));
    connectWhenIdle(m_lbledtUSBWriteStatus, &QLineEdit::returnPressed, &TForm1::lbledtUSBWriteStatusKeyDown);
    tests->addWidget(m_lblUSBChipID, 2, 0, 1, 2);
    tests->addWidget(m_lblUSBStatus, 2, 2);
    tests->addWidget(new QLabel(QStringLiteral("Write Status : 0x"), m_grpFunctionTest), 2, 3);
    tests->addWidget(m_lbledtUSBWriteStatus, 2, 4);
    layout->addWidget(m_grpFunctionTest, 0, 0, 1, 3);

    m_grpRange = new QGroupBox(QStringLiteral("Range"), m_ispPage);
    auto *range = new QGridLayout(m_grpRange);
    // Both radio buttons have the same parent, so Qt lets only one of them be checked at a time.
    m_rbnAll = new QRadioButton(QStringLiteral("All"), m_grpRange);
    m_rbnAssign = new QRadioButton(QStringLiteral("Assign Range"), m_grpRange);
    m_lbledISPStart = new QLineEdit(m_grpRange);
    m_lbledISPSize = new QLineEdit(m_grpRange);
    m_lblStartKB = new QLabel(QStringLiteral("KB"), m_grpRange);
    m_lblSizeKB = new QLabel(QStringLiteral("KB"), m_grpRange);
    range->addWidget(m_rbnAll, 0, 0);
    range->addWidget(m_rbnAssign, 1, 0);
    range->addWidget(new QLabel(QStringLiteral("Start"), m_grpRange), 0, 1);
    range->addWidget(m_lbledISPStart, 0, 2);
    range->addWidget(m_lblStartKB, 0, 3);
    range->addWidget(new QLabel(QStringLiteral("Size"), m_grpRange), 1, 1);
    range->addWidget(m_lbledISPSize, 1, 2);
    range->addWidget(m_lblSizeKB, 1, 3);
    // One slot serves both buttons because it reads which one is checked instead of relying on the
    // sender.
    connect(m_rbnAll, &QRadioButton::clicked, this, &TForm1::rbnRangeClick);
    connect(m_rbnAssign, &QRadioButton::clicked, this, &TForm1::rbnRangeClick);
    layout->addWidget(m_grpRange, 1, 0);

    m_grpOptions = new QGroupBox(QStringLiteral("Options"), m_ispPage);
    auto *options = new QGridLayout(m_grpOptions);
    // Places a box by its running number, four to a row: Verify with 6 goes to row 1, column 2.
    const auto box = [this, options](const char *name, const QString &text, int at) {
        auto *check = new QCheckBox(text, m_grpOptions);
        check->setObjectName(QLatin1String(name));
        options->addWidget(check, at / 4, at % 4);
        return check;
    };
    m_chkISPMode = box("chkISPMode", QStringLiteral("ISP Mode"), 0);
    m_chkProtect = box("chkProtect", QStringLiteral("Flash Protect"), 1);
    m_chkReload = box("chkReload", QStringLiteral("Reload File"), 2);
    m_chkErase = box("chkErase", QStringLiteral("Erase"), 3);
    m_chkBlank = box("chkBlank", QStringLiteral("Blank"), 4);
    m_chkProgram = box("chkProgram", QStringLiteral("Program"), 5);
    m_chkVerify = box("chkVerify", QStringLiteral("Verify"), 6);
    layout->addWidget(m_grpOptions, 1, 1);

    m_grpFlashCommands = new QGroupBox(QStringLiteral("Flash Instruction"), m_ispPage);
    auto *commands = new QGridLayout(m_grpFlashCommands);
    const std::initializer_list<std::pair<const char *, const char *>> opcodes {
        { "Chip ID", "9F" },      { "Write Enable", "06" }, { "Write Disable", "04" }, { "Read Status", "05" },
        { "Write Status", "01" }, { "Erase All", "C7" },    { "Page Program", "02" },  { "Read", "03" },
    };
    n = 0;
    for (const auto &opcode : opcodes) {
        // Each entry takes two columns, caption and field, hence the factor 2. "Erase All" is
        // entry 5 and gets row 1, columns 2 and 3.
        commands->addWidget(new QLabel(QLatin1String(opcode.first), m_grpFlashCommands), n / 4, (n % 4) * 2);
        commands->addWidget(new QLineEdit(QLatin1String(opcode.second), m_grpFlashCommands), n / 4, (n % 4) * 2 + 1);
        ++n;
    }
    layout->addWidget(m_grpFlashCommands, 2, 0, 1, 3);

    m_btnUSBISPAuto = button(m_ispPage, "btnUSBISPAuto", QStringLiteral("Auto"));
    // Connected directly because the handler must also run while m_busyFlag is set; that is how a
    // click on "Stop" gets through.
    connect(m_btnUSBISPAuto, &QPushButton::clicked, this, &TForm1::btnUSBISPAutoClick);
    layout->addWidget(m_btnUSBISPAuto, 1, 2);
    m_lblUSBProcessInfo = label(m_ispPage, "lblUSBProcessInfo", QStringLiteral("Status:"));
    m_lblUSBISPProcess = label(m_ispPage, "lblUSBISPProcess", QStringLiteral("Process Addr: 0x000000"));
    m_lblUSBISPStatusReg = label(m_ispPage, "lblUSBISPStatusReg", QStringLiteral("Status Register: 0x00"));
    m_lblChecksum = label(m_ispPage, "lblChecksum", QString());
    layout->addWidget(m_lblUSBProcessInfo, 3, 0);
    layout->addWidget(m_lblUSBISPProcess, 3, 1);
    layout->addWidget(m_lblUSBISPStatusReg, 3, 2);
    layout->addWidget(m_lblChecksum, 4, 0);
    auto *save = button(m_ispPage, "btnSaveBinIsp", QStringLiteral(" Save"));
    connectWhenIdle(save, &QPushButton::clicked, &TForm1::btnSaveBinClick);
    layout->addWidget(save, 4, 2);
    m_MainPageControl->addTab(m_ispPage, QStringLiteral("ISP"));
}

// Sets every option except flash protection and selects the whole range. The 64 in both fields
// only counts once "Assign Range" is chosen.
void TForm1::ResetIspDefaults()
{
    for (QCheckBox *ticked : { m_chkISPMode, m_chkReload, m_chkErase, m_chkBlank, m_chkProgram, m_chkVerify }) {
        ticked->setChecked(true);
    }
    m_chkProtect->setChecked(false);
    m_rbnAll->setChecked(true);
    m_lbledISPStart->setText(QStringLiteral("64"));
    m_lbledISPSize->setText(QStringLiteral("64"));
    // Needed because setChecked does not emit clicked. Without this call the fields would keep
    // their old enabled state and the sequencer its old range.
    rbnRangeClick();
}

// Enables the range fields only for an assigned range and passes the choice on to the sequencer.
// The numbers are taken at the moment of the click; btnUSBISPAutoClick reads them again before its
// run.
void TForm1::rbnRangeClick()
{
    const bool assign = m_rbnAssign->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *> { m_lbledISPStart, m_lbledISPSize, m_lblStartKB, m_lblSizeKB }) {
        w->setEnabled(assign);
    }
    // toInt gives 0 for an empty or non-numeric field, so such text becomes a 0 and raises no
    // error here.
    m_sequencer.setRange(!assign, m_lbledISPStart->text().toInt(), m_lbledISPSize->text().toInt());
}

// Works as a toggle: m_ispFlag, not the caption, decides which way the next click goes, so the two
// have to change together.
void TForm1::btnEnterISPClick()
{
    if (!m_usb.IsFound()) {
        return;
    }
    m_usb.Open();
    if (!m_ispFlag) {
        // Entering takes a bank selection and a register write ahead of SetIspMode, while leaving
        // takes the SetIspMode call alone.
        m_chip.SelectBank(0x0D);
        m_chip.RegWrite(0x01, 3);
        m_chip.SetIspMode(true);
        m_btnEnterISP->setText(QStringLiteral("Exit ISP"));
    } else {
        m_chip.SetIspMode(false);
        m_btnEnterISP->setText(QStringLiteral("Enter ISP"));
    }
    m_ispFlag = !m_ispFlag;
    m_usb.Close();
}

void TForm1::btnUSBChipIDClick()
{
    m_usb.Open();
    m_chip.FlashReadId();
    m_usb.Close();
    QString text;
    // FlashReadId leaves the bytes in m_chip, so the text can be put together after the connection
    // is closed.
    for (uint8_t byte : m_chip.ChipId()) {
        text += QStringLiteral("0x") + VclTypes::hex2(byte) + QStringLiteral(",  ");
    }
    m_lblUSBChipID->setText(text);
}

void TForm1::btnUSBWriteEnableClick()
{
    m_usb.Open();
    m_chip.FlashWriteEnable();
    m_usb.Close();
}

void TForm1::btnUSBWriteDisableClick()
{
    m_usb.Open();
    m_chip.FlashWriteDisable();
    m_usb.Close();
}

void TForm1::btnUSBReadStatusClick()
{
    m_usb.Open();
    // Held in a local so that the USB connection is closed before the label is updated.
    const uint8_t status = m_chip.FlashReadStatus();
    m_usb.Close();
    m_lblUSBStatus->setText(QStringLiteral("0x") + VclTypes::hex2(status));
}

void TForm1::lbledtUSBWriteStatusKeyDown()
{
    int value = 0;
    // Checked before m_usb is opened, so a typing error causes no traffic and needs no clean-up.
    if (!VclTypes::hexEntry(m_lbledtUSBWriteStatus->text(), &value)) {
        m_dialogs->conversionWarning(QStringLiteral("0x") + m_lbledtUSBWriteStatus->text());
        return;
    }
    m_usb.Open();
    m_chip.FlashWriteStatus(uint8_t(value));
    m_usb.Close();
}

void TForm1::btnUSBEraseClick()
{
    // Passes no range, unlike the steps that go through singleStep.
    runGuarded([this] { m_sequencer.Erase(); });
}

// Common frame for the single flash steps: it works out the range, shows the start text, opens the
// connection, runs work and closes again. An end of 0 means "as long as the loaded image".
void TForm1::singleStep(const QString &start, const QString &success,
                        const std::function<bool(uint32_t, uint32_t)> &work, uint32_t end)
{
    // Captures by reference, including the parameters, so runGuarded must finish the call before
    // singleStep returns.
    runGuarded([&] {
        const uint32_t from = m_sequencer.rangeAll() ? 0 : m_sequencer.rangeStart();
        m_lblUSBProcessInfo->setText(start);
        m_usb.Open();
        // The end is one past the last byte: a start of 0x10000 with an image of 0x8000 bytes
        // gives 0x18000.
        const bool passed = work(from, end == 0 ? from + uint32_t(m_image.length()) : end);
        m_usb.Close();
        // On failure the success text is not set, so the label keeps the start text or whatever
        // work wrote there.
        if (passed) {
            m_lblUSBProcessInfo->setText(success);
        }
    });
}

void TForm1::btnUSBBlankClick()
{
    // The 0 makes singleStep derive the end from the image, so the check covers the area the image
    // will occupy and not the whole chip.
    singleStep(
        QStringLiteral("Start Blanking Check"), QStringLiteral("Blanking Success"),
        [this](uint32_t s, uint32_t e) { return m_sequencer.BlankCheck(s, e); }, 0);
}

void TForm1::btnUSBProgramClick()
{
    // Runs on its own: erasing and blank checking are separate buttons and are not called from
    // here.
    singleStep(
        QStringLiteral("Start Programming..."), QStringLiteral("Programming Success"),
        [this](uint32_t s, uint32_t e) { return m_sequencer.ProgramFlash(s, e); }, 0);
}

void TForm1::btnUSBVerifyClick()
{
    singleStep(
        QStringLiteral("Start Verifying Check"), QStringLiteral("Verifying Success"),
        [this](uint32_t s, uint32_t e) { return m_sequencer.VerifyFlash(s, e); }, 0);
}

void TForm1::btnReadBackClick()
{
    // Ignores the start it is given and reads from address 0 whatever range is selected. The end
    // is a constant, so the length of the loaded image plays no part.
    singleStep(
        QStringLiteral("Read Flash data back"), QStringLiteral("Read Flash content Success"),
        [this](uint32_t, uint32_t e) { return m_sequencer.ReadBackFlash(0, e); }, FlashSequencer::ReadBackEnd);
}

void TForm1::btnUSBISPAutoClick()
{
    // The flag may also belong to another operation, such as gridReadAll. The caption is then
    // still "Auto" and the click does nothing. A stop click arrives nested inside the running
    // call, so this branch only asks for the stop and leaves clearing the flag to the outer call.
    if (m_busyFlag) {
        // "Stop" during a run: the caption returns and a stop is requested.
        if (m_btnUSBISPAuto->text() == QLatin1String("Stop")) {
            m_btnUSBISPAuto->setText(QStringLiteral("Auto"));
            m_sequencer.requestStop();
        }
        return;
    }
    const auto refuse = [this](const QString &text) {
        m_dialogs->messageBox(QStringLiteral("Dialog"), text, QMessageBox::NoIcon, QMessageBox::Ok);
    };
    if (!m_usb.IsFound()) {
        refuse(QStringLiteral("USB device is NOT available !!    "));
        return;
    }
    // Lets a missing image pass if a file name is entered, since the reload below may still load
    // it. The stricter test follows after that.
    if (!m_image.ready() && m_cbxReadISPFile->currentText().isEmpty()) {
        refuse(QStringLiteral("Program File Not Ready !!    "));
        return;
    }
    // Set before the file is read, so that further clicks take the branch above. From here on
    // there must be no early return, or the flag would stay set and block later runs.
    m_busyFlag = true;
    m_btnUSBISPAuto->setText(QStringLiteral("Stop"));
    if (m_chkReload->isChecked()) {
        // The name is taken over only if it is new and not empty. With an empty box the file
        // m_image already names is read again.
        if (m_cbxReadISPFile->currentText() != m_image.fileName() && !m_cbxReadISPFile->currentText().isEmpty()) {
            m_image.setFileName(m_cbxReadISPFile->currentText());
        }
        // Reading again at each run picks up a file that has changed on disk since the last load.
        ReadProgramFile();
    }
    // Tested after the reload, because reading the file can change both the length and the ready
    // state.
    if (m_image.length() == 0 || !m_image.ready()) {
        // Never erase the chip for an image that holds nothing.
        refuse(QStringLiteral("Program File Not Ready !!    "));
    } else {
        // Passed again because the fields may have been edited since the last click on a range
        // button.
        m_sequencer.setRange(m_rbnAll->isChecked(), m_lbledISPStart->text().toInt(), m_lbledISPSize->text().toInt());
        // The ticks are copied once, so changing a box during the run does not alter these
        // options.
        FlashSequencer::AutoOptions options;
        options.ispMode = m_chkISPMode->isChecked();
        options.erase = m_chkErase->isChecked();
        options.blank = m_chkBlank->isChecked();
        options.program = m_chkProgram->isChecked();
        options.verify = m_chkVerify->isChecked();
        options.protect = m_chkProtect->isChecked();
        m_sequencer.AutoRun(options);
    }
    // Reached after a finished, stopped or refused run alike. After a stop the caption is already
    // "Auto", and setting it again changes nothing.
    m_btnUSBISPAuto->setText(QStringLiteral("Auto"));
    m_busyFlag = false;
}
