/*
 * Builds the source menu of a button in two steps. The first makes the root menu, its exclusive
 * radio group and an empty sub-menu per requested family; the second fills those sub-menus with
 * rows read from the channel model. The subs list carries the sub-menus from one step to the next,
 * so build must come before addRows.
 */
#include "SourceMenu.h"

#include "OffsetMenu.h"
#include "SoundCardChannelModel.h"
#include "SourceMenuRow.h"
#include "TranslucentWindow.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QWidgetAction>

namespace {

void styleMenu(OffsetMenu *menu, const QString &objectName, const QPoint &offset)
{
    menu->setObjectName(objectName);
    menu->setOffset(offset);
    menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    TranslucentWindow::apply(menu);
    menu->setContentsMargins(12, 0, 14, 0);
}

} // namespace

const QStringList &SourceMenu::familyNames()
{
    static const QStringList names = { QStringLiteral("Input"), QStringLiteral("Playback"), QStringLiteral("Mixer"),
                                       QStringLiteral("Otg"), QStringLiteral("Monitor") };
    return names;
}

QStringList SourceMenu::familyItems(int family)
{
    QStringList items;
    // A family the model does not know yields an empty map and so no rows. QMap iterates by
    // ascending key, which fixes the order of the names.
    const QMap<int, int> rows = SoundCardChannelModel::sourceGroupIds().value(family);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        items << SoundCardChannelModel::sourceName(it.value());
    return items;
}

QWidgetAction *SourceMenu::createMonitorSubRow(QMenu *menu, const QString &text, bool selected, bool withLine,
                                               QRadioButton **radioOut)
{
    return SourceMenuRow::create(menu, text, selected, withLine, radioOut);
}

SourceMenu SourceMenu::build(QPushButton *button, const QVector<int> &families)
{
    SourceMenu menu;
    menu.root = new OffsetMenu(button);
    menu.root->setTitle(QStringLiteral("Playback1/2"));
    styleMenu(menu.root, QStringLiteral("offsetmenu_root"), QPoint(0, 6));
    menu.group = new QButtonGroup(menu.root);
    menu.group->setExclusive(true);
    for (int family : families) {
        auto *sub = new OffsetMenu(menu.root);
        // value() gives an empty title, not an out-of-range access, for a family outside 0..4.
        sub->setTitle(familyNames().value(family));
        styleMenu(sub, QStringLiteral("offsetmenu_sub_i"), QPoint(20, 0));
        menu.root->addMenu(sub);
        menu.subs.append({ family, sub });
    }
    button->setMenu(menu.root);
    return menu;
}

// Run it once per menu: a second call would append every row again, and the maps would then point
// to the newer set.
void SourceMenu::addRows()
{
    for (const auto &[family, sub] : qAsConst(subs)) {
        const QStringList items = familyItems(family);
        for (int row = 0; row < items.size(); ++row) {
            QRadioButton *radio = nullptr;
            // Every row but the last gets a line: with three items, rows 0 and 1 do.
            QWidgetAction *action = createMonitorSubRow(sub, items.at(row), false, row < items.size() - 1, &radio);
            sub->addAction(action);
            // The id is the row within its family, so the first rows of two families both have id
            // 0. The id alone does not tell the source; the family key of the maps does.
            group->addButton(radio, row);
            actions[family][row] = action;
            radios[family][row] = radio;
        }
    }
}
