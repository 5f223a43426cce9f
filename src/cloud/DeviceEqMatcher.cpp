/*
 * Turns a cloud lookup of the device's EQ text into what the window shows.
 * queryEQDataAndMatchDisplay drives it: request fetches the reply, EqMatchRules describes it as a
 * view, and the device, game and favourite steps may then rewrite that view before the display,
 * the author picture and the list tab are set from it. GLOB_CurrMatchEqID has to be set before the
 * lookups that search by it. m_calls numbers the calls, so that one overtaken during its wait can
 * tell and stop.
 */
#include "DeviceEqMatcher.h"

#include "AppShell.h"
#include "DatabaseManager.h"
#include "DevicePagesPort.h"
#include "FavoriteEQData.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "Monitor/DeviceInfo.h"
#include "RoundPixmap.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QJsonDocument>

namespace {

const char *const kDefaultAvatar = ":/icons/halvoris_res_logo/ELVAN-HALVO-HEAD.png";

void logFavourite(const FavoriteEQData &favourite)
{
    // Generic because it joins the integer filter types as well as the floating-point lists.
    const auto join = [](const auto &values) {
        QStringList texts;
        for (const auto value : values)
            texts << QString::number(value);
        return texts.join(QLatin1Char(' '));
    };
    const QString line = QStringLiteral("\t------------------------------------------");
    qDebug().noquote() << "matchFavoriteEQData\n" + line << "\n\tname        :" << favourite.name
                       << "\n\tdescription :" << favourite.description << "\n\tauthor      :" << favourite.author
                       << "\n\tfilterTypes :" << join(favourite.filterTypes)
                       << "\n\tfrequencies :" << join(favourite.frequencies)
                       << "\n\tgains       :" << join(favourite.gains) << "\n\tqValues     :" << join(favourite.qValues)
                       << "\n\tdacGain     :" << favourite.dacGain << "\n\teqData      :" << favourite.eqData
                       << "\n\tdeviceName  :" << favourite.deviceName
                       << "\n\tuserIconPath:" << favourite.avatarServerPath << "\n\teqId        :" << favourite.eqId
                       << "\n" + line;
}

} // namespace

DeviceEqMatcher::DeviceEqMatcher(AppShell &shell, ImageLoader loadImage)
    : m_shell(shell)
    , m_loadImage(std::move(loadImage))
{
}

// Tries at most twice and stops at the first reply with code 0. After two failures the last reply
// goes back with its non-zero code, which the later steps test before they use the content.
EqMatchReply DeviceEqMatcher::request(const QString &connectDevice, const QString &iirStr, const QString &eqStr,
                                      quint64 call)
{
    const QJsonObject body { { QStringLiteral("connectDevice"), connectDevice },
                             { QStringLiteral("eqStr"), eqStr },
                             { QStringLiteral("iirStr"), iirStr } };
    const QString token = GLOB_IsLogged && !GLOB_LoginAuthorization.isEmpty() ? GLOB_LoginAuthorization : QString();
    const QUrl url(GLOB_ApiBaseUrl + QStringLiteral("v1/eqManage/getEqInfoByEqStr"));
    EqMatchReply reply;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QByteArray answer
            = Singleton<HttpMgr>::getInstance()->syncHttpReqWithAuth(url, body, token, false, m_timeoutMs);
        // The numbers differ when queryEQDataAndMatchDisplay was entered again during the wait.
        // Leaving here saves the parse and the second attempt; the caller makes the same
        // comparison and drops this reply.
        if (call != m_calls)
            return reply;
        reply = parseEqMatchReply(answer);
        qDebug().noquote() << attempt << " syncHttpReqWithAuth:\n>>"
                           << QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)) << "\n<<"
                           << QString::fromUtf8(answer) << "\nret " << reply.code << " msg " << reply.msg;
        if (reply.code == 0)
            break;
    }
    return reply;
}

