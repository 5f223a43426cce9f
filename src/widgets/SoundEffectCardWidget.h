#pragma once

#include "RoundedWidget.h"

#include <QPixmap>

class ClickableLabel;
class QLabel;
class QVBoxLayout;

// The device pages' current-sound-effect card: a caption, a large picture that reports clicks, and a
// status row naming the effect in use.
class SoundEffectCardWidget : public RoundedWidget
{
    Q_OBJECT

public:
    explicit SoundEffectCardWidget(QWidget *parent = nullptr);
    ~SoundEffectCardWidget() override;

    // An icon path shows the icon in place of the "in use" prefix.
    void setCurrentEffect(const QString &name, const QString &iconPath);

    QLabel *tipsOrIconLabel() const { return m_tipsOrIconLabel; }
    QLabel *nameLabel() const { return m_nameLabel; }
    ClickableLabel *pictureLabel() const { return m_pictureLabel; }

signals:
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The picture is drawn and scaled at the card's first resize, which every widget gets before it shows: a card
    // on a page that is not shown costs nothing until then. Every resize scales it again, smoothly.
    void rescalePicture();

    QVBoxLayout *m_mainLayout = nullptr;
    ClickableLabel *m_pictureLabel = nullptr;
    QPixmap m_fullPicture;
    QPixmap m_scaledPicture;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_tipsOrIconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
};
