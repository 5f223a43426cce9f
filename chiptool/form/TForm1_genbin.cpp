/*
 * Builds the tab that loads an image file, looks for a table marker in it and lets the user choose
 * a target path. A chosen file is read through the shared m_image and then copied to
 * m_modifyBuffer, and findMarker searches only that copy. The page opens up in stages: a load
 * enables the check button, a found marker enables the settings group and the target button, and a
 * chosen target enables the last button.
 */
#include "TForm1.h"

#include "VclDialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstring>

namespace {
const char GLOB_Marker[] = "SXUSB_Table01";
// The first ten characters identify the table; the last ones are never compared.
constexpr int MarkerNeeded = 10;
// Characters 11 and 12 are still compared but cannot change the outcome, since "SXUSB_Tabl" alone
// is enough for a match. The closing "1" is not looked at.
constexpr int MarkerCompared = 12;
} // namespace

// Returns the offset of the first match. A return of 0 can mean a match at the very start or no
// match, so callers have to test found and not the offset.
int TForm1::findMarker(const uint8_t *buffer, int length, bool *found)
{
    *found = false;
    for (int i = 0; i < length; ++i) {
        if (buffer[i] != uint8_t(GLOB_Marker[0])) {
            continue;
        }
        int equal = 1;
        // The length test comes before the buffer access, so a marker cut off by the end of the
        // data is not read past it. With length 20 and a start at 11, only nine characters fit,
        // and the match fails.
        while (equal < MarkerCompared && i + equal < length && buffer[i + equal] == uint8_t(GLOB_Marker[equal])) {
            ++equal;
        }
        // After a failed partial match the scan goes on at i + 1, not behind the compared bytes.
        // In "SXSXUSB_Tabl" the try at 0 stops after two characters and the one at 2 succeeds.
        if (equal >= MarkerNeeded) {
            *found = true;
            return i;
        }
    }
    return 0;
}

// Needs m_MainPageControl to exist, because the finished page is added to it at the end.
void TForm1::buildGenBinPage()
{
    m_genPage = new QWidget;
    m_genPage->setObjectName(QStringLiteral("tsGenBin"));
    auto *layout = new QGridLayout(m_genPage);
    layout->addWidget(new QLabel(QStringLiteral("Modify User parameter and save to new Binary File"), m_genPage), 0, 0,
                      1, 3);
    // The page is the parent of each button, so Qt deletes the buttons with it.
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, m_genPage);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, m_genPage);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    m_CurrentFileBitBtn = button("CurrentFileBitBtn", QStringLiteral("Current File"));
    m_btnCheck = button("btnCheck", QStringLiteral("Check"));
    m_btnSaveBitBin = button("btnSaveBitBin", QStringLiteral("New File"));
    m_btnSaveBin = button("btnSaveBin", QStringLiteral(" Save"));
    m_lblCurrentFilePath = label("lblCurrentFilePath", QStringLiteral("..."));
    m_lblSaveBinPath = label("lblSaveBinPath", QStringLiteral("..."));
    m_lblStatusReport = label("lblStatusReport", QString());
    m_lblSaveDone = label("lblSaveDone", QString());
    // These three stay off until their input exists: a loaded file, a found marker and a chosen
    // target path.
    m_btnCheck->setEnabled(false);
    m_btnSaveBitBin->setEnabled(false);
    m_btnSaveBin->setEnabled(false);
    connectWhenIdle(m_CurrentFileBitBtn, &QPushButton::clicked, &TForm1::CurrentFileBitBtnClick);
    connectWhenIdle(m_btnCheck, &QPushButton::clicked, &TForm1::btnCheckClick);
    connectWhenIdle(m_btnSaveBitBin, &QPushButton::clicked, &TForm1::btnSaveBitBinClick);
    connectWhenIdle(m_btnSaveBin, &QPushButton::clicked, &TForm1::btnSaveBinClick);
    layout->addWidget(m_CurrentFileBitBtn, 1, 0);
    layout->addWidget(m_lblCurrentFilePath, 1, 1);
    layout->addWidget(m_btnCheck, 1, 2);
    layout->addWidget(m_lblStatusReport, 2, 1);

    m_grpNewSetting = new QGroupBox(QStringLiteral("User information New Setting "), m_genPage);
    m_grpNewSetting->setObjectName(QStringLiteral("grpNewSetting"));
    auto *fields = new QGridLayout(m_grpNewSetting);
    const std::initializer_list<std::pair<const char *, const char *>> starts {
        { "Manufacture:", "Sorivex-inc" },
        { "Product Name:", "Sorivex-inc UAC22" },
        { "Serial Number:", "SXUA170405" },
        { "Play Port:", "Primary Play Interface" },
        { "Record Port:", "Record Interface" },
        { "VID:", "2FC6" },
        { "PID:", "6012" },
    };
    int row = 0;
    for (const auto &field : starts) {
        fields->addWidget(new QLabel(QLatin1String(field.first), m_grpNewSetting), row, 0);
        fields->addWidget(new QLineEdit(QLatin1String(field.second), m_grpNewSetting), row, 1);
        ++row;
    }
    // Enabled again by whichever handler finds the marker, either the load or the check button.
    m_grpNewSetting->setEnabled(false);
    layout->addWidget(m_grpNewSetting, 3, 0, 1, 3);
    layout->addWidget(m_btnSaveBitBin, 4, 0);
    layout->addWidget(m_lblSaveBinPath, 4, 1);
    layout->addWidget(m_btnSaveBin, 4, 2);
    layout->addWidget(m_lblSaveDone, 5, 1);
    m_MainPageControl->addTab(m_genPage, QStringLiteral("Gen. Bin File"));
}

