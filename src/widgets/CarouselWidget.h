#pragma once

#include "AdItem.h"
#include "RoundedWidget.h"

#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>

class FadeAnimation;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;

// The promotion carousel: one product at a time with its name, description, picture and a details
// button, a row of indicator buttons, a fade-in picture and a timer that advances to the next product.
class CarouselWidget : public RoundedWidget
{
    Q_OBJECT

public:
    explicit CarouselWidget(QWidget *parent = nullptr);
    ~CarouselWidget() override;

    // Both append one product and rebuild the indicators.
    void setAdItems(const AdItem &item);
    void addAdItem(const AdItem &item);
    void startAutoPlay(int intervalMs);
    // How long a picture takes to fade in; for tests that only wait for the fade's end.
    void setFadeDuration(int ms);
    void stopAutoPlay();

    int count() const { return int(m_items.size()); }
    int currentIndex() const { return m_currentIndex; }
    bool isPlaying() const;

public slots:
    void switchAd();
    void handleIndicatorClicked();
    // Opens the shown product's page in the browser; only http and https links are opened.
    void openLink();
    void delayedImageUpdate();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void paintBodyInPanelFill();

private:
    class Body;

    void placeBody();
    void showAd(int index);
    void updateImage();
    // The item's picture at full size; null when it cannot be read.
    QImage decodedPicture(int index);
    void updateIndicators();
    void rebuildIndicators();

    QList<AdItem> m_items;
    int m_currentIndex = 0;
    Body *m_body = nullptr;
    QLabel *m_mainTitle = nullptr;
    QLabel *m_subTitle = nullptr;
    QScrollArea *m_pictureArea = nullptr;
    QWidget *m_pictureContent = nullptr;
    QLabel *m_picture = nullptr;
    QHBoxLayout *m_indicatorLayout = nullptr;
    QGraphicsOpacityEffect *m_fadeEffect = nullptr;
    FadeAnimation *m_fadeAnimation = nullptr;
    QTimer *m_switchTimer = nullptr;
    QTimer *m_resizeTimer = nullptr;
    // Pictures decoded and scaled for the picture area's size, by item: the rotation shows them again and
    // again.
    struct ScaledPicture
    {
        QSize size;
        QPixmap pixmap;
    };
    QHash<int, ScaledPicture> m_scaledPictures;
    QSize m_scaledArea;
    // The first item's picture, decoded on a worker thread while the window is built around the carousel.
    QFuture<QImage> m_firstPicture;
};
