/*
 * Keeps a list of radio buttons, one per preset, and mirrors the checked preset on an optional
 * group of quick radios with a label. A filling empties the old rows, adds the new ones and fits
 * the height. The row number is at once the button id, the map key and the item's user data, so
 * one index reaches them all. The "eqid" property set by a rebuild ties a radio to the matched
 * preset. The button group is created by the first filling; until then the checked id is -1.
 * Adapting to a product only retitles, hides or checks rows that are already there.
 */
#include "DevicePresetList.h"

#include "CustomDelegate.h"
#include "DacPageRules.h"
#include "SoundEffectItem.h"
#include "StyledListWidget.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QListWidgetItem>
#include <QRadioButton>

// The quick group may be null and is tested before use. The label is not tested, so it must be
// given whenever the group is.
DevicePresetList::DevicePresetList(StyledListWidget *list, CustomDelegate *delegate, QButtonGroup *quickGroup,
                                   QLabel *quickLabel)
    : m_list(list)
    , m_delegate(delegate)
    , m_quickGroup(quickGroup)
    , m_quickLabel(quickLabel)
{
}

// The button group itself survives, so a pointer or connection taken from group() outlives a
// refill.
void DevicePresetList::clear()
{
    m_list->clear();
    // Clearing the list deleted the items, so the pointers kept here must go with them.
    m_map_device_preset_items.clear();
    m_map_device_preset_radios.clear();
    if (m_buttongroup_device_preset) {
        for (QAbstractButton *button : m_buttongroup_device_preset->buttons()) {
            // Leaving the group at once frees the row ids for the new radios. The deletion is
            // deferred, because a radio may still be in the middle of its own signal, and hiding
            // keeps it off the screen meanwhile.
            m_buttongroup_device_preset->removeButton(button);
            button->hide();
            button->deleteLater();
        }
    } else {
        m_buttongroup_device_preset = new QButtonGroup(m_list);
    }
    m_delegate->clearHiddenSeparatorRows();
}

// The list takes its rows' height where the column has room and scrolls in less, down to two rows: on the
// smaller screen eight rows do not fit above the tips and the save button.
void DevicePresetList::holdHeight(int height)
{
    // For a height below two rows the minimum falls to that height, so it never exceeds the
    // maximum.
    m_list->setMinimumHeight(qMin(height, DacPageRules::presetListHeight(m_list->itemPlusHeight(), 2)));
    m_list->setMaximumHeight(height);
}

QRadioButton *DevicePresetList::addRow(int row, const QString &name)
{
    auto *item = new QListWidgetItem;
    item->setData(Qt::UserRole, row);
    m_map_device_preset_items.insert(row, item);
    auto *radio = new QRadioButton(name);
    m_map_device_preset_radios.insert(row, radio);
    radio->setObjectName(QStringLiteral("device_page_rab_btn_%1").arg(row));
    // The row takes the clicks and keys: a radio switched on by itself would show a preset nobody applied.
    radio->setAttribute(Qt::WA_TransparentForMouseEvents);
    radio->setFocusPolicy(Qt::NoFocus);
    m_buttongroup_device_preset->addButton(radio, row);
    m_list->addItem(item);
    // The item must be in the list before it can carry a widget; from here on the list owns the
    // radio.
    m_list->setItemWidget(item, radio);
    return radio;
}

void DevicePresetList::fillBuiltIn()
{
    // Only marked for translation here and translated when the rows are added; the context has to
    // be the same in both places.
    static const char *const names[]
        = { QT_TRANSLATE_NOOP("DacDevicePage", "默认音效"), QT_TRANSLATE_NOOP("DacDevicePage", "自然音效"),
            QT_TRANSLATE_NOOP("DacDevicePage", "均衡音效"), QT_TRANSLATE_NOOP("DacDevicePage", "流行音效"),
            QT_TRANSLATE_NOOP("DacDevicePage", "乐器增强") };
    clear();
    int row = 0;
    // These radios get no "eqid", so no match by id can pick one of them.
    for (const char *name : names)
        addRow(row++, QCoreApplication::translate("DacDevicePage", name));
    m_delegate->setSeparatorHidden(m_list->count() - 1, true);
    // The rows' own height, as for the device's presets: a fixed 58 px a row made the five rows scroll.
    holdHeight(DacPageRules::presetListHeight(m_list->itemPlusHeight(), m_list->count()));
}

