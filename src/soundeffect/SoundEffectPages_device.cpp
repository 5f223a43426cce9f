// The editor's share of adapting the window to a newly shown device: curve menus, the product-curve picker, the
// pre-amplifier block and the PEQ scale.
#include "SoundEffectPages.h"

#include "CustomScale.h"
#include "EqEditorColumn.h"
#include "PeqBandPanel.h"
#include "RoundedWidget.h"
#include "TextIconDisplayPushButton.h"

void SoundEffectPages::clearCurveMenus()
{
    for (int tab : { 0, 1 })
        clearCurveRows(0, tab);
    for (int tab : { 0, 1, 2 })
        clearCurveRows(1, tab);
}

void SoundEffectPages::setSourceCurveButtonEnabled(bool enabled)
{
    if (m_column->m_tibtn_source_curve)
        m_column->m_tibtn_source_curve->setEnabled(enabled);
}

void SoundEffectPages::showRegisterPreampGain(bool shown)
{
    if (!m_column->rwidget_dac_gain_show_and_adjust)
        return;
    if (!shown) {
        m_column->rwidget_dac_gain_show_and_adjust->hide();
        return;
    }
    applyDacGainRange({ -18, -3, 3, 1.5, true, true });
    m_column->customscale_dac_gain->updateSizeConstraints();
    m_column->customscale_dac_gain->update();
}

void SoundEffectPages::setPeqScaleRange(int min, int max)
{
    if (m_panel->customscale_peq_text)
        m_panel->customscale_peq_text->setRange(float(min), float(max));
}
