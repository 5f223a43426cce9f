/*
 * Builds the sound card's output page and turns its controls into card commands.
 * createSoundCardOutputPage() stacks a monitoring panel and two descriptor-driven sections,
 * outputs and loopbacks. A strip in a section has two interchangeable faces, LR with separate
 * sides and S for the linked pair, and linking swaps which one sits in the section layout.
 * Handlers fetch the current card from the console, send the command and, where a control mirrors
 * card state, update widgets and the shared SoundCardState maps only after a return of 0. Volume
 * differs: the label follows the fader even with no card. Source menu rows are added late, on
 * first opening or through addSourceRows().
 */
#include "SoundCardOutputPage.h"

#include "BidirectionalDial.h"
#include "ClickableLabel.h"
#include "DoubleClickSlider.h"
#include "IconCache.h"
#include "LayoutUtils.h"
#include "LevelMeter.h"
#include "OffsetMenu.h"
#include "RoundedWidget.h"
#include "SoundCardConsole.h"
#include "SoundCardControlStyle.h"
#include "SourceMenu.h"
#include "StereoPairToggle.h"
#include "USBDevice/AudioHidCtrl.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <utility>

namespace {

// These two mark the monitoring panel's input pair switches: UnlinkIcon at build time and whenever
// the pair is off, LinkIcon once its status is 1.
const char *const LinkIcon = ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_link.png";
const char *const UnlinkIcon = ":/icons/halvoris_res_icon/SoundCard/ic_soundcard_unlink.png";

// The meter is returned without a parent and gets one when its layout is attached to a widget. The
// range is -60 to 0, and the callers pass starting levels inside it. The scale flag drives the
// scale and its tick labels together, so one meter in a group can carry the numbers for its
// neighbours.
LevelMeter *pageMeter(const QString &objectName, double level, bool scale)
{
    auto *meter = new LevelMeter(Qt::Vertical);
    meter->setObjectName(objectName);
    meter->setContentsMargins(0, 0, 0, 0);
    meter->setRange(-60, 0);
    meter->setLevel(level);
    meter->setScaleVisible(scale);
    meter->setTickLabelsVisible(scale);
    meter->setPeakHoldEnabled(true);
    meter->setBorderColor(Qt::transparent);
    return meter;
}

// The dynamic property "state" starts at "normal". The handlers below don't set it directly but
// change a button's look through SoundCardControlStyle.
QPushButton *stateButton(const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setProperty("state", QStringLiteral("normal"));
    return button;
}

// With NoFrame the widget draws no line of its own, so what is seen is a 2 pixel wide background
// that a style can reach by object name. The vertical Expanding policy lets the bar grow with the
// strips beside it.
QFrame *separatorBar(const QString &objectName)
{
    auto *bar = new QFrame;
    bar->setObjectName(objectName);
    bar->setFrameShape(QFrame::NoFrame);
    bar->setFrameShadow(QFrame::Plain);
    bar->setFixedWidth(2);
    bar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    bar->setContentsMargins(0, 0, 0, 0);
    return bar;
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("label_monitor_input_n"));
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}

// The row has no parent yet. Widgets put into it are reparented once the row is added to a layout
// that belongs to a widget, so a row that is never added would leave them ownerless.
QHBoxLayout *tightRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    return row;
}

// A section frame: a rounded panel with its title edit above the content.
RoundedWidget *sectionFrame(const QString &objectName, QLineEdit *title, QWidget *content, int contentStretch)
{
    auto *frame = new RoundedWidget;
    frame->setObjectName(objectName);
    frame->setContentsMargins(2, 2, 2, 2);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // This replaces any object name the caller gave the title, so the section titles share one
    // name for styling.
    title->setObjectName(QStringLiteral("lineedit_item_name"));
    title->setAlignment(Qt::AlignCenter);
    // Adding the title and the content to the frame's layout makes them children of the frame,
    // which then deletes them with itself.
    layout->addWidget(title);
    layout->addWidget(content, contentStretch);
    return frame;
}

// The result goes into object names and log lines. Any section other than Output comes out as
// "loopback".
QString sectionName(const OutputStripDescriptor &descriptor)
{
    return descriptor.section == OutputStripDescriptor::Section::Output ? QStringLiteral("output") : QStringLiteral("loopback");
}

} // namespace

// Only a reference to the console is kept, so the console has to outlive this object.
SoundCardOutputPage::SoundCardOutputPage(SoundCardConsole &console)
    : m_console(console)
{
}

SoundCardOutputPage::~SoundCardOutputPage() = default;

// The returned page has no parent and belongs to the caller. This is meant to run once per object,
// because the build steps append to m_monitorSwitches and m_pendingSourceRows and overwrite the
// stored widget pointers. The signal lambdas capture this without a context object, so this object
// must live as long as the widgets it builds.
QWidget *SoundCardOutputPage::createSoundCardOutputPage()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 8, 0);
    pageLayout->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("scrollarea_audio_out"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setContentsMargins(0, 0, 8, 0);
    pageLayout->addWidget(scroll);

    auto *content = new QWidget;
    // In the scroll area before its contents: the area measures a widget it is given, which nobody needs yet.
    scroll->setWidget(content);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 16, 8, 16);
    contentLayout->setSpacing(16);
    contentLayout->addWidget(buildMonitoring());
    contentLayout->addWidget(buildSection(m_output, QStringLiteral("Output"), OutputStripDescriptor::outputs()));
    contentLayout->addWidget(buildSection(m_loopback, QStringLiteral("Loopback"), OutputStripDescriptor::loopbacks()));
    return page;
}

