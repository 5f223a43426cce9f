/*
 * Creates the cloud areas, connects them and passes the window's calls on to the one concerned.
 * What is decided here is what crosses areas: a login refills the curve menus and then the library
 * list, a logout resets the group and the personal curve pages, and a changed favourite reloads
 * its list. The areas share the card items, the contexts and the curve map by reference, and read
 * the current library group through a callback. Where the tab has to follow a change of list, the
 * code clicks the tab instead of calling the list.
 */
#include "CloudPages.h"

#include "AppShell.h"
#include "AsyncImageLoader.h"
#include "CardActions.h"
#include "CloudAccount.h"
#include "CommunityEqLists.h"
#include "CurveLibrary.h"
#include "CurvePickers.h"
#include "DatabaseManager.h"
#include "DeviceEqMatcher.h"
#include "DevicePagesPort.h"
#include "EqListView.h"
#include "EqSubmission.h"
#include "FavoriteEQPaginator.h"
#include "FavoriteEqList.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "Monitor/UsbDeviceInfo.h"
#include "OfficialEqList.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectPort.h"
#include "SupportedEarList.h"

#include <QDebug>

// Members are initialised in the order of their declaration, whatever the order here. The curve
// map has to come before m_context, m_context and m_items before m_cards, and m_paginator before
// m_favorites, which dereferences it. The login lambdas reach m_account only when they are called.
CloudPages::CloudPages(AppShell &shell, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_context(shell, m_map_device_curve_points)
    , m_cards(shell, m_context, m_items)
    , m_account(new CloudAccount(shell, this))
    , m_official(new OfficialEqList(shell, m_context, m_cards, m_items, this))
    , m_community(new CommunityEqLists(
          shell, m_context, m_cards, m_items,
          [this](const QString &title, const QString &text) { return requireLogin(title, text); }, this))
    , m_actions(new CardActions(
          shell, m_cards, [this](const QString &title, const QString &text) { return requireLogin(title, text); },
          this))
    , m_submission(new EqSubmission(
          shell, [this](const QString &title, const QString &text) { return requireLogin(title, text); }, this))
    , m_paginator(new FavoriteEQPaginator(this))
    , m_favorites(new FavoriteEqList(
          shell, m_context, m_cards, m_items, *m_paginator,
          [this](const QString &title, const QString &text) { return requireLogin(title, text); }, this))
    , m_images(new AsyncImageLoader(this))
    , m_curves(new CurveLibrary(shell, m_map_device_curve_points, this))
    , m_curvePickers(new CurvePickers(shell, this))
    , m_earList(new SupportedEarList(shell, this))
    , m_matcher(std::make_unique<DeviceEqMatcher>(shell, [this](const QString &url) { loadAuthorAvatar(url); }))
    , m_autoEqCurves([this] {
        // Evaluated each time the curves are asked for, so picks made after construction count.
        return AutoEq::Curves { m_shell.soundEffect().curvePickerId(0), m_shell.soundEffect().curvePickerId(1),
                                m_curvePickers->sourcePoints() };
    })
    , m_autoEq(new AutoEq(shell, [this] { return m_autoEqCurves(); }, this))
{
    loadMissingDeviceCurves();
    // The areas get a function, not a number, so they see the group that is current at the moment
    // they ask.
    const auto group = [this] { return m_i_curr_eqgroup_index; };
    m_community->setCurrentGroup(group);
    m_actions->setCurrentGroup(group);
    m_favorites->setCurrentGroup(group);
    EqCardBuilder::Hooks hooks;
    hooks.apply = [this](int pageKey, int index) { m_actions->press(CardActions::Apply, pageKey, index); };
    hooks.likeToggle
        = [this](int pageKey, int index) { m_actions->press(CardActions::FavouriteToggle, pageKey, index); };
    hooks.deleteOwn = [this](int pageKey, int index) { m_actions->press(CardActions::DeleteOwn, pageKey, index); };
    // Calls the favourites area directly, where the three hooks above go through the deferral of
    // press().
    hooks.removeFavorite
        = [this](int pageKey, int index) { m_favorites->onRemoveCustomFavoriteClicked(pageKey, index); };
    m_cards.setHooks(hooks);
    connect(m_actions, &CardActions::ownPresetsChanged, this, [this] { onLibraryGroupPressed(EqCardBuilder::Mine); });
    connect(m_account, &CloudAccount::loggedOut, this, &CloudPages::onLoggedOut);
    connect(m_actions, &CardActions::favoritesChanged, this, &CloudPages::onFavoritesChanged);
    connect(m_favorites, &FavoriteEqList::favoritesChanged, this, &CloudPages::onFavoritesChanged);
    connect(m_account, &CloudAccount::loginFinished, this, [this](bool loggedIn) {
        // Rows accumulate in the menus: a login refills them from empty pages.
        m_shell.soundEffect().clearCurveMenus();
        // Runs after a failed read-back too, because the menus have just been emptied and need
        // their rows again.
        m_curves->queryEarCurves();
        if (loggedIn)
            reloadLibraryGroup();
    });
    // The receivers of loggedOut run in the order they were connected: the library's reset, the
    // curve pages, then the reserve.
    connect(m_account, &CloudAccount::loggedOut, m_curves, &CurveLibrary::emptyMyCurvePages);
    connect(m_curves, &CurveLibrary::notifyLoadSourceCurveDone, this, &CloudPages::selectDefaultSourceCurve);
    connect(m_account, &CloudAccount::loggedOut, this, &CloudPages::dropTacticalReserve);
    // Through the tab, so that the checked tab, the list shown and the current group stay one.
    connect(m_submission, &EqSubmission::submitted, this,
            [this] { m_shell.soundEffect().clickEqListTab(EqCardBuilder::Mine); });
    // One logging receiver for the counter replies of every card.
    connect(Singleton<HttpMgr>::getInstance().get(), &HttpMgr::sig_update_cnt_data_mod_finish, this,
            [](ReqId id, const QByteArray &body, ECode err) {
                qDebug() << "update cnt finished" << int(id) << int(err) << body;
            });
}

// The areas created with this as parent are deleted by QObject's destructor, after plain members
// such as m_cards and m_context are gone. Their destructors must not use those references.
CloudPages::~CloudPages() = default;

void CloudPages::loadMissingDeviceCurves()
{
    DatabaseManager *store = DatabaseManager::instance();
    // An empty entry counts as a gap, so one that preview() left for an unknown model is filled
    // here too. A model that already has points is not read from the store again.
    for (const QString &model : store->getFrequencyResponseDeviceList()) {
        // Curves fetched since stay; only the gaps come from the store.
        if (m_map_device_curve_points.value(model).isEmpty())
            m_map_device_curve_points.insert(model, store->getFrequencyResponse(model));
    }
}

void CloudPages::onUserItemClicked(QWidget *anchor)
{
    m_account->onUserItemClicked(anchor);
}

void CloudPages::queryCurrUserLogin()
{
    m_account->queryCurrUserLogin();
}

bool CloudPages::requireLogin(const QString &title, const QString &text)
{
    return m_account->requireLogin(title, text);
}

void CloudPages::initOrQueryOfficialDefaultEQData(const QString &deviceName)
{
    m_official->initOrQueryOfficialDefaultEQData(deviceName);
}

// The view stays with its area. An unknown group gives null, which the caller has to check.
QWidget *CloudPages::libraryListView(int group)
{
    switch (group) {
    case EqCardBuilder::Official:
        return m_official->view();
    case EqCardBuilder::Excellent:
        return m_community->excellent().widget();
    case EqCardBuilder::Mine:
        return m_community->mine().widget();
    case EqCardBuilder::Favorites:
        return m_favorites->view().widget();
    case EqCardBuilder::Search:
        return m_community->results().widget();
    default:
        return nullptr;
    }
}

void CloudPages::onLibraryGroupPressed(int group)
{
    // Set before any area is called, because they read the group through the callback given in the
    // constructor.
    m_i_curr_eqgroup_index = group;
    // A search still pending belongs to the group being left, so it goes before the new list
    // loads.
    m_community->dropPendingSearch();
    // Search and unknown numbers change the index but load nothing.
    switch (group) {
    case EqCardBuilder::Official:
        m_official->onGroupPressed();
        break;
    case EqCardBuilder::Excellent:
        m_community->onExcellentPressed();
        break;
    case EqCardBuilder::Mine:
        m_community->onMyPressed();
        break;
    case EqCardBuilder::Favorites:
        m_favorites->onMyCollectsClicked();
        break;
    default:
        break;
    }
}

void CloudPages::reloadLibraryGroup()
{
    SoundEffectPort &effects = m_shell.soundEffect();
    // Without the Mine tab nothing is clicked and the list stays as it is.
    if (!effects.eqListTabExists(EqCardBuilder::Mine, true))
        return;
    const int group = m_i_curr_eqgroup_index;
    // Official to Favorites are kept; an index outside that range opens Excellent.
    effects.clickEqListTab(
        group >= EqCardBuilder::Official && group <= EqCardBuilder::Favorites ? group : EqCardBuilder::Excellent);
}

void CloudPages::onLibrarySearchTriggered(const QString &text)
{
    m_community->search(text);
}

void CloudPages::onLibraryStatusChanged(int index, const QString &searchText)
{
    // Stored whichever group shows, so the choice is in place when Mine is opened later. The list
    // is reloaded now only if Mine is current, with the search repeated when there is search text.
    m_community->setStatusIndex(index);
    if (m_i_curr_eqgroup_index != EqCardBuilder::Mine)
        return;
    if (searchText.isEmpty())
        m_community->onMyPressed();
    else
        m_community->search(searchText);
}

void CloudPages::resetExcellentQuery()
{
    m_community->resetExcellentQuery();
}

void CloudPages::onSubmitEqClicked()
{
    m_submission->onSubmitEqClicked();
}

int CloudPages::queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr,
                                           const QString &eqStr, const DeviceInfo &device)
{
    return m_matcher->queryEQDataAndMatchDisplay(connectDevice, iirStr, eqStr, device);
}

