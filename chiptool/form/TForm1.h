/*
 * Declares the window that ties device access, chip commands, firmware image and flash sequencer
 * together. It owns these objects, drives them from its timer and buttons, and is itself the sink
 * that the sequencer reports to. Long flash operations hold m_busyFlag while they pump messages,
 * and signals connected through connectWhenIdle are dropped for that time. The Register and I2C
 * Access pages go through one set of grid methods, told apart by the GridPage passed in.
 */
#pragma once

#include "ChipCommands.h"
#include "FirmwareImage.h"
#include "FlashSequencer.h"
#include "IspUiSink.h"
#include "SorivexUsb.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTimer;
class VclDialogs;
class VclStringGrid;

// The chip tool's one window: the visible update panel with its detection timer and "Start", and
// the hidden expert pages (Register, I2C Access, ISP, Parameter, Information, Gen. Bin File).
class TForm1 : public QMainWindow, private IspUiSink
{
    Q_OBJECT

public:
    struct Options
    {
        // The slow tick applies at the start and once a chip is found; the search switches to the
        // fast one on its first vendor-driver attempt, which is the second tick.
        int slowTickMs = 1000;
        int fastTickMs = 100;
        bool startTimer = true;
        ChipCommands::Delay delay; // empty: real sleeps
        VclDialogs *dialogs = nullptr; // empty: real dialogs
        int dpiOverride = 0; // 0: the screen's logical DPI
    };

    TForm1(Rv5920Transport &transport, const Options &options, QWidget *parent = nullptr);
    ~TForm1() override;

    static QSize formSize(int dpi);
    static std::vector<QByteArray> stringChunks(const QString &text);
    // Offset of the first 10 characters of the marker in [0, length), or 0 when absent.
    static int findMarker(const uint8_t *buffer, int length, bool *found);

    SorivexUsb &usb() { return m_usb; }
    FirmwareImage &image() { return m_image; }
    QTimer *timer() const { return m_timer; }
    // True from the warning box on, not just while the flash is written.
    bool busy() const { return m_busyFlag; }
    bool finished() const { return m_finishedFlag; }
    uint8_t i2cSlave() const { return m_i2cSlave; }
    int markerOffset() const { return m_markerOffset; }

public slots:
    void Timer1Timer();
    void chkDetectUSBClick();
    void ReadProgramFile1();
    void USBLoadFileBitBtnClick();
    // Reloads the name already stored in the image, while ReadProgramFile1 picks the file by the
    // model found.
    void ReadProgramFile();
    void btnSimpleAutoClick();

    // ISP page
    void btnEnterISPClick();
    void btnUSBChipIDClick();
    void btnUSBWriteEnableClick();
    void btnUSBWriteDisableClick();
    void btnUSBReadStatusClick();
    void lbledtUSBWriteStatusKeyDown();
    void btnUSBEraseClick();
    void btnUSBBlankClick();
    void btnUSBProgramClick();
    void btnUSBVerifyClick();
    void btnReadBackClick();
    void btnUSBISPAutoClick();
    void rbnRangeClick();

    // Register and I2C Access pages
    void btnReadAllClick();
    void RegStringGridSelectCell(int column, int row);
    void RegStringGridKeyDown(int key);
    void chkBit0MouseUp();
    void MainPageControlChange(int index);
    void edtMI2CAddrKeyDown();
    void btnReadMI2CClick();
    void StringGridMIICSelectCell(int column, int row);
    void StringGridMIICKeyDown(int key);
    void chkMI2CBitMouseUp();

    // Parameter page
    void lbledSysVIDPIDKeyDown(bool pid);
    void lbledSysStrKeyDown(int string);
    void btnSetParaClick();
    void btnReadParaClick();
    void ShowSystemParams();

    // Information page
    void btnUpdateStatusClick();
    void btnHIDClick(int button);
    void edtMI2CAddr1KeyDown();
    void srblen0Change();
    void srblen1Change();
    void btnWriteSpecI2CClick();
    void btnReadSpecI2CClick();

    // Gen. Bin File page
    void CurrentFileBitBtnClick();
    void ReadModifyFile();
    void btnCheckClick();
    void btnSaveBitBinClick();
    void btnSaveBinClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // One grid page: the Register page and the I2C Access page share their handlers.
    struct GridPage
    {
        VclStringGrid *grid = nullptr;
        std::array<QCheckBox *, 8> bits {};
        QLabel *addrLabel = nullptr;
        QLabel *dataLabel = nullptr;
        QPushButton *readButton = nullptr;
        QString readCaption;
        uint8_t *cache = nullptr;
        // Calling an empty std::function throws, so both accessors must be assigned before a grid
        // handler uses them.
        std::function<bool(uint8_t, uint8_t &)> read;
        std::function<bool(uint8_t, uint8_t)> write;
        int bitWaitMs = 0;
        bool takeCellFirst = false;
        bool pump = false;
        bool readTag = false;
    };
    struct ParamControl
    {
        int byte;
        int shift;
        int width;
        QButtonGroup *group;
    };

