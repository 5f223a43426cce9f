/*
 * Shows 256 registers as a 16 by 16 grid, once for the chip's own registers and once for an I2C
 * slave. Both tabs run through the same grid functions, and a GridPage supplies what differs: the
 * cache, the read and write calls, the bit wait and two flags. The slots only pick the page. Each
 * access to the device happens between m_usb.Open and m_usb.Close, and its result passes through
 * the page's cache before the grid, bit boxes and labels are updated.
 */
#include "TForm1.h"

#include "TColor.h"
#include "VclDialogs.h"
#include "VclStringGrid.h"
#include "VclTypes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {
// One header line plus 16 lines of cells in each direction, enough for registers 0x00 to 0xFF.
constexpr int GridSize = 17;
// Wait between a write and its read-back for values entered by key, on both pages. Clicks on the
// bit boxes use the page's own bitWaitMs instead.
constexpr int WriteWaitMs = 1;
constexpr int RegisterBitWaitMs = 3;
constexpr int I2cBitWaitMs = 30;
} // namespace

// Expects page.readCaption to be set already, because the button is created with it. Connecting
// the signals is left to the caller, as the slots differ between the pages.
void TForm1::buildGridPage(GridPage &page, const QString &title, const QString &prefix)
{
    auto *widget = new QWidget;
    widget->setObjectName(QStringLiteral("ts") + prefix);
    auto *layout = new QGridLayout(widget);
    page.grid = new VclStringGrid(GridSize, GridSize, widget);
    page.grid->setObjectName(prefix + QStringLiteral("StringGrid"));
    for (int i = 0; i < 16; ++i) {
        // Column headers give the low digit and row headers the high one, so register 0x3A sits in
        // column 11, row 4.
        page.grid->setCells(i + 1, 0, VclTypes::hex2(i));
        page.grid->setCells(0, i + 1, VclTypes::hex2(i * 16));
    }
    layout->addWidget(page.grid, 0, 0, 1, 3);
    auto *bits = new QHBoxLayout;
    // Counts down so that bit 7 stands on the left, while the index in page.bits stays equal to
    // the bit number.
    for (int bit = 7; bit >= 0; --bit) {
        auto *box = new QCheckBox(QString::number(bit), widget);
        box->setObjectName(prefix + QStringLiteral("Bit%1").arg(bit));
        page.bits[size_t(bit)] = box;
        bits->addWidget(box);
    }
    layout->addLayout(bits, 1, 0);
    page.addrLabel = new QLabel(widget);
    page.addrLabel->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("RegAddr"));
    page.dataLabel = new QLabel(widget);
    page.dataLabel->setObjectName(QStringLiteral("lbl") + prefix + QStringLiteral("RegData"));
    layout->addWidget(page.addrLabel, 1, 1);
    layout->addWidget(page.dataLabel, 1, 2);
    page.readButton = new QPushButton(page.readCaption, widget);
    page.readButton->setObjectName(QStringLiteral("btnRead") + prefix);
    layout->addWidget(page.readButton, 2, 2);
    m_MainPageControl->addTab(widget, title);
}