void CloudPages::onAutoEqClicked()
{
    m_autoEq->onAutoEqClicked();
}

void CloudPages::onCollectCustomEqClicked()
{
    // Not while a submission of the same EQ waits.
    if (m_submission->sending())
        return;
    m_favorites->onCollectCustomEqClicked();
}

void CloudPages::onFavoritesChanged(bool removed)
{
    // Makes Favorites the current group as well as reloading it.
    onLibraryGroupPressed(EqCardBuilder::Favorites);
    if (removed)
        m_community->forgetShownExcellentPage();
}

void CloudPages::dropTacticalReserve(int sideBar)
{
    // Only the navigator's logout, and only with a DSP dongle of the maker connected.
    const QSharedPointer<UsbDeviceInfo> device = GLOB_CurrConnDeviceInfo;
    // The null test has to precede the read of vendorId; the local shared pointer keeps the record
    // alive until the call ends.
    if (sideBar == CloudAccount::kNavigator && device && device->vendorId == 0x3302)
        m_shell.soundEffect().dropTacticalReserve();
}

void CloudPages::onLoggedOut()
{
    // Deselect only: the cards stay on their pages.
    SelectableRoundedWidget::clearGroupSelection(EqCardBuilder::kSelectionGroup);
    // Mine and Favorites belong to a user, so a logout there falls back to Excellent. The index is
    // set directly, not through onLibraryGroupPressed(). Official and Search keep their place.
    switch (m_i_curr_eqgroup_index) {
    case EqCardBuilder::Excellent:
        resetExcellentQuery();
        break;
    case EqCardBuilder::Mine:
    case EqCardBuilder::Favorites:
        resetExcellentQuery();
        m_i_curr_eqgroup_index = EqCardBuilder::Excellent;
        break;
    default:
        break;
    }
}

