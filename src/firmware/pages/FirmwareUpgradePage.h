#pragma once

#include <QHash>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;
class RoundedProgressBar;

// The firmware page: the device card with picture, name and versions, the mode list, the state card
// with progress bar, state icon and state line, and the upgrade button. Widgets only; FirmwarePageDisplay
// alone fills them.
class FirmwareUpgradePage : public QWidget
{
    Q_OBJECT

public:
    // Icon beside the state line: 0 none, 1 success, 2 failure, 3 in progress.
    enum StateIcon { NoIcon = 0, Success = 1, Failure = 2, InProgress = 3 };

    explicit FirmwareUpgradePage(QWidget *parent = nullptr);

    // The state line's text and the icon chosen by the protocols' state code (other codes: none).
    void showState(const QString &message, int state);
    void showStateIcon(int state);
    // Scales the picture into the picture label keeping its aspect ratio; a null one clears it.
    void showDevicePicture(const QPixmap &picture);

    QLabel *deviceNameLabel() const { return m_deviceName; }
    QLabel *devicePictureLabel() const { return m_devicePicture; }
    QLabel *currentVersionLabel() const { return m_currentVersion; }
    QLabel *newestVersionLabel() const { return m_newestVersion; }
    QListWidget *modeList() const { return m_modeList; }
    RoundedProgressBar *progressBar() const { return m_progressBar; }
    QLabel *stateIconLabel() const { return m_stateIcon; }
    QLabel *stateLabel() const { return m_stateLabel; }
    QPushButton *upgradeButton() const { return m_upgradeButton; }

private:
    QWidget *createDeviceCard();
    QWidget *createVersionRows();
    QWidget *createModeList();
    QWidget *createStatusCard();

    QLabel *m_deviceName = nullptr;
    QLabel *m_devicePicture = nullptr;
    QLabel *m_currentVersion = nullptr;
    QLabel *m_newestVersion = nullptr;
    QListWidget *m_modeList = nullptr;
    RoundedProgressBar *m_progressBar = nullptr;
    QLabel *m_stateIcon = nullptr;
    QLabel *m_stateLabel = nullptr;
    QPushButton *m_upgradeButton = nullptr;
    QHash<int, QPixmap> m_stateIcons;
};
