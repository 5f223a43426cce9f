/*
 * Reads the state of a connected earphone, logs it and shows it on the page. A refresh starts in
 * run, which clears the page when the device key changes and then picks the routine for the model.
 * That routine builds a table of steps whose lambdas issue a read, format the log text and, where
 * the page has a control for the value, update it. runSteps then executes the table in order,
 * synchronously, so the lambdas can safely refer to the routine's arguments. Page updates depend
 * on a result of 0, which is how older values survive a failed read.
 */
#include "EarphoneRefresh.h"

#include "Bluetooth/BrinHeadphones.h"
#include "Bluetooth/OlvaHeadphones.h"
#include "Bluetooth/TaviHeadphones.h"
#include "Bluetooth/ZundHeadphones.h"
#include "CircleProgressBar.h"
#include "DynamicButtonBar.h"
#include "MirroredValue.h"
#include "TwsDevicePage.h"
#include "TwsPageControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDebug>
#include <QLabel>
#include <QListWidget>
#include <QSlider>

namespace {

// Gives four lines for each band, so two bands make eight lines. An empty list gives an empty
// string, and runSteps then prints no value line at all.
QString bandLines(const QList<UserEQPoint> &bands)
{
    QStringList lines;
    for (int i = 0; i < bands.size(); ++i) {
        const UserEQPoint &band = bands.at(i);
        lines << QStringLiteral("%1 eqType = %2").arg(i).arg(band.eqType)
              << QStringLiteral("%1 eqGain = %2").arg(i).arg(band.eqGain)
              << QStringLiteral("%1 eqFc   = %2").arg(i).arg(band.eqFc)
              << QStringLiteral("%1 eqQ    = %2").arg(i).arg(band.eqQ);
    }
    return lines.join(QLatin1Char('\n'));
}

// The assignments as (ear, gesture) in function order.
QVector<QPair<int, int>> pairs(const ButtonAssignments &assignments)
{
    QVector<QPair<int, int>> shown;
    for (const ButtonAssignment &assignment : assignments)
        shown << qMakePair(assignment.controlEar, assignment.gesture);
    return shown;
}

// Coding mode, voice language, user EQ and DAC gain: the reads the two models run alike.
QVector<EarphoneRefresh::Step> zundOlvaSteps(ZundOlvaHeadphones *model)
{
    // The lambdas run after this function has returned, so they capture the pointer by value; a
    // reference to the parameter would dangle by then. The model itself must stay alive until
    // runSteps is done.
    return {
        { QString(), QStringLiteral("getCodingMode = "),
          [model](QString &value, QString &) {
              int mode = 0;
              const int result = model->getCodingMode(&mode);
              value = QStringLiteral("mode[%1]").arg(mode);
              return result;
          } },
        { QString(), QStringLiteral("getLanguageVoice = "),
          [model](QString &value, QString &) {
              int language = 0;
              const int result = model->getLanguageVoice(&language);
              value = QStringLiteral("language[%1]").arg(language);
              return result;
          } },
        { QStringLiteral("getUserEQData test"), QStringLiteral("getUserEQData = "),
          [model](QString &value, QString &) {
              QList<UserEQPoint> bands;
              const int result = model->getUserEQData(&bands);
              value = bandLines(bands);
              return result;
          } },
        { QString(), QStringLiteral("getDAC = "),
          [model](QString &value, QString &) {
              double gain = 0;
              const int result = model->getDAC(&gain);
              value = QStringLiteral("gainValue[%1]").arg(gain);
              return result;
          } },
    };
}

} // namespace

// Both references are kept for the life of this object, so the page and its controls must outlive
// it.
EarphoneRefresh::EarphoneRefresh(TwsDevicePage &page, TwsPageControls &controls)
    : m_page(page)
    , m_controls(controls)
{
}

