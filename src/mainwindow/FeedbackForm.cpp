/*
 * Builds the feedback form and carries a submission from the text and the attachment chips to the
 * cloud. The chips in the m_attachments layout are the only record of the chosen files: the count
 * label, the limit and the list of uploads are all read from that layout. submit() checks the
 * login, the cooldown and the text in this order, uploads the files one after the other and then
 * posts the text with their URLs. One single-shot timer is both the cooldown's state and what
 * enables the button again. build() has to run before the methods that use the text, the
 * attachments or the button.
 */
#include "FeedbackForm.h"

#include "AppShell.h"
#include "AttachmentItem.h"
#include "CloudPort.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "IconCache.h"
#include "ImageCompression.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

FeedbackForm::FeedbackForm(AppShell &shell, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_dialogParent(dialogParent)
{
    // A cancelled dialog gives an empty list, so addAttachments() then adds nothing.
    m_chooseFiles = [this] {
        return QFileDialog::getOpenFileNames(m_dialogParent, tr("选择附件"), QString(),
                                             tr("图片 (*.png *.jpg *.jpeg *.bmp);;视频 (*.mp4 *.avi *.mov *.mkv)"));
    };
    m_timer_feedback = new QTimer(this);
    m_timer_feedback->setSingleShot(true);
    m_timer_feedback->setInterval(10000);
    // The timer exists from the constructor on, the button only from build() on, hence the check.
    connect(m_timer_feedback, &QTimer::timeout, this, [this] {
        if (m_submitButton)
            m_submitButton->setEnabled(true);
    });
}

void FeedbackForm::setCooldownMs(int ms)
{
    m_timer_feedback->setInterval(ms);
}

bool FeedbackForm::coolingDown() const
{
    return m_timer_feedback->isActive();
}

QWidget *FeedbackForm::build()
{
    // The form has no parent here, so the caller has to place it in a window or delete it.
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(12);

    m_editor = new QPlainTextEdit(form);
    m_editor->setObjectName(QStringLiteral("plaintextedit_suggest"));
    m_editor->setMinimumHeight(80);
    m_editor->setPlaceholderText(tr("请输入反馈信息"));
    // This bounds paragraphs, not characters, and also turns off the editor's undo history. The
    // limit on characters is kept by onTextChanged().
    m_editor->document()->setMaximumBlockCount(MaxCharacters);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &FeedbackForm::onTextChanged);
    m_counter = new QLabel(QStringLiteral("0/300"), form);
    m_counter->setStyleSheet(QStringLiteral("color: gray;"));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    m_attachments = new QHBoxLayout;
    m_attachments->setContentsMargins(4, 0, 4, 0);
    auto *addBox = new QWidget(form);
    addBox->setObjectName(QStringLiteral("widget_add_suggest_img"));
    addBox->setFixedSize(96, 96);
    auto *addLayout = new QVBoxLayout(addBox);
    // The button and its count fill the box; the default margins would push them over each other.
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(0);
    m_addButton = new QPushButton(addBox);
    m_addButton->setObjectName(QStringLiteral("pushbutton_add_suggest_img"));
    m_addButton->setFixedSize(64, 64);
    m_addButton->setIcon(IconCache::icon(QStringLiteral(":/icons/halvoris_res_icon/ic_add_image.png")));
    m_addButton->setIconSize(QSize(64, 64));
    connect(m_addButton, &QPushButton::clicked, this, &FeedbackForm::addAttachments);
    m_attachmentCount = new QLabel(QStringLiteral("(0/3)"), addBox);
    m_attachmentCount->setObjectName(QStringLiteral("label_add_img_tip"));
    addLayout->addStretch(1);
    addLayout->addWidget(m_addButton, 0, Qt::AlignCenter);
    addLayout->addStretch(1);
    addLayout->addWidget(m_attachmentCount, 0, Qt::AlignCenter);
    addLayout->addStretch(1);
    row->addLayout(m_attachments);
    row->addWidget(addBox, 0, Qt::AlignLeft);
    row->addStretch(1);

    m_submitButton = new QPushButton(tr("提交"), form);
    m_submitButton->setObjectName(QStringLiteral("pushbtn_submit_suggest"));
    m_submitButton->setFixedHeight(32);
    m_submitButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_submitButton, &QPushButton::clicked, this, &FeedbackForm::submit);

    column->addWidget(m_editor);
    column->addWidget(m_counter, 0, Qt::AlignRight);
    column->addLayout(row);
    column->addWidget(m_submitButton);
    return form;
}

void FeedbackForm::onTextChanged()
{
    // size() counts UTF-16 units, so an emoji usually takes two or more of the 300.
    QString text = m_editor->toPlainText();
    if (text.size() > MaxCharacters) {
        // One cut, instead of one character per change that re-entered this handler for each.
        text.truncate(MaxCharacters);
        {
            // setPlainText() would emit textChanged and enter this method again. The counter
            // misses nothing, as it is set from the cut text below: 350 pasted characters end as
            // 300/300 in one pass.
            const QSignalBlocker blocker(m_editor);
            m_editor->setPlainText(text);
        }
        // setPlainText() leaves the cursor at the start, where the user's next key would go.
        m_editor->moveCursor(QTextCursor::End);
        QToolTip::showText(m_editor->mapToGlobal(QPoint(0, 0)), tr("反馈信息不能超过300字"), m_editor);
    }
    m_counter->setText(QStringLiteral("%1/300").arg(text.size()));
}

