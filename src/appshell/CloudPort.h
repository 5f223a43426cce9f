#pragma once

#include <QPointF>
#include <QString>
#include <QVariant>
#include <QVector>

class QWidget;
struct DeviceInfo;

// Operations of the cloud area that other areas call; the owner implements every one.
class CloudPort
{
public:
    virtual ~CloudPort() = default;

    // The side bars' user item was clicked: login window when logged out, profile otherwise.
    virtual void onUserItemClicked(QWidget *anchor) = 0;
    // Restores the stored login and checks its token.
    virtual void queryCurrUserLogin() = 0;
    // For an action that needs a user: true when one is logged in; otherwise asks (title, text) whether
    // to log in, shows the login window without waiting when confirmed, and answers false.
    virtual bool requireLogin(const QString &title, const QString &text) = 0;
    // Requests the official earphone curves and those of the current device.
    virtual void queryEarCurves() = 0;
    // Asks which earphones the device supports; the reply fills the earphone selector.
    virtual void requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString) = 0;
    // Sets up the built-in presets and requests the device's official presets.
    virtual void initOrQueryOfficialDefaultEQData(const QString &deviceName) = 0;
    // The view of a library list (0 official, 1 excellent, 3 my, 4 favourites, 6 search results) that the
    // sound-effect page places in its group stack; null until the area builds it.
    virtual QWidget *libraryListView(int group) = 0;
    // A library group button (0 official, 1 excellent, 2 game, 3 my, 4 favourites) was pressed.
    virtual void onLibraryGroupPressed(int group) = 0;
    // The library's search field asked for presets named like text.
    virtual void onLibrarySearchTriggered(const QString &text) = 0;
    // The my list's status filter changed (0 all .. 4 other); searchText is the search field's text.
    virtual void onLibraryStatusChanged(int index, const QString &searchText) = 0;
    // The editor's submit button: publishes the EQ being edited as one of the user's presets.
    virtual void onSubmitEqClicked() = 0;
    // The editor's collect button: keeps the EQ being edited as a local favourite of the user.
    virtual void onCollectCustomEqClicked() = 0;
    // Forgets the excellent list's last load (theme switch in mode 1, a newly shown device, logout).
    virtual void resetExcellentQuery() = 0;
    // Chooses the default reference curve for the current device.
    virtual void selectDefaultSourceCurve(bool load) = 0;
    // Another product became current (or none is): the product-curve picker names no curve, holds no curve id,
    // draws none and is disabled, and its menu lists nothing, until the product's own curves are asked for.
    virtual void forgetProductCurve() = 0;
    // The EQ-list selection mode; the theme buttons reset the remembered selection in mode 1.
    virtual int eqListSelectionMode() const = 0;
    // Sets the three remembered indices of the selected cloud EQ card to -1.
    virtual void resetEqListSelection() = 0;

    // Fetches the author picture of a preset being applied into the sound-effect page's header (getImageAsync); the
    // default head picture when it fails.
    virtual void loadAuthorAvatar(const QString &url) = 0;

    // The stored frequency-response curve of an earphone model (frequency, level); empty when none.
    virtual QVector<QPointF> sourceCurve(const QString &modelName) const = 0;
    // The preset cards' previews drawn again for the current product where they were drawn for another (or another
    // model, curve or DAC gain).
    virtual void followCurrentProduct() = 0;

    // Asks the cloud which preset holds the device's EQ (its IIR and EQ texts) and shows it; the index of
    // the EQ list tab that holds the preset.
    virtual int queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr, const QString &eqStr,
                                           const DeviceInfo &device)
        = 0;
    // Fills the curve cache from the local store for every stored model whose entry is missing or empty.
    virtual void loadMissingDeviceCurves() = 0;

    // A curve menu's row was chosen, its upload row or a row's delete label clicked (side 0 product, 1 target).
    virtual void onCurveItemClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData) = 0;
    virtual void onCurveUploadClicked(int side, int navIndex) = 0;
    virtual void onCurveDeleteClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData)
        = 0;
    // The sort menu's item was chosen, or chosen again after an ear model was picked.
    virtual void onSortEqGroupSelected(int index, const QString &text) = 0;

    // The editor's "Auto EQ" button: asks the cloud for bands that turn the product curve into the target.
    virtual void onAutoEqClicked() = 0;
};