void EarphoneRefresh::runSteps(const QString &routine, const QVector<Step> &steps)
{
    // The same frame opens and closes the log of a routine: the name, 57 equals signs and the name
    // again.
    const QString frame = routine + QString(57, QLatin1Char('=')) + routine;
    const QString separator(57, QLatin1Char('-'));
    qDebug().noquote() << frame;
    for (const Step &step : steps) {
        if (!step.title.isEmpty()) {
            qDebug().noquote() << step.title;
            if (step.separatorAfterTitle)
                qDebug().noquote() << separator;
        }
        // Fresh strings for each step keep the text of one read from showing up under the next.
        QString valueLine;
        QString suffix;
        const int result = step.run(valueLine, suffix);
        // Since the value line is dropped on a failure, a step may format its value before looking
        // at the result. The suffix has no such guard: it is printed with the code even when the
        // read failed, and may then show just the start values.
        if (result == 0 && !valueLine.isEmpty())
            qDebug().noquote() << valueLine;
        if (!step.resultLabel.isEmpty()) {
            qDebug().noquote() << step.resultLabel + QString::number(result) + suffix;
            qDebug().noquote() << separator;
        }
    }
    qDebug().noquote() << frame;
}

bool EarphoneRefresh::run(const QString &key, BTSerialPortComm *model, TwsPageRules::Model which)
{
    if (!model)
        return false;
    // This must come before the reads. With the same key the page keeps its values, so a failed
    // read leaves the last good one in place; with a new key the old earphone's values go first,
    // so a failed read leaves the field blank, off or at 0.
    if (key != m_shownFor) {
        showNoValues();
        m_shownFor = key;
    }
    switch (which) {
    case TwsPageRules::Model::Brin:
        // qobject_cast gives null when the object is not of the class that goes with the chosen
        // model. No read runs then, but the call still returns true, so true means that a model
        // was handled and not that the reads succeeded.
        if (auto *brin = qobject_cast<BrinHeadphones *>(model))
            refreshBrin(*brin);
        return true;
    case TwsPageRules::Model::Tavi:
        if (auto *tavi = qobject_cast<TaviHeadphones *>(model))
            refreshTavi(*tavi);
        return true;
    case TwsPageRules::Model::Zund:
        if (auto *zund = qobject_cast<ZundHeadphones *>(model))
            refreshZund(*zund);
        return true;
    case TwsPageRules::Model::Olva:
        if (auto *olva = qobject_cast<OlvaHeadphones *>(model))
            refreshOlva(*olva);
        return true;
    // Without a model no read runs, though a changed key has already cleared the page by this
    // point.
    case TwsPageRules::Model::None:
        break;
    }
    return false;
}

// The routines call this only after a battery read that returned 0, so a failed read leaves both
// levels untouched.
void EarphoneRefresh::setBatteries(int left, int right)
{
    m_page.batteryLeft->setValue(left);
    m_page.batteryRight->setValue(right);
}

void EarphoneRefresh::showNoGesture()
{
    // An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity is
    // lifted while the buttons are cleared. It has to be set again afterwards, or several gestures
    // could be checked at once.
    m_page.gestureGroup->setExclusive(false);
    for (QAbstractButton *each : m_page.gestureGroup->buttons())
        MirroredValue::show(each, false);
    m_page.gestureGroup->setExclusive(true);
}

void EarphoneRefresh::showNoValues()
{
    m_page.batteryLeft->clearValue();
    m_page.batteryRight->clearValue();
    for (QLabel *label : m_page.keyLabels)
        label->clear();
    // Row -1 removes the selection from the list. The title has no such empty state and goes back
    // to the name of function 0.
    m_page.functionList->setCurrentRow(-1);
    m_page.functionTitle->setText(TwsPageRules::functionName(0));
    MirroredValue::show(m_page.earBar, -1);
    showNoGesture();
    for (QButtonGroup *group : { m_page.leftNoiseGroup, m_page.rightNoiseGroup }) {
        for (QAbstractButton *each : group->buttons())
            MirroredValue::show(each, false);
    }
    // The controls keep their own copy of the two noise modes. Resetting it to -1 along with the
    // buttons keeps the modes of the previous earphone from being taken for those of the new one.
    m_controls.rememberNoiseModes(-1, -1);
    MirroredValue::show(m_page.volumeSlider, 0);
    m_page.volumeValue->setText(QString::number(0));
    MirroredValue::show(m_page.memorySwitch, false);
    MirroredValue::show(m_page.soundModeBar, -1);
    MirroredValue::show(m_page.earDetectionSwitch, false);
}

