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
// earphone no value: what it read is shown with the page's write path closed, never written back.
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

    // Runs the model's routine on the object (of that model's class); false when there is none.
    bool run(BTSerialPortComm *model, TwsPageRules::Model which);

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

    TwsDevicePage &m_page;
    TwsPageControls &m_controls;
};
