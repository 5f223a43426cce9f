#pragma once

#include "EqDeviceTarget.h"
#include "EqDeviceWriter.h"
#include "EqModel.h"
#include "FeatureArea.h"
#include "SoundEffectPort.h"

#include <QObject>
#include <QPointer>
#include <QVector>

class AppShell;
class EqEditorColumn;
class PeqBandPanel;
class QWidget;

// The sound-effect area: the one device EQ, the sound-effect page with its band panel and editor column,
// reading the device EQ and sending each band edit to the device, and the curve redraw. Other areas reach
// it through SoundEffectPort; the shell's home plot and the device page's Type-C plot follow eqCurveChanged.
class SoundEffectPages : public QObject, public FeatureArea, public SoundEffectPort
{
    Q_OBJECT

public:
    explicit SoundEffectPages(AppShell &shell, QObject *parent = nullptr);
    ~SoundEffectPages() override;

    // FeatureArea
    QVector<PageBuilder> pageBuilders() override;

    // SoundEffectPort
    void slotReplotEQ(int globGain = 0) override;
    void readDefultEqData() override;
    QString formatEqStr(const QVector<double> &gains, const QVector<double> &freqs,
                        const QVector<double> &qs) const override;
    QString formatIirStr(const QVector<int> &types) const override;
    QString currentEqStr() const override;
    QString currentIirStr() const override;
    bool isCurrentEqMatched(const SoundEffectItem &item) const override;
    void showBandRows(int n) override;

    // The text forms with the family and band count of the connected device.
    QString formatEqValue(double value, int decimals, bool trimTrailing, bool deviceRounding) const;
    QVector<int> parseIirStr(int family, const QString &text, int maxCount) const;
    int getEqBandTypeByDeviceCode(int family, int code) const;

    // The sound-effect page (stack page 3): library panel and editor column.
    QWidget *createSoundEffectPage();
    void setEqRangeByDeviceFamily(int family);
    // Slot of the redraw requests; ignores its arguments.
    void offsetGraphAndScatters();
    void clearOtherEQItemSelectedStatus(int pageindex = -1, bool isVscp = false, bool isTc = false);

    EqModel &eq() { return m_eq; }
    const QVector<double> &curveDb() const { return m_vec_curve_db; }
    PeqBandPanel *bandPanel() const { return m_panel; }
    EqEditorColumn *editorColumn() const { return m_column; }

signals:
    void signalReplotEQ(int globGain);
    void signalReplotEQ();
    // The drawn EQ curve, for the plots of other pages.
    void eqCurveChanged(const QVector<double> &xs, const QVector<double> &ys);

private:
    int bandCount() const;
    EqDeviceTarget currentTarget() const;
    EqDeviceWriter::Band band(int i) const;
    // Sends band i; -1 when no device is connected (nothing sent).
    int sendBand(int i, EqDeviceWriter::Part part, bool applyNow = true);
    // The page's own caption, then the shell's captions of the other pages.
    void updateCurrentEffectDisplay(const QString &name, const QString &iconPath);
    // After an edit the device took: the user's own effect, no preset marked, the curve redrawn.
    void finishCustomEdit();
    // The end of a band edit: the custom ending on success; a band the device cannot take is taken back.
    void settleWrite(int i, const EqDeviceWriter::Band &before, int result);
    void showDacGain(double value, bool withUnit);

    void onFilterTypeChanged(int i, int index);
    void onFrequencyEdited(int i);
    void onGainEdited(int i);
    void onQEdited(int i);
    void onGainSliderMoved(int i, double value);
    void onGainSliderReleased(int i, double value);
    void alertIfOutOfRange(int i, int which);

    AppShell &m_shell;
    EqModel m_eq;
    QVector<double> m_vec_curve_freq;
    QVector<double> m_vec_curve_db;
    int m_i_curr_dragged_point = -1;
    PeqBandPanel *m_panel = nullptr;
    EqEditorColumn *m_column = nullptr;
    QPointer<QWidget> m_page;
};