// Logs all six assignments and writes their key labels, but only function 0 reaches the ear bar
// and gesture buttons. The list must hold at least six entries, because they are read with at(),
// which does not allow an index past the end.
void EarphoneRefresh::showAssignments(const QVector<QPair<int, int>> &assignments, TwsPageRules::Model model)
{
    const bool offShowsEarOnly = model != TwsPageRules::Model::Brin;
    for (int i = 0; i < 6; ++i) {
        const int ear = assignments.at(i).first;
        const int gesture = assignments.at(i).second;
        qDebug().noquote() << TwsPageRules::functionName(i) << " controlEar[" << ear << TwsPageRules::earName(ear)
                           << "] - [" << gesture << TwsPageRules::gestureName(gesture) << " ] action";
        // Row 0 is selected here, so the ear bar and gesture buttons have to show the assignment
        // of function 0 to match the list.
        if (i == 0) {
            m_page.functionList->setCurrentRow(0);
            m_page.functionTitle->setText(TwsPageRules::functionName(0));
            const int bar = TwsPageRules::earBarIndex(ear, model);
            // An ear from 0 to 3 that has no place on this model's bar gives a negative index and
            // leaves the bar alone. An ear outside that range passes the index on even when it is
            // negative, which clears the bar.
            if (bar >= 0 || ear < 0 || ear > 3)
                MirroredValue::show(m_page.earBar, bar);
            // Gestures 0 to 3 have a button. A value such as -1 or 4 has none, so the group is
            // cleared instead of keeping an earlier choice.
            if (gesture >= 0 && gesture <= 3)
                MirroredValue::show(m_page.gestureGroup, gesture);
            else
                showNoGesture();
        }
        m_page.keyLabels[i]->setText(TwsPageRules::keyLabel(ear, gesture, offShowsEarOnly));
    }
    // The code can be a fixed 0 because the routines call this only when the read returned 0.
    qDebug() << "getCustomizeButtonSettings = " << 0;
}

void EarphoneRefresh::refreshBrin(BrinHeadphones &brin)
{
    // Capturing by reference is fine here because runSteps finishes before this function returns.
    // Storing the steps to run later would leave the lambdas with dangling references.
    const QVector<Step> steps = {
        { QStringLiteral("getVersion test"), QStringLiteral("getVersion = "),
          [&](QString &value, QString &) {
              QString version;
              const int result = brin.getVersion(&version);
              value = QStringLiteral("tws_version[%1]").arg(version);
              return result;
          } },
        { QStringLiteral("getDeviceName test"), QStringLiteral("twsDeviceName = "),
          [&](QString &value, QString &) {
              QString name;
              const int result = brin.getDeviceName(&name);
              value = QStringLiteral("tws_name[%1]").arg(name);
              return result;
          } },
        { QString(), QStringLiteral("getBattery = "),
          [&](QString &value, QString &) {
              std::array<int, 3> battery {};
              const int result = brin.getBattery(&battery);
              if (result == 0) {
                  value = QStringLiteral("mainEarbud[%1],mainEarbudbBattery[%2],peerEarbudbBattery[%3]")
                              .arg(battery[0])
                              .arg(battery[1])
                              .arg(battery[2]);
                  // Entries 1 and 2 go to the left and right battery display; entry 0 is only
                  // logged.
                  setBatteries(battery[1], battery[2]);
              }
              return result;
          } },
        { QStringLiteral("getCustomizeButtonSettings test"), QStringLiteral("getCustomizeButtonSettings = "),
          [&](QString &, QString &) {
              BrinButtonSettings settings;
              const int result = brin.getCustomizeButtonSettings(&settings);
              if (result == 0) {
                  // Brin has its own settings type, so its entries are turned into the same (ear,
                  // gesture) pairs that the other models get from pairs(). showAssignments can
                  // then serve all four callers' data in one form.
                  QVector<QPair<int, int>> shown;
                  for (int i = 0; i < 6; ++i)
                      shown << qMakePair(settings[size_t(i)].controlEar, settings[size_t(i)].gesture);
                  showAssignments(shown, TwsPageRules::Model::Brin);
              }
              return result;
          } },
        { QStringLiteral("getAvailableEQPresets test"), QStringLiteral("getAvailableEQPresets = "),
          [&](QString &value, QString &) {
              int count = 0;
              // The call needs a list to fill, but only the count is logged.
              QVector<int> presets;
              const int result = brin.getAvailableEQPresets(&count, &presets);
              value = QStringLiteral("eqDataCount[%1]").arg(count);
              return result;
          } },
        { QString(), QStringLiteral("getEQDataCount = "),
          [&](QString &value, QString &) {
              int count = 0;
              const int result = brin.getEQDataCount(&count);
              value = QStringLiteral("eqDataCount[%1]").arg(count);
              return result;
          } },
        { QStringLiteral("getUserEQData test"), QStringLiteral("getUserEQData = "),
          [&](QString &value, QString &) {
              QList<UserEQPoint> bands;
              const int result = brin.getUserEQData(&bands);
              value = bandLines(bands);
              return result;
          } },
    };
    runSteps(QStringLiteral("MainWindow::testBrinAllFunction"), steps);
}

