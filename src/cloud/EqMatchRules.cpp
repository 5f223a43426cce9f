/*
 * Decides from a match reply which header, labels, picture and tab the current effect gets.
 * describe() picks a branch by the reply's group name and fills a fresh view that starts with the
 * current match id. An empty header means that nothing has matched yet: applyGameName() and
 * applyFavourite() fill only such a view, so the first of them to set a header wins. The vendor id
 * decides some of the tabs, and the language picks the game and tactical texts.
 */
#include "EqMatchRules.h"

#include "FavoriteEQData.h"

namespace {

constexpr int kDspVendor = 0x3302;

// These source texts serve twice: describe() compares a preset's name with them and then passes
// the matching one to tr(). Changing one breaks both the match and its translation.
const char *const kBuiltInNames[] = {
    QT_TRANSLATE_NOOP("EqMatchRules", "默认音效"), QT_TRANSLATE_NOOP("EqMatchRules", "自然音效"),
    QT_TRANSLATE_NOOP("EqMatchRules", "均衡音效"), QT_TRANSLATE_NOOP("EqMatchRules", "流行音效"),
    QT_TRANSLATE_NOOP("EqMatchRules", "乐器增强"), QT_TRANSLATE_NOOP("EqMatchRules", "Steadfast特调预设"),
    QT_TRANSLATE_NOOP("EqMatchRules", "还原音效"), QT_TRANSLATE_NOOP("EqMatchRules", "人声增强"),
    QT_TRANSLATE_NOOP("EqMatchRules", "标准音效"),
};

// Indexed by EqMatchView::platform, so the order must stay phone, PC, console.
const char *const kPlatformIcons[] = {
    ":/icons/halvoris_res_icon/ic_textphone_4x.png",
    ":/icons/halvoris_res_icon/ic_textpc_4x.png",
    ":/icons/halvoris_res_icon/ic_textswitch_4x.png",
};

QString authorOf(const CloudEQRecord &record)
{
    return record.member.name.isEmpty() ? QStringLiteral("User") : record.member.name;
}

// A preset, community or own record shows its own name, description, author's picture and id.
void takeRecordTexts(const CloudEQRecord &record, EqMatchView &view)
{
    view.name = record.eqName;
    view.detail = record.eqDetail;
    view.picture = record.member.avatar;
    view.matchId = record.id;
}

// Game and tactical names by language, the Simplified Chinese pair when either is missing.
void gameTexts(const CloudEQRecord &record, int language, QString &name, QString &detail)
{
    switch (language) {
    case 1:
        name = record.gameNameEn;
        detail = record.gameDetailEn;
        break;
    case 2:
        name = record.gameNameJa;
        detail = record.gameDetailJa;
        break;
    case 3:
        name = record.gameNameZhHant;
        detail = record.gameDetailZhHant;
        break;
    default:
        name = record.gameNameZh;
        detail = record.gameDetailZh;
        break;
    }
    // Name and detail are replaced together, so the two never mix languages: an English name
    // without an English detail gives the Chinese pair.
    if (name.isEmpty() || detail.isEmpty()) {
        name = record.gameNameZh;
        detail = record.gameDetailZh;
    }
}

// True for whole numbers from 1 to 100; empty or non-numeric text fails the conversion and gives
// false.
bool isSmallNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 1 && value <= 100;
}

int gameTab(int vendorId)
{
    return vendorId == kDspVendor ? EqMatchView::Own : EqMatchView::Game;
}

void describeGame(const CloudEQRecord &record, const EqMatchContext &context, EqMatchView &view)
{
    gameTexts(record, context.language, view.name, view.detail);
    view.picture = record.gameImage;
    // An empty current id or one from 1 to 100 gives way to the record's id, while any other id is
    // kept. With record "23", a current "57" becomes "23", but a current "1200" stays and the next
    // check returns with no header, leaving just the texts and the picture filled.
    if (view.matchId.isEmpty() || isSmallNumber(view.matchId))
        view.matchId = record.id;
    if (view.matchId.isEmpty() || view.matchId != record.id)
        return;
    const int platform = record.deviceType.toInt();
    const int id = record.id.toInt();
    // Each platform has its own lowest id: 1 for phone, 11 for PC and 22 for Switch, while
    // platform 4 has no limit. A PC record with id 10 therefore gets no header or icon here,
    // though its tab is still set below.
    if (id > 0 && platform == 1) {
        view.header = EqMatchRules::tr("Phone游戏音效 - ") + view.name;
        view.platform = 0;
    } else if (id > 10 && platform == 2) {
        view.header = EqMatchRules::tr("PC游戏音效 - ") + view.name;
        view.platform = 1;
    } else if (id >= 22 && platform == 3) {
        view.header = EqMatchRules::tr("Switch游戏音效 - ") + view.name;
        view.platform = 2;
    } else if (platform == 4) {
        view.header = EqMatchRules::tr("战术感知") + QStringLiteral(" - ") + view.name;
    }
    // Platform 4 sets a header but leaves view.platform at -1, so it has no icon and must not
    // index the table.
    if (view.platform >= 0)
        view.icon = QString::fromLatin1(kPlatformIcons[view.platform]);
    view.result = gameTab(context.vendorId);
}

} // namespace

