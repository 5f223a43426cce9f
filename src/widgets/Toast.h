/*
 * Exposes a message window's icon paths, icon size, text, status, position, duration and icon
 * rotation as Qt properties, each with a getter, a setter and a change signal. The static
 * showToast takes message, duration, status, position and parent in one call, while the slots of
 * the same name act on a toast that exists and carries those values in its members. Two timers,
 * one for hiding and one for rotation, belong to the instance, as do the two labels for icon and
 * text.
 */
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// Forward declarations are enough because the labels and timers are held by pointer; the loading
// pixmap is held by value and needs its full header.
class QLabel;
class QTimer;

// A short-lived frameless message window with a status icon, centred on the screen. Pages show it
// through the static showToast, which creates, shows, hides and deletes it.
class Toast : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString successIconPath READ successIconPath WRITE setSuccessIconPath NOTIFY successIconPathChanged)
    Q_PROPERTY(QString errorIconPath READ errorIconPath WRITE setErrorIconPath NOTIFY errorIconPathChanged)
    Q_PROPERTY(QString loadingIconPath READ loadingIconPath WRITE setLoadingIconPath NOTIFY loadingIconPathChanged)
    Q_PROPERTY(QString infoIconPath READ infoIconPath WRITE setInfoIconPath NOTIFY infoIconPathChanged)
    Q_PROPERTY(int iconWidth READ iconWidth WRITE setIconWidth NOTIFY iconWidthChanged)
    Q_PROPERTY(int iconHeight READ iconHeight WRITE setIconHeight NOTIFY iconHeightChanged)
    Q_PROPERTY(int displayDuration READ displayDuration WRITE setDisplayDuration NOTIFY displayDurationChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(Status status READ status WRITE setStatus NOTIFY statusChanged)
    Q_PROPERTY(Position position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int loadingRotateStep READ loadingRotateStep WRITE setLoadingRotateStep NOTIFY loadingRotateStepChanged)
    Q_PROPERTY(int loadingRotateInterval READ loadingRotateInterval WRITE setLoadingRotateInterval NOTIFY
                   loadingRotateIntervalChanged)

public:
    enum Status { Info = 0, Success = 1, Error = 2, Loading = 3 };
    // Registers the enum with the meta-object, so the status property can be read and written by
    // key name as well as by value. The macro has to follow the enum's declaration.
    Q_ENUM(Status)
    enum Position { Top = 0, Center = 1, Bottom = 2 };
    Q_ENUM(Position)

    explicit Toast(QWidget *parent = nullptr);
    ~Toast() override;

    // Shares its name with two slots and is told apart by its arguments. Taking the address of
    // showToast for a connect therefore needs qOverload or a cast.
    static void showToast(const QString &message, int duration, Status status, Position position, QWidget *parent,
                          bool flushImmediately);

    QString successIconPath() const { return m_successIconPath; }
    QString errorIconPath() const { return m_errorIconPath; }
    QString loadingIconPath() const { return m_loadingIconPath; }
    QString infoIconPath() const { return m_infoIconPath; }
    int iconWidth() const { return m_iconWidth; }
    int iconHeight() const { return m_iconHeight; }
    int displayDuration() const { return m_displayDuration; }
    QString message() const { return m_message; }
    Status status() const { return m_status; }
    Position position() const { return m_position; }
    int loadingRotateStep() const { return m_loadingRotateStep; }
    int loadingRotateInterval() const { return m_loadingRotateInterval; }

    // These two setters stand outside the slots section: the property system and direct calls
    // reach them, but a lookup by slot name does not.
    void setLoadingRotateStep(int deg);
    void setLoadingRotateInterval(int ms);

public slots:
    void setSuccessIconPath(const QString &path);
    void setErrorIconPath(const QString &path);
    void setLoadingIconPath(const QString &path);
    void setInfoIconPath(const QString &path);
    void setIconWidth(int width);
    void setIconHeight(int height);
    void setDisplayDuration(int duration);
    void setMessage(const QString &message);
    void setStatus(Status status);
    void setPosition(Position position);
    void showToast(bool flushImmediately);
    void showToast();
    void hideToast();
    void onLoadingRotateTick();

signals:
    void successIconPathChanged(const QString &path);
    void errorIconPathChanged(const QString &path);
    void loadingIconPathChanged(const QString &path);
    void infoIconPathChanged(const QString &path);
    void iconWidthChanged(int width);
    void iconHeightChanged(int height);
    void displayDurationChanged(int duration);
    void messageChanged(const QString &message);
    // The enum is spelled with its class because the meta-object keeps parameter types as written,
    // and string-based connects match that text.
    void statusChanged(Toast::Status status);
    void positionChanged(Toast::Position position);
    void loadingRotateStepChanged(int deg);
    void loadingRotateIntervalChanged(int ms);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Gets the path field by reference and its change signal as a member pointer, so one body can
    // serve different icon paths. The owner, the field and the signal passed together must belong
    // to the same status.
    void setIconPath(Status owner, QString &stored, const QString &path, void (Toast::*changed)(const QString &));
    void refreshIcon();
    void refreshLoadingIcon();
    void stopRotation();
    void place();
    bool flushPaint();

    QString m_successIconPath;
    QString m_errorIconPath;
    QString m_loadingIconPath;
    QString m_infoIconPath;
    int m_iconWidth = 26;
    int m_iconHeight = 26;
    int m_displayDuration = 2000;
    QString m_message;
    Status m_status = Info;
    Position m_position = Center;
    // With 15 degrees every 80 ms a full turn takes 360 / 15 = 24 steps, or 1920 ms.
    int m_loadingRotateStep = 15;
    int m_loadingRotateInterval = 80;

    // These four pointers have no initial value here, so the constructor must set them before
    // anything reads them.
    QLabel *m_iconLabel;
    QLabel *m_messageLabel;
    QTimer *m_hideTimer;
    QTimer *m_rotationTimer;
    QPixmap m_loadingPixmap;
    int m_angle = 0;
};
