/*
 * Builds the widget column of the equalizer page: a row with the preset's name and action buttons,
 * a preamp panel beside the parametric panel the caller supplies, and a curve panel below. build
 * assembles the tree from three helpers, which also store the widgets needed later in members.
 * This object is no widget and does not become the parent of the tree; it serves as the context of
 * the signal connections made for the two curve buttons, whose presses lead to openMenuUnder.
 */
#include "EqEditorColumn.h"

#include "ConstantTables.h"
#include "CustomCurveMenu.h"
#include "CustomPlot.h"
#include "CustomScale.h"
#include "DoubleSlider.h"
#include "EqPlotBuilders.h"
#include "LinearGradientButton.h"
#include "MarqueeLabel.h"
#include "RoundedWidget.h"
#include "TextIconDisplayPushButton.h"
#include "UiHooks.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

LinearGradientButton *actionButton(const QString &text, const QString &name, const QString &padding)
{
    auto *button = new LinearGradientButton;
    button->setText(text);
    button->setObjectName(name);
    // The rule is appended, so the style the button sets for itself stays, and it is tied to the
    // object name, so the padding reaches this button alone. The name here must therefore equal
    // the one set above.
    button->setStyleSheet(button->styleSheet() + QStringLiteral("\n#%1 { padding: %2; }").arg(name, padding));
    return button;
}

} // namespace

EqEditorColumn::EqEditorColumn(QObject *parent)
    : QObject(parent)
{
}

// The returned column has no parent, so the caller must place it in a layout or own it. peqPanel
// is reparented into the column and from then on is deleted with it. The members filled on the way
// point into this tree and are valid only while it lives; a second call would point them at the
// new tree.
QWidget *EqEditorColumn::build(QWidget *peqPanel, int languageIndex)
{
    auto *column = new QWidget;
    column->setMinimumWidth(0);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(16);

    auto *adjust = new RoundedWidget;
    adjust->setObjectName(QStringLiteral("rwidget_sound_effects_adjust"));
    adjust->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *adjustLayout = new QVBoxLayout(adjust);
    adjustLayout->setContentsMargins(0, 0, 0, 0);
    adjustLayout->setSpacing(16);
    adjustLayout->addWidget(buildActionRow(languageIndex));

    auto *lower = new QWidget;
    // Ignored vertically, the row takes whatever height the action row leaves and its contents'
    // size hints do not count; tall panels thus cannot upset the 3 to 2 split below.
    lower->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(6, 0, 6, 0);
    lowerLayout->setSpacing(12);
    lowerLayout->addWidget(buildPreampPanel());
    lowerLayout->addWidget(peqPanel);
    adjustLayout->addWidget(lower);

    // The stretch factors share the height left after the spacing: of 516 px, 16 go to the gap,
    // 300 to this part and 200 to the curves, as long as the minimum sizes allow it.
    columnLayout->addWidget(adjust, 3);
    columnLayout->addWidget(buildCurvePanel(), 2);
    return column;
}

QWidget *EqEditorColumn::buildActionRow(int languageIndex)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    layout->setSpacing(4);

    auto *current = new QWidget;
    current->setObjectName(QStringLiteral("widget_curr_sename_show"));
    current->setContentsMargins(0, 0, 0, 0);
    // At least 100 px, and as wide as the row leaves: in a fixed 100 px the caption and the preset's name
    // squeezed each other into a few cut characters.
    current->setMinimumWidth(100);
    current->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *currentLayout = new QHBoxLayout(current);
    currentLayout->setContentsMargins(24, 0, 0, 0);
    currentLayout->setSpacing(4);
    auto *tips = new QLabel(tr("预设音效|"));
    tips->setObjectName(QStringLiteral("label_curr_sename_sepage_tips"));
    tips->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_label_curr_sename = new MarqueeLabel;
    m_label_curr_sename->setObjectName(QStringLiteral("label_curr_sename_sepage"));
    // A long name scrolls in the room left; it never pushes the buttons away.
    m_label_curr_sename->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    currentLayout->addWidget(tips);
    currentLayout->addWidget(m_label_curr_sename, 1);
    layout->addWidget(current, 1);

    // Indexes 0 and 3 get 16 px of padding at each side, all others 10 px. That saves 12 px per
    // button, or 60 px over the five, which goes to the preset's name.
    const QString padding
        = languageIndex == 0 || languageIndex == 3 ? QStringLiteral("8px 16px") : QStringLiteral("8px 10px");
    m_lgbtn_save = actionButton(tr("保存"), QStringLiteral("lgbtn_se_page_save"), padding);
    m_lgbtn_export = actionButton(tr("导出"), QStringLiteral("lgbtn_se_page_export"), padding);
    m_lgbtn_collect = actionButton(tr("收藏"), QStringLiteral("lgbtn_se_page_collect"), padding);
    m_lgbtn_reset = actionButton(tr("重置"), QStringLiteral("lgbtn_se_page_reset"), padding);
    m_lgbtn_submit = actionButton(tr("投稿"), QStringLiteral("lgbtn_se_page_submit"), padding);
    // The order of this list is the order of the buttons in the row. They are added without
    // stretch, so spare width goes to the name area, which has stretch 1.
    for (LinearGradientButton *button :
         { m_lgbtn_save, m_lgbtn_export, m_lgbtn_collect, m_lgbtn_reset, m_lgbtn_submit })
        layout->addWidget(button);
    return row;
}

