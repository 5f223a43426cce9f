#pragma once

#include <QObject>
#include <QVector>

class CustomCurveMenu;
class CustomPlot;
class CustomScale;
class DoubleSlider;
class LinearGradientButton;
class MarqueeLabel;
class QCPItemText;
class QLabel;
class QPushButton;
class QWidget;
class RoundedWidget;
class TextIconDisplayPushButton;

// The right column of the sound-effect page: the action row, the pre-amplifier ruler and slider beside the
// band panel, the curve selectors and the editor plot. It builds and places the widgets and opens the curve
// menus under their buttons; what the buttons do is wired by the page's owner.
class EqEditorColumn : public QObject
{
    Q_OBJECT

public:
    explicit EqEditorColumn(QObject *parent = nullptr);

    // languageIndex 0 and 3 (Chinese) get wider button padding.
    QWidget *build(QWidget *peqPanel, int languageIndex);

    MarqueeLabel *m_label_curr_sename = nullptr;
    LinearGradientButton *m_lgbtn_save = nullptr;
    LinearGradientButton *m_lgbtn_export = nullptr;
    LinearGradientButton *m_lgbtn_collect = nullptr;
    LinearGradientButton *m_lgbtn_reset = nullptr;
    LinearGradientButton *m_lgbtn_submit = nullptr;
    RoundedWidget *rwidget_dac_gain_show_and_adjust = nullptr;
    QLabel *label_dac_gain_show_value = nullptr;
    CustomScale *customscale_dac_gain = nullptr;
    DoubleSlider *m_dsilider_dac_gain = nullptr;
    TextIconDisplayPushButton *m_tibtn_source_curve = nullptr;
    CustomCurveMenu *m_curvemenu_source = nullptr;
    TextIconDisplayPushButton *m_tibtn_desc_curve = nullptr;
    CustomCurveMenu *m_curvemenu_desc = nullptr;
    QPushButton *m_pbtn_autoeq = nullptr;
    CustomPlot *m_customplot_eq = nullptr;
    QVector<QCPItemText *> m_vec_point_labels;

private:
    QWidget *buildActionRow(int languageIndex);
    QWidget *buildPreampPanel();
    QWidget *buildCurvePanel();
    void openMenuUnder(TextIconDisplayPushButton *button, CustomCurveMenu *menu);
};