void EarphoneRefresh::refreshTavi(TaviHeadphones &tavi)
{
    // Apart from the version and battery step, which uses a value line, the steps that log a value
    // here put it in the suffix, so code and value share one line, such as "getColor = 0 ,color =
    // 2".
    const QVector<Step> steps = {
        { QStringLiteral("getVersionBattery test"), QStringLiteral("getVersionBattery = "),
          [&](QString &value, QString &) {
              EarbudVersionBattery info;
              const int result = tavi.getVersionBattery(&info);
              if (result == 0) {
                  value
                      = QStringLiteral("mainEarbud[%1]\nleftEarVersion[%2],leftEarbudbBattery[%3]\nrightEarVersion[%4],"
                                       "rightEarbudbBattery[%5]")
                            .arg(info.mainEarbud)
                            .arg(info.leftEarVersion)
                            .arg(info.leftEarbudbBattery)
                            .arg(info.rightEarVersion)
                            .arg(info.rightEarbudbBattery);
                  // The battery display changes only inside this check. Moving the call out of it
                  // would show the start values of info after a failed read.
                  setBatteries(info.leftEarbudbBattery, info.rightEarbudbBattery);
              }
              return result;
          } },
        { QStringLiteral("getPresetEQ test"), QStringLiteral("getPresetEQ = "),
          [&](QString &, QString &suffix) {
              int index = 0;
              const int result = tavi.getPresetEQ(&index);
              suffix = QStringLiteral(" ,presetIndex = %1").arg(index);
              return result;
          } },
        { QStringLiteral("getUseMode test"), QStringLiteral("getUseMode = "),
          [&](QString &, QString &suffix) {
              int mode = 0;
              const int result = tavi.getUseMode(&mode);
              suffix = QStringLiteral(" ,SoundMode = %1").arg(mode);
              return result;
          } },
        { QStringLiteral("getCustomizeButtonSettings test"), QStringLiteral("getCustomizeButtonSettings = "),
          [&](QString &, QString &) {
              ButtonAssignments assignments;
              const int result = tavi.getCustomizeButtonSettings(&assignments);
              // Nothing is put in the value or suffix, since showAssignments logs each entry
              // itself.
              if (result == 0)
                  showAssignments(pairs(assignments), TwsPageRules::Model::Tavi);
              return result;
          } },
        { QStringLiteral("getColor test"), QStringLiteral("getColor = "),
          [&](QString &, QString &suffix) {
              int color = 0;
              const int result = tavi.getColor(&color);
              suffix = QStringLiteral(" ,color = %1").arg(color);
              return result;
          } },
        { QStringLiteral("getLREarNoiseControl test"), QStringLiteral("getLREarNoiseControl = "),
          [&](QString &, QString &suffix) {
              int left = 0;
              int right = 0;
              const int result = tavi.getLREarNoiseControl(&left, &right);
              suffix = QStringLiteral(" ,LEarMode = %1 ,REarMode%2").arg(left).arg(right);
              if (result == 0) {
                  for (int ear = 0; ear < 2; ++ear) {
                      // A noise mode is turned into three separate flags, one for each button of
                      // that ear. The second argument tells noiseRows which ear it is, so the left
                      // mode is passed with true and the right one with false. Buttons are looked
                      // up by id, so both groups need the ids 0, 1 and 2.
                      const std::array<bool, 3> rows = TwsPageRules::noiseRows(ear == 0 ? left : right, ear == 0);
                      QButtonGroup *group = ear == 0 ? m_page.leftNoiseGroup : m_page.rightNoiseGroup;
                      for (int id = 0; id < 3; ++id)
                          MirroredValue::show(group->button(id), rows[size_t(id)]);
                  }
                  // The remembered modes are updated only together with the buttons, after a good
                  // read, so the two cannot drift apart.
                  m_controls.rememberNoiseModes(left, right);
              }
              return result;
          } },
        { QStringLiteral("getVolume test"), QStringLiteral("getVolume = "),
          [&](QString &, QString &suffix) {
              int level = 0;
              int save = 0;
              const int result = tavi.getVolume(&level, &save);
              suffix = QStringLiteral(" ,volumeLevel = %1 ,saveVolume2Device = %2").arg(level).arg(save);
              // A failed read keeps what the page showed.
              if (result != 0)
                  return result;
              // Slider and number are set separately because the slider is set through
              // MirroredValue, so the number beside it needs its own update. A save flag of any
              // value but 0 turns the memory switch on.
              MirroredValue::show(m_page.memorySwitch, save != 0);
              MirroredValue::show(m_page.volumeSlider, level);
              m_page.volumeValue->setText(QString::number(level));
              return result;
          } },
        { QStringLiteral("getAncOrTransparencyMode test"), QStringLiteral("getAncOrTransparencyMode = "),
          [&](QString &, QString &suffix) {
              int mode = 0;
              const int result = tavi.getAncOrTransparencyMode(&mode);
              suffix = QStringLiteral(" ,atmode = %1").arg(mode);
              // Only a mode really read: -1 would clear the bar.
              if (result == 0 && mode >= 0)
                  MirroredValue::show(m_page.soundModeBar, mode);
              return result;
          } },
        { QStringLiteral("getPleasantEarEnable test"), QStringLiteral("getPleasantEarEnable = "),
          [&](QString &, QString &suffix) {
              int enable = 0;
              int left = 0;
              int right = 0;
              const int result = tavi.getPleasantEarEnable(&enable, &left, &right);
              suffix = QStringLiteral(" ,pleasantEnable = %1 ,leftEarEnable = %2 ,rightEarEnable = %3")
                           .arg(enable)
                           .arg(left)
                           .arg(right);
              // Only the overall flag drives the switch; the flags of the two ears go to the log.
              if (result == 0)
                  MirroredValue::show(m_page.earDetectionSwitch, enable != 0);
              return result;
          } },
    };
    runSteps(QStringLiteral("MainWindow::testTaviAllFunction"), steps);
}

