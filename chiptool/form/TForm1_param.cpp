/*
 * Builds the form's Parameter and Information tabs and turns the actions on them into requests
 * through m_chip. On the Parameter tab the option buttons only edit bits in m_systemParams, which
 * travels as one four-byte block, while the identity texts are sent on Enter. On the Information
 * tab the status query, the HID keys and the raw I2C transfers run between m_usb.Open and
 * m_usb.Close, with the slave address and both lengths chosen beforehand. Both build methods need
 * m_MainPageControl to exist, since they finish by adding their tab to it.
 */
#include "TForm1.h"

#include "FirmwareImage.h"
#include "VclDialogs.h"
#include "VclTypes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t ParamCommand = 0x10;
constexpr uint8_t SubVid = 0x08;
constexpr uint8_t SubPid = 0x0A;
constexpr uint8_t SubString1 = 0x10;
constexpr uint8_t SubSetParams = 0x20;
constexpr uint8_t SubReadParams = 0x21;
constexpr int StringChunkPauseMs = 50;
// With the length byte in front, a full string makes 32 bytes, exactly four chunks of ChunkSize.
constexpr int MaxStringLength = 31;
constexpr int ChunkSize = 8;
// Number of command edits and of data edits. It also limits the length bars, so a chosen length
// cannot run past the edits.
constexpr int SpecialMax = 5;

// Places one option in m_systemParams: byte is the index, shift the lowest bit and width the
// number of bits. The item values become button ids, so they must be the raw values of the bit
// field.
struct FieldDef
{
    const char *name;
    const char *title;
    int byte;
    int shift;
    int width;
    // Radio items with their values; none for a check box.
    std::vector<std::pair<const char *, int>> items;
};

const std::vector<FieldDef> &systemFields()
{
    // Radio items must cover every value their width can hold, because ShowSystemParams looks the
    // button up by the value read and uses the result directly. Fields must not overlap: byte 0 is
    // full, with the two-bit clock choice in bits 4 and 5. The order here is also the order on the
    // page, three to a grid row.
    static const std::vector<FieldDef> fields {
        { "rbnI2Slen", "I2S Output length", 0, 0, 1, { { "32 bit", 1 }, { "24 bit", 0 } } },
        { "rbnSPDIFlen", "SPDIF Output length", 0, 1, 1, { { "32 bit", 1 }, { "24 bit", 0 } } },
        { "chkI2SLRSwap", "I2S Output Channel Swap", 0, 2, 1, {} },
        { "chkDSDLRSwap", "DSD Output Channel Swap", 0, 3, 1, {} },
        { "rbnMCLKOutFreq",
          "I2S MCLK Output Frequency",
          0,
          4,
          2,
          { { "128 Fs", 0 }, { "256 Fs", 1 }, { "512 Fs", 2 }, { "1024 Fs", 3 } } },
        { "rbnI2SFormat", "I2S Format ", 0, 6, 1, { { "Standard", 0 }, { "Left Justify", 1 } } },
        { "rbnDSDOut", "Output when  DSD in", 0, 7, 1, { { "DSD", 1 }, { "DoP", 0 } } },
        { "chkMCLKOutOff", "MCLK Output Off", 1, 7, 1, {} },
        { "chkI2SOutOff", "I2S Output Off", 1, 6, 1, {} },
        { "chkSPDIFOutOff", "SPDIF Output Off", 1, 5, 1, {} },
    };
    return fields;
}

// Unassigned entries give eight blanks, as wide as the other texts. Index 1 gives 48KHz, 16 gives
// DoP 64 and 25 gives DSD 128.
QString rateText(int index)
{
    static const std::array<const char *, 32> texts { {
        " 44.1KHz", "   48KHz", " 88.2KHz", "   96KHz", "176.4KHz", "  192KHz", "352.8KHz", "  384KHz",
        "705.6KHz", "  768KHz", nullptr,    nullptr,    nullptr,    nullptr,    nullptr,    nullptr,
        " DoP  64", " DoP 128", " DoP 256", " DoP 512", nullptr,    nullptr,    nullptr,    nullptr,
        " DSD  64", " DSD 128", " DSD 256", " DSD 512", nullptr,    nullptr,    nullptr,    nullptr,
    } };
    // The mask keeps the index inside the 32 entries, so 33 would read entry 1.
    const char *text = texts[size_t(index & 31)];
    return text ? QLatin1String(text) : QString(8, QLatin1Char(' '));
}

} // namespace