// Builds the rows from the given presets and checks the one whose id matches. Should two presets
// share that id, the exclusive group leaves the later one checked.
void DevicePresetList::rebuild(const QVector<SoundEffectItem> &items, int language, const QString &matchEqId,
                               bool quickPresets)
{
    clear();
    for (int i = 0; i < items.size(); ++i) {
        const SoundEffectItem &item = items.at(i);
        const QString name = item.nameIn(language);
        QRadioButton *radio = addRow(i, name);
        qDebug().noquote() << "m_map_all_sedata_items[1000][ " << i << " ]:\n\teqId  : " << item.eqId << item.effectName
                           << "\n\tfreqs : " << item.freqs << "\n\tgains : " << item.gains << "\n\tqs    : " << item.qs
                           << "\n\tdacgain: " << item.preamp << "\n\teqstr : " << item.eqData;
        radio->setProperty("eqid", item.eqId);
        // Empty ids are ruled out first, or a preset without an id would match when nothing was
        // matched.
        if (!item.eqId.isEmpty() && item.eqId == matchEqId)
            radio->setChecked(true);
        // A row number without a quick radio gives null, so presets beyond the quick ones get a
        // list row only.
        QAbstractButton *quick = quickPresets && m_quickGroup ? m_quickGroup->button(i) : nullptr;
        if (quick) {
            quick->setText(name);
            quick->setProperty("eqid", item.eqId);
            qDebug() << "DevicePresetList::rebuild setProperty eqid" << item.eqId;
            if (!item.eqId.isEmpty() && item.eqId == matchEqId) {
                // Silences the quick radio's own signals, so that showing the match does not look
                // like a choice by the user.
                const QSignalBlocker blocker(quick);
                quick->setChecked(true);
                m_quickLabel->setText(quick->text());
            }
        }
    }
    m_delegate->setSeparatorHidden(m_list->count() - 1, true);
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    holdHeight(DacPageRules::presetListHeight(m_list->itemPlusHeight(), m_list->count()));
}

void DevicePresetList::uncheckAll(QButtonGroup *group)
{
    // An exclusive group does not let its checked button be switched off, so exclusivity is lifted
    // for the loop and then restored.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

void DevicePresetList::cancelAllCheckedStatus(bool quickPresets)
{
    if (m_buttongroup_device_preset)
        uncheckAll(m_buttongroup_device_preset);
    if (quickPresets && m_quickGroup) {
        uncheckAll(m_quickGroup);
        m_quickLabel->setText(QString());
    }
}

// The returned text comes from the list's radio alone: an index without one gives an empty string,
// even if a quick radio is checked.
QString DevicePresetList::resetCheckedStatus(int index, bool quickPresets)
{
    QString text;
    if (QAbstractButton *radio = m_buttongroup_device_preset ? m_buttongroup_device_preset->button(index) : nullptr) {
        radio->setChecked(true);
        text = radio->text();
    }
    if (QAbstractButton *quick = quickPresets && m_quickGroup ? m_quickGroup->button(index) : nullptr) {
        const QSignalBlocker blocker(quick);
        quick->setChecked(true);
        m_quickLabel->setText(quick->text());
    }
    return text;
}

QString DevicePresetList::checkQuickPresetByEqId(const QString &eqId)
{
    // A quick radio that never got the property also reads as an empty id, so an empty search
    // would hit it.
    if (!m_quickGroup || eqId.isEmpty())
        return QString();
    for (QAbstractButton *quick : m_quickGroup->buttons()) {
        qDebug() << "eqid" << quick->property("eqid").toString() << eqId;
        if (quick->property("eqid").toString() != eqId)
            continue;
        const QSignalBlocker blocker(quick);
        quick->setChecked(true);
        m_quickLabel->setText(quick->text());
        return quick->text();
    }
    return QString();
}

void DevicePresetList::showForProduct(bool steadfast, const QString &steadfastTitle, const QString &matchEqId,
                                      bool markMatch)
{
    const int rows = m_list->count();
    m_delegate->clearHiddenSeparatorRows();
    if (steadfast) {
        // Room for the single visible row plus 82 pixels.
        holdHeight(m_list->itemPlusHeight() + 82);
        m_delegate->setSeparatorHidden(0, true);
        if (QRadioButton *first = radio(0)) {
            first->setText(steadfastTitle);
            if (!matchEqId.isEmpty() && first->property("eqid").toString() == matchEqId)
                first->setChecked(true);
        }
        for (int row = 0; row < rows; ++row)
            m_list->item(row)->setHidden(row != 0);
    } else {
        m_delegate->setSeparatorHidden(rows - 1, true);
        // Eight rows at most, as the rebuild holds them: a taller list ran under the tips and the save button.
        holdHeight(DacPageRules::presetListHeight(m_list->itemPlusHeight(), rows));
        // Brings back the rows that an earlier Steadfast product may have hidden.
        for (int row = 0; row < rows; ++row)
            m_list->item(row)->setHidden(false);
        // With markMatch off the loop does not run at all, and the radio checked before stays
        // checked.
        for (int row = 0; markMatch && row < rows; ++row) {
            QRadioButton *each = radio(row);
            if (each && !matchEqId.isEmpty() && each->property("eqid").toString() == matchEqId) {
                each->setChecked(true);
                break;
            }
        }
    }
    m_list->viewport()->update();
}

// -1 stands both for no filling yet and for no radio checked.
int DevicePresetList::checkedId() const
{
    return m_buttongroup_device_preset ? m_buttongroup_device_preset->checkedId() : -1;
}

void DevicePresetList::restoreCurrentRowToChecked()
{
    const QSignalBlocker blocker(m_list);
    // Row and button id are the same number, and -1 clears the current row. If row 2 was chosen
    // while radio 1 is still checked, row 1 becomes current again and choosing row 2 is once more
    // a change.
    m_list->setCurrentRow(checkedId());
}