// Lays the panel out from left to right: source menu, bus meters, gain dial, six input switches in
// two columns, then four input meters. The controls are kept in members so that the handlers can
// reach them later.
QWidget *SoundCardOutputPage::buildMonitoring()
{
    m_lineedit_monitor_name = new QLineEdit(QStringLiteral("Monitoring"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("widget_monitor_content"));
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(32, 0, 32, 16);
    layout->setSpacing(24);

    m_pbtn_monitor_menu = new QPushButton(QStringLiteral("Playback1/2"));
    m_pbtn_monitor_menu->setObjectName(QStringLiteral("pbtn_monitor_menu"));
    m_pbtn_monitor_menu->setFixedWidth(218);
    m_pbtn_monitor_menu->setFixedHeight(40);
    m_pbtn_monitor_menu->setIconSize(QSize(26, 26));
    SourceMenu menu = SourceMenu::build(m_pbtn_monitor_menu, { 1, 2, 3 });
    m_monitor_menu = menu.root;
    m_monitor_source_group = menu.group;
    // The menu is built without rows. The lambda holds its own copy of the SourceMenu and is
    // mutable because addRows() changes that copy. The loops read the row actions and radios, so
    // they have to come after addRows().
    deferSourceRows({ menu.root }, [this, menu]() mutable {
        menu.addRows();
        for (auto family = menu.actions.cbegin(); family != menu.actions.cend(); ++family) {
            const int f = family.key();
            const QStringList items = SourceMenu::familyItems(f);
            for (auto row = family->cbegin(); row != family->cend(); ++row) {
                const int r = row.key();
                QRadioButton *radio = menu.radios[f][r];
                // Family, row, item texts and radio are captured by value, since the loop
                // variables and the menu copy are gone by the time a row is triggered.
                QObject::connect(row.value(), &QAction::triggered,
                                 [this, f, r, items, radio] { selectMonitorSource(f, r, items, radio); });
            }
        }
    });
    // This is connected after deferSourceRows(), and Qt calls slots in connection order. On first
    // opening the rows are therefore added before the width is fixed.
    QObject::connect(m_monitor_menu, &QMenu::aboutToShow,
                     [this] { setMenuWidthToButton(m_monitor_menu, m_pbtn_monitor_menu); });
    layout->addWidget(m_pbtn_monitor_menu);
    layout->addSpacing(64);
    layout->addStretch(1);

    m_levelmeter_monitor_valueL = pageMeter(QStringLiteral("levelmeter_monitor_valueL"), -3, false);
    m_levelmeter_monitor_valueR = pageMeter(QStringLiteral("levelmeter_monitor_valueR"), -24, false);
    auto *busMeters = new QVBoxLayout;
    busMeters->setContentsMargins(0, 0, 0, 0);
    busMeters->setSpacing(0);
    QHBoxLayout *busRow = tightRow();
    busRow->addWidget(m_levelmeter_monitor_valueL);
    busRow->addWidget(m_levelmeter_monitor_valueR);
    QHBoxLayout *busCaptions = tightRow();
    busCaptions->addSpacing(40);
    busCaptions->addWidget(caption(QStringLiteral("L")));
    busCaptions->addSpacing(5);
    busCaptions->addWidget(caption(QStringLiteral("R")));
    busCaptions->addSpacing(40);
    busMeters->addLayout(busRow);
    busMeters->addLayout(busCaptions);
    layout->addLayout(busMeters);
    layout->addStretch();

    m_map_dial_monitor_gain = SoundCardControlStyle::createBidirectionalDial(
        QStringLiteral("dial_monitor_input_gain"), BidirectionalDial::TriangleShape, 0, 100, 50, 50, false, false, 8, 4,
        8, 5, 4, 16, 3, 1, 10, 2, 6, 6, 10);
    m_map_dial_monitor_gain->setMinimumSize(208, 208);
    // Connecting after the dial is created means its initial value sends no command to the card.
    QObject::connect(m_map_dial_monitor_gain, &BidirectionalDial::valueChanged,
                     [this](int value) { onMonitorGainDialChanged(value); });
    layout->addWidget(m_map_dial_monitor_gain);
    layout->addStretch();

    // One row per switch: where to store the button, its object name and text, the channel passed
    // to enableMonitoring(), the key into m_map_A9_device_status, and whether it switches a pair
    // of inputs. A pair has its own channel and key and is not derived from its two single inputs.
    struct SwitchDescriptor
    {
        QPushButton **member;
        const char *name;
        const char *text;
        int channel;
        int key;
        bool pair;
    };
    const SwitchDescriptor switches[] = {
        { &m_pbtn_monitor_input1, "pbtn_monitor_input1", "IN1", 1, 0, false },
        { &m_pbtn_monitor_input2, "pbtn_monitor_input2", "IN2", 2, 1, false },
        { &m_pbtn_monitor_input12, "pbtn_monitor_input12", "IN1+2", 5, 84, true },
        { &m_pbtn_monitor_input3, "pbtn_monitor_input3", "IN3", 3, 2, false },
        { &m_pbtn_monitor_input4, "pbtn_monitor_input4", "IN4", 4, 3, false },
        { &m_pbtn_monitor_input34, "pbtn_monitor_input34", "IN3+4", 6, 85, true },
    };
    QVBoxLayout *columns[2] = { new QVBoxLayout, new QVBoxLayout };
    // Three switches go into each column. For i = 4, i / 3 gives column 1 and i % 3 gives its
    // middle place. The stretches before place 0 and after place 2 centre the group vertically. A
    // change in the number of switches needs the loop limit and these divisors changed too.
    for (int i = 0; i < 6; ++i) {
        const SwitchDescriptor &descriptor = switches[i];
        QPushButton *button = stateButton(QString::fromLatin1(descriptor.name), QString::fromLatin1(descriptor.text));
        *descriptor.member = button;
        if (descriptor.pair) {
            button->setIcon(IconCache::icon(QString::fromLatin1(UnlinkIcon)));
            button->setIconSize(QSize(26, 26));
            button->setContentsMargins(0, 0, 0, 0);
            button->setLayoutDirection(Qt::LeftToRight);
        }
        // toggleMonitorSwitch() later finds the channel and key by searching this list for the
        // clicked button.
        m_monitorSwitches.append({ button, descriptor.channel, descriptor.key, descriptor.pair });
        // The pair flag is copied into the lambda because the switches array is local and no
        // longer exists when a click arrives.
        QObject::connect(button, &QPushButton::clicked, [this, button, pair = descriptor.pair] {
            pair ? toggleMonitorInputPair(button) : toggleMonitorInput(button);
        });
        QVBoxLayout *column = columns[i / 3];
        if (i % 3 == 0)
            column->addStretch();
        column->addWidget(button);
        if (i % 3 == 2)
            column->addStretch();
    }
    layout->addLayout(columns[0]);
    layout->addLayout(columns[1]);
    layout->addStretch();

    // Starting level and scale flag for the four input meters. Only the first shows a scale, which
    // serves the whole row.
    static const struct
    {
        double level;
        bool scale;
    } inputMeters[4] = { { -6, true }, { -12, false }, { -18, false }, { -30, false } };
    auto *inputs = new QVBoxLayout;
    inputs->setContentsMargins(0, 0, 0, 0);
    inputs->setSpacing(0);
    QHBoxLayout *inputRow = tightRow();
    QHBoxLayout *inputCaptions = tightRow();
    inputCaptions->addSpacing(40);
    for (int i = 0; i < 4; ++i) {
        m_levelmeter_monitor_input_value[i] = pageMeter(QStringLiteral("levelmeter_monitor_input_value%1").arg(i + 1),
                                                        inputMeters[i].level, inputMeters[i].scale);
        inputRow->addWidget(m_levelmeter_monitor_input_value[i]);
        inputCaptions->addWidget(caption(QString::number(i + 1)));
        inputCaptions->addSpacing(6);
    }
    inputs->addLayout(inputRow);
    inputs->addLayout(inputCaptions);
    layout->addLayout(inputs);
    layout->addStretch();

    return sectionFrame(QStringLiteral("rwidget_monitoring"), m_lineedit_monitor_name, content, 0);
}

// Fills one of the two Section members from its descriptors. Strips and separators alternate in
// the layout, so strip n sits at layout item 2n; linkPair() and unlinkPair() depend on that. With
// three strips the items are strip, bar, strip, bar, strip and the closing stretch. Descriptor
// indexes must therefore run from 0 upward in list order.
QWidget *SoundCardOutputPage::buildSection(Section &section, const QString &title,
                                           const QVector<OutputStripDescriptor> &descriptors)
{
    // value(0) gives a default descriptor for an empty list where at(0) would be an invalid
    // access.
    const bool outputs = descriptors.value(0).section == OutputStripDescriptor::Section::Output;
    const QString prefix = outputs ? QStringLiteral("output") : QStringLiteral("loopback");
    // Stored before any strip is built, because connectStrip() takes the strip count from here and
    // the handlers check their strip index against it.
    section.descriptors = descriptors;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("widget_%1_content").arg(prefix));
    section.layout = new QHBoxLayout(content);
    section.layout->setContentsMargins(32, 0, 32, 16);
    section.layout->setSpacing(32);
    for (const OutputStripDescriptor &descriptor : descriptors) {
        buildStrip(section, descriptor);
        // Only the LR face enters the layout at build time. The S face waits in section.itemS
        // until linkPair() swaps it in.
        section.layout->addWidget(section.itemLR[descriptor.index]);
        // The last strip gets no bar after it, which leaves a stretch as the item that follows.
        if (descriptor.index < descriptors.size() - 1)
            section.layout->addWidget(separatorBar(QStringLiteral("frame_line_%1_bar").arg(prefix)));
        // Wiring comes after buildStrip(), so the values set during construction reach none of the
        // handlers and send nothing to the card.
        connectStrip(section, descriptor.index);
    }
    section.layout->addStretch(1);
    return sectionFrame(QStringLiteral("rwidget_%1").arg(prefix), new QLineEdit(title), content, outputs ? 1 : 0);
}

