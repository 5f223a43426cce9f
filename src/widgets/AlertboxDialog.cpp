#include "AlertboxDialog.h"

#include "UiHooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *makeLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Titles and messages may carry outside text such as server replies.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedHeight(36);
    addDropShadow(button, 18, 50);
    return button;
}

} // namespace

AlertboxDialog::AlertboxDialog(QWidget *parent)
    : StyledPanelDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint,
                        { QColor(0, 0, 0, 229), QColor(136, 136, 136, 229), 2.0, 24.0 })
    , m_cancelText(tr("取消"))
    , m_confirmText(tr("确定"))
    , m_titleLabel(makeLabel("alertbox_label_title", this))
    , m_messageLabel(makeLabel("alertbox_label_tips_content", this))
    , m_cancelButton(makeButton("alertbox_btn_cancel", m_cancelText, this))
    , m_confirmButton(makeButton("alertbox_btn_submit", m_confirmText, this))
{
    m_titleLabel->setAlignment(Qt::AlignHCenter);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setAlignment(Qt::AlignCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);
    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    layout->addStretch();
    // Across the dialog's width, its text centred by the label itself: centred by the layout, a message that wraps
    // gets the width of its own hint but the height of one line at the full width, and loses its second line.
    layout->addWidget(m_messageLabel);
    layout->addStretch();
    layout->addLayout(buttons);

    resize(300, 225);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_confirmButton, &QPushButton::clicked, this, &QDialog::accept);
}

AlertboxDialog::~AlertboxDialog() = default;

void AlertboxDialog::setTitle(const QString &text)
{
    if (m_title == text)
        return;
    m_title = text;
    m_titleLabel->setText(text);
    setWindowTitle(text);
    emit titleChanged(text);
}

void AlertboxDialog::setMessage(const QString &text)
{
    if (m_message == text)
        return;
    m_message = text;
    m_messageLabel->setText(text);
    emit messageChanged(text);
}

void AlertboxDialog::setCancelText(const QString &text)
{
    if (m_cancelText == text)
        return;
    m_cancelText = text;
    m_cancelButton->setText(text);
    emit cancelTextChanged(text);
}

void AlertboxDialog::setConfirmText(const QString &text)
{
    if (m_confirmText == text)
        return;
    m_confirmText = text;
    m_confirmButton->setText(text);
    emit confirmTextChanged(text);
}

void AlertboxDialog::showEvent(QShowEvent *event)
{
    StyledPanelDialog::showEvent(event);
    // Qt does not grow a window for a wrapped label's height; a long message would be cut off.
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
}

void AlertboxDialog::setButtonTexts(const QString &cancel, const QString &confirm)
{
    setCancelText(cancel);
    setConfirmText(confirm);
}