int DeviceEqMatcher::queryEQDataAndMatchDisplay(const QString &connectDevice, const QString &iirStr,
                                                const QString &eqStr, const DeviceInfo &device)
{
    // Counted before the wait. If call 1 is waiting when call 2 starts, m_calls becomes 2, call 1
    // finds 1 != 2 on its return and leaves without touching the display.
    const quint64 call = ++m_calls;
    const EqMatchReply reply = request(connectDevice, iirStr, eqStr, call);
    // The device shown now is the newer call's; this answer is about an older state.
    if (call != m_calls)
        return m_lastResult;
    qDebug().noquote() << "\neqGroup " << reply.eqGroup << " eqID " << reply.content.id << " deviceName "
                       << reply.content.deviceName << " eqName " << reply.content.eqName << "\n";

    SoundEffectPort &effects = m_shell.soundEffect();
    EqMatchContext context;
    context.vendorId = device.usbInfo.vendorId;
    context.productId = device.usbInfo.productId;
    context.modelGroup = m_shell.devicePages().isWendmoor2ORDravom();
    context.language = GLOB_CurrLanguage;
    // Still the id of the previous match here: the global takes the new id only after describe has
    // run.
    context.currentMatchId = GLOB_CurrMatchEqID;
    context.fifthBandType = effects.eqBandType(4);
    EqMatchView view = EqMatchRules::describe(reply, context);
    // Set before the preset and game lookups below, which read the global and not the view.
    GLOB_CurrMatchEqID = view.matchId;
    // Has to come before matchDevicePresets, which checks entries by id; in the other order the
    // fresh check would be cancelled too.
    if (view.clearPresetGroups)
        m_shell.devicePages().cancelAllCheckedStatus();
    if (view.matchDevicePresets) {
        matchDevicePresets(view, device);
        qDebug() << "MainWindow::queryEQDataAndMatchDisplay" << __LINE__ << "GLOB_CurrMatchEqID" << GLOB_CurrMatchEqID
                 << view.header;
    }
    // A negative platform means that the view has none to set, so the present one stays.
    if (view.platform >= 0)
        effects.setGamePlatform(view.platform);
    // The reserve is matched against the data text from before this call, rewritten below.
    if (view.matchTacticalRows)
        effects.selectTacticalReserveOfDeviceEq();
    if (view.result == EqMatchView::Community)
        qDebug() << " showEQName " << view.header << " i_btngroup_se_content_page_index " << 1;

    // Needs a successful reply from the game group while the fifth band's type is 1. It may
    // rewrite the view, so it runs before the header is tested for the favourites search.
    if (context.fifthBandType == 1 && reply.code == 0 && reply.eqGroup == QLatin1String("gameEq"))
        EqMatchRules::applyGameName(view, effects.queryGameNameAndUpdateSelectedStatusByEQId(GLOB_CurrMatchEqID),
                                    context.vendorId);

    // The text combines the queried EQ with the current preamp gain. It is kept in the global and
    // also serves as the search key for the local favourites.
    const QString dataText = EqMatchRules::favouriteDataText(eqStr, effects.preampGain());
    GLOB_EQData4Device = dataText;
    FavoriteEQData favourite;
    // An empty header means that no step so far has named the preset. Only then is the local
    // database searched, so a cloud match takes precedence over a saved favourite.
    if (view.header.isEmpty()) {
        qDebug() << "getFavoriteEQDataByEqData(" << dataText << ")";
        favourite = DatabaseManager::instance()->getFavoriteEQDataByEqData(dataText);
        EqMatchRules::applyFavourite(view, favourite);
        if (view.result == EqMatchView::Favourites)
            logFavourite(favourite);
    }

    m_shell.updateCurrentEffectDisplay(view.header.isEmpty() ? tr("自定义音效") : view.header, view.icon);
    showAuthorPicture(view.picture);
    // Trimmed before the test for empty, so a name or description made of blanks gets the fallback
    // text too.
    const QString name = view.name.trimmed();
    const QString detail = view.detail.trimmed();
    effects.setCurrentEffectTexts(name.isEmpty() ? tr("自定义音效") : name, detail.isEmpty() ? tr("无详细描述") : detail);
    openTab(view, reply, favourite, device);
    // Kept for an overtaken call, which returns this value in place of a result of its own.
    m_lastResult = view.result;
    return view.result;
}