// Puts a length byte before the characters and cuts the result into pieces of up to eight bytes. A
// text of 11 characters becomes 12 bytes, cut into 8 and 4. An empty text still gives one chunk,
// holding just the zero length.
std::vector<QByteArray> TForm1::stringChunks(const QString &text)
{
    // Latin-1 gives one byte per character, so the cut to 31 characters also bounds the length
    // byte.
    const QByteArray characters = text.left(MaxStringLength).toLatin1();
    const QByteArray record = char(characters.size()) + characters;
    std::vector<QByteArray> chunks;
    for (int at = 0; at < record.size(); at += ChunkSize) {
        chunks.push_back(record.mid(at, ChunkSize));
    }
    return chunks;
}

// ShowSystemParams depends on the controls and the label made here. A second call would append
// another set to m_paramControls.
void TForm1::buildParameterPage()
{
    m_paramPage = new QWidget;
    m_paramPage->setObjectName(QStringLiteral("tsParameter"));
    auto *layout = new QGridLayout(m_paramPage);

    auto *identity = new QGroupBox(QStringLiteral("Prodcut Information String (Max. 31 character)"), m_paramPage);
    auto *form = new QGridLayout(identity);
    const auto edit = [identity, form](const char *name, const QString &caption, const QString &text, int row) {
        auto *e = new QLineEdit(text, identity);
        e->setObjectName(QLatin1String(name));
        form->addWidget(new QLabel(caption, identity), row, 0);
        form->addWidget(e, row, 1);
        return e;
    };
    // The texts given here only prefill the edits; they are not read from the device.
    m_lbledSysVID = edit("lbledSysVID", QStringLiteral("VID:"), QStringLiteral("2fc0"), 0);
    m_lbledSysPID = edit("lbledSysPID", QStringLiteral("PID:"), QStringLiteral("6012"), 1);
    m_lbledSysStr[0] = edit("lbledSysStr1", QStringLiteral("String 1:"), QStringLiteral("Sorivex-inc"), 2);
    m_lbledSysStr[1] = edit("lbledSysStr2", QStringLiteral("String 2:"), QStringLiteral("Sorivex-inc UAC2 22"), 3);
    m_lbledSysStr[2] = edit("lbledSysStr3", QStringLiteral("String 3:"), QStringLiteral("SXUA170203"), 4);
    // The last argument reaches the handler as its pid flag, so one handler serves both edits.
    connectWhenIdle(m_lbledSysVID, &QLineEdit::returnPressed, &TForm1::lbledSysVIDPIDKeyDown, false);
    connectWhenIdle(m_lbledSysPID, &QLineEdit::returnPressed, &TForm1::lbledSysVIDPIDKeyDown, true);
    for (int i = 0; i < 3; ++i) {
        connectWhenIdle(m_lbledSysStr[size_t(i)], &QLineEdit::returnPressed, &TForm1::lbledSysStrKeyDown, i);
    }
    layout->addWidget(identity, 0, 0, 2, 1);

    auto *general = new QGroupBox(QStringLiteral("System General Setting"), m_paramPage);
    auto *grid = new QGridLayout(general);
    int at = 0;
    for (const FieldDef &field : systemFields()) {
        auto *group = new QButtonGroup(general);
        group->setObjectName(QLatin1String(field.name));
        if (field.items.empty()) {
            auto *box = new QCheckBox(QLatin1String(field.title), general);
            box->setObjectName(QLatin1String(field.name));
            // In an exclusive group the user could not uncheck a lone box. The flag also tells the
            // click handler and ShowSystemParams that this group is a check box and not a set of
            // radio buttons.
            group->setExclusive(false);
            // Check boxes use the fixed id 1, by which button(1) finds them later.
            group->addButton(box, 1);
            grid->addWidget(box, at / 3, at % 3);
        } else {
            auto *frame = new QGroupBox(QLatin1String(field.title), general);
            frame->setObjectName(QLatin1String(field.name));
            auto *column = new QVBoxLayout(frame);
            for (const auto &item : field.items) {
                auto *radio = new QRadioButton(QLatin1String(item.first), frame);
                // The id is the field value itself, so a click delivers it and a read value finds
                // its button without a lookup table.
                group->addButton(radio, item.second);
                column->addWidget(radio);
            }
            grid->addWidget(frame, at / 3, at % 3);
        }
        const ParamControl control { field.byte, field.shift, field.width, group };
        m_paramControls.push_back(control);
        // Each control only sets its bits; nothing is sent until "Set".
        connect(group, &QButtonGroup::idClicked, this, [this, control](int id) {
            // A check box reports id 1 whether it was just checked or unchecked, so its state has
            // to be read from the button.
            const int value = control.group->exclusive() ? id : int(control.group->button(1)->isChecked());
            // For the MCLK frequency, width 2 and shift 4 give mask 0x30. Choosing 512 Fs, value
            // 2, then puts 0x20 into those bits and leaves the other six as they were.
            const int mask = ((1 << control.width) - 1) << control.shift;
            uint8_t &byte = m_systemParams[size_t(control.byte)];
            byte = uint8_t((byte & ~mask) | ((value << control.shift) & mask));
        });
        ++at;
    }
    m_lblEepAvail = new QLabel(general);
    m_lblEepAvail->setObjectName(QStringLiteral("lblEepAvail"));
    // The loop leaves at at 10, which makes this row 4, just below the last controls in row 3.
    grid->addWidget(m_lblEepAvail, at / 3 + 1, 0);
    auto *set = new QPushButton(QStringLiteral("Set"), general);
    set->setObjectName(QStringLiteral("btnSetPara"));
    auto *readBack = new QPushButton(QStringLiteral("Read back"), general);
    readBack->setObjectName(QStringLiteral("btnReadPara"));
    connectWhenIdle(set, &QPushButton::clicked, &TForm1::btnSetParaClick);
    connectWhenIdle(readBack, &QPushButton::clicked, &TForm1::btnReadParaClick);
    grid->addWidget(set, at / 3 + 1, 1);
    grid->addWidget(readBack, at / 3 + 1, 2);
    layout->addWidget(general, 0, 1, 2, 1);
    m_MainPageControl->addTab(m_paramPage, QStringLiteral("Parameter"));
}