// Creates both faces of one strip and records their widgets in the Section maps under
// descriptor.index. Index 0 of the local two-element arrays is the LR face and index 1 the S face.
// The widgets are made first and put into the faces at the end, when the rows that hold them
// exist.
void SoundCardOutputPage::buildStrip(Section &section, const OutputStripDescriptor &descriptor)
{
    const int i = descriptor.index;
    const QString prefix = sectionName(descriptor);
    const bool outputs = descriptor.section == OutputStripDescriptor::Section::Output;

    QWidget *faces[2];
    QVBoxLayout *contents[2];
    for (int f = 0; f < 2; ++f) {
        faces[f] = new QWidget;
        faces[f]->setContentsMargins(0, 0, 0, 0);
        faces[f]->setMinimumWidth(218);
        auto *faceLayout = new QHBoxLayout(faces[f]);
        faceLayout->setContentsMargins(0, 0, 0, 0);
        faceLayout->setSpacing(16);
        contents[f] = new QVBoxLayout;
        contents[f]->setSpacing(8);
        faceLayout->addLayout(contents[f]);
    }
    section.itemLR[i] = faces[0];
    section.itemS[i] = faces[1];
    section.vlayoutLR[i] = contents[0];
    section.vlayoutS[i] = contents[1];
    // Both faces are handed to m_faces, since at any time one of them is outside the section
    // layout.
    m_faces.keep(faces[0]);
    m_faces.keep(faces[1]);

    QLineEdit *names[2];
    QPushButton *menus[2];
    ClickableLabel *links[2];
    for (int f = 0; f < 2; ++f) {
        names[f] = new QLineEdit(descriptor.name);
        names[f]->setObjectName(QStringLiteral("lineedit_%1_item_name").arg(prefix));
        names[f]->setAlignment(Qt::AlignCenter);
        names[f]->setContentsMargins(0, 0, 0, 0);
        menus[f] = new QPushButton(QStringLiteral("Playback1/2"));
        menus[f]->setObjectName(QStringLiteral("pbtn_%1_menu").arg(prefix));
        menus[f]->setContentsMargins(0, 0, 0, 0);
        menus[f]->setMaximumWidth(236);
        menus[f]->setMinimumWidth(150);
        menus[f]->setFixedHeight(40);
        menus[f]->setIconSize(QSize(26, 26));
        links[f] = new ClickableLabel(QString());
        // The object name ends in LR or S, so the two link labels can be styled differently
        // although both are created with an empty text.
        links[f]->setObjectName(QStringLiteral("cklabel_%1_link%2").arg(prefix, f == 0 ? "LR" : "S"));
        links[f]->setAlignment(Qt::AlignCenter);
        links[f]->setFixedSize(42, 42);
    }
    section.nameLR[i] = names[0];
    section.nameS[i] = names[1];
    section.menuLR[i] = menus[0];
    section.menuS[i] = menus[1];
    section.linkLR[i] = links[0];
    section.linkS[i] = links[1];

    // Twin menus: a choice in either reaches the same operation with both faces' radios.
    SourceMenu menuLR = SourceMenu::build(menus[0], descriptor.families);
    SourceMenu menuS = SourceMenu::build(menus[1], descriptor.families);
    section.rootLR[i] = menuLR.root;
    section.rootS[i] = menuS.root;
    section.groupLR[i] = menuLR.group;
    section.groupS[i] = menuS.group;
    // The lambda keeps a pointer to the Section and not a copy, because the handlers need the live
    // maps and also compare the address with m_output. The Section passed in must therefore be a
    // member of this object.
    Section *sectionPtr = &section;
    // Both menus share one deferred step, so opening either fills the two together. The radios of
    // both faces have to exist before a row is wired, as a choice checks one in each.
    deferSourceRows({ menuLR.root, menuS.root }, [this, sectionPtr, i, menuLR, menuS]() mutable {
        menuLR.addRows();
        menuS.addRows();
        for (const auto &family : qAsConst(menuLR.subs)) {
            const QStringList items = SourceMenu::familyItems(family.first);
            // Both menus were built from the same descriptor.families, so a family and row number
            // names the same source in each, and one loop can serve the two.
            for (int row = 0; row < items.size(); ++row) {
                QRadioButton *radioLR = menuLR.radios[family.first][row];
                QRadioButton *radioS = menuS.radios[family.first][row];
                for (const SourceMenu *menu : { &menuLR, &menuS }) {
                    QObject::connect(menu->actions[family.first][row], &QAction::triggered,
                                     [this, sectionPtr, i, family = family.first, row, items, radioLR, radioS] {
                                         selectSource(*sectionPtr, i, family, row, items, radioLR, radioS);
                                     });
                }
            }
        }
    });
    // The width is taken at each opening because the button may lie anywhere between 150 and 236
    // pixels, depending on the layout.
    QObject::connect(menuLR.root, &QMenu::aboutToShow,
                     [root = menuLR.root, button = menus[0]] { setMenuWidthToButton(root, button); });
    QObject::connect(menuS.root, &QMenu::aboutToShow,
                     [root = menuS.root, button = menus[1]] { setMenuWidthToButton(root, button); });

    // Each entry names a Section map by pointer to member, so a single loop can create a meter and
    // file it in the right map. The order matters: the first four entries form the LR row and the
    // last four the S row, picked out below by position in built[].
    const struct
    {
        QMap<int, LevelMeter *> Section::*map;
        const char *name;
        double level;
        bool scale;
    } meters[] = {
        { &Section::valueL, "valueL", -60, false },    { &Section::macsL, "macs_valueL", -60, true },
        { &Section::macsR, "macs_valueR", -60, true }, { &Section::valueR, "valueR", -60, false },
        { &Section::valueSL, "valueSL", -3, false },   { &Section::macsSL, "macs_valueSL", -3, true },
        { &Section::macsSR, "macs_valueSR", 0, true }, { &Section::valueSR, "valueSR", 0, false },
    };
    LevelMeter *built[8];
    for (int m = 0; m < 8; ++m) {
        // For an output strip, entry 5 becomes "levelmeter_output_macs_valueSL"; for a loopback
        // strip the middle part reads "loopback".
        built[m] = pageMeter(QStringLiteral("levelmeter_%1_%2").arg(prefix, QLatin1String(meters[m].name)),
                             meters[m].level, meters[m].scale);
        (section.*meters[m].map)[i] = built[m];
    }

    // These arrays are indexed by the face constants, so L, R and S must stay 0, 1 and 2 in that
    // order.
    QMap<int, QLabel *> *labels[3] = { &section.labelL, &section.labelR, &section.labelS };
    QMap<int, DoubleClickSlider *> *faders[3] = { &section.faderL, &section.faderR, &section.faderS };
    QWidget *faderColumns[3];
    for (int f = L; f <= S; ++f) {
        faderColumns[f] = new QWidget;
        faderColumns[f]->setMinimumHeight(outputs ? 286 : 264);
        auto *column = new QVBoxLayout(faderColumns[f]);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto *label = new QLabel(QStringLiteral("-96"));
        label->setObjectName(QStringLiteral("label_sound_gain_show"));
        label->setFixedSize(32, 24);
        label->setAlignment(Qt::AlignCenter);
        auto *fader = new DoubleClickSlider;
        fader->setObjectName(QStringLiteral("dsilider_sound_gain"));
        fader->setOrientation(Qt::Vertical);
        fader->setFixedWidth(32);
        // The range has to be set before the value. A slider clamps to its current range, and with
        // the default minimum of 0 the -6 below would turn into 0. The upper end comes from the
        // descriptor and may differ between strips.
        fader->setRange(-96, descriptor.faderMaximum);
        fader->setSingleStep(1);
        fader->setPageStep(1);
        fader->setValue(-6);
        fader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(label);
        column->addWidget(fader);
        (*labels[f])[i] = label;
        (*faders[f])[i] = fader;
    }

    // Meters stand at the outer edges with the faders between them. The S row has the same shape
    // with a single fader.
    QHBoxLayout *rowLR = tightRow();
    rowLR->addWidget(built[0]);
    rowLR->addWidget(built[1]);
    rowLR->addStretch();
    rowLR->addWidget(faderColumns[L]);
    rowLR->addSpacing(8);
    rowLR->addWidget(faderColumns[R]);
    rowLR->addStretch();
    rowLR->addWidget(built[2]);
    rowLR->addWidget(built[3]);
    QHBoxLayout *rowS = tightRow();
    rowS->addWidget(built[4]);
    rowS->addWidget(built[5]);
    rowS->addStretch();
    rowS->addWidget(faderColumns[S]);
    rowS->addStretch();
    rowS->addWidget(built[6]);
    rowS->addWidget(built[7]);

    QMap<int, QPushButton *> *mutes[3] = { &section.muteL, &section.muteR, &section.muteS };
    // All three mute buttons share one object name. L and R go side by side on the LR face, and S
    // stands alone on the other.
    for (auto *map : mutes) {
        QPushButton *mute = stateButton(QStringLiteral("pbtn_%1_mute").arg(prefix), QStringLiteral("MUTE"));
        mute->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        (*map)[i] = mute;
    }

    // The function row: the GAIN and ON pairs exist for every output strip, shown only where they apply.
    QWidget *functions[2] = { nullptr, nullptr };
    // Loopback strips have no function row, so their entries in functions[] stay null and are
    // skipped when the faces are put together.
    if (outputs) {
        QPushButton *gain[2];
        QPushButton *spdif[2];
        for (int f = 0; f < 2; ++f) {
            gain[f] = stateButton(QStringLiteral("pbtn_output_headset_gain"), QStringLiteral("GAIN"));
            spdif[f] = stateButton(QStringLiteral("pbtn_output_spdif_on"), QStringLiteral("ON"));
            auto *placeholder = new QPushButton;
            placeholder->setObjectName(QStringLiteral("pbtn_func_empty"));
            // Exactly one of the three buttons is shown per face. An output without a headphone or
            // S/PDIF function gets the empty button, which keeps its row in place so that the
            // strips line up.
            QPushButton *shown = descriptor.functionRow == OutputStripDescriptor::FunctionRow::HeadphoneGain ? gain[f]
                : descriptor.functionRow == OutputStripDescriptor::FunctionRow::Spdif                        ? spdif[f]
                                                                                                 : placeholder;
            functions[f] = shown;
            for (QPushButton *button : { gain[f], spdif[f], placeholder }) {
                if (button != shown) {
                    button->setParent(faces[f]); // owned, never shown
                    button->hide();
                }
            }
            // A GAIN button that is on view starts disabled and takes no clicks until it is
            // enabled.
            if (descriptor.functionRow == OutputStripDescriptor::FunctionRow::HeadphoneGain)
                gain[f]->setEnabled(false);
        }
        // Stored for every output strip, including those where the buttons are hidden, so
        // connectStrip() can wire them without asking which function the strip has.
        m_map_pbtn_output_headset_gainLR[i] = gain[0];
        m_map_pbtn_output_headset_gainS[i] = gain[1];
        m_map_pbtn_output_spdif_onLR[i] = spdif[0];
        m_map_pbtn_output_spdif_onS[i] = spdif[1];
    }

    auto *muteRow = new QHBoxLayout;
    muteRow->setContentsMargins(0, 0, 0, 0);
    muteRow->setSpacing(8);
    muteRow->addWidget(section.muteL[i]);
    muteRow->addWidget(section.muteR[i]);
    QLayout *meterRows[2] = { rowLR, rowS };
    // Fills both faces in the same order from top to bottom: name, source menu, link label, meters
    // with faders, function button if there is one, then mute. The matching order makes a swap of
    // faces look like a change in place.
    for (int f = 0; f < 2; ++f) {
        contents[f]->addWidget(names[f]);
        contents[f]->addWidget(menus[f]);
        contents[f]->addWidget(links[f], 0, Qt::AlignCenter);
        contents[f]->addLayout(meterRows[f]);
        if (functions[f])
            contents[f]->addWidget(functions[f]);
        if (f == 0)
            contents[f]->addLayout(muteRow);
        else
            contents[f]->addWidget(section.muteS[i]);
        // The trailing stretch in an output strip takes up spare height, matching the stretch
        // factor of 1 that buildSection() gives the output panel.
        if (outputs)
            contents[f]->addStretch();
    }
}

