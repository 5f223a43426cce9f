#pragma once

#include <QMap>
#include <QVector>
#include <functional>

// The solo and mute rules of the input page and the mixer tabs, apart from the widgets.
//
// Solo is built on mute inside a group of strips: the first solo of a group mutes every other
// face of it, releasing the last one un-mutes them all; a face soloed or released while others stay
// soloed is un-muted or muted to match. On the input page the group of IN 1+2 and IN 3+4 drags the
// OTG IN strip along. Each click sends its own command first and changes nothing unless it succeeds;
// later commands' results are not examined.
class MuteSoloRules
{
public:
    enum class Page { Input, Mixer };
    enum class Action { Mute, Solo };
    enum Face { L = 0, R = 1, S = 2 };

    // The flags of one page, keyed by strip (mixer: tab * 7 + position); absent keys count as 0.
    struct Flags
    {
        QMap<int, int> solo[3];
        QMap<int, int> mute[3];
        QMap<int, int> link;
    };

    // One look and flag to set, in the order the rules set them.
    struct Change
    {
        Action action;
        int face;
        int strip;
        int value;
        bool operator==(const Change &other) const
        {
            return action == other.action && face == other.face && strip == other.strip && value == other.value;
        }
    };

    // send(action, channel, enable) sends one command and returns the card's result, 0 for success.
    using Send = std::function<int(Action action, int channel, int enable)>;

    explicit MuteSoloRules(Page page);

    // Runs the rule of a click on face of strip and returns the changes to apply.
    QVector<Change> click(const Flags &flags, int strip, int face, Action action, const Send &send) const;

    static constexpr int OtgInputStrip = 2;

private:
    struct Run;

    int channel(Action action, int strip, int face) const;
    QVector<int> group(int strip) const;
    int otherSolos(const Flags &flags, int strip, int face) const;

    void sideClick(Run &run, int face, Action action) const;
    void stereoClick(Run &run, Action action) const;
    // The group's solo began or ended: the OTG IN follower takes otgValue, the group's faces value.
    void followGroup(Run &run, int face, int otgValue, int value) const;

    Page m_page;
    QVector<int> m_muteIds;
    QVector<int> m_soloIds;
};