void TForm1::lbledSysVIDPIDKeyDown(bool pid)
{
    // The characters are sent as typed and not converted to a number: "2fc0" goes out as 0x32 0x66
    // 0x63 0x30.
    const QByteArray text = (pid ? m_lbledSysPID : m_lbledSysVID)->text().toLatin1();
    // Shorter texts are padded with zero bytes, and characters after the fourth are dropped.
    uint8_t data[4] = {};
    std::memcpy(data, text.constData(), size_t(std::min<int>(text.size(), int(sizeof data))));
    m_chip.ParamMailbox(ParamCommand, pid ? SubPid : SubVid, 0, 4, data);
}

void TForm1::lbledSysStrKeyDown(int string)
{
    const auto chunks = stringChunks(m_lbledSysStr[size_t(string)]->text());
    // The strings start four codes apart: 0x10, 0x14 and 0x18.
    const uint8_t sub = uint8_t(SubString1 + 4 * string);
    for (size_t k = 0; k < chunks.size(); ++k) {
        // A copy is needed because the mailbox call takes a writable pointer and chunks is const.
        QByteArray chunk = chunks[k];
        // k numbers the chunks from 0 to at most 3, and the last one may be shorter than eight
        // bytes.
        m_chip.ParamMailbox(ParamCommand, sub, uint8_t(k), chunk.size(), reinterpret_cast<uint8_t *>(chunk.data()));
        // The pause follows the last chunk too, so a full string waits four times.
        m_chip.wait(StringChunkPauseMs);
    }
}

void TForm1::btnSetParaClick()
{
    // The whole block is sent, including bytes 2 and 3, which have no control on the page and go
    // out as m_systemParams holds them.
    m_chip.ParamMailbox(ParamCommand, SubSetParams, 0, 4, m_systemParams.data());
}

void TForm1::btnReadParaClick()
{
    // This uses the same buffer as the page's edits, so choices not yet sent with "Set" are not
    // kept apart from what is read.
    m_chip.ParamMailbox(ParamCommand, SubReadParams, 0, 4, m_systemParams.data());
    ShowSystemParams();
}

void TForm1::ShowSystemParams()
{
    for (const ParamControl &control : m_paramControls) {
        // Reverses the packing done on a click: byte 0 = 0x20 gives (0x20 >> 4) & 3 = 2 for the
        // MCLK frequency, which selects 512 Fs.
        const int value = (m_systemParams[size_t(control.byte)] >> control.shift) & ((1 << control.width) - 1);
        if (control.group->exclusive()) {
            control.group->button(value)->setChecked(true);
        } else {
            control.group->button(1)->setChecked(value != 0);
        }
    }
    // Bit 7 of byte 3 is only displayed; no control writes it.
    m_lblEepAvail->setText((m_systemParams[3] & 0x80) ? QStringLiteral("EEPROM Exist")
                                                      : QStringLiteral("EEPROM not Available"));
}

