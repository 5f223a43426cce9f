#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class SwitchButton;

// A switch with a status label on its left, reporting the state as a link state.
class SwitchButtonWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor checkTextColor READ checkTextColor WRITE setCheckTextColor NOTIFY checkTextColorChanged)
    Q_PROPERTY(
        QColor notCheckTextColor READ notCheckTextColor WRITE setNotCheckTextColor NOTIFY notCheckTextColorChanged)

public:
    explicit SwitchButtonWidget(QWidget *parent = nullptr);
    ~SwitchButtonWidget() override;

    SwitchButton *switchButton() const { return m_switch; }
    QLabel *statusLabel() const { return m_label; }
    void setStatusTexts(const QString &onText, const QString &offText);
    // Shows the text and colour of the switch's state; for pages that change it with signals blocked.
    void updateStatusLabel();

    QColor checkTextColor() const { return m_checkTextColor; }
    QColor notCheckTextColor() const { return m_notCheckTextColor; }
    void setCheckTextColor(const QColor &color);
    void setNotCheckTextColor(const QColor &color);

signals:
    void linkedChanged(bool linked);
    void checkTextColorChanged(const QColor &color);
    void notCheckTextColorChanged(const QColor &color);

private:
    void setTextColor(QColor &member, const QColor &color, void (SwitchButtonWidget::*signal)(const QColor &));

    QColor m_checkTextColor { 255, 255, 255, 204 };
    QColor m_notCheckTextColor { 136, 136, 136 };
    SwitchButton *m_switch = nullptr;
    QLabel *m_label = nullptr;
    QString m_onText;
    QString m_offText;
};