// Connects the strip's widgets to the handlers. The lambdas carry the Section pointer and strip
// number, so one set of handlers serves outputs and loopbacks. The strip must already be built,
// since its widgets are looked up in the Section maps here.
void SoundCardOutputPage::connectStrip(Section &section, int strip)
{
    Section *s = &section;
    const int i = strip;
    const int count = section.descriptors.size();
    // editingFinished comes from user edits and not from setText(), so the copy made by copyName()
    // does not trigger a copy back.
    QObject::connect(section.nameLR[i], &QLineEdit::editingFinished, [this, s, i] { copyName(*s, i, L); });
    QObject::connect(section.nameS[i], &QLineEdit::editingFinished, [this, s, i] { copyName(*s, i, S); });
    DoubleClickSlider *faders[3] = { section.faderL[i], section.faderR[i], section.faderS[i] };
    for (int f = L; f <= S; ++f) {
        // A double click only moves the fader. The volume command follows from the valueChanged
        // connection below.
        QObject::connect(faders[f], &DoubleClickSlider::doubleClicked,
                         [this, s, i, f](int value) { resetFader(*s, i, f, value); });
        // This is the path by which a fader's volume reaches the card, whether the user moved it,
        // resetFader() set it, or linkPair() or unlinkPair() emitted the signal by hand.
        QObject::connect(faders[f], &QAbstractSlider::valueChanged, [this, s, i, f](int value) {
            f == S ? stereoVolume(*s, i, value) : sideVolume(*s, i, f, value);
        });
    }
    QObject::connect(section.linkLR[i], &ClickableLabel::clicked, [this, s, i, count] { linkPair(*s, i, count); });
    QObject::connect(section.linkS[i], &ClickableLabel::clicked, [this, s, i, count] { unlinkPair(*s, i, count); });
    QObject::connect(section.muteL[i], &QPushButton::clicked, [this, s, i] { sideMute(*s, i, L); });
    QObject::connect(section.muteR[i], &QPushButton::clicked, [this, s, i] { sideMute(*s, i, R); });
    QObject::connect(section.muteS[i], &QPushButton::clicked, [this, s, i] { stereoMute(*s, i); });
    // The gain and S/PDIF maps are filled for outputs only. The buttons of both faces lead to the
    // same toggle.
    if (&section == &m_output) {
        for (QPushButton *gain : { m_map_pbtn_output_headset_gainLR[i], m_map_pbtn_output_headset_gainS[i] })
            QObject::connect(gain, &QPushButton::clicked, [this, i] { toggleHeadphoneGain(i); });
        for (QPushButton *on : { m_map_pbtn_output_spdif_onLR[i], m_map_pbtn_output_spdif_onS[i] })
            QObject::connect(on, &QPushButton::clicked, [this, i] { toggleSpdifOutput(i); });
    }
}