void TForm1::buildInformationPage()
{
    m_infoPage = new QWidget;
    m_infoPage->setObjectName(QStringLiteral("tsInformation"));
    auto *layout = new QGridLayout(m_infoPage);
    const auto label = [this](const char *name) {
        auto *l = new QLabel(m_infoPage);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_lblConnect = label("lblConnect");
    m_lblMute = label("lblMute");
    m_lblInputFormat = label("lblInputFormat");
    m_lblInputFreq = label("lblInputFreq");
    auto *update = new QPushButton(QStringLiteral("Update"), m_infoPage);
    update->setObjectName(QStringLiteral("btnUpdateStatus"));
    connectWhenIdle(update, &QPushButton::clicked, &TForm1::btnUpdateStatusClick);
    layout->addWidget(m_lblConnect, 0, 0);
    layout->addWidget(m_lblMute, 0, 1);
    layout->addWidget(m_lblInputFormat, 0, 2);
    layout->addWidget(m_lblInputFreq, 0, 3);
    layout->addWidget(update, 0, 4);
    const char *keys[] = { "HID Prev", "HID Vol -", "HID Play", "HID Vol +", "HID Next" };
    for (int i = 0; i < 5; ++i) {
        auto *key = new QPushButton(QLatin1String(keys[i]), m_infoPage);
        // The index i picks the code in btnHIDClick, so the captions and that table must stay in
        // the same order.
        connectWhenIdle(key, &QPushButton::clicked, &TForm1::btnHIDClick, i);
        layout->addWidget(key, 1, i);
    }

    auto *special = new QGroupBox(QStringLiteral("Special I2C Access"), m_infoPage);
    auto *grid = new QGridLayout(special);
    m_edtMI2CAddr1 = new QLineEdit(QStringLiteral("60"), special);
    m_edtMI2CAddr1->setObjectName(QStringLiteral("edtMI2CAddr1"));
    connectWhenIdle(m_edtMI2CAddr1, &QLineEdit::returnPressed, &TForm1::edtMI2CAddr1KeyDown);
    grid->addWidget(m_edtMI2CAddr1, 0, 0);
    // Makes one length bar with its caption and value label. The label is handed back through
    // shown because the return value is the bar.
    const auto lengthBar = [special, grid](const char *name, const QString &caption, int row, QLabel **shown) {
        auto *bar = new QScrollBar(Qt::Horizontal, special);
        bar->setObjectName(QLatin1String(name));
        // The minimum of 1 keeps at least one command byte and one data byte in a transfer.
        bar->setRange(1, SpecialMax);
        *shown = new QLabel(QStringLiteral("1"), special);
        grid->addWidget(new QLabel(caption, special), row, 1);
        grid->addWidget(bar, row, 2);
        grid->addWidget(*shown, row, 3);
        return bar;
    };
    m_srblen0 = lengthBar("srblen0", QStringLiteral("Command Len."), 0, &m_lbllencmd);
    m_srblen1 = lengthBar("srblen1", QStringLiteral("Data Len."), 1, &m_lbllendat);
    connect(m_srblen0, &QScrollBar::valueChanged, this, &TForm1::srblen0Change);
    connect(m_srblen1, &QScrollBar::valueChanged, this, &TForm1::srblen1Change);
    for (int i = 0; i < SpecialMax; ++i) {
        m_cmdEdits[size_t(i)] = new QLineEdit(QStringLiteral("00"), special);
        m_cmdEdits[size_t(i)]->setObjectName(QStringLiteral("edtCmd%1").arg(i));
        m_dataEdits[size_t(i)] = new QLineEdit(QStringLiteral("00"), special);
        m_dataEdits[size_t(i)]->setObjectName(QStringLiteral("edtData%1").arg(i));
        grid->addWidget(m_cmdEdits[size_t(i)], 2, i);
        grid->addWidget(m_dataEdits[size_t(i)], 3, i);
    }
    auto *write = new QPushButton(QStringLiteral("Write"), special);
    write->setObjectName(QStringLiteral("btnWriteSpecI2C"));
    auto *read = new QPushButton(QStringLiteral("Read"), special);
    read->setObjectName(QStringLiteral("btnReadSpecI2C"));
    connectWhenIdle(write, &QPushButton::clicked, &TForm1::btnWriteSpecI2CClick);
    connectWhenIdle(read, &QPushButton::clicked, &TForm1::btnReadSpecI2CClick);
    grid->addWidget(write, 4, 3);
    grid->addWidget(read, 4, 4);
    layout->addWidget(special, 2, 0, 1, 5);
    // The bars already moved to 1 in setRange, before their signals were connected. These calls
    // bring labels and edits into line and must come after the edits are created.
    srblen0Change();
    srblen1Change();
    m_MainPageControl->addTab(m_infoPage, QStringLiteral("Information"));
}

void TForm1::btnUpdateStatusClick()
{
    m_usb.Open();
    m_chip.ReadStatus(m_statusRegs);
    m_usb.Close();
    // Bit 0 means connected, bit 1 DSD and bit 2 muted.
    const uint8_t status = m_statusRegs[2];
    const bool connected = status & 0x01;
    const bool dsd = status & 0x02;
    const bool muted = status & 0x04;
    m_lblConnect->setText(connected ? QStringLiteral("USB connected") : QStringLiteral("USB Disconnected"));
    m_lblMute->setEnabled(connected);
    m_lblMute->setText(muted ? QStringLiteral("Mute") : QStringLiteral("Playing"));
    const bool playing = connected && !muted;
    m_lblInputFormat->setEnabled(playing);
    m_lblInputFreq->setEnabled(playing);
    // When nothing is playing, the two labels keep their last text and are merely greyed out.
    if (playing) {
        m_lblInputFormat->setText(dsd ? QStringLiteral("DSD") : QStringLiteral("PCM"));
        // The low four bits select the rate, and DSD adds 16 to reach the second half of the
        // table: 0 shows DoP 64 and 8 shows DSD 64.
        m_lblInputFreq->setText(rateText((m_statusRegs[0] & 0x0F) + (dsd ? 16 : 0)));
    }
}

void TForm1::btnHIDClick(int button)
{
    static const uint8_t GLOB_HidKeyCodes[5] = { 0x40, 0x02, 0x10, 0x01, 0x20 };
    m_usb.Open();
    m_chip.KeyCommand(GLOB_HidKeyCodes[button]);
    m_usb.Close();
}

void TForm1::edtMI2CAddr1KeyDown()
{
    int value = 0;
    if (!VclTypes::hexEntry(m_edtMI2CAddr1->text(), &value)) {
        m_dialogs->conversionWarning(QStringLiteral("0x") + m_edtMI2CAddr1->text());
        return;
    }
    // Write and Read use m_i2cSlave, so a new address counts only after Enter. Only the low byte
    // is kept, and the edit is rewritten to show it: "160" becomes 60.
    m_i2cSlave = uint8_t(value);
    m_edtMI2CAddr1->setText(VclTypes::hex2(m_i2cSlave));
}

void TForm1::srblen0Change()
{
    m_lbllencmd->setText(QString::number(m_srblen0->value()));
    for (int i = 0; i < SpecialMax; ++i) {
        m_cmdEdits[size_t(i)]->setEnabled(i < m_srblen0->value());
    }
}

void TForm1::srblen1Change()
{
    m_lbllendat->setText(QString::number(m_srblen1->value()));
    for (int i = 0; i < SpecialMax; ++i) {
        m_dataEdits[size_t(i)]->setEnabled(i < m_srblen1->value());
    }
}

// Reads the first count edits as hex bytes. The caller must keep count within the array, which the
// range of the length bars ensures.
void TForm1::specialBytes(QLineEdit *const *edits, int count, std::vector<uint8_t> &bytes)
{
    bytes.clear();
    for (int i = 0; i < count; ++i) {
        // The two extra zero bytes give HexValue two characters to look at even when the edit is
        // empty.
        const QByteArray text = edits[i]->text().toLatin1() + QByteArray(2, '\0');
        bytes.push_back(uint8_t(FirmwareImage::HexValue(text.constData(), 2)));
    }
}

void TForm1::btnWriteSpecI2CClick()
{
    if (!m_usb.IsFound()) {
        return;
    }
    std::vector<uint8_t> command;
    std::vector<uint8_t> data;
    specialBytes(m_cmdEdits.data(), m_srblen0->value(), command);
    specialBytes(m_dataEdits.data(), m_srblen1->value(), data);
    m_usb.Open();
    m_chip.I2cRawWrite(m_i2cSlave, int(command.size()), command.data(), int(data.size()), data.data());
    m_usb.Close();
}

void TForm1::btnReadSpecI2CClick()
{
    if (!m_usb.IsFound()) {
        return;
    }
    std::vector<uint8_t> command;
    specialBytes(m_cmdEdits.data(), m_srblen0->value(), command);
    // The size set here is the number of bytes requested, so it must be fixed before the read.
    std::vector<uint8_t> data(size_t(m_srblen1->value()), 0);
    m_usb.Open();
    const bool answered
        = m_chip.I2cRawRead(m_i2cSlave, int(command.size()), command.data(), int(data.size()), data.data());
    m_usb.Close();
    // Without an answering slave no byte was received: say so rather than show stale values.
    for (size_t i = 0; i < data.size(); ++i) {
        m_dataEdits[i]->setText(answered ? VclTypes::hex2(data[i]) : QStringLiteral("--"));
    }
}