void CloudPages::getImageAsync(const QString &url, int imageType, int roundSize, QObject *receiver, const char *slot)
{
    // The number is cast unchecked, so the caller must pass a valid ImageType value.
    m_images->getImageAsync(url, ImageViewer::ImageType(imageType), roundSize, receiver, slot);
}

void CloudPages::loadAuthorAvatar(const QString &url)
{
    // The slot is given as a string: renaming onASyncImageLoaded(), with its capital S, still
    // compiles but has to be repeated here.
    getImageAsync(url, 0, 10, this, "onASyncImageLoaded");
}

void CloudPages::onASyncImageLoaded(const QPixmap &pixmap, const QString &error)
{
    // On an error the default picture is set, so the avatar of the preset shown before does not
    // remain.
    if (!error.isEmpty()) {
        qDebug() << "Error:" << error;
        m_shell.soundEffect().setAuthorAvatar(
            QPixmap(QStringLiteral(":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png")));
        return;
    }
    m_shell.soundEffect().setAuthorAvatar(pixmap);
}

void CloudPages::start()
{
    // The first request sets up TLS, which the first frame does not need.
    m_shell.afterFirstPaint(m_curves, [this] { m_curves->queryHalvorisAllEQFileCurve(); });
}

void CloudPages::queryEarCurves()
{
    // The device pages empty the menus and reload the model curves around this call.
    m_curves->queryEarCurves();
}

