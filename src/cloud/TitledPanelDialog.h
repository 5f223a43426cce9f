#pragma once

#include "StyledPanelDialog.h"

class QLabel;
class QPushButton;
class QWidget;

// A styled rounded panel dialog with its own title bar: a title on the left and a close button that
// rejects the dialog. The bar's look comes from the style sheets through qproperty- entries.
class TitledPanelDialog : public StyledPanelDialog
{
    Q_OBJECT
    Q_PROPERTY(QString titleText READ titleText WRITE setTitleText NOTIFY titleTextChanged)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor NOTIFY titleColorChanged)
    Q_PROPERTY(QColor titleBarBackgroundColor READ titleBarBackgroundColor WRITE setTitleBarBackgroundColor NOTIFY
                   titleBarBackgroundColorChanged)
    Q_PROPERTY(int titleBarHeight READ titleBarHeight WRITE setTitleBarHeight NOTIFY titleBarHeightChanged)
    Q_PROPERTY(QString closeButtonIconPath READ closeButtonIconPath WRITE setCloseButtonIconPath NOTIFY
                   closeButtonIconPathChanged)
    Q_PROPERTY(QColor closeButtonHoverColor READ closeButtonHoverColor WRITE setCloseButtonHoverColor NOTIFY
                   closeButtonHoverColorChanged)
    Q_PROPERTY(int closeButtonSize READ closeButtonSize WRITE setCloseButtonSize NOTIFY closeButtonSizeChanged)

public:
    QString titleText() const { return m_titleText; }
    QColor titleColor() const { return m_titleColor; }
    QColor titleBarBackgroundColor() const { return m_titleBarBackgroundColor; }
    int titleBarHeight() const { return m_titleBarHeight; }
    QString closeButtonIconPath() const { return m_closeButtonIconPath; }
    QColor closeButtonHoverColor() const { return m_closeButtonHoverColor; }
    int closeButtonSize() const { return m_closeButtonSize; }

public slots:
    void setTitleText(const QString &text);
    void setTitleColor(const QColor &color);
    void setTitleBarBackgroundColor(const QColor &color);
    void setTitleBarHeight(int height);
    void setCloseButtonIconPath(const QString &path);
    void setCloseButtonHoverColor(const QColor &color);
    void setCloseButtonSize(int size);

signals:
    void titleTextChanged(const QString &text);
    void titleColorChanged(const QColor &color);
    void titleBarBackgroundColorChanged(const QColor &color);
    void titleBarHeightChanged(int height);
    void closeButtonIconPathChanged(const QString &path);
    void closeButtonHoverColorChanged(const QColor &color);
    void closeButtonSizeChanged(int size);

protected:
    // Object names of the bar's widgets and the title label's style ("%1" takes the colour).
    struct TitleBarParts
    {
        const char *bar;
        const char *title;
        const char *closeButton;
        const char *titleStyle;
    };

    TitledPanelDialog(QWidget *parent, const PanelLook &look, const QString &titleText, const TitleBarParts &parts);

    // The bar, for the subclass to place at the top of its layout.
    QWidget *titleBar() const { return m_titleBar; }

private:
    void updateCloseButton();
    void updateTitleStyle();

    TitleBarParts m_parts;
    QString m_titleText;
    QColor m_titleColor { 0, 0, 0, 165 };
    QColor m_titleBarBackgroundColor { 240, 244, 247, 255 };
    int m_titleBarHeight = 32;
    QString m_closeButtonIconPath { QStringLiteral(":/icons/windows_title_icons/ic_close_black.png") };
    QColor m_closeButtonHoverColor { 232, 17, 35, 255 };
    int m_closeButtonSize = 32;

    QWidget *m_titleBar;
    QLabel *m_titleLabel;
    QPushButton *m_closeButton;
};