// The choice is made by address: a Section that is not m_output itself counts as the loopback
// section. Handing in a copy of m_output would select the wrong map.
QMap<int, int> &SoundCardOutputPage::linkStatus(const Section &section)
{
    SoundCardState &state = m_console.state();
    return &section == &m_output ? state.m_map_output_link_status : state.m_map_loopback_link_status;
}

// Holds the mute flag of the S face by strip number, apart from the per-side flags in
// m_map_A9_device_status. It tells the sections apart by address, as linkStatus() does.
QMap<int, int> &SoundCardOutputPage::muteStatusS(const Section &section)
{
    SoundCardState &state = m_console.state();
    return &section == &m_output ? state.m_map_output_mute_statusS : state.m_map_loopback_mute_statusS;
}

void SoundCardOutputPage::setMenuWidthToButton(QMenu *menu, QPushButton *button)
{
    menu->setFixedWidth(button->width());
}

// Postpones addRows until one of the given menus is about to open or addSourceRows() is called,
// whichever comes first, and makes sure it runs once however many menus share it.
void SoundCardOutputPage::deferSourceRows(const QVector<OffsetMenu *> &menus, std::function<void()> addRows)
{
    // The function sits behind a shared pointer so that the menu connections and
    // m_pendingSourceRows see the same object. When one of them empties it, it is empty for the
    // others too.
    auto pending = std::make_shared<std::function<void()>>(std::move(addRows));
    m_pendingSourceRows.append(pending);
    for (OffsetMenu *menu : menus) {
        // The menu is the context object, so the connection ends with it. std::exchange clears the
        // function before the call, so a second opening finds nothing to run, and whatever the
        // function captured is released once it returns.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [pending] {
            if (*pending)
                std::exchange(*pending, nullptr)();
        });
    }
}

