#pragma once

#include "StyledPanelDialog.h"

#include <QPixmap>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The logged-in user's profile: a new avatar picture and name are sent to the cloud account, or the
// user logs out. Reports through infoUpdated / logoutRequested, both emitted before accepting.
class UserInfoDialog : public StyledPanelDialog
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
    Q_PROPERTY(int avatarSize READ avatarSize WRITE setAvatarSize NOTIFY avatarSizeChanged)
    Q_PROPERTY(
        QColor avatarBorderColor READ avatarBorderColor WRITE setAvatarBorderColor NOTIFY avatarBorderColorChanged)
    Q_PROPERTY(int userNameMaxLength READ userNameMaxLength WRITE setUserNameMaxLength NOTIFY userNameMaxLengthChanged)

public:
    // Asks the user for a picture: (parent, caption, filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;

    explicit UserInfoDialog(QWidget *parent = nullptr);
    ~UserInfoDialog() override;

    QString titleText() const { return m_titleText; }
    QColor titleColor() const { return m_titleColor; }
    QColor titleBarBackgroundColor() const { return m_titleBarBackgroundColor; }
    int titleBarHeight() const { return m_titleBarHeight; }
    QString closeButtonIconPath() const { return m_closeButtonIconPath; }
    QColor closeButtonHoverColor() const { return m_closeButtonHoverColor; }
    int closeButtonSize() const { return m_closeButtonSize; }
    int avatarSize() const { return m_avatarSize; }
    QColor avatarBorderColor() const { return m_avatarBorderColor; }
    int userNameMaxLength() const { return m_userNameMaxLength; }

    void setUserName(const QString &name);
    void setAvatar(const QPixmap &pixmap);
    QPixmap avatar() const { return m_avatar; }
    // Replaces the platform's open-file dialog (tests script the choice).
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    // The pixmap cut to the ellipse inscribed in it, on transparency; null stays null.
    static QPixmap makeRoundAvatar(const QPixmap &source);

signals:
    void infoUpdated(const QString &name, const QPixmap &avatar);
    void logoutRequested();
    void titleTextChanged(const QString &text);
    void titleColorChanged(const QColor &color);
    void titleBarBackgroundColorChanged(const QColor &color);
    void titleBarHeightChanged(int height);
    void closeButtonIconPathChanged(const QString &path);
    void closeButtonHoverColorChanged(const QColor &color);
    void closeButtonSizeChanged(int size);
    void avatarSizeChanged(int size);
    void avatarBorderColorChanged(const QColor &color);
    void userNameMaxLengthChanged(int length);

public slots:
    void setTitleText(const QString &text);
    void setTitleColor(const QColor &color);
    void setTitleBarBackgroundColor(const QColor &color);
    void setTitleBarHeight(int height);
    void setCloseButtonIconPath(const QString &path);
    void setCloseButtonHoverColor(const QColor &color);
    void setCloseButtonSize(int size);
    void setAvatarSize(int size);
    void setAvatarBorderColor(const QColor &color);
    void setUserNameMaxLength(int length);
    void onAvatarClicked();
    void onNameClicked();
    void onUpdateClicked();
    void onLogoutClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setupUi();
    void setupTitleBar(QLayout *mainLayout);
    void setupButtons();
    void updateAvatarStyle();
    void updateCloseButtonStyle();
    void updateTitleStyle();
    void updateTitleBarStyle();
    void updatePlaceholder();
    void showAvatar(const QPixmap &pixmap);
    void onUserNameTextChanged();
    // The avatar path the edit request sends; false (reported) when the step failed.
    bool avatarFromProfile(QString &avatar, QString &memberId);
    bool avatarFromUpload(QString &avatar);
    // The logged-in user record and the local store after an accepted edit without a new picture.
    void refreshLoggedInUser(const QString &memberId, const QString &avatarPath);

    QString m_titleText;
    QColor m_titleColor { 0, 0, 0, 165 };
    QColor m_titleBarBackgroundColor { 240, 244, 247, 255 };
    int m_titleBarHeight = 32;
    QString m_closeButtonIconPath { QStringLiteral(":/icons/windows_title_icons/ic_close_black.png") };
    QColor m_closeButtonHoverColor { 232, 17, 35, 255 };
    int m_closeButtonSize = 32;
    int m_avatarSize = 240;
    QColor m_avatarBorderColor { 153, 153, 153, 255 };
    int m_userNameMaxLength = 15;

    QString m_avatarFilePath;
    QPixmap m_avatar;
    FileChooser m_fileChooser;

    QLabel *m_avatarLabel;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QPushButton *m_updateButton;
    QPushButton *m_logoutButton;
    QPushButton *m_closeButton;
    QLabel *m_titleLabel;
    QWidget *m_titleBar;
    QWidget *m_nameBox;
};