void TForm1::CurrentFileBitBtnClick()
{
    const QString path
        = m_dialogs->openFileName(QStringLiteral("Hex File (*.hex *.h00);;Binary File (*.bin)"), QStringLiteral("hex"));
    // An empty path means nothing was chosen, so the previous file, buffer and button states stay
    // as they are.
    if (path.isEmpty()) {
        return;
    }
    m_modifyFileName = path;
    ReadModifyFile();
    bool found = false;
    // Has to follow ReadModifyFile, which fills both the buffer and the length searched here.
    m_markerOffset = findMarker(m_modifyBuffer.data(), m_modifyLength, &found);
    if (found) {
        m_grpNewSetting->setEnabled(true);
        m_btnSaveBitBin->setEnabled(true);
        m_lblStatusReport->setText(QStringLiteral("Load file ready"));
    } else {
        m_lblStatusReport->setText(QStringLiteral("Load file is invalid for modify"));
    }
}

void TForm1::ReadModifyFile()
{
    m_lblCurrentFilePath->setText(m_modifyFileName);
    // Shares the image buffer, so "Start" would now program this file.
    FirmwareImage::ReadResult result {};
    m_image.readByName(m_modifyFileName, &result);
    if (result != FirmwareImage::ReadResult::Ok) {
        // The buffer now holds no file: an update would erase the chip and program nothing.
        m_image.setReady(false);
    }
    // copy_n checks no bounds, so m_modifyBuffer must have room for m_image.length() bytes. The
    // copy lets the marker search go on working if m_image later loads something else.
    std::copy_n(m_image.data(), m_image.length(), m_modifyBuffer.begin());
    m_modifyLength = m_image.length();
    m_btnCheck->setEnabled(true);
}

// Searches the bytes already in m_modifyBuffer again; the file itself is not read a second time.
void TForm1::btnCheckClick()
{
    m_lblSaveDone->clear();
    bool found = false;
    m_markerOffset = findMarker(m_modifyBuffer.data(), m_modifyLength, &found);
    if (found) {
        m_grpNewSetting->setEnabled(true);
    }
}

// Only remembers the path and shows it. No file is created or written at this point.
void TForm1::btnSaveBitBinClick()
{
    const QString path = m_dialogs->saveFileName(QStringLiteral("Binary File (*.bin)"), QStringLiteral("bin"));
    if (path.isEmpty()) {
        return;
    }
    m_newFilePath = path;
    m_lblSaveBinPath->setText(path);
    m_btnSaveBin->setEnabled(true);
}

void TForm1::btnSaveBinClick()
{
    m_image.loadBuiltIn();
    constexpr int total = FirmwareImage::BuiltInSize + FirmwareImage::BuiltInPadding;
    std::copy_n(m_image.data(), total, m_modifyBuffer.begin());
}
