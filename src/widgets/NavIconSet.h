#pragma once

#include <QIcon>

// The three icons of one side-bar entry for one theme, in the order setItemIcons takes them.
struct NavIconSet
{
    QIcon normal;
    QIcon hover;
    QIcon selected;

    QIcon selectedIcon() const { return selected; }
};
