#pragma once

#include "FirmwareTarget.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>

class FirmwareUpgradePage;

// What the firmware page shows, and the only writer of its device card, state line, icon, bar and button. The page
// names one device at a time; whatever is said of a device is kept for it and shown while it is the one named, so
// no line, version or picture stands under another device's name. Widget writes only; what to name is decided by
// the area.
class FirmwarePageDisplay
{
public:
    // What a state line is, so that it is replaced or withdrawn for its own reason only.
    enum class Line {
        Plain, // a run's state, a press's word
        Claim, // the comparison of the device's version with the newest one
        Waiting, // the device waits for its image
        Outcome, // what a run or a press ended with, kept until the user moves on
    };

    explicit FirmwarePageDisplay(FirmwareUpgradePage *page);

    // The page names the device: its picture, name, versions, line, icon and bar come back as they were said.
    void name(const FirmwareTarget &device);
    const FirmwareTarget &named() const { return m_named; }
    bool names(const FirmwareTarget &device) const { return m_named.sameDevice(device); }
    bool namesWaitingDevice() const { return m_named.isWaitingDevice(); }

    void setIdentity(const FirmwareTarget &device, const QPixmap &picture, const QString &name);
    void setCurrentVersion(const FirmwareTarget &device, const QString &version);
    void setNewestVersion(const FirmwareTarget &device, const QString &version);
    // Everything said of the device but how it is named goes: it is read anew.
    void forgetSaid(const FirmwareTarget &device);
    // Everything said of the device goes, how it is named included: another device stands at its node.
    void forget(const FirmwareTarget &device);
    // Everything said of the waiting devices of the kind at other nodes goes: they have left.
    void forgetWaitingDevicesBut(FirmwareTarget::Kind kind, const QStringList &nodes);
    // The line and its icon, which always go together.
    void say(const FirmwareTarget &device, const QString &line, int icon, Line kind = Line::Plain);
    QString line(const FirmwareTarget &device) const;
    int icon(const FirmwareTarget &device) const;
    Line lineKind(const FirmwareTarget &device) const;
    // The line said of the device becomes an outcome, or stops being one.
    void markLine(const FirmwareTarget &device, Line kind);
    // The line goes, with its icon, while it is of that kind.
    void withdraw(const FirmwareTarget &device, Line kind);
    void showProgress(const FirmwareTarget &device, qlonglong value, qlonglong maximum);
    void hideProgress(const FirmwareTarget &device);

    // Whether a press can be made: none is under way.
    void setPressable(bool pressable);
    void setModesEnabled(bool enabled);
    // The window is drawn now, before a blocking step.
    void repaintWindow();

private:
    struct Said
    {
        QPixmap picture;
        QString name;
        QString currentVersion;
        QString newestVersion;
        QString line;
        int icon = 0;
        Line kind = Line::Plain;
        bool progressShown = false;
        qlonglong progress = 0;
        qlonglong progressMaximum = 100;
    };

    static QString keyOf(const FirmwareTarget &device);
    const Said *find(const FirmwareTarget &device) const;
    // The record of the device, written through: shown at once where the device is the one named.
    Said &edit(const FirmwareTarget &device);
    void showNamed();

    QPointer<FirmwareUpgradePage> m_page;
    FirmwareTarget m_named;
    QHash<QString, Said> m_said; // by keyOf
};
