#pragma once

class QMenu;
class QRadioButton;
class QString;
class QWidgetAction;

// One row of the output page's source menus: the source name, a radio showing the current choice
// and an optional separator line, as a checkable action. The label's "rowSelected" follows the radio
// and its "rowHover" the pointer; style sheets draw the row from these two properties.
class SourceMenuRow
{
public:
    // Builds the row with menu as the action's parent; the caller adds the action to the menu and
    // the radio (handed back through radioOut when not null) to its button group.
    static QWidgetAction *create(QMenu *menu, const QString &text, bool selected, bool withLine,
                                 QRadioButton **radioOut);
};