QWidget *EqEditorColumn::buildPreampPanel()
{
    rwidget_dac_gain_show_and_adjust = new RoundedWidget;
    RoundedWidget *panel = rwidget_dac_gain_show_and_adjust;
    panel->setObjectName(QStringLiteral("rwidget_dac_gain_show_and_adjust"));
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    panel->setContentsMargins(6, 6, 6, 6);
    addDropShadow(panel, 16, 16);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 16);

    auto *caption = new QWidget;
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *captionLayout = new QVBoxLayout(caption);
    captionLayout->setContentsMargins(8, 12, 8, 0);
    captionLayout->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Preamp"));
    title->setObjectName(QStringLiteral("label_dac_gain"));
    // The starting text must agree with the slider's starting value of 0.0 set further down.
    label_dac_gain_show_value = new QLabel(QStringLiteral("0dB"));
    label_dac_gain_show_value->setObjectName(QStringLiteral("label_dac_gain_show_value"));
    label_dac_gain_show_value->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (QLabel *label : { title, label_dac_gain_show_value }) {
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(100, 32);
        captionLayout->addWidget(label, 0, Qt::AlignHCenter);
    }
    layout->addWidget(caption, 0, Qt::AlignBottom);

    auto *rulerRow = new QHBoxLayout;
    rulerRow->setSpacing(0);
    customscale_dac_gain = new CustomScale;
    customscale_dac_gain->setObjectName(QStringLiteral("customscale_dac_gain"));
    customscale_dac_gain->setDirection(CustomScale::Vertical);
    // The ruler and the slider beside it must cover the same range, here -8 to 4 dB, or the ticks
    // would mark the wrong slider positions. A change here needs the same change in setDoubleRange
    // below.
    customscale_dac_gain->setRange(-8, 4);
    customscale_dac_gain->setMajorTickStep(2);
    customscale_dac_gain->setMinorTickStep(1);
    customscale_dac_gain->setMajorTickWidth(10);
    customscale_dac_gain->setMinorTickWidth(8);
    customscale_dac_gain->setMajorTickLength(3);
    customscale_dac_gain->setMinorTickLength(2);
    customscale_dac_gain->setTopMargin(11);
    customscale_dac_gain->setBottomMargin(11);
    customscale_dac_gain->setValueLabelsVisible(true);
    customscale_dac_gain->setUnitText(QStringLiteral("dB"));
    QFont bold = customscale_dac_gain->font();
    // On Qt 5's weight scale 75 is QFont::Bold. The font is changed in a copy and set again, since
    // font() gives no way to modify the widget's own.
    bold.setWeight(75);
    customscale_dac_gain->setFont(bold);
    customscale_dac_gain->setValueColor(QColor(QStringLiteral("#8c8c8c")));
    m_dsilider_dac_gain = new DoubleSlider;
    m_dsilider_dac_gain->setObjectName(QStringLiteral("slider_adjust_eq_gain_"));
    m_dsilider_dac_gain->setContentsMargins(0, 0, 0, 0);
    m_dsilider_dac_gain->setOrientation(Qt::Vertical);
    m_dsilider_dac_gain->setDoubleRange(-8.0, 4.0, 10000);
    // Single and page steps are both 1 dB, the ruler's minor tick step, so a step from 0 lands on
    // the next tick at 1 or -1.
    m_dsilider_dac_gain->setDoubleSingleStep(1.0);
    m_dsilider_dac_gain->setDoublePageStep(1.0);
    m_dsilider_dac_gain->setDoubleValue(0.0);
    m_dsilider_dac_gain->setFixedWidth(24);
    rulerRow->addWidget(customscale_dac_gain);
    rulerRow->addWidget(m_dsilider_dac_gain);
    layout->addLayout(rulerRow);
    return panel;
}