void TForm1::buildRegisterPages()
{
    m_regPage.readCaption = QStringLiteral("Read Bank");
    m_regPage.cache = m_registerCache.data();
    m_regPage.read = [this](uint8_t reg, uint8_t &value) { return m_chip.RegRead(reg, value); };
    m_regPage.write = [this](uint8_t reg, uint8_t value) { return m_chip.RegWrite(reg, value); };
    m_regPage.bitWaitMs = RegisterBitWaitMs;
    buildGridPage(m_regPage, QStringLiteral("Register"), QStringLiteral("Reg"));
    // The grid's parent is the tab widget made in buildGridPage, which does not return it.
    m_registerPage = m_regPage.grid->parentWidget();
    connect(m_regPage.readButton, &QPushButton::clicked, this, &TForm1::btnReadAllClick);
    connectWhenIdle(m_regPage.grid, &VclStringGrid::selectCell, &TForm1::RegStringGridSelectCell);
    connectWhenIdle(m_regPage.grid, &VclStringGrid::keyDown, &TForm1::RegStringGridKeyDown);
    for (QCheckBox *box : m_regPage.bits) {
        connectWhenIdle(box, &QCheckBox::clicked, &TForm1::chkBit0MouseUp);
    }

    m_miicPage.readCaption = QStringLiteral("Read");
    m_miicPage.cache = m_i2cCache.data();
    // m_i2cSlave is looked up at each call, so a newly entered address applies from the next
    // access without rebuilding the page.
    m_miicPage.read = [this](uint8_t reg, uint8_t &value) { return m_chip.I2cRegRead(m_i2cSlave, reg, 1, &value); };
    m_miicPage.write = [this](uint8_t reg, uint8_t value) { return m_chip.I2cRegWrite(m_i2cSlave, reg, 1, &value); };
    m_miicPage.bitWaitMs = I2cBitWaitMs;
    // Makes Insert and Delete start from the text typed in the cell. The register page starts from
    // its cache.
    m_miicPage.takeCellFirst = true;
    m_miicPage.pump = true;
    buildGridPage(m_miicPage, QStringLiteral("I2C Access"), QStringLiteral("MI2C"));
    m_i2cPage = m_miicPage.grid->parentWidget();
    m_edtMI2CAddr = new QLineEdit(QStringLiteral("20"), m_i2cPage);
    m_edtMI2CAddr->setObjectName(QStringLiteral("edtMI2CAddr"));
    // The cast relies on buildGridPage giving the page a QGridLayout and leaving row 2, column 0
    // free.
    static_cast<QGridLayout *>(m_i2cPage->layout())->addWidget(m_edtMI2CAddr, 2, 0);
    connectWhenIdle(m_edtMI2CAddr, &QLineEdit::returnPressed, &TForm1::edtMI2CAddrKeyDown);
    // Connected directly because gridReadAll has to receive a click during its own run to stop it;
    // it checks m_busyFlag itself.
    connect(m_miicPage.readButton, &QPushButton::clicked, this, &TForm1::btnReadMI2CClick);
    connectWhenIdle(m_miicPage.grid, &VclStringGrid::selectCell, &TForm1::StringGridMIICSelectCell);
    connectWhenIdle(m_miicPage.grid, &VclStringGrid::keyDown, &TForm1::StringGridMIICKeyDown);
    for (QCheckBox *box : m_miicPage.bits) {
        connectWhenIdle(box, &QCheckBox::clicked, &TForm1::chkMI2CBitMouseUp);
    }
}

void TForm1::btnReadAllClick()
{
    gridReadAll(m_regPage);
}

void TForm1::btnReadMI2CClick()
{
    gridReadAll(m_miicPage);
}

void TForm1::RegStringGridSelectCell(int column, int row)
{
    gridSelect(m_regPage, column, row);
}

void TForm1::StringGridMIICSelectCell(int column, int row)
{
    gridSelect(m_miicPage, column, row);
}

void TForm1::RegStringGridKeyDown(int key)
{
    gridKey(m_regPage, key);
}

void TForm1::StringGridMIICKeyDown(int key)
{
    gridKey(m_miicPage, key);
}

void TForm1::chkBit0MouseUp()
{
    gridBits(m_regPage);
}

void TForm1::chkMI2CBitMouseUp()
{
    gridBits(m_miicPage);
}

// Runs I2cInit each time the I2C tab is opened, ahead of the reads and writes made from it. Other
// tabs need nothing here.
void TForm1::MainPageControlChange(int index)
{
    if (m_MainPageControl->widget(index) == m_i2cPage) {
        m_usb.Open();
        m_chip.I2cInit();
        m_usb.Close();
    }
}

void TForm1::edtMI2CAddrKeyDown()
{
    int value = 0;
    if (!VclTypes::hexEntry(m_edtMI2CAddr->text(), &value)) {
        m_dialogs->conversionWarning(QStringLiteral("0x") + m_edtMI2CAddr->text());
        return;
    }
    m_i2cSlave = uint8_t(value);
    // Written back from the stored byte, so the field shows the address that will really be used.
    m_edtMI2CAddr->setText(VclTypes::hex2(m_i2cSlave));
}

// On failure value is left alone too. Callers load it from the cache first and so fall back to the
// last known number. The caller must have opened m_usb.
bool TForm1::readRegister(GridPage &page, uint8_t reg, uint8_t &value)
{
    // A failed read leaves the cache as it was.
    uint8_t read = 0;
    if (!page.read(reg, read)) {
        return false;
    }
    page.cache[reg] = read;
    value = read;
    return true;
}

// Safe to call from a bit box handler: setChecked does not emit clicked, so updating the boxes
// starts no further write.
void TForm1::gridShow(GridPage &page, int reg, uint8_t value, bool labels)
{
    // Adds 1 to skip the headers: register 0x25 is 37, which gives column 6 and row 3.
    page.grid->setCells(reg % 16 + 1, reg / 16 + 1, VclTypes::hex2(value));
    for (int bit = 0; bit < 8; ++bit) {
        page.bits[size_t(bit)]->setChecked((value >> bit) & 1);
    }
    if (labels) {
        page.addrLabel->setText(QStringLiteral("Reg 0x") + VclTypes::hex2(reg));
        page.dataLabel->setText(QStringLiteral("= 0x") + VclTypes::hex2(value));
    }
}

