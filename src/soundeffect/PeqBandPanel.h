#pragma once

#include <QMap>
#include <QObject>
#include <QVector>

class CustomScale;
class DoubleSlider;
class QComboBox;
class QVBoxLayout;
class QWidget;
class ValidatingLineEdit;

// The table of band editors under the EQ curve: a label column and one row per band (filter type,
// frequency, gain slider, gain, Q). It only builds, fills and limits the widgets; every user edit leaves as a
// signal carrying the band index.
class PeqBandPanel : public QObject
{
    Q_OBJECT

public:
    explicit PeqBandPanel(QObject *parent = nullptr);

    // Builds the panel with one row per band; the caller owns the returned widget.
    QWidget *createPeqAdjustPanel(const QVector<int> &types, const QVector<double> &freqs, const QVector<double> &gains,
                                  const QVector<double> &qs);

    // Rewrites row i from a band without letting any edit signal out.
    void showBand(int i, int type, double freq, const QString &gainText, double gain, const QString &qText);
    // Sets the combo box of row i silently.
    void showType(int i, int type);
    // The limits of every row and of the gain ruler for a device family (validators parented to owner); no
    // edit signal leaves.
    void setRangesForFamily(int family, QObject *validatorOwner);
    // Shows the rows below n and hides the others.
    void showBandRows(int n);
    // Whether row i's limits (its fields' validators) hold the values; a field without limits holds any.
    bool rowHolds(int i, double freq, double gain, double q) const;

    int rowCount() const { return m_map_peq_rows.size(); }

    QMap<int, QWidget *> m_map_peq_rows;
    QVector<QComboBox *> m_vec_combobox_filter_type;
    QMap<int, ValidatingLineEdit *> m_map_edit_freq;
    QMap<int, DoubleSlider *> m_map_silider_gain;
    QMap<int, ValidatingLineEdit *> m_map_edit_gain;
    QMap<int, ValidatingLineEdit *> m_map_edit_quality;
    int m_i_peq_row_count = 0;
    QVBoxLayout *m_vlayout_peq_labels = nullptr;
    CustomScale *customscale_peq_text = nullptr;

signals:
    void filterTypeChanged(int band, int index);
    void frequencyEdited(int band);
    void frequencyRejected(int band);
    void gainEdited(int band);
    void gainRejected(int band);
    void qEdited(int band);
    void qRejected(int band);
    void gainSliderMoved(int band, double value);
    void gainSliderReleased(int band, double value);

private:
    QWidget *createPeqBandRow(int type, int freq, double gain, double q);
};
