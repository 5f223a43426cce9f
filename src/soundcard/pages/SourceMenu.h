#pragma once

#include <QMap>
#include <QStringList>
#include <QVector>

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

    // Builds the menu of button with the offered families; the button takes it as its menu.
    static SourceMenu build(QPushButton *button, const QVector<int> &families);
    // One row (forwarding to the shared row builder): the action and, through radioOut, its radio.
    static QWidgetAction *createMonitorSubRow(QMenu *menu, const QString &text, bool selected, bool withLine,
                                              QRadioButton **radioOut);

    OffsetMenu *root = nullptr;
    QButtonGroup *group = nullptr;
    // family -> row -> the row's action and radio
    QMap<int, QMap<int, QWidgetAction *>> actions;
    QMap<int, QMap<int, QRadioButton *>> radios;
};
