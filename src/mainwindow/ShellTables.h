#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Resource tables the shell fills while it is built. Widget-free.
namespace ShellTables {

// Model name -> theme (0 light, 1 dark) -> product picture resource path.
using ProductPictureMap = QMap<QString, QMap<int, QString>>;
ProductPictureMap productPictures();

struct NavIconPaths
{
    QString normal;
    QString hover;
    QString selected;
};
// The side-bar icons of a navigation code in a theme (0 light, 1 dark); empty paths for an unknown code.
NavIconPaths sideBarIconPaths(int theme, int code);

// Device ids of the DSP dongles with ten EQ bands, on interfaces 0 and 1.
QStringList dsp10DeviceIds();

} // namespace ShellTables