void EarphoneRefresh::refreshZund(ZundHeadphones &zund)
{
    // Not const, because the steps shared with Olva are appended below. The battery and button
    // steps fill the page, while the others only log.
    QVector<Step> steps = {
        { QStringLiteral("getVersion test"), QString(),
          [&](QString &value, QString &) {
              QString version;
              const int result = zund.getVersion(&version);
              value = QStringLiteral("tws_version[%1]").arg(version);
              return result;
          } },
        { QString(), QStringLiteral("getBattery = "),
          [&](QString &value, QString &) {
              std::array<quint8, 5> battery {};
              const int result = zund.getBattery(&battery);
              if (result == 0) {
                  value = QStringLiteral("leftEarStatus[%1],leftEarBattery[%2],rightEarStatus[%3],rightEarBattery[%4],"
                                         "caseBatteryLevel[%5]")
                              .arg(battery[0])
                              .arg(battery[1])
                              .arg(battery[2])
                              .arg(battery[3])
                              .arg(battery[4]);
                  // Status and level alternate in the reply, so the levels of the two ears are
                  // entries 1 and 3. Entry 4, the case level, is logged but has no display here.
                  setBatteries(battery[1], battery[3]);
              }
              return result;
          } },
        { QString(), QStringLiteral("getColor = "),
          [&](QString &value, QString &) {
              int color = 0;
              const int result = zund.getColor(&color);
              value = QStringLiteral("color[%1]").arg(color);
              return result;
          } },
        { QStringLiteral("getCustomizeButtonSettings test"), QStringLiteral("getCustomizeButtonSettings = "),
          [&](QString &, QString &) {
              ButtonAssignments assignments;
              const int result = zund.getCustomizeButtonSettings(&assignments);
              if (result == 0)
                  showAssignments(pairs(assignments), TwsPageRules::Model::Zund);
              return result;
          } },
        { QString(), QStringLiteral("getGameMode = "),
          [&](QString &value, QString &) {
              int gameMode = 0;
              const int result = zund.getGameMode(&gameMode);
              value = QStringLiteral("mode[%1]").arg(gameMode);
              return result;
          } },
    };
    // The shared reads come last, after Zund's own. The address stays valid because runSteps uses
    // it before this function returns.
    steps += zundOlvaSteps(&zund);
    runSteps(QStringLiteral("MainWindow::testZundAllFunction"), steps);
}

