/*
 * Declares a list row whose state is exposed as Qt properties with change signals, so that style
 * sheets can select on it and code can follow it. Count, icon paths and flags are held in members,
 * while the name lives in its label. DeviceListWidget creates these rows, sets their selection and
 * counts, and finds them again through pointers stored in its list items.
 */
#pragma once

#include <QMetaType>
#include <QWidget>

class QLabel;
class QPushButton;

// One row of the my-devices panel: category picture, name, connected-device count and a go arrow.
// Its look comes from the style sheets, which select on the selected property.
class DeviceListItem : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(int deviceCount READ deviceCount WRITE setDeviceCount NOTIFY deviceCountChanged)
    Q_PROPERTY(QString deviceTypeName READ deviceTypeName WRITE setDeviceTypeName NOTIFY deviceTypeNameChanged)
    Q_PROPERTY(QString deviceTypeIcon READ deviceTypeIcon WRITE setDeviceTypeIcon NOTIFY deviceTypeIconChanged)
    Q_PROPERTY(QString gotoIcon READ gotoIcon WRITE setGotoIcon NOTIFY gotoIconChanged)

public:
    DeviceListItem(const QString &iconPath, const QString &name, int count, const QString &gotoIconPath,
                   QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    // Never negative: it starts at 0 and the setter clamps what it is given.
    int deviceCount() const { return m_deviceCount; }
    QString deviceTypeName() const;
    QString deviceTypeIcon() const { return m_deviceTypeIcon; }
    QString gotoIcon() const { return m_gotoIcon; }

public slots:
    // Emits selectedChanged only when the state really changes.
    void setSelected(bool selected);
    // Emits on every call, changed or not.
    void setDeviceCount(int count);
    void setDeviceTypeName(const QString &name);
    // Reloads the picture and emits on every call, even for the same path.
    void setDeviceTypeIcon(const QString &iconPath);
    void setGotoIcon(const QString &iconPath);

signals:
    void selectedChanged(bool selected);
    void deviceCountChanged(int count);
    void deviceTypeNameChanged(const QString &name);
    void deviceTypeIconChanged(const QString &iconPath);
    void gotoIconChanged(const QString &iconPath);
    void clicked();
    void pressed();
    void released();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadPicture();

    bool m_selected = false;
    int m_deviceCount = 0;
    QString m_deviceTypeIcon;
    QString m_gotoIcon;
    // True from a left press on the enabled row until the left button is released or the pointer
    // leaves.
    bool m_pressed = false;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_countLabel = nullptr;
    QPushButton *m_gotoButton = nullptr;
};

// Lets a row pointer be stored in a QVariant, as DeviceListWidget does with its item data. It has
// to stand at global scope, after the class.
Q_DECLARE_METATYPE(DeviceListItem *)