// Adds the rows of menus that have not been opened yet, for callers that need the radios and
// actions without showing a menu. A second call finds an empty list and does nothing.
void SoundCardOutputPage::addSourceRows()
{
    // The list is moved out before the loop, so the member is already empty while the functions
    // run. Entries whose menu was opened earlier are empty and get skipped.
    for (const auto &pending : std::exchange(m_pendingSourceRows, {})) {
        if (*pending)
            std::exchange(*pending, nullptr)();
    }
}

// Translates the chosen family and row into the card's source id and sends it. Without a card, or
// on a nonzero return, the button text and the restart timer are left alone.
void SoundCardOutputPage::selectMonitorSource(int family, int row, const QStringList &items, QRadioButton *radio)
{
    qDebug("triggered [%d][%d]", family, row);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    // Chained value() calls make an unknown family or row yield a default value and insert nothing
    // into the map.
    const int source = m_console.state().m_map_source_group_ids.value(family).value(row);
    const int ret = card->selectMonitorAudioSource(0, source);
    qDebug("selectMonitorAudioSource %d ret %d", source, ret);
    if (ret != 0)
        return;
    m_pbtn_monitor_menu->setText(items.value(row));
    radio->setChecked(true);
    m_console.restartWorkspaceChangeTimer();
}

// The dial reports whole numbers, so the conversion to double and back to int loses nothing on
// this path.
void SoundCardOutputPage::onMonitorGainDialChanged(double value)
{
    qDebug() << "Output m_map_dial_monitor_gain value[" << value << "]";
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    const int ratio = int(value);
    // The command is sent from within the log statement's arguments, so removing the log line
    // would also remove the command.
    qDebug("setMonitoringRatio %d ret %d", ratio, card->setMonitoringRatio(3, ratio));
}

void SoundCardOutputPage::toggleMonitorInput(QPushButton *button)
{
    toggleMonitorSwitch(button);
}

void SoundCardOutputPage::toggleMonitorInputPair(QPushButton *button)
{
    toggleMonitorSwitch(button);
}

// Shared by single inputs and pairs. The button is looked up in m_monitorSwitches, which gives the
// channel and status key; a button that is not listed changes nothing.
void SoundCardOutputPage::toggleMonitorSwitch(QPushButton *button)
{
    AudioHidCtrl *card = m_console.currentCard();
    if (!card)
        return;
    for (const MonitorSwitch &entry : qAsConst(m_monitorSwitches)) {
        if (entry.button != button)
            continue;
        QMap<int, int> &status = m_console.state().m_map_A9_device_status;
        // A status of 0 or a missing key counts as off and sends 1; any other value sends 0.
        const int value = status.value(entry.key) == 0 ? 1 : 0;
        const int ret = card->enableMonitoring(entry.channel, value);
        qDebug("enableMonitoring %d ret %d", value, ret);
        if (ret != 0)
            return;
        // The new value is passed on together with the status map and key. The icon choice below
        // reads the map again, so it has to stay after this call.
        SoundCardControlStyle::syncButtonSelectedState(button, value == 1, status, entry.key);
        if (entry.pair)
            button->setIcon(IconCache::icon(QString::fromLatin1(status.value(entry.key) == 1 ? LinkIcon : UnlinkIcon)));
        return;
    }
}

// Same path as the output menu rows, with the section already fixed to m_output.
void SoundCardOutputPage::selectOutputSource(int strip, int family, int row, const QStringList &items,
                                             QRadioButton *radioLR, QRadioButton *radioS)
{
    selectSource(m_output, strip, family, row, items, radioLR, radioS);
}

void SoundCardOutputPage::selectLoopbackSource(int strip, int family, int row, const QStringList &items,
                                               QRadioButton *radioLR, QRadioButton *radioS)
{
    selectSource(m_loopback, strip, family, row, items, radioLR, radioS);
}

// Sends the chosen source through the command named in the strip's descriptor and, on success,
// brings both faces to the same text and radio. Because the hidden face is kept up to date here,
// linking or unlinking needs no source update.
void SoundCardOutputPage::selectSource(Section &section, int strip, int family, int row, const QStringList &items,
                                       QRadioButton *radioLR, QRadioButton *radioS)
{
    qDebug() << sectionName(section.descriptors.value(strip)) << strip << "source triggered" << family << row;
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || strip < 0 || strip >= section.descriptors.size())
        return;
    const OutputStripDescriptor &descriptor = section.descriptors.at(strip);
    const int source = m_console.state().m_map_source_group_ids.value(family).value(row);
    // sourceCommand is a pointer to an AudioHidCtrl method, so strips can use different commands
    // with the same code. sourceFirstArgument is the descriptor's fixed first parameter for it.
    const int ret = (card->*descriptor.sourceCommand)(descriptor.sourceFirstArgument, source);
    qDebug("select %s source[%d] %d ret %d", qPrintable(sectionName(descriptor)), strip, source, ret);
    if (ret != 0)
        return;
    section.menuLR[strip]->setText(items.value(row));
    section.menuS[strip]->setText(items.value(row));
    radioLR->setChecked(true);
    radioS->setChecked(true);
    // Whether a new source restarts the workspace timer is decided per strip by its descriptor.
    if (descriptor.restartsWorkspaceTimer)
        m_console.restartWorkspaceChangeTimer();
}

// Handles the L and R faders. The label is set before the card is checked, so it follows the fader
// with no card connected too. The return value is only logged, and the fader keeps its position if
// the command fails.
void SoundCardOutputPage::sideVolume(Section &section, int strip, int face, int value)
{
    (face == L ? section.labelL : section.labelR)[strip]->setText(QString::number(value));
    qDebug("%s %s fader[%d] value[%d]", qPrintable(sectionName(section.descriptors.value(strip))), face == L ? "L" : "R",
           strip, value);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || strip < 0 || strip >= section.descriptors.size())
        return;
    const OutputStripDescriptor &descriptor = section.descriptors.at(strip);
    const int ret = card->setVolumeValue(face == L ? descriptor.volumeChannelLeft : descriptor.volumeChannelRight, value);
    qDebug("%s setVolumeValue %d ret %d", face == L ? "L" : "R", value, ret);
}