    void FormCreate();
    void ResetIspDefaults();
    void buildPanel();
    void buildIspPage();
    void buildGridPage(GridPage &page, const QString &title, const QString &prefix);
    void buildRegisterPages();
    void buildParameterPage();
    void buildInformationPage();
    void buildGenBinPage();
    // Disables "Start"; the file label says why.
    void showFileNotReady(const QString &why);

    void gridReadAll(GridPage &page);
    void gridSelect(GridPage &page, int column, int row);
    void gridKey(GridPage &page, int key);
    void gridBits(GridPage &page);
    void gridShow(GridPage &page, int reg, uint8_t value, bool labels);
    bool readRegister(GridPage &page, uint8_t reg, uint8_t &value);
    void writeAndReadBack(GridPage &page, uint8_t reg, uint8_t value, int waitMs, bool labels);
    void specialBytes(QLineEdit *const *edits, int count, std::vector<uint8_t> &bytes);

    // Runs one flash operation with the busy guard, so pumped messages cannot start another.
    bool runGuarded(const std::function<void()> &work);
    // Connects a short handler that does nothing while a long operation pumps messages: it would
    // open and close the device under the run, or swap its image. The slot takes the signal's
    // arguments, or the bound ones when given.
    template<class Sender, class Signal, class... Args, class... Bound>
    void connectWhenIdle(Sender *sender, Signal signal, void (TForm1::*slot)(Args...), Bound... bound)
    {
        // With no bound values the lambda takes the slot's own parameters, which Qt fills from the
        // signal: currentChanged passes its index on to MainPageControlChange, while clicked loses
        // its argument for a slot that takes none.
        if constexpr (sizeof...(Bound) == 0) {
            connect(sender, signal, this, [this, slot](Args... args) {
                // Tested when the signal arrives, not at connect time; a signal during a run is
                // dropped and not repeated later.
                if (!m_busyFlag) {
                    (this->*slot)(args...);
                }
            });
        } else {
            // The bound values are copied at connect time and the signal's arguments are ignored;
            // bound to 2, btnHIDClick gets 2 on each press.
            connect(sender, signal, this, [this, slot, bound...] {
                if (!m_busyFlag) {
                    (this->*slot)(bound...);
                }
            });
        }
    }
    void singleStep(const QString &start, const QString &success,
                    const std::function<bool(uint32_t start, uint32_t end)> &work, uint32_t end);

    // Private like the base: the window hands itself to the sequencer as an IspUiSink, and outside
    // code cannot call these through a TForm1.
    void showText(Place place, const QString &text) override;
    void setProgressStyle(int pointSize, uint32_t colour) override;
    void processEvents() override;
    QString askDumpFileName() override;

    Options m_options;
    // Null when the options supply the dialogs. Declared before m_dialogs, whose initialiser reads
    // it.
    std::unique_ptr<VclDialogs> m_ownDialogs;
    VclDialogs *m_dialogs;
    // Keep the order of these four: the later ones are built from the earlier, and destruction
    // runs from the bottom up, so the sequencer goes before the chip commands, image and device it
    // works through.
    SorivexUsb m_usb;
    ChipCommands m_chip;
    FirmwareImage m_image;
    FlashSequencer m_sequencer;
    QTimer *m_timer;
    // 0, or 140 from 120 dpi on; added to the height of the page control.
    int m_large = 0;

    // Index into ModelTable, kept in range by the modulo in Timer1Timer; it selects the match
    // text, the display name and the file stem.
    int m_modelIndex = 0;
    bool m_vendorAltFlag = false;
    bool m_detectEnabled = false;
    // Taken by btnSimpleAutoClick and runGuarded. A plain bool is enough because handlers and
    // pumped messages run in one thread.
    bool m_busyFlag = false;
    // Set once an update run has ended; a declined warning leaves it false, so the user can press
    // "Start" again.
    bool m_finishedFlag = false;
    // True once a file was found, even if its content is damaged; whether it can be programmed is
    // the image's ready state.
    bool m_fileLoaded = false;
    bool m_ispFlag = false;

    std::array<uint8_t, 2048> m_registerCache {};
    std::array<uint8_t, 256> m_i2cCache {};
    uint8_t m_i2cSlave = 0x20;
    std::array<uint8_t, 4> m_systemParams { 0xA1, 0, 0, 0 };
    std::array<uint8_t, 3> m_statusRegs {};
    std::vector<uint8_t> m_modifyBuffer;
    int m_modifyLength = 0;
    QString m_modifyFileName;
    QString m_newFilePath;
    int m_markerOffset = 0;

