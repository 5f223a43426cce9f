/*
 * Builds a form with a name and a description, holds the description to its length limit as it is
 * typed, and closes as accepted only when neither is blank. Edits arrive through the text-changed
 * handlers, while the submit button leads either to accept() or to an alert that returns the focus
 * to the empty field. The entered text lives only in the two edits, and the getters read it from
 * there. The setters skip an equal value, then store the new one, refresh what shows it and emit
 * their signal.
 */
#include "SubmitDialog.h"

#include "AlertboxDialog.h"
#include "CloudDialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The object name is what style sheets select the label by; the parent owns the label.
QLabel *makeLabel(const char *objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

} // namespace

// The widgets are created in the initializer list because setupUi() already fills and places them.
// The signals are connected after it, so building the form triggers no handler.
SubmitDialog::SubmitDialog(QWidget *parent)
    : StyledPanelDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint,
                        { QColor(0, 0, 0, 229), QColor(136, 136, 136, 229), 2.0, 24.0 })
    , m_titleLabel(makeLabel("submitdialog_title_name", this))
    , m_nameLabel(makeLabel("submitdialog_se_name", this))
    , m_nameEdit(new QLineEdit(this))
    , m_descriptionLabel(makeLabel("submitdialog_se_desc", this))
    , m_descriptionEdit(new QPlainTextEdit(this))
    , m_charCountLabel(makeLabel("submitdialog_charcount", this))
    , m_cancelButton(CloudDialogParts::makeButton("submitdialog_btn_cancel", tr("取消"), this))
    , m_submitButton(CloudDialogParts::makeButton("submitdialog_btn_submit", tr("确定"), this))
{
    setupUi();
    // Closing a visible QDialog goes through reject(), so cancelling gives the caller a Rejected
    // result.
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_submitButton, &QPushButton::clicked, this, &SubmitDialog::onSubmitClicked);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &SubmitDialog::onNameTextChanged);
    connect(m_descriptionEdit, &QPlainTextEdit::textChanged, this, &SubmitDialog::onDescriptionTextChanged);
}

SubmitDialog::~SubmitDialog() = default;

void SubmitDialog::setupUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    m_nameEdit->setObjectName(QStringLiteral("submitdialog_se_name_lineedit"));
    m_nameEdit->setPlaceholderText(tr("请输入音效名称"));
    m_descriptionEdit->setObjectName(QStringLiteral("submitdialog_se_desc_PlainTextEdit"));
    m_charCountLabel->setAlignment(Qt::AlignRight);
    // The first texts must be filled in here: a setter given the default value, such as
    // setNameMaxLength(40), returns early and would refresh nothing.
    refreshTitle();
    refreshLimitTexts();
    updateCharCount();

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_submitButton);

    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_nameEdit);
    layout->addWidget(m_descriptionLabel);
    layout->addWidget(m_descriptionEdit);
    layout->addWidget(m_charCountLabel);
    layout->addLayout(buttons);
    resize(400, 450);
}

QString SubmitDialog::name() const
{
    return m_nameEdit->text();
}

QString SubmitDialog::description() const
{
    return m_descriptionEdit->toPlainText();
}

// Changes the heading inside the dialog; the window's own title belongs to setWindowTitleName().
void SubmitDialog::setTitle(const QString &text)
{
    if (m_title == text)
        return;
    m_title = text;
    refreshTitle();
    emit titleChanged(text);
}

void SubmitDialog::setWindowTitleName(const QString &text)
{
    if (m_windowTitleName == text)
        return;
    m_windowTitleName = text;
    setWindowTitle(text);
    emit windowTitleNameChanged(text);
}

// Text already entered stays as it is and meets the new limit at its next change.
void SubmitDialog::setNameMaxLength(int length)
{
    if (m_nameMaxLength == length)
        return;
    m_nameMaxLength = length;
    refreshLimitTexts();
    emit nameMaxLengthChanged(length);
}

void SubmitDialog::setDescriptionMaxLength(int length)
{
    if (m_descriptionMaxLength == length)
        return;
    m_descriptionMaxLength = length;
    refreshLimitTexts();
    emit descriptionMaxLengthChanged(length);
}

// With no title set the label shows the default heading, while title() still returns an empty
// string.
void SubmitDialog::refreshTitle()
{
    m_titleLabel->setText(m_title.isEmpty() ? tr("投稿音效配置") : m_title);
}

void SubmitDialog::refreshLimitTexts()
{
    m_nameLabel->setText(tr("音效名称(最多%1字)").arg(m_nameMaxLength));
    m_descriptionLabel->setText(tr("音效描述 (最多%1字)").arg(m_descriptionMaxLength));
    m_descriptionEdit->setPlaceholderText(tr("请输入音效的详细描述(最多%1字)").arg(m_descriptionMaxLength));
    // This limit counts paragraphs, not characters: at 100, Qt keeps at most 100 blocks and drops
    // the first ones beyond that, and it switches undo off. The character limit is kept by
    // onDescriptionTextChanged().
    m_descriptionEdit->setMaximumBlockCount(m_descriptionMaxLength);
}

// Shows for example "12/100". Line breaks count as characters, and a character outside the basic
// Unicode plane, such as most emoji, counts as two.
void SubmitDialog::updateCharCount()
{
    m_charCountLabel->setText(
        QStringLiteral("%1/%2").arg(m_descriptionEdit->toPlainText().size()).arg(m_descriptionMaxLength));
}

void SubmitDialog::onNameTextChanged()
{
    CloudDialogParts::cutToLimit(m_nameEdit, m_nameMaxLength, tr("音效名称不能超过%1字").arg(m_nameMaxLength));
}

void SubmitDialog::onDescriptionTextChanged()
{
    updateCharCount();
    // With 103 characters and a limit of 100 the excess is 3: the last three are selected and
    // removed, and the nested call finds 0 and returns.
    const int excess = m_descriptionEdit->toPlainText().size() - m_descriptionMaxLength;
    if (excess <= 0)
        return;
    // The excess always leaves the end of the whole text, wherever it was typed; the removal
    // re-enters this handler once, which refreshes the counter.
    QTextCursor cursor = m_descriptionEdit->textCursor();
    // Moving to the end first drops any selection; the next move keeps the anchor there and so
    // selects exactly the excess.
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, excess);
    cursor.removeSelectedText();
    // The edit works with its own cursor, so this hands the changed one back and leaves the caret
    // at the end of the text.
    m_descriptionEdit->setTextCursor(cursor);
    QToolTip::showText(m_descriptionEdit->mapToGlobal(QPoint(0, 0)), tr("描述不能超过%1字").arg(m_descriptionMaxLength),
                       m_descriptionEdit);
}

// Trimming serves only the test. The name is checked first, so a form with two blank fields raises
// one alert at a time.
void SubmitDialog::onSubmitClicked()
{
    if (m_nameEdit->text().trimmed().isEmpty())
        refuse(tr("音效名称不能为空"), m_nameEdit);
    else if (m_descriptionEdit->toPlainText().trimmed().isEmpty())
        refuse(tr("音效描述不能为空"), m_descriptionEdit);
    else
        accept();
}

// exec() returns once the alert is dismissed, so the focus moves afterwards; the form stays open
// with its text kept.
void SubmitDialog::refuse(const QString &message, QWidget *focus)
{
    AlertboxDialog alert;
    alert.setObjectName(QStringLiteral("myAlert"));
    alert.setTitle(tr("提示"));
    alert.setMessage(message);
    alert.exec();
    focus->setFocus(Qt::OtherFocusReason);
}
