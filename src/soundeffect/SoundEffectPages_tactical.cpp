// The sound-effect area's tactical share: the page's hooks into the device EQ and the reserve list request.
#include "SoundEffectPages.h"

#include "AppShell.h"
#include "DevicePagesPort.h"
#include "GameEqListRequests.h"
#include "Globals.h"
#include "TacticalAwarenessPage.h"

#include <QDebug>

void SoundEffectPages::createTactical()
{
    // The page calls back through these lambdas, which capture this; parenting the page to this
    // object ties their lifetimes together. The other methods here use m_tactical directly, so
    // createTactical has to run before them.
    TacticalAwarenessPage::Hooks hooks;
    hooks.formatEqStr = [this](const QVector<double> &gains, const QVector<double> &freqs, const QVector<double> &qs) {
        return formatEqStr(gains, freqs, qs);
    };
    hooks.applyTactics = [this](const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                                const QVector<double> &qs) { return applyTacticalEq(types, freqs, gains, qs); };
    hooks.showCaption = [this](const QString &caption) { showCurrentEffect(caption, QString()); };
    hooks.clearOtherPages = [this] { clearOtherEQItemSelectedStatus(-1, false, true); };
    hooks.fetchReserve = [this](QVector<GameEqInfo> &entries) { return fetchTacticalReserve(entries); };
    m_tactical = new TacticalAwarenessPage(m_shell, std::move(hooks), this);
}

// Writes the bands first and then the DAC gain, which is attempted even when the bands failed. A
// band failure takes precedence in the result: written 3 and dac 5 return 3, written 0 and dac 5
// return 5, and 0 means both writes returned 0.
int SoundEffectPages::applyTacticalEq(const QVector<int> &types, const QVector<double> &freqs,
                                      const QVector<double> &gains, const QVector<double> &qs)
{
    constexpr double kTacticalDacGain = -6.0;
    const EqDeviceWriter writer(currentTarget());
    const int written = writer.writeEq(types, freqs, gains, qs, bandCount());
    const int dac = writer.writeDacGain(kTacticalDacGain);
    qDebug() << "GLOB_zove_hid->setDACGain dac_gain_offset " << kTacticalDacGain << dac;
    onDacGainReleased(kTacticalDacGain);
    return written != 0 ? written : dac;
}

void SoundEffectPages::clearTCCheckedStatus()
{
    m_tactical->clearTCCheckedStatus();
}

void SoundEffectPages::selectTacticalReserveOfDeviceEq()
{
    m_tactical->selectReserveOfDeviceEq();
}

void SoundEffectPages::dropTacticalReserve()
{
    m_tactical->dropReserve();
}

// Fills the caller's list in place; the page passes either its own entry list on opening or a
// temporary one after a save.
bool SoundEffectPages::fetchTacticalReserve(QVector<GameEqInfo> &entries)
{
    return GameEqListRequests().queryAllGameEqList(GameEqListRequests::TacticalAwareness, entries, true);
}