void EarphoneRefresh::refreshOlva(OlvaHeadphones &olva)
{
    QVector<Step> steps = {
        { QStringLiteral("getVersion test"), QString(),
          [&](QString &value, QString &) {
              QString version;
              const int result = olva.getVersion(&version);
              value = QStringLiteral("tws_version[%1]").arg(version);
              return result;
          } },
        { QString(), QStringLiteral("getBattery = "),
          [&](QString &value, QString &) {
              std::array<quint8, 2> battery {};
              const int result = olva.getBattery(&battery);
              if (result == 0) {
                  value = QStringLiteral("chargingStatus[%1],caseBatteryLevel[%2]").arg(battery[0]).arg(battery[1]);
                  // The reply holds a single level, so both sides show the same number: 80 in
                  // entry 1 shows 80 left and 80 right.
                  setBatteries(battery[1], battery[1]);
              }
              return result;
          } },
        { QString(), QStringLiteral("getColor = "),
          [&](QString &value, QString &) {
              int color = 0;
              const int result = olva.getColor(&color);
              value = QStringLiteral("color[%1]").arg(color);
              return result;
          } },
        { QString(), QStringLiteral("getDenoiseTranspareency = "),
          [&](QString &value, QString &) {
              // Logged only; the noise buttons and the remembered modes stay as they are.
              int denoise = 0;
              const int result = olva.getDenoiseTranspareency(&denoise);
              value = QStringLiteral("mode[%1]").arg(denoise);
              return result;
          } },
    };
    steps += zundOlvaSteps(&olva);
    // The final true sets separatorAfterTitle, which puts a separator between the title and the
    // value. The log then reads title, separator, value, result, separator.
    steps += { { QStringLiteral("getDualDeviceMode test"), QStringLiteral("getDualDeviceMode = "),
                 [&](QString &value, QString &) {
                     bool dual = false;
                     const int result = olva.getDualDeviceMode(&dual);
                     value = QStringLiteral("bDualDeviceMode[%1]").arg(dual);
                     return result;
                 },
                 true } };
    runSteps(QStringLiteral("MainWindow::testOlvaAllFunction"), steps);
}
