#pragma once

#include "GameEqInfo.h"
#include "TacticTable.h"

#include <QList>
#include <QObject>
#include <QVector>
#include <functional>

class AppShell;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QJsonObject;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class RoundedWidget;
class StyledListWidget;

// The tactical awareness page (stack page 5): the five tactic check boxes and their apply, and the user's
// reserve of named combinations kept in the cloud (save, delete, pick). The device writes and the reserve's
// list request belong to the area and come in through the hooks.
class TacticalAwarenessPage : public QObject
{
    Q_OBJECT

public:
    struct Hooks
    {
        // eqStr of bands in the connected device's form.
        TacticTable::Formatter formatEqStr;
        // Writes the bands, the apply command and the -6 dB DAC gain; 0, or the first failure.
        std::function<int(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                          const QVector<double> &qs)>
            applyTactics;
        // The current-effect caption of every page.
        std::function<void(const QString &caption)> showCaption;
        // Clears the other EQ pages' selections, keeping the tactics.
        std::function<void()> clearOtherPages;
        // The user's whole reserve list from the cloud, appended to the list; false on failure.
        std::function<bool(QVector<GameEqInfo> &entries)> fetchReserve;
    };

    static constexpr int NameLimit = 15;

    TacticalAwarenessPage(AppShell &shell, Hooks hooks, QObject *parent = nullptr);

    QWidget *createTacticalAwarenessPage();

    QVector<bool> tickedTactics() const;
    bool getTacticalAwarenessEQData(QVector<int> &types, QVector<double> &freqs, QVector<double> &gains,
                                    QVector<double> &qs) const;
    void matchTacticalCombinationByEqStr(const QString &eqStr);
    void onTacticRowClicked(QListWidgetItem *item);
    void onTacticalApplyClicked();

    void addListWidgetItemToTacticalAwareness(QListWidget *list, QButtonGroup *group, const GameEqInfo &entry);
    void clearTCCheckedStatus();
    // Another page applied an EQ: the tactics and the reserve radios are cleared.
    void clearSelection();
    // The page is shown: the name edit is cleared; the first time (or after every row went) the reserve is
    // fetched and the entry of the device's EQ selected.
    void openPage();
    // Marks the reserve row of the device's EQ (by GLOB_CurrMatchEqID or its text) and ticks its tactics.
    void selectReserveOfDeviceEq();
    // Logout: the reserve rows and entries go; the next opening fetches them again.
    void dropReserve();

    void onTacticalNameChanged(const QString &text);
    void onTacticalSaveClicked();
    void onTacticalReserveDeleteClicked(QWidget *row);
    void onTacticalReserveButtonClicked(QAbstractButton *button);
    void onTacticalReserveRowClicked(QWidget *row);
    void onTacticalReserveRadioClicked(QWidget *row);

    // Time-out of the save and delete requests (10000 ms); tests shorten it.
    void setRequestTimeoutMs(int ms) { m_i_request_timeout_ms = ms; }
    const QVector<GameEqInfo> &reserveEntries() const { return m_list_game_tc_info; }
    // The entry a reserve row carries.
    static GameEqInfo rowEntry(const QWidget *row);
    QWidget *reserveRow(int i) const;

    StyledListWidget *m_listwidget_tc_combination = nullptr;
    QVector<QCheckBox *> m_vec_checkbox_tc_item;
    QLineEdit *m_linedit_tc_name = nullptr;
    QPushButton *m_btn_tc_save = nullptr;
    QPushButton *m_btn_tc_apply = nullptr;
    StyledListWidget *m_listwidget_diy_tc_item = nullptr;
    QButtonGroup *m_buttongroup_tc_reserve = nullptr;

private:
    QString tacticalCaption(const QString &name) const;
    // Marks the first reserve row whose text matches the applied text, unmarking the rows before it.
    void selectReserveOfAppliedText(const QString &text);
    void uncheckReserve();
    int rowOf(const QWidget *row) const;
    // Appends the fresh entries that no row holds yet.
    void appendNewEntries(const QVector<GameEqInfo> &fresh);
    void markLastRowWithoutSeparator();
    QByteArray postWithAuth(const QString &path, const QJsonObject &body) const;
    StyledListWidget *createList();
    // A card with its title on top; layout is its column.
    RoundedWidget *createCard(const QString &name, const QString &title, QVBoxLayout *&layout);
    struct TickedEq
    {
        QVector<int> types;
        QVector<double> freqs;
        QVector<double> gains;
        QVector<double> qs;
        QString text; // eqStr in the device's form
    };
    // The ticked tactics' EQ, logged with logTag; false after the "nothing ticked" notice.
    bool tickedEqOrToast(TickedEq &eq, const char *logTag);

    AppShell &m_shell;
    Hooks m_hooks;
    QList<QListWidgetItem *> m_list_tc_items;
    QVector<GameEqInfo> m_list_game_tc_info;
    int m_i_request_timeout_ms = 10000;
    // Save, delete and the first fetch wait in nested event loops; meanwhile the reserve takes no clicks.
    bool m_b_busy = false;
};
