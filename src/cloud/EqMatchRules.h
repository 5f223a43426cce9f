#pragma once

#include "EqMatchReply.h"

#include <QCoreApplication>
#include <QString>

struct FavoriteEQData;

// What the device knows when the cloud's answer about its EQ comes back.
struct EqMatchContext
{
    int vendorId = 0;
    int productId = 0;
    bool modelGroup = false; // the product's own name goes before official and community headers
    int language = 0; // 1 English, 2 Japanese, 3 Traditional Chinese, else Simplified Chinese
    QString currentMatchId; // the match id before this answer
    int fifthBandType = 0;
};

// How the current-effect header, labels and lists show an answer. Widget-free, so the group rules can be
// checked as a table.
struct EqMatchView
{
    enum Tab { Official = 0, Community = 1, Game = 2, Own = 3, Favourites = 4, Tactical = 6 };

    QString header;
    QString prefix; // device name before official headers
    QString name;
    QString detail;
    QString picture; // path below the file base; empty for the default picture
    QString icon;
    QString matchId; // the match id after this answer
    int result = Official;
    int platform = -1; // 0 phone, 1 PC, 2 console; -1 none
    bool clearPresetGroups = false;
    bool matchDevicePresets = false; // official preset: look for it in the device page's lists
    bool matchTacticalRows = false;
};

class EqMatchRules
{
    Q_DECLARE_TR_FUNCTIONS(EqMatchRules)

public:
    // The three DSP dongles with a second preset group on their page.
    static bool hasQuickPresets(int vendorId, int productId);
    // Products whose earphone selector follows the matched preset's device.
    static bool selectorFollowsMatch(int vendorId, int productId, int interfaceNumber);

    // The answer's header, labels and tab; a failed answer or an unknown group leaves them empty.
    static EqMatchView describe(const EqMatchReply &reply, const EqMatchContext &context);
    static QString officialHeader(const QString &prefix, const QString &name);
    // A game name found by the match id on the game page when the answer gave no header.
    static void applyGameName(EqMatchView &view, const QString &gameName, int vendorId);
    // The favourite whose data text equals the device's, when no answer gave a header.
    static void applyFavourite(EqMatchView &view, const FavoriteEQData &favourite);

    // The device's EQ as favourites store it: eqStr, a blank and the pre-amplifier gain.
    static QString favouriteDataText(const QString &eqStr, double preampGain);

private:
    // The header of a community or own preset: the prefix, the community, its author and its name.
    static QString communityHeader(const QString &prefix, const CloudEQRecord &record, const QString &name);
};