void CloudPages::requestSupportedEarList(const QString &deviceName, int vendorId, const QString &productString)
{
    m_earList->requestSupportedEarList(deviceName, vendorId, productString);
}

void CloudPages::selectDefaultSourceCurve(bool load)
{
    // The signal's flag makes no difference; what counts is whether m_curves finds its product to
    // be the current one.
    Q_UNUSED(load)
    if (m_curves->productIsCurrent())
        showModelCurve("selectDefaultSourceCurve");
}

void CloudPages::showModelCurve(const char *logPrefix)
{
    const QString name = m_shell.devicePages().getCurrEarDeviceName();
    // The selection is tried in any case, even with an empty name. If it fails, the picker's
    // product curve is cleared only when there is a model name and productSideNamesMakersRow()
    // holds; otherwise the picker keeps what it has.
    if (!m_curves->selectProductCurveNamed(name, logPrefix) && !name.isEmpty() && m_curves->productSideNamesMakersRow())
        m_curvePickers->clearProductCurve();
}

QVector<QPointF> CloudPages::sourceCurve(const QString &modelName) const
{
    // value() returns an empty curve for an unknown model without adding an entry, unlike
    // operator[].
    return m_map_device_curve_points.value(modelName);
}

void CloudPages::forgetProductCurve()
{
    // The library and the pickers each have product curve state of their own, so both are told.
    m_curves->forgetProductCurves();
    m_curvePickers->forgetProductCurve();
}

void CloudPages::onCurveItemClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData)
{
    // The pickers handle the click first, on either side, because adoptModelCurve() reads the
    // source points they hold afterwards. Only an accepted click on side 0 goes on to it.
    if (m_curvePickers->curveItemClicked(side, navIndex, row, text, userData) && side == 0)
        adoptModelCurve(text);
}

void CloudPages::adoptModelCurve(const QString &name)
{
    // The model's own curve, named before the store held it (a first start), is the one its EQ is drawn on from
    // now on, as it is once stored: the picker and the plot name one curve.
    if (name.isEmpty() || name != m_shell.devicePages().getCurrEarDeviceName()
        || !m_map_device_curve_points.value(name).isEmpty())
        return;
    // Reached only while the model has no points in the map, so an existing curve is not
    // overwritten. The insert precedes the replot, which can then find the new points.
    m_map_device_curve_points.insert(name, m_curvePickers->sourcePoints());
    m_shell.soundEffect().slotReplotEQ();
}

void CloudPages::onCurveUploadClicked(int side, int navIndex)
{
    m_curvePickers->uploadClicked(side, navIndex);
}

void CloudPages::onCurveDeleteClicked(int side, int navIndex, int row, const QString &text, const QVariant &userData)
{
    m_curvePickers->curveDeleteClicked(side, navIndex, row, text, userData);
}

void CloudPages::onSortEqGroupSelected(int index, const QString &text)
{
    SoundEffectPort &effects = m_shell.soundEffect();
    effects.setSortLabelText(text);
    const QString name = m_shell.devicePages().getCurrEarDeviceName();
    // operator[] adds an empty entry for an unknown model, and an empty curve is what leads to the
    // request.
    if (m_map_device_curve_points[name].isEmpty())
        m_curves->getEqFileByName(name);
    qDebug() << "m_custommenu_sorteqgroup" << index << name;
    showModelCurve("m_custommenu_sorteqgroup");
    // Set before the switch, so the reloads below start with the new order in place.
    m_community->setSortIndex(index);
    switch (m_i_curr_eqgroup_index) {
    case EqCardBuilder::Excellent:
        // Excellent is re-sorted directly and gets the search text along, where the other groups
        // go back to their plain list.
        m_community->onExcellentSortChosen(index, effects.librarySearchText());
        break;
    case EqCardBuilder::Official:
    case EqCardBuilder::Mine:
    case EqCardBuilder::Favorites:
        // Through the tab, so that the group's list shows again in place of search results.
        effects.clickEqListTab(m_i_curr_eqgroup_index);
        break;
    default:
        break;
    }
}