void TForm1::gridReadAll(GridPage &page)
{
    if (!m_usb.IsFound()) {
        return;
    }
    // Must stay ahead of the busy test. During a read m_busyFlag is set, and a click on "Stop"
    // would otherwise be dropped. Clearing readTag ends the loop in the outer call.
    if (page.readTag) {
        page.readTag = false;
        page.readButton->setText(page.readCaption);
        return;
    }
    // The I2C read pumps messages: no other operation may start meanwhile, nor this one inside another.
    if (m_busyFlag) {
        return;
    }
    m_busyFlag = true;
    page.readTag = true;
    page.readButton->setText(QStringLiteral("Stop"));
    m_usb.Open();
    // reg is an int because a uint8_t would wrap from 255 to 0 and never reach 256.
    for (int reg = 0; reg < 256 && page.readTag; ++reg) {
        uint8_t value = page.cache[reg];
        readRegister(page, uint8_t(reg), value);
        page.grid->setCells(reg % 16 + 1, reg / 16 + 1, VclTypes::hex2(value));
        if (page.pump) {
            // Lets a click on "Stop" arrive in the middle of the loop. It enters gridReadAll
            // again, clears readTag, and the loop ends before the next register.
            QCoreApplication::processEvents();
        }
    }
    m_usb.Close();
    page.readTag = false;
    page.readButton->setText(page.readCaption);
    m_busyFlag = false;
}

void TForm1::gridSelect(GridPage &page, int column, int row)
{
    // Starts at 1 to leave the corner cell alone. The headers of the chosen cell turn silver and
    // the others go back to normal.
    for (int i = 1; i < GridSize; ++i) {
        page.grid->setFixedColour(i, 0, i == column ? TColor::Silver : TColor::BtnFace);
        page.grid->setFixedColour(0, i, i == row ? TColor::Silver : TColor::BtnFace);
    }
    // Reverses the mapping in gridShow and needs column and row to be at least 1: column 11, row 4
    // gives 3 * 16 + 10 = 58, or 0x3A.
    const int reg = (row - 1) * 16 + (column - 1);
    uint8_t value = page.cache[reg];
    m_usb.Open();
    readRegister(page, uint8_t(reg), value);
    m_usb.Close();
    gridShow(page, reg, value, true);
}

// Shows what the chip reports after the write, which can differ from what was asked for.
void TForm1::writeAndReadBack(GridPage &page, uint8_t reg, uint8_t value, int waitMs, bool labels)
{
    // Stored before the write, so if the read-back fails the requested value is the one shown.
    page.cache[reg] = value;
    m_usb.Open();
    page.write(reg, value);
    m_chip.wait(waitMs);
    readRegister(page, reg, value);
    m_usb.Close();
    value = page.cache[reg];
    gridShow(page, reg, value, labels);
}

void TForm1::gridKey(GridPage &page, int key)
{
    const int column = page.grid->col();
    const int row = page.grid->row();
    // Header cells, or no selection at all, stand for no register.
    if (column < 1 || row < 1) {
        return;
    }
    const uint8_t reg = uint8_t((row - 1) * 16 + (column - 1));
    // Parses the cell into the cache. Text that is not valid hex brings up a warning and leaves
    // the cache unchanged, and the caller then writes nothing.
    const auto takeCell = [&]() {
        int value = 0;
        const QString text = page.grid->cells(column, row);
        if (!VclTypes::hexEntry(text, &value)) {
            m_dialogs->conversionWarning(QStringLiteral("0x") + text);
            return false;
        }
        page.cache[reg] = uint8_t(value);
        return true;
    };
    if (key == Qt::Key_Return) {
        if (takeCell()) {
            writeAndReadBack(page, reg, page.cache[reg], WriteWaitMs, false);
        }
        return;
    }
    if (page.takeCellFirst && !takeCell()) {
        return;
    }
    const uint8_t value = page.cache[reg];
    // The limits keep a step from wrapping: 0xFF does not become 0x00 on Insert, nor 0x00 become
    // 0xFF on Delete.
    if (key == Qt::Key_Insert && value != 0xFF) {
        writeAndReadBack(page, reg, uint8_t(value + 1), WriteWaitMs, false);
    } else if (key == Qt::Key_Delete && value != 0) {
        writeAndReadBack(page, reg, uint8_t(value - 1), WriteWaitMs, false);
    }
}

void TForm1::gridBits(GridPage &page)
{
    // With no cell chosen, or a header, the first column or row is used, so the register index
    // cannot go negative.
    const int column = qMax(1, page.grid->col());
    const int row = qMax(1, page.grid->row());
    int value = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // Builds the byte from the boxes: with only 7 and 0 ticked it is 0x80 + 0x01 = 0x81.
        value |= page.bits[size_t(bit)]->isChecked() ? 1 << bit : 0;
    }
    writeAndReadBack(page, uint8_t((row - 1) * 16 + (column - 1)), uint8_t(value), page.bitWaitMs, true);
}