// Sends one value to both channels of the pair. The L and R faders are left where they are, which
// is what allows unlinkPair() to bring back the separate volumes.
void SoundCardOutputPage::stereoVolume(Section &section, int strip, int value)
{
    section.labelS[strip]->setText(QString::number(value));
    qDebug("%s S fader[%d] value[%d]", qPrintable(sectionName(section.descriptors.value(strip))), strip, value);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || strip < 0 || strip >= section.descriptors.size())
        return;
    const OutputStripDescriptor &descriptor = section.descriptors.at(strip);
    // Both commands are issued inside log arguments, so these lines must stay or the calls must
    // move out of them. The right channel is sent even if the left one fails.
    qDebug("L setVolumeValue %d ret %d", value, card->setVolumeValue(descriptor.volumeChannelLeft, value));
    qDebug("R setVolumeValue %d ret %d", value, card->setVolumeValue(descriptor.volumeChannelRight, value));
}

// Reached by double clicking a fader; value is what the slider passed along with the signal.
void SoundCardOutputPage::resetFader(Section &section, int strip, int face, int value)
{
    qDebug("%s fader %d [%d] doubleClicked value[%d]", qPrintable(sectionName(section.descriptors.value(strip))), face, strip,
           value);
    DoubleClickSlider *fader = (face == L ? section.faderL : face == R ? section.faderR : section.faderS).value(strip);
    // The descriptor picks the target from the value and the fader's limits. setValue() emits
    // valueChanged only if the position really changes, so a reset to the current position sends
    // nothing.
    if (fader && strip >= 0 && strip < section.descriptors.size())
        fader->setValue(section.descriptors.at(strip).resetTarget(value, fader->minimum(), fader->maximum()));
}

// Callers must have checked that a card is present, as the pointer is used here without a test.
// The descriptor decides between hardware and software mute, and any face other than L selects the
// right channel. The card's return value is passed back, with 0 meaning success.
int SoundCardOutputPage::sendMute(const OutputStripDescriptor &descriptor, int face, int value)
{
    AudioHidCtrl *card = m_console.currentCard();
    const int channel = face == L ? descriptor.muteChannelLeft : descriptor.muteChannelRight;
    const int ret
        = descriptor.hardwareMute ? card->enableHardwareMute(channel, value) : card->enableSoftwareMute(channel, value);
    qDebug("%s %s %d ret %d", face == L ? "L" : "R", descriptor.hardwareMute ? "enableHardwareMute" : "enableSoftwareMute",
           value, ret);
    return ret;
}

// Flips the mute of one side on the LR face. The button and status change only if the card accepts
// the command, so a failed click can simply be repeated.
void SoundCardOutputPage::sideMute(Section &section, int strip, int face)
{
    qDebug("%s mute %s[%d]", qPrintable(sectionName(section.descriptors.value(strip))), face == L ? "L" : "R", strip);
    if (!m_console.currentCard() || strip < 0 || strip >= section.descriptors.size())
        return;
    const OutputStripDescriptor &descriptor = section.descriptors.at(strip);
    QMap<int, int> &status = m_console.state().m_map_A9_device_status;
    const int key = face == L ? descriptor.muteKeyLeft : descriptor.muteKeyRight;
    // The target comes from the stored status and not from the button: a stored 0 or a missing key
    // asks for mute, anything else lifts it.
    const int value = status.value(key) == 0 ? 1 : 0;
    if (sendMute(descriptor, face, value) != 0)
        return;
    SoundCardControlStyle::syncButtonSelectedState((face == L ? section.muteL : section.muteR)[strip], value == 1,
                                                   status, key);
}

// Mutes or unmutes both sides from the S face. It starts from the S flag of the strip, while the
// callback keeps the separate L and R states up to date.
void SoundCardOutputPage::stereoMute(Section &section, int strip)
{
    qDebug("%s mute S btnlink index : %d", qPrintable(sectionName(section.descriptors.value(strip))), strip);
    if (!m_console.currentCard() || strip < 0 || strip >= section.descriptors.size())
        return;
    const OutputStripDescriptor &descriptor = section.descriptors.at(strip);
    QMap<int, int> &status = m_console.state().m_map_A9_device_status;
    QMap<int, int> &stereoFlags = muteStatusS(section);
    // StereoPairToggle works out the target and calls back with a face and value. Each side's
    // button and status change only when its own command returns 0, so if one side fails the other
    // still shows its real state after unlinking.
    const StereoPairToggle::Outcome outcome = StereoPairToggle::run(stereoFlags.value(strip), [&](int face, int value) {
        const int ret = sendMute(descriptor, face, value);
        if (ret == 0)
            SoundCardControlStyle::syncButtonSelectedState((face == L ? section.muteL : section.muteR)[strip],
                                                           value == 1, status,
                                                           face == L ? descriptor.muteKeyLeft : descriptor.muteKeyRight);
        return ret;
    });
    // The S button and its flag follow the outcome as a whole, not the result of a single side.
    if (outcome.stereoSwitched())
        SoundCardControlStyle::syncButtonSelectedState(section.muteS[strip], outcome.target == 1, stereoFlags, strip);
}