// Looks for the matched id among the device's own presets. A quick preset that is found replaces
// the view's name and header; an empty answer leaves what the cloud reply gave.
void DeviceEqMatcher::matchDevicePresets(EqMatchView &view, const DeviceInfo &device)
{
    DevicePagesPort &pages = m_shell.devicePages();
    if (EqMatchRules::hasQuickPresets(device.usbInfo.vendorId, device.usbInfo.productId)) {
        const QString name = pages.checkQuickPresetByEqId(GLOB_CurrMatchEqID);
        if (!name.isEmpty()) {
            view.name = name;
            view.header = EqMatchRules::officialHeader(view.prefix, name);
        }
    }
    if (GLOB_CurrDeviceFamily < 2 && m_shell.soundEffect().eqBandType(4) == 0)
        pages.checkDevicePresetByEqId(GLOB_CurrMatchEqID);
}

// A picture path from the view goes to the loader as a full URL and ends the method. Without one
// the avatar is set directly: the logged-in user's stored picture, or else the built-in one.
void DeviceEqMatcher::showAuthorPicture(const QString &picture)
{
    if (!picture.isEmpty()) {
        m_loadImage(GLOB_FileBaseUrl + picture);
        return;
    }
    QPixmap avatar;
    if (GLOB_IsLogged && !GLOB_CurrUserAvatar.isEmpty())
        avatar = createCircularPixmap(DatabaseManager::instance()->byteArrayToPixmap(GLOB_CurrUserAvatar));
    // Covers both the case where no user avatar was taken and the case where the stored bytes gave
    // a null pixmap.
    if (avatar.isNull())
        avatar = QPixmap(QString::fromLatin1(kDefaultAvatar));
    m_shell.soundEffect().setAuthorAvatar(avatar);
}

void DeviceEqMatcher::openTab(const EqMatchView &view, const EqMatchReply &reply, const FavoriteEQData &favourite,
                              const DeviceInfo &device)
{
    SoundEffectPort &effects = m_shell.soundEffect();
    const UsbDeviceInfo &usb = device.usbInfo;
    // Moves the earphone selector to the record's device, but only for a successful reply of the
    // named group and a device whose selector follows matches.
    const auto followRecord = [&](const char *group) {
        if (reply.code != 0 || reply.eqGroup != QLatin1String(group)
            || !EqMatchRules::selectorFollowsMatch(usb.vendorId, usb.productId, usb.interfaceNumber))
            return;
        // indexOf gives -1 for a device name that is not in the selector, and the selection then
        // stays as it is.
        const int index = effects.earModelSelectorItems().indexOf(reply.content.deviceName);
        if (index >= 0)
            effects.setCurrentEarphoneIndex(index);
    };
    // The tab is checked first, so the selector does not move for a list that cannot be opened.
    // The selector is set before the click, so the tab opens with the matched device already
    // chosen.
    const auto openWithSelector = [&](int tab, const char *group) {
        if (!effects.eqListTabExists(tab, false))
            return;
        followRecord(group);
        effects.clickEqListTab(tab);
    };
    switch (view.result) {
    case EqMatchView::Official:
        openWithSelector(EqMatchView::Official, "presetsEq");
        break;
    case EqMatchView::Community:
        openWithSelector(EqMatchView::Community, "forumEq");
        break;
    case EqMatchView::Game:
        // For this vendor a game match is shown under the community tab; other vendors use the
        // game tab.
        if (usb.vendorId == 0x3302) {
            if (effects.eqListTabExists(EqMatchView::Community, false))
                effects.clickEqListTab(EqMatchView::Community);
        } else if (effects.eqListTabExists(EqMatchView::Game, true)) {
            effects.clickEqListTab(EqMatchView::Game);
        }
        break;
    case EqMatchView::Own:
        openWithSelector(EqMatchView::Own, "myEq");
        break;
    case EqMatchView::Favourites:
        effects.setCurrentEarphoneIndex(effects.earModelSelectorItems().indexOf(favourite.deviceName));
        if (effects.eqListTabExists(EqMatchView::Favourites, true))
            effects.clickEqListTab(EqMatchView::Favourites);
        break;
    default:
        break;
    }
}
