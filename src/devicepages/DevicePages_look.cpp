// The device pages' share of a product look: the DAC page's settings rows, columns, panels and
// pictures, and the earphone page's panel borders.
#include "DevicePages.h"

#include "AppShell.h"
#include "CustomDelegate.h"
#include "CustomPlot.h"
#include "DacDevicePage.h"
#include "DacPageLook.h"
#include "DynamicButtonBar.h"
#include "RoundedWidget.h"
#include "StyledListWidget.h"
#include "TwsDevicePage.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>

namespace {

// Turns a product look into widget changes on the DAC and earphone pages, and refreshes the
// product pictures when the theme changes. applyProductLook takes the state and works in a fixed
// order on the DAC page: settings rows, then the column arrangement, then pictures, so a later
// step has the last word on a widget that two of them touch. The helpers hold no state of their
// own. What a look does not set stays as the previous one left it.
bool inVexaKyralFamily(ProductLook::Look look)
{
    return look == ProductLook::VexaZy || look == ProductLook::KyralProZy || look == ProductLook::VexaKyral;
}

// Hides the item and its embedded widget together, so the two never disagree. A row the list does
// not have is skipped, so the row tables may name more rows than the page holds.
void showSettingsRow(StyledListWidget *list, int row, bool shown)
{
    QListWidgetItem *item = list->item(row);
    if (!item)
        return;
    item->setHidden(!shown);
    if (QWidget *widget = list->itemWidget(item))
        widget->setVisible(shown);
}

// Shown rows go first, so a row named in both lists ends up hidden, and a row in neither keeps its
// state.
void applySettingsRows(DacDevicePage &page, const DacPageLook::SettingsRows &rows)
{
    for (int row : rows.shown)
        showSettingsRow(page.settingsList, row, true);
    for (int row : rows.hidden)
        showSettingsRow(page.settingsList, row, false);
    if (auto *delegate = qobject_cast<CustomDelegate *>(page.settingsList->itemDelegate())) {
        // Cleared first, or separators hidden for the previous product would stay hidden for this
        // one.
        delegate->clearHiddenSeparatorRows();
        for (int row : rows.rowsWithoutSeparator)
            delegate->setSeparatorHidden(row, true);
    }
    if (auto *item = page.findChild<QWidget *>(QStringLiteral("rwidget_dacamp_device_settings_item")))
        item->setFixedHeight(rows.listHeight);
    // The ZY block's sample-rate row is the row widget around its rate label.
    page.sampleRateLabels[1]->parentWidget()->setVisible(rows.zySampleRateRowShown);
    // Only ever hides. An arrangement that applies runs afterwards and sets the same panel's
    // visibility again, so its value wins.
    if (rows.micAdcVoiceHidden)
        page.columnItems[4]->hide();
    if (rows.currentSampleRateHidden)
        page.sampleRateLabels[0]->parentWidget()->hide();
    // The texts are looked up in DacDevicePage's translation context, because a free function has
    // none of its own.
    page.gainGroup->button(0)->setText(DacDevicePage::tr("低增益 2Vrms"));
    page.gainGroup->button(1)->setText(DacDevicePage::tr("高增益 4Vrms"));
    // Separator flags live in the delegate, not in the model, so the list is asked to repaint.
    page.settingsList->viewport()->update();
}

void applyPanel(QWidget *panel, const DacPageLook::Panel &look)
{
    // Visibility is always set, but margins only when the look brings its own; otherwise the panel
    // keeps those it has.
    panel->setVisible(look.visible);
    if (look.setsMargins)
        panel->setContentsMargins(look.margins);
}

void applyArrangement(DacDevicePage &page, const DacPageLook::Arrangement &arrangement)
{
    page.mainRow->setStretch(DacDevicePage::ProductColumn, arrangement.columnStretch[0]);
    page.mainRow->setStretch(DacDevicePage::PresetColumn, arrangement.columnStretch[1]);
    // Column 0 is left out, so the flags are shifted by one: columnVisible[0] belongs to column 1
    // and columnVisible[2] to column 3.
    for (int column = 1; column < 4; ++column)
        page.columns[column]->setVisible(arrangement.columnVisible[column - 1]);
    // The stretch factors need a box layout; with any other kind the cast gives null and they are
    // skipped.
    if (auto *items = qobject_cast<QBoxLayout *>(page.columns[DacDevicePage::ProductColumn]->layout())) {
        for (int i = 0; i < 5; ++i)
            items->setStretch(i, arrangement.itemStretch[i]);
    }
    applyPanel(page.columnItems[1], arrangement.currentEffect);
    applyPanel(page.columnItems[2], arrangement.zyCurrentEffect);
    applyPanel(page.columnItems[3], arrangement.volume);
    applyPanel(page.columnItems[4], arrangement.micAdcVoice);
}

void clearBackground(QWidget *column)
{
    // Only a RoundedWidget carries a background image, so a column of another type is left alone.
    if (auto *panel = qobject_cast<RoundedWidget *>(column))
        panel->setBackgroundImage(QString());
}

// Keeps the picture's aspect ratio inside the label; a label not laid out yet only bounds the height.
QPixmap fitted(const QPixmap &picture, const QLabel *label)
{
    // A 600x300 picture in a visible label of 300x200 becomes 300x150. If the label is not
    // visible, the width has no real limit and the height decides, giving 400x200.
    const QSize bounds(label->isVisible() && label->width() > 1 ? label->width() : QWIDGETSIZE_MAX, label->height());
    // A null picture is returned as it is, since scaling one only makes Qt print a warning.
    return picture.isNull() ? picture : picture.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void applyPictures(DacDevicePage &page, ProductLook::Look look)
{
    QLabel *product = page.productPicture;
    // This label and the volume row are found by object name and used below without a check, so
    // the page must contain both under exactly these names.
    auto *zyPicture = page.findChild<QLabel *>(QStringLiteral("label_at_device_pix"));
    auto *volumeRow = page.findChild<QWidget *>(QStringLiteral("rwidget_curr_sound_value"));
    QWidget *const productColumn = page.columns[DacDevicePage::ProductColumn];
    QWidget *const subItemColumn = page.columns[DacDevicePage::SubItemColumn];
    // The ZY block brings its own rate and balance rows: the main block goes with its volume row.
    const auto showMainVolume = [&page, volumeRow](bool shown) {
        // The parent is switched along with the row, so the main block leaves no empty frame, and
        // volumeBlockAt always takes the opposite state.
        volumeRow->setVisible(shown);
        volumeRow->parentWidget()->setVisible(shown);
        page.volumeBlockAt->setVisible(!shown);
    };
    const auto showPlot = [&page](bool plot) {
        // The plot and the preset picture exclude each other, so one flag drives both.
        page.eqPlot->setVisible(plot);
        page.presetPicture->setVisible(!plot);
    };
    switch (look) {
    case ProductLook::VexaZy: {
        const QPixmap ad(QStringLiteral(":/icons/halvoris_product_picture/vexa-zy/vexa-zy-ad.png"));
        product->hide();
        product->setPixmap(ad);
        zyPicture->show();
        // Comes after show() because fitted() uses the label's width only while the label is
        // visible.
        zyPicture->setPixmap(fitted(ad, zyPicture));
        showMainVolume(false);
        break;
    }
    case ProductLook::KyralProZy:
        product->hide();
        product->clear();
        zyPicture->show();
        zyPicture->clear();
        showMainVolume(false);
        break;
    case ProductLook::VexaKyral:
        product->show();
        zyPicture->hide();
        showMainVolume(true);
        clearBackground(productColumn);
        clearBackground(subItemColumn);
        break;
    case ProductLook::TalvekZy:
        product->hide();
        product->clear();
        zyPicture->hide();
        // Scaled from the separately kept source rather than from the pixmap on the label, so
        // repeated looks do not lose quality by scaling a scaled picture.
        page.presetPicture->setPixmap(fitted(page.effectPictureSource, page.presetPicture));
        showPlot(false);
        clearBackground(subItemColumn);
        break;
    case ProductLook::OlvaZyDsp:
        product->hide();
        product->clear();
        zyPicture->hide();
        showPlot(true);
        clearBackground(subItemColumn);
        break;
    case ProductLook::Normal:
        product->show();
        showPlot(true);
        clearBackground(productColumn);
        clearBackground(subItemColumn);
        break;
    // Quarnel changes nothing here. It is listed because the switch has no default, which lets the
    // compiler warn about a look that was added without a case.
    case ProductLook::Quarnel:
        break;
    }
}

void applyEarphonePanels(TwsDevicePage &page)
{
    const QColor blue(209, 221, 233);
    const QColor sand(235, 219, 196);
    // The panels are reached as the parents of the bars inside them; a parent that is not a
    // RoundedWidget is skipped.
    if (auto *mode = qobject_cast<RoundedWidget *>(page.soundModeBar->parentWidget())) {
        const QColor white(255, 255, 255, 235);
        mode->setBorderGradientColor(white, white, RoundedWidget::RightTopToLeftBottom);
    }
    if (auto *ear = qobject_cast<RoundedWidget *>(page.earBar->parentWidget())) {
        ear->setGradientColors(blue, sand, RoundedWidget::RightTopToLeftBottom, 0.24);
        // Copies, so that the fill colours stay opaque while the border gets alpha 102 of 255,
        // which is 40 percent.
        QColor blueBorder = blue;
        QColor sandBorder = sand;
        blueBorder.setAlpha(102);
        sandBorder.setAlpha(102);
        ear->setBorderGradientColor(blueBorder, sandBorder, RoundedWidget::RightTopToLeftBottom);
    }
}

} // namespace

void DevicePages::applyProductLook(const ProductLookState &state)
{
    if (m_dacPage) {
        // The settings rows are chosen by vendor and product id, so they are touched only while a
        // USB device is current.
        if (inVexaKyralFamily(state.look) && state.usbDeviceCurrent) {
            const DacPageLook::SettingsRows rows = DacPageLook::settingsRows(state.vendorId, state.productId);
            if (rows.applies)
                applySettingsRows(*m_dacPage, rows);
        }
        const DacPageLook::Arrangement arrangement = DacPageLook::arrangement(state);
        if (arrangement.applies)
            applyArrangement(*m_dacPage, arrangement);
        applyPictures(*m_dacPage, state.look);
    }
    if (m_twsPage && ProductLook::setsEarphonePanels(state.look))
        applyEarphonePanels(*m_twsPage);
}

void DevicePages::applyLook(int theme)
{
    // Every page that shows the current product takes its picture in the new theme at once, not only when the
    // product next changes.
    m_product_display_list.followTheme(theme);
    // Runs after the list has followed the theme and before the current product's entry is read,
    // so the pictures shown below come from the new theme.
    m_shell.reSizePixmap();
    const int current = m_product_display_list.indexOfId(m_current_deviceid);
    // With no current product, or one no longer listed, the index is negative and no pictures are
    // set.
    if (current >= 0)
        showProductPictures(m_product_display_list.at(current));
}