// Switches the card to stereo for this pair, carries mute, function and volume state over to the S
// face, and shows that face last, when it is already up to date. If the card refuses, the LR face
// stays in place and none of that state is carried over.
void SoundCardOutputPage::linkPair(Section &section, int strip, int count)
{
    qDebug() << sectionName(section.descriptors.value(strip)) << "link LR[" << strip << "] ClickableLabel::clicked";
    qDebug() << "content layout" << strip << section.layout->count();
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || strip < 0 || strip >= section.descriptors.size() || count <= 0)
        return;
    const OutputStripDescriptor &descriptor = section.descriptors.at(strip);
    SoundCardState &state = m_console.state();
    QMap<int, int> &status = state.m_map_A9_device_status;
    // The old value serves the log lines only. The command below asks for stereo whatever the
    // stored status was.
    const int old = status.value(descriptor.linkKey);
    qDebug("Press link botton[%d],Stereo %s [%d] -> [%d]", strip, qPrintable(sectionName(descriptor)), old != 0 ? 1 : 0,
           old == 0 ? 1 : 0);
    const int ret = card->enableStereo(descriptor.linkId, 1);
    qDebug("enableStereo %d  ret %d", old == 0 ? 1 : 0, ret);
    status[descriptor.linkKey] = 1; // the requested state, kept even on failure
    if (ret != 0)
        return;
    // Set only after success, unlike the device status above, so this map follows the face on
    // view.
    linkStatus(section)[strip] = 1;
    StripFaces::mergeSwitchIntoStereo(section.muteL[strip], section.muteR[strip], section.muteS[strip],
                                      status.value(descriptor.muteKeyLeft), status.value(descriptor.muteKeyRight),
                                      muteStatusS(section), strip);
    // Both faces have a function button, so the S one is matched to the stored device status
    // before it appears. The state is also recorded by strip number in the map for that function.
    if (descriptor.functionRow == OutputStripDescriptor::FunctionRow::HeadphoneGain)
        SoundCardControlStyle::syncButtonSelectedState(m_map_pbtn_output_headset_gainS[strip],
                                                       status.value(OutputStripDescriptor::HeadphoneGainKey) == 1,
                                                       state.m_map_output_gain_status, strip);
    else if (descriptor.functionRow == OutputStripDescriptor::FunctionRow::Spdif)
        SoundCardControlStyle::syncButtonSelectedState(m_map_pbtn_output_spdif_onS[strip],
                                                       status.value(OutputStripDescriptor::SpdifKey) == 1,
                                                       state.m_map_output_spdif_status, strip);

    // The S volume goes to each channel once, whether or not the S fader moves.
    const int volume = qMin(section.faderL[strip]->value(), section.faderR[strip]->value());
    // The lower side wins: with L at -6 and R at -20 the pair goes to -20, so neither side is sent
    // more than its own fader showed.
    DoubleClickSlider *stereo = section.faderS[strip];
    // setValue() emits only when the value changes. Blocking it and emitting by hand below gives
    // exactly one signal in both cases: an S fader already at -20 still sends, and one at -6 does
    // not send twice. The earlier blocking state is restored rather than assumed to be off.
    const bool blocked = stereo->blockSignals(true);
    stereo->setValue(volume);
    stereo->blockSignals(blocked);
    emit stereo->valueChanged(volume);
    // Strips lie at even layout positions with separators between them, so strip 2 is item 4.
    replaceWidgetAt(section.layout, (strip % count) * 2, section.itemS[strip], false);
}

// Counterpart of linkPair(): takes the card out of stereo, restores the two separate volumes and
// puts the LR face back. Mute needs no step here, because stereoMute() already kept the side
// buttons current.
void SoundCardOutputPage::unlinkPair(Section &section, int strip, int count)
{
    qDebug() << sectionName(section.descriptors.value(strip)) << "link S[" << strip << "] ClickableLabel::clicked";
    qDebug() << "content layout" << strip << section.layout->count();
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || strip < 0 || strip >= section.descriptors.size() || count <= 0)
        return;
    const OutputStripDescriptor &descriptor = section.descriptors.at(strip);
    QMap<int, int> &status = m_console.state().m_map_A9_device_status;
    const int old = status.value(descriptor.linkKey);
    qDebug("Press link botton[%d],Stereo %s [%d] -> [%d]", strip, qPrintable(sectionName(descriptor)), old != 0 ? 1 : 0,
           old == 0 ? 1 : 0);
    const int ret = card->enableStereo(descriptor.linkId, 0);
    qDebug("enableStereo %d  ret %d", old == 0 ? 1 : 0, ret);
    // As in linkPair(), the requested value is stored before the result is checked.
    status[descriptor.linkKey] = 0;
    if (ret != 0)
        return;
    linkStatus(section)[strip] = 0;
    // The signal is emitted directly because the faders have not moved, and setValue() with the
    // same value would stay silent. After a link at -20, faders left at -6 and -20 send -6 to the
    // left channel and -20 to the right.
    for (DoubleClickSlider *fader : { section.faderL[strip], section.faderR[strip] }) {
        // Each side's own volume goes to the card again.
        emit fader->valueChanged(fader->value());
    }
    // Uses the same item position as linkPair(), so the LR face returns to the place the S face
    // held.
    replaceWidgetAt(section.layout, (strip % count) * 2, section.itemLR[strip], false);
}

// Keeps the name equal on both faces, so it survives a swap. Any face other than S counts as the
// LR side, and a strip without name edits is ignored.
void SoundCardOutputPage::copyName(Section &section, int strip, int fromFace)
{
    QLineEdit *from = (fromFace == S ? section.nameS : section.nameLR).value(strip);
    QLineEdit *to = (fromFace == S ? section.nameLR : section.nameS).value(strip);
    if (from && to)
        to->setText(from->text());
}

// The state lives under one fixed key in the device status, not per strip; strip only selects
// which buttons to update. It is not range checked, but a strip with no stored GAIN button ends
// the call before a command is sent.
void SoundCardOutputPage::toggleHeadphoneGain(int strip)
{
    qDebug("Press Output5+6 Gain botton[%d]", OutputStripDescriptor::HeadphoneGainKey);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || !m_map_pbtn_output_headset_gainLR.value(strip))
        return;
    QMap<int, int> &status = m_console.state().m_map_A9_device_status;
    const int value = status.value(OutputStripDescriptor::HeadphoneGainKey) == 0 ? 1 : 0;
    const int ret = card->enableHardwareGain(3, value);
    qDebug("S enableHardwareGain %d ret %d", value, ret);
    if (ret != 0)
        return;
    // Both faces get the same look, so the button is right after a swap. Only the second call
    // receives the status map and key, so the shared flag is handled once per click.
    SoundCardControlStyle::setButtonSelectedState(m_map_pbtn_output_headset_gainLR.value(strip), value == 1);
    SoundCardControlStyle::syncButtonSelectedState(m_map_pbtn_output_headset_gainS.value(strip), value == 1, status,
                                                   OutputStripDescriptor::HeadphoneGainKey);
}

// Works like toggleHeadphoneGain() with the S/PDIF key and command: read the stored flag, ask the
// card for the opposite, and leave buttons and flag unchanged on a nonzero return.
void SoundCardOutputPage::toggleSpdifOutput(int strip)
{
    qDebug("Press SPDIF Button[%d] clicked", strip);
    AudioHidCtrl *card = m_console.currentCard();
    if (!card || !m_map_pbtn_output_spdif_onLR.value(strip))
        return;
    QMap<int, int> &status = m_console.state().m_map_A9_device_status;
    const int value = status.value(OutputStripDescriptor::SpdifKey) == 0 ? 1 : 0;
    const int ret = card->enableSPDIF(value);
    qDebug("enableSPDIF %d ret %d", value, ret);
    if (ret != 0)
        return;
    // The LR button changes its look only, while the S call below also takes the status map and
    // key.
    SoundCardControlStyle::setButtonSelectedState(m_map_pbtn_output_spdif_onLR.value(strip), value == 1);
    SoundCardControlStyle::syncButtonSelectedState(m_map_pbtn_output_spdif_onS.value(strip), value == 1, status,
                                                   OutputStripDescriptor::SpdifKey);
}
