#pragma once

#include "TitledPanelDialog.h"

#include <QPixmap>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The logged-in user's profile: a new avatar picture and name are sent to the cloud account, or the
// user logs out. Reports through infoUpdated / logoutRequested, both emitted before accepting.
class UserInfoDialog : public TitledPanelDialog
{
    Q_OBJECT
    Q_PROPERTY(int avatarSize READ avatarSize WRITE setAvatarSize NOTIFY avatarSizeChanged)
    Q_PROPERTY(
        QColor avatarBorderColor READ avatarBorderColor WRITE setAvatarBorderColor NOTIFY avatarBorderColorChanged)
    Q_PROPERTY(int userNameMaxLength READ userNameMaxLength WRITE setUserNameMaxLength NOTIFY userNameMaxLengthChanged)

public:
    // Asks the user for a picture: (parent, caption, filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;

    explicit UserInfoDialog(QWidget *parent = nullptr);
    ~UserInfoDialog() override;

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
    void avatarSizeChanged(int size);
    void avatarBorderColorChanged(const QColor &color);
    void userNameMaxLengthChanged(int length);

public slots:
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
    void setupButtons();
    void updateAvatarStyle();
    void updatePlaceholder();
    void showAvatar(const QPixmap &pixmap);
    void onUserNameTextChanged();
    // The avatar path the edit request sends; false (reported) when the step failed.
    bool avatarFromProfile(QString &avatar, QString &memberId);
    bool avatarFromUpload(QString &avatar);
    // The logged-in user record and the local store after an accepted edit without a new picture; false
    // when the login ended while the picture was fetched.
    bool refreshLoggedInUser(const QString &memberId, const QString &avatarPath);
    // False, logged, when the login the update started under ended while a reply was awaited.
    bool stillLoggedIn() const;

    int m_avatarSize = 240;
    QColor m_avatarBorderColor { 153, 153, 153, 255 };
    int m_userNameMaxLength = 15;

    // An update waits in nested event loops, where the buttons stay usable: a second press is ignored,
    // and a logout meanwhile makes its replies count for nothing.
    bool m_updating = false;
    QString m_updateLogin; // the login token the running update was started under

    QString m_avatarFilePath;
    QPixmap m_avatar;
    FileChooser m_fileChooser;

    QLabel *m_avatarLabel;
    QLabel *m_nameLabel;
    QLineEdit *m_nameEdit;
    QPushButton *m_updateButton;
    QPushButton *m_logoutButton;
    QWidget *m_nameBox;
};
