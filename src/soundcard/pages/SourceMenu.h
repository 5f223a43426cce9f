#pragma once

#include <QMap>
#include <QStringList>
#include <QVector>

#include <utility>

class OffsetMenu;
class QButtonGroup;
class QMenu;
class QPushButton;
class QRadioButton;
class QString;
class QWidgetAction;

// One source menu of the output page: a root menu on its source button, one sub-menu per offered
// family of sources, a row per source and one exclusive group over every row's radio.
struct SourceMenu
{
    // The families, in the card's source order: 0 Input, 1 Playback, 2 Mixer, 3 Otg, 4 Monitor.
    static const QStringList &familyNames();
    static QStringList familyItems(int family);

    // Builds the menu of button with a sub-menu per offered family and the group for their rows; the button takes
    // it as its menu. The rows come with addRows: a page builds many of these menus, most never opened.
    static SourceMenu build(QPushButton *button, const QVector<int> &families);
    // One row (forwarding to the shared row builder): the action and, through radioOut, its radio.
    static QWidgetAction *createMonitorSubRow(QMenu *menu, const QString &text, bool selected, bool withLine,
                                              QRadioButton **radioOut);

    // Adds a row per source to each family's sub-menu, its radio in the group.
    void addRows();

    OffsetMenu *root = nullptr;
    QButtonGroup *group = nullptr;
    // The offered families in their order, each with its sub-menu.
    QVector<std::pair<int, OffsetMenu *>> subs;
    // family -> row -> the row's action and radio, once the rows are added
    QMap<int, QMap<int, QWidgetAction *>> actions;
    QMap<int, QMap<int, QRadioButton *>> radios;
};
