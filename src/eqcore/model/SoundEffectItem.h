#pragma once

#include <QPointer>
#include <QString>
#include <QVector>

class QLabel;
class MultiLineLabel;
class ClickableLabel;
class CustomPlot;
class SelectableRoundedWidget;

// Guarded link to a card label. Cloud replies reach the labels after the card may be gone, so the link
// turns null with its widget; unlike the card and plot guards it is copied, not emptied, by a move.
template<typename T> class CardLabelLink : public QPointer<T>
{
public:
    using QPointer<T>::QPointer;
    using QPointer<T>::operator=;
    CardLabelLink() = default;
    CardLabelLink(const CardLabelLink &) = default;
    CardLabelLink(CardLabelLink &&other) noexcept
        : QPointer<T>(static_cast<const QPointer<T> &>(other))
    {
    }
    CardLabelLink &operator=(const CardLabelLink &) = default;
    CardLabelLink &operator=(CardLabelLink &&other) noexcept
    {
        QPointer<T>::operator=(static_cast<const QPointer<T> &>(other));
        return *this;
    }
};

// One EQ preset as the lists hold it (cloud, device page, game lists). Owns its texts and bands only; the
// widget links follow the card and read null once it is destroyed.
struct SoundEffectItem
{
    QString title;
    QString userName;
    QString userIconPath;
    QString eqIcon;
    QString effectName;
    QString effectNameZhHant;
    QString effectNameEn;
    QString effectNameJa;
    QString effectDescription;
    QString effectDescriptionZhHant;
    QString effectDescriptionEn;
    QString effectDescriptionJa;
    QVector<int> filterTypes;
    QVector<double> freqs;
    QVector<double> gains;
    QVector<double> qs;
    QString eqData;
    QString iirStr;
    QString iirStrSource;
    QString iirStrFormat;
    QString currentDeviceName;
    qint32 eqPointNum = 0;
    double preamp = 0.0;
    qint32 downloadCnt = 0;
    qint32 likeCnt = 0;
    qint32 favoriteCnt = 0;
    QString eqId;
    QString userId;
    bool downloaded = false;
    bool liked = false;
    bool favorited = false;
    CardLabelLink<QLabel> nameLabel;
    CardLabelLink<MultiLineLabel> descriptionLabel;
    CardLabelLink<ClickableLabel> applyCountLabel;
    CardLabelLink<ClickableLabel> favoriteLabel;
    CardLabelLink<ClickableLabel> likeCountLabel;
    QPointer<CustomPlot> previewPlot;
    QPointer<SelectableRoundedWidget> card;

    // The effect's name in an interface language (0 zh, 1 en, 2 jp, 3 zh_hk).
    QString nameIn(int language) const
    {
        switch (language) {
        case 1:
            return effectNameEn;
        case 2:
            return effectNameJa;
        case 3:
            return effectNameZhHant;
        default:
            return effectName;
        }
    }
};
