/*
 * Answers the radio questions from one sysfs directory: a directory entry below class/bluetooth
 * counts as an adapter, and a missing class directory counts as none.
 */
#include "LinuxBluetoothRadio.h"

#include <QDir>

LinuxBluetoothRadio::LinuxBluetoothRadio(const QString &sysfsRoot)
    : m_root(sysfsRoot)
{
}

bool LinuxBluetoothRadio::anyAdapter() const
{
    return !QDir(m_root + QStringLiteral("/class/bluetooth")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

bool LinuxBluetoothRadio::hasRadioFunctions()
{
    return false;
}

bool LinuxBluetoothRadio::radioInfoReadable()
{
    return anyAdapter();
}

bool LinuxBluetoothRadio::hasBluetoothEntity()
{
    return anyAdapter();
}
