#pragma once

#include "AdItem.h"
#include "FeatureArea.h"
#include "ProductPictures.h"

#include <QObject>
#include <QPixmap>

class AppShell;
class CarouselWidget;
class ClickableLabel;
class CustomMenu;
class CustomPlot;
class DeviceListWidget;
class MarqueeLabel;
class QLabel;
class RoundedWidget;

// Page 0: the carousel, the my-devices panel, the product card with the device pages' product button and
// link switch, and the current-effect card with its caption, thumbnail and the DAC filter menu.
class HomePage : public QObject, public FeatureArea
{
    Q_OBJECT

public:
    explicit HomePage(AppShell &shell, QObject *parent = nullptr);
    ~HomePage() override;

    // The eleven carousel entries, links below the maker's site.
    static QVector<AdItem> carouselEntries();
    // The DAC filter types, by the code the device takes.
    static QStringList filterTypeNames();

    QVector<PageBuilder> pageBuilders() override;
    void start() override;
    void refreshPictures() override;
    void updateCurrentEffectDisplay(const QString &name, const QString &iconPath) override;
    QVector<PopupMenu> popupMenus() override;
    void shutdown() override;

    // Shows the product picture at once, or clears it for a null one.
    void showProductPicture(const QPixmap &picture);
    // Rows 0 to 3 of the my-devices panel.
    void setDeviceTypeCounts(const QVector<int> &counts);
    // The effect card shows the EQ preview (true) or the effect picture (false).
    void showEqThumbnail(bool thumbnail);
    // Redraws the EQ preview with the curve of the EQ being edited.
    void showEqCurve(const QVector<double> &xs, const QVector<double> &ys);
    // Marks a row of the DAC filter menu as the device's filter; the handler of a row chosen there does not run.
    void selectFilterRow(int row);

    CarouselWidget *carousel() const { return m_carousel; }
    DeviceListWidget *deviceList() const { return m_deviceList; }
    ClickableLabel *productPicture() const { return m_label_homepage_product_pix; }
    CustomPlot *thumbnail() const { return m_thumbnail; }
    ClickableLabel *effectPicture() const { return m_effectPicture; }
    RoundedWidget *effectNameCard() const { return m_effectNameCard; }
    CustomMenu *filterMenu() const { return m_filterMenu; }
    QLabel *caption() const { return m_caption; }
    QLabel *tips() const { return m_tips; }
    MarqueeLabel *effectName() const { return m_effectName; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createHomePage();
    QWidget *createProductCard(QWidget *root);
    QWidget *createEffectCard(QWidget *root);
    void openDeviceItem();
    void openSoundEffectItem();
    void onEffectNameCardClicked();
    void onFilterChosen(int index);

    AppShell &m_shell;
    CarouselWidget *m_carousel = nullptr;
    DeviceListWidget *m_deviceList = nullptr;
    ClickableLabel *m_label_homepage_product_pix = nullptr;
    QLabel *m_caption = nullptr;
    ClickableLabel *m_effectPicture = nullptr;
    CustomPlot *m_thumbnail = nullptr;
    RoundedWidget *m_effectNameCard = nullptr;
    QLabel *m_tips = nullptr;
    MarqueeLabel *m_effectName = nullptr;
    CustomMenu *m_filterMenu = nullptr;
    QPixmap m_effectSource;
    LabelPicture m_productShown;
    LabelPicture m_effectShown;
};