    // Visible panel
    QFrame *m_panel = nullptr;
    // The widgets from here to m_Image1 are children of m_panel, which deletes them; the pointers
    // are null until buildPanel has run.
    QFrame *m_pnlUSBExist = nullptr;
    QLabel *m_lblDetectDevice = nullptr;
    QLabel *m_lblUpdaeFileStatus = nullptr;
    // Written both by the timer, which clears it during the search, and by the sequencer through
    // PanelProgress.
    QLabel *m_lblISPProcStatus = nullptr;
    QPushButton *m_btnSimpleAuto = nullptr;
    QCheckBox *m_chkDetectUSB = nullptr;
    // Editable only while detection is off; the search goes by the match texts and not by these
    // fields.
    QLineEdit *m_lbledtVID = nullptr;
    QLineEdit *m_lbledtPID = nullptr;
    QPushButton *m_USBLoadFileBitBtn = nullptr;
    QComboBox *m_cbxReadISPFile = nullptr;
    QLabel *m_lblFWVer = nullptr;
    QLabel *m_Image1 = nullptr;

    QTabWidget *m_MainPageControl = nullptr;

    // ISP page
    QWidget *m_ispPage = nullptr;
    QPushButton *m_btnEnterISP = nullptr;
    QPushButton *m_btnUSBISPAuto = nullptr;
    QLabel *m_lblUSBProcessInfo = nullptr;
    QLabel *m_lblUSBISPProcess = nullptr;
    QLabel *m_lblUSBISPStatusReg = nullptr;
    QLabel *m_lblUSBStatus = nullptr;
    QLabel *m_lblUSBChipID = nullptr;
    QLabel *m_lblChecksum = nullptr;
    QLineEdit *m_lbledtUSBWriteStatus = nullptr;
    QCheckBox *m_chkISPMode = nullptr;
    QCheckBox *m_chkProtect = nullptr;
    QCheckBox *m_chkReload = nullptr;
    QCheckBox *m_chkErase = nullptr;
    QCheckBox *m_chkBlank = nullptr;
    QCheckBox *m_chkProgram = nullptr;
    QCheckBox *m_chkVerify = nullptr;
    QRadioButton *m_rbnAll = nullptr;
    QRadioButton *m_rbnAssign = nullptr;
    QLineEdit *m_lbledISPStart = nullptr;
    QLineEdit *m_lbledISPSize = nullptr;
    QLabel *m_lblStartKB = nullptr;
    QLabel *m_lblSizeKB = nullptr;
    QGroupBox *m_grpRange = nullptr;
    QGroupBox *m_grpOptions = nullptr;
    QGroupBox *m_grpFunctionTest = nullptr;
    QGroupBox *m_grpFlashCommands = nullptr;

    // Register and I2C Access pages
    QWidget *m_registerPage = nullptr;
    QWidget *m_i2cPage = nullptr;
    GridPage m_regPage;
    GridPage m_miicPage;
    QLineEdit *m_edtMI2CAddr = nullptr;

    // Parameter page
    QWidget *m_paramPage = nullptr;
    QLineEdit *m_lbledSysVID = nullptr;
    QLineEdit *m_lbledSysPID = nullptr;
    std::array<QLineEdit *, 3> m_lbledSysStr {};
    std::vector<ParamControl> m_paramControls;
    QLabel *m_lblEepAvail = nullptr;

    // Information page
    QWidget *m_infoPage = nullptr;
    QLabel *m_lblConnect = nullptr;
    QLabel *m_lblMute = nullptr;
    QLabel *m_lblInputFormat = nullptr;
    QLabel *m_lblInputFreq = nullptr;
    QLineEdit *m_edtMI2CAddr1 = nullptr;
    QScrollBar *m_srblen0 = nullptr;
    QScrollBar *m_srblen1 = nullptr;
    QLabel *m_lbllencmd = nullptr;
    QLabel *m_lbllendat = nullptr;
    // The braces null all five pointers, which would otherwise be indeterminate until the page is
    // built.
    std::array<QLineEdit *, 5> m_cmdEdits {};
    std::array<QLineEdit *, 5> m_dataEdits {};

    // Gen. Bin File page
    QWidget *m_genPage = nullptr;
    // The tab of this page is hidden, but FormCreate builds it all the same before its closing
    // call of btnSaveBinClick.
    QLabel *m_lblCurrentFilePath = nullptr;
    QLabel *m_lblSaveBinPath = nullptr;
    QLabel *m_lblStatusReport = nullptr;
    QLabel *m_lblSaveDone = nullptr;
    QPushButton *m_CurrentFileBitBtn = nullptr;
    QPushButton *m_btnCheck = nullptr;
    QPushButton *m_btnSaveBitBin = nullptr;
    QPushButton *m_btnSaveBin = nullptr;
    QGroupBox *m_grpNewSetting = nullptr;
};