void FeedbackForm::addAttachments()
{
    for (const QString &path : m_chooseFiles()) {
        // Counted anew for each file, so chips from earlier rounds use up the limit too: with two
        // present and three chosen, the first is added and the loop ends at the second.
        const int count = m_attachments->count();
        if (count >= MaxAttachments)
            break;
        auto *chip = new AttachmentItem(path);
        connect(chip, &AttachmentItem::removeRequested, this, &FeedbackForm::removeAttachment);
        // The chip is made without a parent; the layout gives it to the form, which then owns it.
        m_attachments->insertWidget(count, chip, 1);
        refreshAttachmentCount();
    }
}

void FeedbackForm::removeAttachment(AttachmentItem *item)
{
    qDebug() << "AttachmentItem::removeRequested " << item->filePath();
    m_attachments->removeWidget(item);
    // The signal comes from the chip itself, whose code is still running, so it must not be
    // deleted at once. It has already left the layout, so the count below is right.
    item->deleteLater();
    m_attachments->update();
    refreshAttachmentCount();
}

void FeedbackForm::refreshAttachmentCount()
{
    m_attachmentCount->setText(QStringLiteral("(%1/3)").arg(m_attachments->count()));
}

QStringList FeedbackForm::attachments() const
{
    QStringList paths;
    for (int i = 0; i < m_attachments->count(); ++i) {
        if (auto *chip = qobject_cast<AttachmentItem *>(m_attachments->itemAt(i)->widget()))
            paths << chip->filePath();
    }
    return paths;
}

void FeedbackForm::submit()
{
    // A user who is not logged in gets past this point only if requireLogin() returns true.
    if (!GLOB_IsLogged
        && !m_shell.cloud().requireLogin(tr("温馨提示"),
                                         tr("提交反馈建议需先登录个人账号，若需要请点击确认跳转登录界面，"
                                            "不需要则点击取消")))
        return;
    // The button is disabled during the cooldown, but submit() is a public slot and can be called
    // without it.
    if (m_timer_feedback->isActive()) {
        qDebug() << "pushbtn_submit_suggest QPushButton::clicked" << m_timer_feedback->isActive();
        m_shell.toast(tr("操作正在进行中，请勿频繁操作"), 1500, Toast::Info);
        return;
    }
    m_timer_feedback->start();
    // No return below has to enable the button again, as the timer does that whatever the outcome.
    m_submitButton->setEnabled(false);
    const QString content = m_editor->toPlainText();
    if (content.isEmpty()) {
        m_shell.toast(tr("请输入反馈信息"), 1500, Toast::Info);
        return;
    }
    QStringList urls;
    for (const QString &path : attachments()) {
        const QString url = upload(path);
        // One failed file ends the whole submission, so no feedback is posted with part of its
        // pictures. upload() has already told the user.
        if (url.isEmpty())
            return;
        urls << url;
    }
    qDebug() << "upload_suggest_img_list " << urls;
    // The URLs travel as one text joined by commas, which is empty without attachments.
    const QJsonObject body { { QStringLiteral("content"), content },
                             { QStringLiteral("softwareVersion"),
                               QStringLiteral("PC - ") + QCoreApplication::applicationVersion() },
                             { QStringLiteral("phoneModel"), GLOB_CurrDeviceName },
                             { QStringLiteral("images"), urls.join(QLatin1Char(',')) } };
    const auto http = Singleton<HttpMgr>::getInstance();
    const QByteArray reply = http->syncHttpReqWithAuth(QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/recommend")), body,
                                                       GLOB_LoginAuthorization, false, 3000);
    // The code alone is not enough: an empty reply must not count as success, whatever code the
    // parser gives for it.
    if (http->parseEQListResponse(reply).code == 0 && !reply.isEmpty())
        m_shell.toast(tr("反馈已提交"), 1500, Toast::Success);
}

QString FeedbackForm::upload(const QString &path)
{
    qDebug() << "上传的filePath：" << path;
    // A file of 3 MB gives 3072 and is compressed below; one of exactly 2 MB gives 2048 and goes
    // out as it is.
    const double sizeKB = QFileInfo(path).size() / 1024.0;
    qDebug() << "source ImageSize KB " << sizeKB;
    QString sent = path;
    // The compressed copy lives in a folder of its own, gone after the upload.
    QTemporaryDir workDir;
    if (sizeKB > 2048 && workDir.isValid()) {
        const QString compressed = uploadWorkFilePath(workDir, path);
        const bool ok = compressImageToSize(path, compressed, 800);
        qDebug() << compressed << ok << " compress ImageSize KB " << getFileSizeKB(compressed);
        // If the compression fails, the original file is sent instead.
        if (ok)
            sent = compressed;
    }
    const auto http = Singleton<HttpMgr>::getInstance();
    const UploadImageResult result = http->parseUploadImageResponse(http->syncHttpPostReqUploadFile(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/upload/uploadImgToCos")), sent, 30000));
    // Only the compressed copy may be deleted. When sent still equals path, it is the user's own
    // file.
    if (sent != path)
        qDebug() << "safeDeleteFile " << sent << safeDeleteFile(sent);
    // Success takes both a zero code and a URL, since submit() reads an empty text as failure.
    if (result.code != 0 || result.imgUrl.isEmpty()) {
        m_shell.toast(tr("上传图片失败, result msg : ") + QString::number(result.code) + QStringLiteral(" msg ")
                          + result.msg + QStringLiteral(" imagePath ") + path,
                      3000, Toast::Error);
        return QString();
    }
    return result.imgUrl;
}
