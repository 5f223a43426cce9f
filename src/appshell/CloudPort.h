#pragma once

#include "NullPortLog.h"

#include <QString>

class QWidget;

// Operations of the cloud area that other areas call. The defaults stand in until the area
// is built: they do nothing and log once.
class CloudPort
{
public:
    virtual ~CloudPort() = default;

    // The side bars' user item was clicked: login window when logged out, profile otherwise.
    virtual void onUserItemClicked(QWidget *anchor)
    {
        Q_UNUSED(anchor)
        null("onUserItemClicked");
    }
    // Restores the stored login and checks its token.
    virtual void queryCurrUserLogin() { null("queryCurrUserLogin"); }
    // For an action that needs a user: true when one is logged in; otherwise asks (title, text) whether
    // to log in, shows the login window without waiting when confirmed, and answers false.
    virtual bool requireLogin(const QString &title, const QString &text)
    {
        Q_UNUSED(title) Q_UNUSED(text) null("requireLogin");
        return false;
    }
    // Requests the official earphone curves and those of the current device.
    virtual void queryEarCurves() { null("queryEarCurves"); }
    // Asks which earphones the device supports; the reply fills the earphone selector.
    virtual void requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString)
    {
        Q_UNUSED(deviceName)
        Q_UNUSED(vendorId)
        Q_UNUSED(productString)
        null("requestSupportedEarList");
    }
    // Sets up the built-in presets and requests the device's official presets.
    virtual void initOrQueryOfficialDefaultEQData(const QString &deviceName)
    {
        Q_UNUSED(deviceName)
        null("initOrQueryOfficialDefaultEQData");
    }
    // Chooses the default reference curve for the current device.
    virtual void selectDefaultSourceCurve(bool load)
    {
        Q_UNUSED(load)
        null("selectDefaultSourceCurve");
    }
    // The EQ-list selection mode; the theme buttons reset the remembered selection in mode 1.
    virtual int eqListSelectionMode() const
    {
        null("eqListSelectionMode");
        return 0;
    }
    // Sets the three remembered indices of the selected cloud EQ card to -1.
    virtual void resetEqListSelection() { null("resetEqListSelection"); }

protected:
    static void null(const char *op) { logNullPortCall("CloudPort", op); }
};