bool EqMatchRules::hasQuickPresets(int vendorId, int productId)
{
    return vendorId == kDspVendor && (productId == 0x4307 || productId == 0x4367 || productId == 0x4381);
}

bool EqMatchRules::selectorFollowsMatch(int vendorId, int productId, int interfaceNumber)
{
    // For this vendor the product and interface do not matter; for the other one below, both must
    // fit.
    if (vendorId == kDspVendor)
        return true;
    if (vendorId != 0x31B2)
        return false;
    return (productId == 0x0111 && interfaceNumber == 2)
        || (productId == 0x0119 && (interfaceNumber == 2 || interfaceNumber == 3));
}

QString EqMatchRules::officialHeader(const QString &prefix, const QString &name)
{
    return prefix + tr("官方配置") + QStringLiteral(" - ") + name;
}

QString EqMatchRules::communityHeader(const QString &prefix, const CloudEQRecord &record, const QString &name)
{
    return prefix + tr("音效社区") + QStringLiteral(" - by ") + authorOf(record) + QLatin1Char(' ') + name;
}

EqMatchView EqMatchRules::describe(const EqMatchReply &reply, const EqMatchContext &context)
{
    EqMatchView view;
    view.matchId = context.currentMatchId;
    // A failed reply keeps the current match id and leaves the header empty, so the later
    // fallbacks can still fill the view.
    if (reply.code != 0)
        return view;
    const CloudEQRecord &record = reply.content;
    const QString &group = reply.eqGroup;
    const QString prefix = context.modelGroup ? record.deviceName : QString();
    const bool clears = hasQuickPresets(context.vendorId, context.productId);
    if (group == QLatin1String("presetsEq")) {
        takeRecordTexts(record, view);
        // Only official presets are translated, and only on an exact match with a built-in name;
        // any other name stays as the server sent it. This runs before the header is built so that
        // the header carries the translated name.
        for (const char *builtIn : kBuiltInNames) {
            if (view.name == QString::fromUtf8(builtIn)) {
                view.name = tr(builtIn);
                break;
            }
        }
        view.prefix = prefix;
        view.header = officialHeader(prefix, view.name);
        view.matchDevicePresets = true;
        view.result = EqMatchView::Official;
    } else if (group == QLatin1String("forumEq")) {
        view.clearPresetGroups = clears;
        takeRecordTexts(record, view);
        view.header = communityHeader(prefix, record, view.name);
        view.result = EqMatchView::Community;
    } else if (group == QLatin1String("gameEq")) {
        view.clearPresetGroups = clears;
        describeGame(record, context, view);
    } else if (group == QLatin1String("tacticalReserve")) {
        view.clearPresetGroups = clears;
        gameTexts(record, context.language, view.name, view.detail);
        view.matchId = record.id;
        view.header = tr("战术感知") + QStringLiteral(" - ") + view.name;
        view.matchTacticalRows = true;
        // Other vendors show a tactical match under the official tab.
        view.result = context.vendorId == kDspVendor ? EqMatchView::Tactical : EqMatchView::Official;
    } else if (group == QLatin1String("myEq")) {
        view.clearPresetGroups = clears;
        takeRecordTexts(record, view);
        // The record's device name always goes in front here, whereas the official and community
        // branches use it only for a model group.
        view.header = communityHeader(record.deviceName, record, view.name);
        view.result = EqMatchView::Own;
    }
    return view;
}

void EqMatchRules::applyGameName(EqMatchView &view, const QString &gameName, int vendorId)
{
    if (!view.header.isEmpty() || gameName.isEmpty())
        return;
    view.header = tr("游戏音效 - ") + gameName;
    view.result = gameTab(vendorId);
}

void EqMatchRules::applyFavourite(EqMatchView &view, const FavoriteEQData &favourite)
{
    // A userId of "-1" marks a row that gives no match, so the view stays without a header.
    if (!view.header.isEmpty() || favourite.userId == QLatin1String("-1"))
        return;
    view.header = favourite.deviceName + tr("音效收藏") + QStringLiteral(" - ") + favourite.name;
    view.result = EqMatchView::Favourites;
}

QString EqMatchRules::favouriteDataText(const QString &eqStr, double preampGain)
{
    // Format 'g' drops trailing zeros: a gain of -3.0 is appended as "-3" and 2.5 as "2.5". Since
    // favourites are matched by equal text, a different format would stop them from matching.
    return eqStr + QLatin1Char(' ') + QString::number(preampGain, 'g', 6);
}
