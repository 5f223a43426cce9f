/*
 * Collects a curve file and a name for it, and accepts once a file has been chosen. The drop area
 * holds the path, the hints and the filter, and this dialog passes them through. Choosing a file
 * suggests its base name until the user types one; the suggestion and the typing both go through
 * the same length check.
 */
#include "UploadFileDialog.h"

#include "AlertboxDialog.h"
#include "CloudDialogParts.h"
#include "FileDropArea.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UploadFileDialog::UploadFileDialog(QWidget *parent)
    : StyledPanelDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint,
                        { QColor(0, 0, 0, 229), QColor(136, 136, 136, 229), 2.0, 24.0 })
    , m_windowTitleName(tr("上传曲线"))
    , m_title(tr("上传曲线"))
    , m_namePlaceholder(tr("自定义参考曲线名称"))
    , m_titleLabel(new QLabel(this))
    , m_dropArea(new FileDropArea(this))
    , m_nameEdit(new QLineEdit(this))
    , m_cancelButton(CloudDialogParts::makeButton("uploadfiledialog_btn_cancel", tr("取消"), this))
    , m_confirmButton(CloudDialogParts::makeButton("uploadfiledialog_btn_confirm", tr("确定"), this))
{
    setupUi();
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_confirmButton, &QPushButton::clicked, this, &UploadFileDialog::onConfirmClicked);
    // textChanged also fires for setText(), so a name taken from a file is held to the limit too.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &UploadFileDialog::onNameTextChanged);
    connect(m_dropArea, &FileDropArea::fileSelected, this, &UploadFileDialog::onFileSelected);
    // textEdited fires only for the user's own input, which is how a typed name is told from a
    // suggested one.
    connect(m_nameEdit, &QLineEdit::textEdited, this, &UploadFileDialog::onNameEdited);
    setWindowTitle(m_windowTitleName);
}

UploadFileDialog::~UploadFileDialog() = default;

void UploadFileDialog::setupUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    m_titleLabel->setObjectName(QStringLiteral("uploadfiledialog_title_name"));
    m_titleLabel->setAlignment(Qt::AlignHCenter);
    m_titleLabel->setText(m_title);
    m_dropArea->setObjectName(QStringLiteral("uploadfiledialog_drop_area"));
    m_nameEdit->setObjectName(QStringLiteral("uploadfiledialog_name_lineedit"));
    m_nameEdit->setPlaceholderText(m_namePlaceholder);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_confirmButton);

    layout->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    // The zone takes the dialog's spare height, so its wrapped hints always have their lines.
    layout->addWidget(m_dropArea, 1);
    layout->addWidget(m_nameEdit);
    layout->addLayout(buttons);
    resize(340, 380);
}

// The drop area keeps the only copy of the hints and the filter, so the setters below compare with
// its value before they change it.
QString UploadFileDialog::hintText() const
{
    return m_dropArea->hintText();
}

QString UploadFileDialog::subHintText() const
{
    return m_dropArea->subHintText();
}

QString UploadFileDialog::fileFilter() const
{
    return m_dropArea->fileFilter();
}

QString UploadFileDialog::filePath() const
{
    return m_dropArea->filePath();
}

QString UploadFileDialog::name() const
{
    return m_nameEdit->text();
}

void UploadFileDialog::setWindowTitleName(const QString &text)
{
    if (m_windowTitleName == text)
        return;
    m_windowTitleName = text;
    setWindowTitle(text);
    emit windowTitleNameChanged(text);
}

// Sets the heading and the window's title alike; m_windowTitleName keeps its value.
void UploadFileDialog::setTitle(const QString &text)
{
    if (m_title == text)
        return;
    m_title = text;
    m_titleLabel->setText(text);
    setWindowTitle(text);
    emit titleChanged(text);
}

void UploadFileDialog::setHintText(const QString &text)
{
    if (m_dropArea->hintText() == text)
        return;
    m_dropArea->setHintText(text);
    emit hintTextChanged(text);
}

void UploadFileDialog::setSubHintText(const QString &text)
{
    if (m_dropArea->subHintText() == text)
        return;
    m_dropArea->setSubHintText(text);
    emit subHintTextChanged(text);
}

void UploadFileDialog::setFileFilter(const QString &filter)
{
    if (m_dropArea->fileFilter() == filter)
        return;
    m_dropArea->setFileFilter(filter);
    emit fileFilterChanged(filter);
}

void UploadFileDialog::setNamePlaceholder(const QString &text)
{
    if (m_namePlaceholder == text)
        return;
    m_namePlaceholder = text;
    m_nameEdit->setPlaceholderText(text);
    emit namePlaceholderChanged(text);
}

// The new limit applies from the next change of the name; text already there is not touched.
void UploadFileDialog::setNameMaxLength(int length)
{
    if (m_nameMaxLength == length)
        return;
    m_nameMaxLength = length;
    emit nameMaxLengthChanged(length);
}

// Nothing here lowers the flag again, so after one keystroke a chosen file no longer changes the
// name, even if the field was emptied.
void UploadFileDialog::onNameEdited()
{
    m_nameEditedByUser = true;
}

void UploadFileDialog::onFileSelected(const QString &path)
{
    // Only the last suffix is removed: "bass.v2.txt" suggests "bass.v2". setText() does not raise
    // the flag, so choosing another file replaces the suggestion.
    if (!m_nameEditedByUser)
        m_nameEdit->setText(QFileInfo(path).completeBaseName());
}

// The message is built at each change, so it names the limit in force.
void UploadFileDialog::onNameTextChanged()
{
    CloudDialogParts::cutToLimit(m_nameEdit, m_nameMaxLength, tr("名称不能超过%1字").arg(m_nameMaxLength));
}

// Only the file is required. The name may be empty on acceptance, so the caller has to expect that
// from name().
void UploadFileDialog::onConfirmClicked()
{
    if (!filePath().isEmpty()) {
        accept();
        return;
    }
    // The alert blocks until it is dismissed; the dialog then stays open for another try.
    AlertboxDialog alert(this);
    alert.setObjectName(QStringLiteral("myAlert"));
    alert.setTitle(tr("提示"));
    alert.setMessage(tr("请先选择或拖入参考曲线文件"));
    alert.exec();
}
