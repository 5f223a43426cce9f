/*
 * Defines the shared axis ticks, image widths, volume step tables and style-sheet texts. The
 * volume tables start as decibel lists, partly written out and partly generated by run(), and
 * volumeTable() turns them into steps. The objects are built during static initialization in the
 * order written here, so an initializer in another source file cannot count on them being ready.
 */
#include "ConstantTables.h"

namespace {

// The third value of a step is the attenuation in half decibels: -127.5 dB gives 255, the most a
// quint8 holds, and 0 dB gives 0. Levels must stay within that range to fit.
QVector<VolumeStep> volumeTable(const QVector<double> &decibels)
{
    QVector<VolumeStep> table;
    table.reserve(decibels.size());
    for (int step = 0; step < decibels.size(); ++step)
        table.append({ step, decibels.at(step), quint8(qRound(-2.0 * decibels.at(step))) });
    return table;
}

// from, from + increment, ... count values
QVector<double> run(double from, double increment, int count)
{
    QVector<double> values;
    for (int i = 0; i < count; ++i)
        values.append(from + i * increment);
    return values;
}

QVector<double> tableADecibels()
{
    QVector<double> db = { -127.5, -100, -90, -85, -80, -75, -70, -65, -61, -58, -55,
                           -53,    -51,  -49, -47, -45, -44, -43, -42, -41, -40 };
    // 21 levels are written out above and the runs add 20 + 6 + 8 + 6 = 40, which makes the 61
    // steps. The runs join without a gap: the first ends at -20, the next starts at -19, and the
    // last ends at 0 dB.
    db << run(-39, 1, 20) << run(-19, 1, 6) << run(-13, 1, 8) << run(-5, 1, 6);
    return db;
}

QVector<double> tableBDecibels()
{
    QVector<double> db = { -127.5, -110, -100, -95, -91, -87, -83, -79, -75, -72, -69,
                           -66,    -63,  -60,  -57, -55, -54, -53, -52, -51, -50 };
    // Again 21 + 40 = 61 levels, but the spacing widens towards 0 dB: 0.5 dB from -49.5 to -40, 1
    // dB from -39 to -34, 2 dB from -32 to -18, 3 dB from -15 to 0.
    db << run(-49.5, 0.5, 20) << run(-39, 1, 6) << run(-32, 2, 8) << run(-15, 3, 6);
    return db;
}

} // namespace

const QVector<double> GLOB_FreqAxisTicks
    = { 20, 30, 40, 50, 70, 100, 200, 300, 400, 500, 700, 1000, 2000, 3000, 4000, 5000, 7000, 10000, 20000 };
const QStringList GLOB_FreqAxisLabels = { "20",  "30", "40", "50", "70", "100", "200", "300", "400", "500",
                                          "700", "1K", "2K", "3K", "4K", "5K",  "7K",  "10K", "20K" };
// Copies the ticks above, so it has to stay below their definition.
const QVector<double> GLOB_FreqAxisSparseTicks = GLOB_FreqAxisTicks;
// An empty text leaves its tick unlabelled but holds the place, so the later labels keep their
// index.
const QStringList GLOB_FreqAxisSparseLabels
    = { "20", "", "", "50", "", "100", "200", "", "", "500", "", "1K", "2K", "", "", "5K", "", "10K", "20K" };

const QList<int> GLOB_ImageWidthLadder = { 3840, 2560, 1920, 1600, 1280, 1024, 800, 640, 480, 320, 240, 180, 120 };

const QVector<VolumeStep> GLOB_VolumeStepTableA = volumeTable(tableADecibels());
const QVector<VolumeStep> GLOB_VolumeStepTableB = volumeTable(tableBDecibels());
QMap<int, QVector<VolumeStep>> GLOB_VolumeStepTables;

const QString GLOB_QssCheckBox = QStringLiteral(
    "QCheckBox { border-radius: 10px; spacing: 0px; }\n"
    "QCheckBox::indicator { width: 20px; height: 20px; }\n"
    "QCheckBox::indicator:checked, QCheckBox::indicator:checked:hover, QCheckBox::indicator:checked:pressed, "
    "QCheckBox::indicator:indeterminate:hover, QCheckBox::indicator:indeterminate:pressed "
    "{ image: url(\":/icons/halvoris_res_icon/ic_check_click.png\"); }\n");

const QString GLOB_QssRadioButton = QStringLiteral(
    "QRadioButton::indicator { width: 20px; height: 20px; }\n"
    "QRadioButton::indicator:unchecked, QRadioButton::indicator:unchecked:hover, "
    "QRadioButton::indicator:unchecked:pressed { image: url(\":/icons/halvoris_res_icon/ic_未选中_18.png\"); }\n"
    "QRadioButton::indicator:checked, QRadioButton::indicator:checked:hover, QRadioButton::indicator:checked:pressed "
    "{ image: url(\":/icons/halvoris_res_icon/ic_选中_18.png\"); }\n");

// The negative vertical margin lets the 18px handle stand out above and below the 8px groove; its
// radius of 9px, half its size, makes it round.
const QString GLOB_QssSliderHorizontal = QStringLiteral(
    "QSlider::groove:horizontal { border: 1px solid #D8D8D8; background: #F8F8F8; height: 8px; border-radius: 4px; "
    "}\n"
    "QSlider::sub-page:horizontal { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #EBDBC4, stop:1 "
    "#D1DDE9); border: 1px solid #D8D8D8; height: 8px; border-radius: 4px; }\n"
    "QSlider::handle:horizontal { background: #FFFFFF; border: 1px solid #D8D8D8; width: 18px; height: 18px; margin: "
    "-6px -1px; border-radius: 9px; }\n"
    "QSlider::add-page:horizontal { border: 1px solid #D8D8D8; background: #F8F8F8; height: 8px; border-radius: 4px; "
    "}\n");
