#include "MuteSoloRules.h"

#include "SoundCardChannelModel.h"
#include "StereoPairToggle.h"

#include <QDebug>

namespace {

constexpr int MixerPositions = 7;
constexpr int InputStripCount = 3;
// Result of a command whose channel no table holds; nothing is sent.
constexpr int NoChannel = -7;

const char *faceLetter(int face)
{
    static const char *const letters[] = { "L", "R", "S" };
    return letters[face];
}

const char *commandName(MuteSoloRules::Action action)
{
    return action == MuteSoloRules::Action::Mute ? "enableSoftwareMute" : "enableSoftwareSolo";
}

} // namespace

struct MuteSoloRules::Run
{
    const MuteSoloRules &rules;
    const Flags &flags;
    int strip;
    const Send &send;
    int s;
    int m;
    int c;
    QVector<Change> changes;

    void set(Action action, int face, int onStrip, int value) { changes.append({ action, face, onStrip, value }); }

    int sendTo(Action action, int onStrip, int face, int value)
    {
        const int id = rules.channel(action, onStrip, face);
        const int result = id < 0 ? NoChannel : send(action, id, value);
        qDebug("%d %s %s %d ret %d", onStrip, faceLetter(face), commandName(action), value, result);
        return result;
    }

    // Sends and sets one face whose result is not examined.
    void follow(Action action, int onStrip, int face, int value)
    {
        sendTo(action, onStrip, face, value);
        set(action, face, onStrip, value);
    }
};

MuteSoloRules::MuteSoloRules(Page page)
    : m_page(page)
    , m_muteIds(page == Page::Input ? SoundCardChannelModel::inputMuteChannelIds()
                                    : SoundCardChannelModel::mixerMuteChannelIds())
    , m_soloIds(page == Page::Input ? SoundCardChannelModel::inputChannelIds()
                                    : SoundCardChannelModel::mixerSoloChannelIds())
{
}

int MuteSoloRules::channel(Action action, int strip, int face) const
{
    // Both pages index their tables strip * 2 + face (mixer: tab * 14 + position * 2 = key * 2).
    const QVector<int> &ids = action == Action::Mute ? m_muteIds : m_soloIds;
    const int index = strip * 2 + face;
    return face != S && index >= 0 && index < ids.size() ? ids.at(index) : -1;
}

QVector<int> MuteSoloRules::group(int strip) const
{
    QVector<int> members;
    if (m_page == Page::Input) {
        // IN 1+2 with IN 3+4; the OTG IN strip alone, as its partner position has no strip.
        const int start = 2 * (strip / 2);
        for (int j = start; j < start + 2; ++j) {
            if (j < InputStripCount)
                members.append(j);
        }
    } else {
        const int start = MixerPositions * (strip / MixerPositions);
        for (int j = start; j < start + MixerPositions; ++j)
            members.append(j);
    }
    return members;
}

int MuteSoloRules::otherSolos(const Flags &flags, int strip, int face) const
{
    // A side face counts its own strip's other side; the S face stands for both of its sides.
    int count = 0;
    for (int j : group(strip)) {
        const bool own = j == strip;
        if (!own || face == R)
            count += flags.solo[L].value(j);
        if (!own || face == L)
            count += flags.solo[R].value(j);
    }
    return count;
}

QVector<MuteSoloRules::Change> MuteSoloRules::click(const Flags &flags, int strip, int face, Action action,
                                                    const Send &send) const
{
    if (face < L || face > S)
        return {};
    const int s = flags.solo[face].value(strip);
    const int m = flags.mute[face].value(strip);
    Run run { *this, flags, strip, send, s, m, otherSolos(flags, strip, face), {} };
    qDebug("pos %d normal | %s_before_current_enable_solo %d | %s_before_current_enable_mute %d | "
           "except_solo_enable_cnt %d",
           strip, faceLetter(face), s, faceLetter(face), m, run.c);
    if (face == S)
        stereoClick(run, action);
    else
        sideClick(run, face, action);
    return run.changes;
}

void MuteSoloRules::sideClick(Run &run, int face, Action action) const
{
    const int k = run.strip;
    const Action other = action == Action::Mute ? Action::Solo : Action::Mute;
    // Mute: the face's solo follows its former mute flag; solo: its mute follows the former solo flag.
    const int own = action == Action::Mute ? run.m : run.s;
    const int trigger = action == Action::Mute ? run.s : run.m;

    if (run.sendTo(action, k, face, 1 - own) != 0)
        return;
    run.set(action, face, k, 1 - own);
    if (trigger == 1)
        run.follow(other, k, face, own);
    if (run.c > 0)
        run.follow(other, k, face, own);

    if (action == Action::Mute && run.s == 1 && run.c == 0)
        followGroup(run, face, run.m, 0); // the clicked face held the group's only solo
    else if (action == Action::Solo && run.c == 0)
        followGroup(run, face, 1 - run.s, 1 - run.s); // the group's solo starts or ends here
}

void MuteSoloRules::stereoClick(Run &run, Action action) const
{
    const int k = run.strip;
    const Action other = action == Action::Mute ? Action::Solo : Action::Mute;
    const int own = action == Action::Mute ? run.m : run.s;
    const int trigger = action == Action::Mute ? run.s : run.m;

    const StereoPairToggle::Outcome outcome
        = StereoPairToggle::run(own, [&](int side, int value) { return run.sendTo(action, k, side, value); });
    if (outcome.leftSwitched)
        run.set(action, L, k, outcome.target);
    if (!outcome.stereoSwitched())
        return;
    run.set(action, R, k, outcome.target);
    run.set(action, S, k, outcome.target);

    for (bool step : { trigger == 1, run.c > 0 }) {
        if (!step)
            continue;
        run.sendTo(other, k, L, own);
        run.sendTo(other, k, R, own);
        for (int face : { L, R, S })
            run.set(other, face, k, own);
    }

    if (action == Action::Mute && run.s == 1 && run.c == 0)
        followGroup(run, S, run.m, 0);
    else if (action == Action::Solo && run.c == 0)
        followGroup(run, S, 1 - run.s, 1 - run.s);
}

void MuteSoloRules::followGroup(Run &run, int face, int otgValue, int value) const
{
    if (m_page == Page::Input && run.strip != OtgInputStrip) {
        // The OTG IN strip follows the solo of IN 1+2 and IN 3+4; it has no solo of its own.
        run.follow(Action::Mute, OtgInputStrip, L, otgValue);
        run.follow(Action::Mute, OtgInputStrip, R, otgValue);
        run.set(Action::Mute, S, OtgInputStrip, otgValue);
    }
    // A side click sets the other side of every strip and, elsewhere, the clicked side too;
    // a stereo click sets both sides of every other strip.
    const int other = face == L ? R : L;
    for (int j : group(run.strip)) {
        const bool clicked = j == run.strip;
        if (face == S) {
            if (clicked)
                continue;
            run.follow(Action::Mute, j, L, value);
            run.follow(Action::Mute, j, R, value);
        } else {
            run.follow(Action::Mute, j, other, value);
            if (!clicked)
                run.follow(Action::Mute, j, face, value);
        }
        if (!clicked && run.flags.link.value(j) == 1)
            run.set(Action::Mute, S, j, value);
    }
}
