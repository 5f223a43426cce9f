/*
 * Declares a chip that keeps the path of its file, shows a preview made from it and passes its own
 * pointer along when the user asks for its removal.
 */
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// A 120 x 120 chip previewing one attached file, with a remove button shown while hovered.
class AttachmentItem : public QWidget
{
    Q_OBJECT

public:
    // Side of the square in pixels; the widget and the area the preview is scaled to both use it.
    static constexpr int Side = 120;

    explicit AttachmentItem(const QString &filePath, QWidget *parent = nullptr);
    ~AttachmentItem() override;

    QString filePath() const { return m_filePath; }
    QLabel *previewLabel() const { return m_previewLabel; }
    QPushButton *removeButton() const { return m_removeButton; }

signals:
    void removeRequested(AttachmentItem *item);

public slots:
    void onRemoveClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void loadPreview();

    QString m_filePath;
    QLabel *m_previewLabel;
    QPushButton *m_removeButton;
};