QWidget *EqEditorColumn::buildCurvePanel()
{
    auto *panel = new RoundedWidget;
    panel->setObjectName(QStringLiteral("rwidget_customplot_adjust_eq"));
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // One row per curve selector. The first two fields are references to the member pointers, so
    // the loop below stores the new widgets in the members even though the table itself is const.
    const struct
    {
        TextIconDisplayPushButton *&button;
        CustomCurveMenu *&menu;
        QString title;
        QString name;
        QString flagName;
        QString flag;
        QStringList navs;
        int fixedNavs;
    } selectors[] = {
        { m_tibtn_source_curve,
          m_curvemenu_source,
          tr("产品曲线|"),
          QStringLiteral("pushbutton_select_add_customplot_source"),
          QStringLiteral("label_source_curve_color_flag"),
          QStringLiteral("---"),
          { tr("HALVORIS"), tr("My Curve") },
          1 },
        { m_tibtn_desc_curve,
          m_curvemenu_desc,
          tr("目标曲线|"),
          QStringLiteral("pushbutton_select_add_customplot_desc"),
          QStringLiteral("label_desc_curve_color_flag"),
          QStringLiteral("─"),
          { tr("Popular"), tr("HALVORIS"), tr("My Curve") },
          2 },
    };
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addSpacing(48);
    for (const auto &selector : selectors) {
        selector.button = new TextIconDisplayPushButton(selector.title, QString());
        selector.button->setObjectName(selector.name);
        selector.button->setLabelObjectName(selector.flagName);
        selector.button->setFlagText(selector.flag);
        selector.menu = new CustomCurveMenu(selector.button);
        selector.menu->addNavs(selector.navs);
        // The first fixedNavs entries are made read-only, so fixed ones must come first in navs.
        // With 1, only index 0 of the source menu is locked; with 2, indexes 0 and 1 of the target
        // menu are, and "My Curve" is left alone in both.
        for (int nav = 0; nav < selector.fixedNavs; ++nav)
            selector.menu->setEditable(nav, false);
        selector.menu->setMaxVisibleRows(4);
        // The lambdas outlive the local selectors table, so they capture these plain pointers by
        // value; a captured reference to selector would dangle once this method returns.
        TextIconDisplayPushButton *button = selector.button;
        CustomCurveMenu *menu = selector.menu;
        connect(button, &QPushButton::pressed, this, [this, button, menu] { openMenuUnder(button, menu); });
        connect(menu, &CustomCurveMenu::navClicked, this,
                [](int index, const QString &text) { qDebug() << "navClicked" << index << text; });
        connect(menu, &CustomCurveMenu::aboutToHide, this,
                [menu] { qDebug() << "menu closed, curves of nav0:" << menu->curveTexts(0); });
        // Equal stretch lets the two selectors share the width, while the Auto EQ button added
        // after them with stretch 0 does not compete for it.
        row->addWidget(button, 1);
    }
    m_pbtn_autoeq = new QPushButton(tr("Auto EQ"));
    m_pbtn_autoeq->setObjectName(QStringLiteral("pbtn_add_customplot_autoeq"));
    row->addWidget(m_pbtn_autoeq, 0);
    layout->addLayout(row);

    m_customplot_eq = createSoundEffectEqPlot(GLOB_FreqAxisTicks, GLOB_FreqAxisLabels);
    // The x and y vectors must have the same length. All twelve points start at x 20 and y 0, so
    // they lie on top of each other until they are given values of their own.
    updateScatterPoints(m_customplot_eq, QVector<double>(12, 20.0), QVector<double>(12, 0.0), m_vec_point_labels);
    layout->addWidget(m_customplot_eq);
    return panel;
}

// The width is taken afresh at each opening, because the button stretches with the window, and
// must be set before exec shows the menu. exec expects screen coordinates, hence mapToGlobal: for
// a button 40 px high the menu's top left corner lies 48 px below the button's top, leaving an 8
// px gap.
void EqEditorColumn::openMenuUnder(TextIconDisplayPushButton *button, CustomCurveMenu *menu)
{
    menu->setMenuWidth(button->width());
    menu->repaint();
    menu->exec(button->mapToGlobal(QPoint(0, button->height() + 8)));
}
