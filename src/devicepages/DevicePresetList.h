#pragma once

#include <QMap>
#include <QString>
#include <QVector>

class CustomDelegate;
class QButtonGroup;
class QLabel;
class QListWidgetItem;
class QRadioButton;
class StyledListWidget;
struct SoundEffectItem;

// The DAC/amplifier page's device preset list: one radio per preset, row i = preset i of page 1000,
// the radios in one exclusive group with the row as id, and the four quick preset radios of the
// DSP dongles that report volume and gain.
class DevicePresetList
{
public:
    DevicePresetList(StyledListWidget *list, CustomDelegate *delegate, QButtonGroup *quickGroup, QLabel *quickLabel);

    // The five built-in presets the page starts with; height rows x 58 + 32.
    void fillBuiltIn();
    // Rebuilds the list from the official presets: names by language, "eqid", the matched preset checked,
    // the quick radios labelled for the three DSP products; at most eight rows show.
    void rebuild(const QVector<SoundEffectItem> &items, int language, const QString &matchEqId, bool quickPresets);

    // Unchecks every preset radio (and, with quickPresets, the quick radios and their label).
    void cancelAllCheckedStatus(bool quickPresets);
    // Checks radio `index` again (and the quick radio of that index with quickPresets); the radio's text.
    QString resetCheckedStatus(int index, bool quickPresets);

    // Checks the first quick radio whose "eqid" is eqId without signals and shows it on the label; its text, or
    // empty when none has it.
    QString checkQuickPresetByEqId(const QString &eqId);

    // The rows a product shows: one titled row for the Steadfast cable, else all; the matched preset checked
    // (among all rows only when markMatch is set).
    void showForProduct(bool steadfast, const QString &steadfastTitle, const QString &matchEqId, bool markMatch);

    int checkedId() const;
    // Unchecks every radio of an exclusive group.
    static void uncheckAll(QButtonGroup *group);
    // Makes the checked row (none when no radio is on) the list's current row again without reporting it, so
    // that a chosen row that applied nothing can be chosen again.
    void restoreCurrentRowToChecked();
    int count() const { return m_map_device_preset_items.size(); }
    QRadioButton *radio(int row) const { return m_map_device_preset_radios.value(row); }
    QButtonGroup *group() const { return m_buttongroup_device_preset; }
    StyledListWidget *list() const { return m_list; }

private:
    void clear();
    void holdHeight(int height);
    QRadioButton *addRow(int row, const QString &name);

    StyledListWidget *m_list;
    CustomDelegate *m_delegate;
    QButtonGroup *m_quickGroup;
    QLabel *m_quickLabel;
    QMap<int, QListWidgetItem *> m_map_device_preset_items;
    QMap<int, QRadioButton *> m_map_device_preset_radios;
    QButtonGroup *m_buttongroup_device_preset = nullptr;
};
