#pragma once

#include "TwsPageRules.h"

#include <QString>
#include <QVector>
#include <functional>

class BTSerialPortComm;
class TwsDevicePage;
class TwsPageControls;

// Refreshes the Bluetooth earphone page from the earphone: each model's routine is a table of reads, each
// logged with its title, value and result line, filling the page from what was read. A refresh sends the
// earphone no value: what it read is shown with the page's write path closed, never written back. A value whose
// read failed keeps what the page showed of that earphone; values of another earphone are not shown for it.
class EarphoneRefresh
{
public:
    struct Step
    {
        QString title; // empty: no title line
        QString resultLabel; // empty: no result line and no separator
        // Runs the command; on 0 may fill valueLine; resultSuffix follows the code on the result line.
        std::function<int(QString &valueLine, QString &resultSuffix)> run;
        bool separatorAfterTitle = false;
    };

    EarphoneRefresh(TwsDevicePage &page, TwsPageControls &controls);

    // Runs the model's routine on the object (of that model's class) of the earphone with the device key;
    // false when there is none. The page shows no value read from another earphone than this one.
    bool run(const QString &key, BTSerialPortComm *model, TwsPageRules::Model which);

    // Logs the frame and every step in order; a failed step only logs its result.
    static void runSteps(const QString &routine, const QVector<Step> &steps);

private:
    void refreshBrin(class BrinHeadphones &brin);
    void refreshTavi(class TaviHeadphones &tavi);
    void refreshZund(class ZundHeadphones &zund);
    void refreshOlva(class OlvaHeadphones &olva);
    // The six assignments (ear, gesture) in function order onto the function list and column 3.
    void showAssignments(const QVector<QPair<int, int>> &assignments, TwsPageRules::Model model);
    void setBatteries(int left, int right);
    void showNoGesture();
    // The page as it starts, showing no earphone's values: no battery, no assignment, mode, noise control or
    // switch on, the volume at 0.
    void showNoValues();

    TwsDevicePage &m_page;
    TwsPageControls &m_controls;
    QString m_shownFor; // the device key of the earphone whose values the page shows
};
