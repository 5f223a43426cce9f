/*
 * Declares a popup whose state is split between plain data per tab and the widgets that show it.
 * Callers add tabs, fill them with curves and call exec(), which blocks while signals report what
 * the user does. Methods address a curve by tab index and by its position among that tab's curves,
 * not by its row in the list widget. Unknown indexes are ignored, or answered with -1, false, null
 * or an empty value.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QButtonGroup;
class QEventLoop;
class QFrame;
class QHBoxLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// Drop-down picker for reference curves: one tab per curve source above one list per tab. Each list
// holds an upload row, an empty-state row and one radio row per curve. The menu only keeps a text
// and an opaque user-data value per curve; picking, uploading and deleting belong to its listeners.
class CustomCurveMenu : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor menuBackgroundColor READ menuBackgroundColor WRITE setMenuBackgroundColor NOTIFY
                   menuBackgroundColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(
        QColor navBackgroundColor READ navBackgroundColor WRITE setNavBackgroundColor NOTIFY navBackgroundColorChanged)
    Q_PROPERTY(QColor navSelectedTextColor READ navSelectedTextColor WRITE setNavSelectedTextColor NOTIFY
                   navSelectedTextColorChanged)
    Q_PROPERTY(
        QColor navNormalTextColor READ navNormalTextColor WRITE setNavNormalTextColor NOTIFY navNormalTextColorChanged)

public:
    explicit CustomCurveMenu(QWidget *parent = nullptr);
    ~CustomCurveMenu() override;

    void addNav(const QString &text);
    void addNavs(const QStringList &texts);
    // Appends the curve without selecting it or emitting a signal.
    void addCurve(int navIndex, const QString &text, const QVariant &userData = QVariant());
    void clearCurves(int navIndex);
    void removeCurve(int navIndex, int row);
    QStringList curveTexts(int navIndex) const;
    // The user data of a row; invalid outside the page's rows.
    QVariant curveUserData(int navIndex, int row) const;
    QString navText(int index) const;
    // With emitSignals, a valid row emits curveSelectionChanged and then curveItemClicked, just as
    // a click does.
    void setCurrentCurveIndex(int navIndex, int row, bool emitSignals);
    void setCurrentNavIndex(int index);
    void setEditable(int navIndex, bool editable);
    void setMaxVisibleRows(int rows);
    void setMenuWidth(int width);
    // Shows the menu with its top-left corner at globalPos and returns once it is hidden, whichever way.
    void exec(const QPoint &globalPos);

    int navCount() const { return m_pages.size(); }
    int currentNavIndex() const { return m_currentNavIndex; }
    // -1 when nothing is selected in that tab or the tab does not exist.
    int currentCurveIndex(int navIndex) const;
    bool isEditable(int navIndex) const;
    int menuWidth() const { return m_menuWidth; }
    int maxVisibleRows() const { return m_maxVisibleRows; }
    int rowHeight() const { return m_rowHeight; }
    // The list stays owned by the menu and includes the two fixed rows, so its row 2 is curve 0.
    // Adding or removing rows directly would break that mapping.
    QListWidget *listWidget(int navIndex) const;

    QColor menuBackgroundColor() const { return m_menuBackgroundColor; }
    QColor borderColor() const { return m_borderColor; }
    QColor navBackgroundColor() const { return m_navBackgroundColor; }
    QColor navSelectedTextColor() const { return m_navSelectedTextColor; }
    QColor navNormalTextColor() const { return m_navNormalTextColor; }
    void setMenuBackgroundColor(const QColor &color);
    void setBorderColor(const QColor &color);
    void setNavBackgroundColor(const QColor &color);
    void setNavSelectedTextColor(const QColor &color);
    void setNavNormalTextColor(const QColor &color);

    // Public because Qt calls it for both the navigation bar and the application object.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // Emitted with navChanged, and before it, when the user clicks another tab;
    // setCurrentNavIndex() emits neither.
    void navClicked(int index, const QString &text);
    void navChanged(int index);
    void uploadClicked(int navIndex);
    void curveSelectionChanged(int navIndex, int row, const QString &text);
    void curveItemClicked(int navIndex, int row, const QString &text, const QVariant &userData);
    // A request only: the curve is still in the menu when this arrives.
    void curveDeleteClicked(int navIndex, int row, const QString &text, const QVariant &userData);
    // Emitted from hideEvent(), but not when a press outside the menu closed it.
    void aboutToHide();
    void menuBackgroundColorChanged(const QColor &color);
    void borderColorChanged(const QColor &color);
    void navBackgroundColorChanged(const QColor &color);
    void navSelectedTextColorChanged(const QColor &color);
    void navNormalTextColorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct CurveEntry
    {
        QString text;
        QVariant userData;
    };

    // One tab. curves[k] belongs to list row k + 2, and methods that add or remove a curve must
    // change list, curves and radios together.
    struct CurveNavPage
    {
        QListWidget *list = nullptr;
        QVector<CurveEntry> curves;
        // Index into curves, not a list row; -1 for no selection. The radios are redrawn from this
        // value.
        int currentRow = -1;
        bool editable = true;
        // The radios this tab has put into m_radioGroup, kept so that clearCurves() can take them
        // out again.
        QVector<QRadioButton *> radios;
        // Owned by list, where it is row 1; hidden while curves is not empty.
        QListWidgetItem *emptyRow = nullptr;
    };

    void initUi();
    bool isNavIndex(int index) const { return index >= 0 && index < m_pages.size(); }
    QListWidgetItem *appendRowItem(CurveNavPage &page, QWidget *rowWidget);
    void createUploadRow(int navIndex, CurveNavPage &page);
    void createEmptyRow(CurveNavPage &page);
    void createCurveRow(int navIndex, CurveNavPage &page, const QString &text);
    void onNavButtonClicked(int index);
    void onCurveRowClicked(int navIndex, QListWidgetItem *item, const QString &text);
    void onCurveDeleteClicked(int navIndex, QListWidgetItem *item, const QString &text);
    void refreshRows(int navIndex);
    void refreshAllRows();
    void updateMenuSize(int navIndex);
    void updateNavButtons();
    void paintNavBar();
    bool setColor(QColor &member, const QColor &value, void (CustomCurveMenu::*signal)(const QColor &));

    // Runs parallel to m_navButtons and to the pages of m_stack: one index means the same tab in
    // all three.
    QVector<CurveNavPage> m_pages;
    QFrame *m_navBar = nullptr;
    QHBoxLayout *m_navLayout = nullptr;
    QVector<QPushButton *> m_navButtons;
    QStackedWidget *m_stack = nullptr;
    // -1 until the first addNav().
    int m_currentNavIndex = -1;
    int m_menuWidth = 300;
    const int m_rowHeight = 44;
    // Counts visible list rows, the upload row included; further rows are reached by scrolling.
    int m_maxVisibleRows = 4;
    // Tells hideEvent() that an outside press is closing the menu; reset by the next showEvent().
    bool m_hiddenByOutsidePress = false;
    // True only while exec() sizes the still hidden window.
    bool m_preparing = false;
    QButtonGroup *m_radioGroup = nullptr;
    // Points to the loop on exec()'s stack while it waits, otherwise null. Not owned.
    QEventLoop *m_loop = nullptr;

    QColor m_menuBackgroundColor { QStringLiteral("#FFFFFF") };
    QColor m_borderColor { QStringLiteral("#B8BDC6") };
    // Black at alpha 13 of 255, about 5 percent, so the menu background shows through the bar.
    QColor m_navBackgroundColor { 0, 0, 0, 13 };
    QColor m_navSelectedTextColor { QStringLiteral("#1F2329") };
    QColor m_navNormalTextColor { QStringLiteral("#8A8F99") };
};
