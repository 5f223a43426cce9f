/*
 * Shows a profile form with a round avatar, a name field and two buttons, and carries changes to
 * the cloud account. Clicking the picture stores the path of a chosen file; nothing is sent until
 * the update button is pressed. The update first gets an avatar path, by upload for a new picture
 * and otherwise from the current profile, then sends it with the name. Without a new picture it
 * also refreshes the logged-in record and the local store. After each request the login token is
 * compared with the one the update began under, and a difference ends the run.
 */
#include "UserInfoDialog.h"

#include "CloudDialogParts.h"
#include "CloudEnvelope.h"
#include "DatabaseManager.h"
#include "Globals.h"
#include "HttpMgr.h"
#include "ImageCompression.h"
#include "Toast.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {

// Gives the #AARRGGBB form that Qt style sheets read: QColor(153, 153, 153, 255) becomes
// #ff999999, so the alpha survives.
QString argb(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// The parent owns the button. objectName is read as Latin-1, so it must stay within that character
// set.
QPushButton *makeActionButton(const char *objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedHeight(32);
    button->setMinimumWidth(200);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The widgets are created in the initialiser list because setupUi() lays them out and fills them.
// QLabel has no clicked signal, so presses on the two labels reach the dialog through
// eventFilter().
UserInfoDialog::UserInfoDialog(QWidget *parent)
    : TitledPanelDialog(
        parent, { QColor(255, 255, 255, 255), QColor(0, 0, 0, 51), 1.0, 0.0 }, tr("编辑信息"),
        { "userinfo_title_bar", "userinfo_title", "btnClose", "color: %1;font-size: 15px;font-weight: bold;" })
    , m_fileChooser([](QWidget *owner, const QString &caption, const QString &filter) {
        // The empty directory argument leaves the start folder to Qt.
        return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
    })
    , m_avatarLabel(new QLabel(this))
    , m_nameLabel(new QLabel(tr("用户名"), this))
    , m_nameEdit(new QLineEdit(this))
    , m_updateButton(makeActionButton("btn_update_info", tr("修改信息"), this))
    , m_logoutButton(makeActionButton("btn_logout", tr("退出登录"), this))
    , m_nameBox(new QWidget(this))
{
    setModal(true);
    setupUi();
    m_avatarLabel->installEventFilter(this);
    m_nameLabel->installEventFilter(this);
}

UserInfoDialog::~UserInfoDialog()
{
    qDebug() << "UserInfoDialog destroyed";
}

void UserInfoDialog::setupUi()
{
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setAlignment(Qt::AlignCenter);
    mainLayout->setSpacing(0);
    // The content starts inside the border. A fractional width is cut, so 1.5 would give a margin
    // of 1 pixel.
    const int margin = int(borderWidth());
    mainLayout->setContentsMargins(margin, margin, margin, margin);
    mainLayout->addWidget(titleBar());

    auto *content = new QVBoxLayout;
    content->setAlignment(Qt::AlignCenter);
    content->setSpacing(16);
    content->setContentsMargins(40, 40, 40, 40);
    mainLayout->addLayout(content);

    m_avatarLabel->setAlignment(Qt::AlignCenter);
    m_avatarLabel->setFixedSize(m_avatarSize, m_avatarSize);
    m_avatarLabel->setCursor(Qt::PointingHandCursor);
    m_avatarLabel->setToolTip(tr("点击头像框选择文件上传头像"));
    updateAvatarStyle();
    QPixmap placeholder(m_avatarSize, m_avatarSize);
    placeholder.fill(Qt::transparent);
    {
        // The inner block ends the painter before setAvatar() reads the pixmap it paints on.
        QPainter painter(&placeholder);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 200, 200, 255));
        painter.drawEllipse(0, 0, m_avatarSize, m_avatarSize);
    }
    // The grey disc takes the same path as a real picture, so m_avatar already holds something to
    // hand out when no picture is ever chosen.
    setAvatar(placeholder);

    auto *nameLayout = new QVBoxLayout(m_nameBox);
    nameLayout->setSpacing(8);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    m_nameLabel->setObjectName(QStringLiteral("label_username"));
    m_nameLabel->setAlignment(Qt::AlignLeft);
    m_nameLabel->setCursor(Qt::PointingHandCursor);
    m_nameLabel->setMinimumWidth(200);
    m_nameEdit->setObjectName(QStringLiteral("lineedit_username"));
    m_nameEdit->setAlignment(Qt::AlignCenter);
    m_nameEdit->setMinimumWidth(200);
    updatePlaceholder();
    nameLayout->addWidget(m_nameLabel, 0, Qt::AlignLeft);
    nameLayout->addWidget(m_nameEdit, 0, Qt::AlignLeft);
    // textChanged also fires for setText(), unlike textEdited, so names given through
    // setUserName() pass the length limit too.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &UserInfoDialog::onUserNameTextChanged);

    setupButtons();
    content->addWidget(m_avatarLabel, 0, Qt::AlignCenter);
    content->addWidget(m_nameBox, 0, Qt::AlignCenter);
    content->addWidget(m_updateButton, 0, Qt::AlignCenter);
    content->addWidget(m_logoutButton, 0, Qt::AlignCenter);

    // The size must be settled before the move, which reads rect(). On a 1920x1040 area at the
    // origin, a 300x500 dialog lands at (959, 519) - (149, 249) = (810, 270).
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void UserInfoDialog::setupButtons()
{
    connect(m_updateButton, &QPushButton::clicked, this, &UserInfoDialog::onUpdateClicked);
    connect(m_logoutButton, &QPushButton::clicked, this, &UserInfoDialog::onLogoutClicked);
}

// Half the size as radius turns the square label's border into a circle: 240 gives 120px. Both
// values are written into the text, so this must run again whenever the size or the colour
// changes.
void UserInfoDialog::updateAvatarStyle()
{
    m_avatarLabel->setStyleSheet(QStringLiteral("border: 2px solid %1;border-radius: %2px;")
                                     .arg(argb(m_avatarBorderColor))
                                     .arg(m_avatarSize / 2));
}

// The limit is copied into the text, so a new limit shows only after another call.
void UserInfoDialog::updatePlaceholder()
{
    m_nameEdit->setPlaceholderText(tr("请输入用户名(最多%1字)").arg(m_userNameMaxLength));
}

// A name of blanks alone empties the field and so brings the placeholder back. Any other name is
// set untrimmed.
void UserInfoDialog::setUserName(const QString &name)
{
    if (name.trimmed().isEmpty())
        m_nameEdit->clear();
    else
        m_nameEdit->setText(name);
}

// The picture is stretched to a square, not cropped: 400x200 becomes 240x240. The size is read at
// the time of the call, so setAvatarSize() should come first.
void UserInfoDialog::setAvatar(const QPixmap &pixmap)
{
    showAvatar(pixmap.scaled(m_avatarSize, m_avatarSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// m_avatar keeps the round version, which is also what infoUpdated delivers.
void UserInfoDialog::showAvatar(const QPixmap &pixmap)
{
    m_avatar = makeRoundAvatar(pixmap);
    m_avatarLabel->setPixmap(m_avatar);
}

QPixmap UserInfoDialog::makeRoundAvatar(const QPixmap &source)
{
    if (source.isNull())
        return QPixmap();
    QPixmap round(source.size());
    // A new QPixmap has undefined content, so without this fill the corners outside the ellipse
    // could show garbage.
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(QRectF(round.rect()));
    // The clip has to be set before drawing, since it does not affect what is already painted.
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, source);
    return round;
}

// The signal goes out before the label is resized, so a listener sees the new avatarSize() but
// still the old label. The style follows because its radius depends on the size.
void UserInfoDialog::setAvatarSize(int size)
{
    if (m_avatarSize == size)
        return;
    m_avatarSize = size;
    emit avatarSizeChanged(size);
    m_avatarLabel->setFixedSize(size, size);
    updateAvatarStyle();
}

void UserInfoDialog::setAvatarBorderColor(const QColor &color)
{
    if (m_avatarBorderColor == color)
        return;
    m_avatarBorderColor = color;
    emit avatarBorderColorChanged(color);
    updateAvatarStyle();
}

// onUserNameTextChanged() reads the limit at each change of the text, so only the placeholder
// needs renewing here.
void UserInfoDialog::setUserNameMaxLength(int length)
{
    if (m_userNameMaxLength == length)
        return;
    m_userNameMaxLength = length;
    emit userNameMaxLengthChanged(length);
    updatePlaceholder();
}

bool UserInfoDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested before the cast, because only mouse events may be treated as QMouseEvent.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_avatarLabel) {
            onAvatarClicked();
            // Returning true ends the handling of the press, so the label does not see it.
            return true;
        }
        if (watched == m_nameLabel) {
            onNameClicked();
            return true;
        }
    }
    return StyledPanelDialog::eventFilter(watched, event);
}

void UserInfoDialog::mousePressEvent(QMouseEvent *event)
{
    // Both the position and rect() are in the dialog's own coordinates, so the test holds wherever
    // the window stands.
    if (!rect().contains(event->pos()))
        reject();
    StyledPanelDialog::mousePressEvent(event);
}

// The stored path decides what onUpdateClicked() does: a non-empty one means an upload, an empty
// one reuses the avatar of the profile.
void UserInfoDialog::onAvatarClicked()
{
    // A cancelled choice clears the path but keeps the preview.
    m_avatarFilePath = m_fileChooser(this, tr("选择头像"), tr("Images (*.png *.jpg *.jpeg *.bmp)"));
    if (m_avatarFilePath.isEmpty())
        return;
    const QPixmap picture(m_avatarFilePath);
    if (!picture.isNull())
        setAvatar(picture);
}

void UserInfoDialog::onNameClicked()
{
    qDebug() << "UserInfoDialog::onNameClicked()";
}

// The limit and the number in its message come from the same field, so they cannot disagree.
void UserInfoDialog::onUserNameTextChanged()
{
    CloudDialogParts::cutToLimit(m_nameEdit, m_userNameMaxLength, tr("用户名不能超过%1字").arg(m_userNameMaxLength));
}

// The dialog does not touch the login token itself. If a receiver of the signal changes it while
// an update waits, stillLoggedIn() turns false for that update.
void UserInfoDialog::onLogoutClicked()
{
    emit logoutRequested();
    accept();
}

// The edit request carries both avatar and name, so a change of name alone must send the present
// avatar back. The two outputs are written only on success.
bool UserInfoDialog::avatarFromProfile(QString &avatar, QString &memberId)
{
    const QByteArray body = Singleton<HttpMgr>::getInstance()->syncHttpGetReqWithAuth(
        GLOB_ApiBaseUrl + QStringLiteral("v1/members/info"), GLOB_LoginAuthorization, 10000);
    // Tested before the reply is parsed, so a login that ended produces no error message for the
    // user.
    if (!stillLoggedIn())
        return false;
    const MemberInfoResponse info = Singleton<HttpMgr>::getInstance()->parseMemberInfoResponse(body);
    if (info.code != 0) {
        qWarning() << "Member info request failed:" << info.code << info.msg;
        Toast::showToast(tr("获取用户信息失败, 错误信息 : ") + info.msg, 2000, Toast::Error, Toast::Center, nullptr,
                         true);
        return false;
    }
    avatar = info.data.avatar;
    memberId = info.data.id;
    return true;
}

bool UserInfoDialog::avatarFromUpload(QString &avatar)
{
    qDebug() << "source ImageSize KB " << getFileSizeKB(m_avatarFilePath);
    const bool over = isFileSizeOver(m_avatarFilePath, 100);
    // The compressed copy lives in a folder of its own: the program's folder may not be writable.
    QTemporaryDir workDir;
    const QString tempPath = uploadWorkFilePath(workDir, m_avatarFilePath);
    Toast::showToast(tr("信息更新中..."), 1500, Toast::Info, Toast::Center, nullptr, true);
    // The original file is the default, so a failed compression still leads to an upload, only of
    // the larger file.
    QString uploadPath = m_avatarFilePath;
    if (over) {
        const bool compressed = fastCompressImage(m_avatarFilePath, tempPath, 100);
        qDebug() << tempPath << compressed << " compress ImageSize KB " << getFileSizeKB(tempPath);
        if (compressed)
            uploadPath = tempPath;
    }
    const QByteArray body = Singleton<HttpMgr>::getInstance()->syncHttpPostReqUploadFile(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/upload/uploadImgToCos")), uploadPath, 30000);
    // Runs before any return below, so the working copy is removed whether the upload succeeded or
    // not.
    const bool deleted = safeDeleteFile(tempPath);
    qDebug() << "safeDeleteFile " << tempPath << deleted;
    if (!stillLoggedIn())
        return false;
    const UploadImageResult result = Singleton<HttpMgr>::getInstance()->parseUploadImageResponse(body);
    if (result.code != 0) {
        qWarning() << "Avatar upload failed:" << result.code << result.msg;
        Toast::showToast(tr("上传图片失败, result msg : ") + QString::number(result.code) + QStringLiteral(" msg ")
                             + result.msg + QStringLiteral(" imagePath ") + m_avatarFilePath,
                         3000, Toast::Error, Toast::Center, nullptr, true);
        return false;
    }
    avatar = result.imgUrl;
    return true;
}

bool UserInfoDialog::refreshLoggedInUser(const QString &memberId, const QString &avatarPath)
{
    // The record changes only after the last wait, so that a logout meanwhile leaves nothing of it.
    const QString avatarServerPath = GLOB_FileBaseUrl + avatarPath;
    const QByteArray avatarData = Singleton<HttpMgr>::getInstance()->syncHttpGetFile(avatarServerPath, 10000);
    if (!stillLoggedIn())
        return false;
    // phoneNumber is left as it was, because the lookup below finds the saved record by it.
    GLOB_CurrUserInfo.userId = memberId;
    GLOB_CurrUserInfo.loginToken = GLOB_LoginAuthorization;
    GLOB_CurrUserInfo.username = m_nameEdit->text();
    GLOB_CurrUserInfo.avatarServerPath = avatarServerPath;
    GLOB_CurrUserInfo.avatarData = avatarData;
    DatabaseManager *store = DatabaseManager::instance();
    store->saveUserInfo(GLOB_CurrUserInfo);
    // The id is read back from the store, so the record must be saved before this line.
    store->setCurrentUser(store->getUserInfoByPhone(GLOB_CurrUserInfo.phoneNumber).userId);
    return true;
}

// Comparing with the token taken at the start, instead of testing for an empty one, also catches a
// new login under another token.
bool UserInfoDialog::stillLoggedIn() const
{
    if (GLOB_LoginAuthorization == m_updateLogin)
        return true;
    qInfo() << "profile update dropped: the user logged out while it waited";
    return false;
}

void UserInfoDialog::onUpdateClicked()
{
    if (m_updating) {
        qDebug() << "profile update already running, press ignored";
        return;
    }
    m_updating = true;
    // Clears the flag on every way out. A return that left it set would make the button ignore all
    // later presses.
    const auto release = qScopeGuard([this] { m_updating = false; });
    m_updateLogin = GLOB_LoginAuthorization;

    // Read once, so a picture chosen while a request waits cannot switch the branch taken at the
    // end.
    const bool newPicture = !m_avatarFilePath.isEmpty();
    QString avatar;
    QString memberId;
    // memberId is filled only by the profile branch, the same one that later calls
    // refreshLoggedInUser().
    if (!(newPicture ? avatarFromUpload(avatar) : avatarFromProfile(avatar, memberId)))
        return;

    const QJsonObject edit { { QStringLiteral("avatar"), avatar }, { QStringLiteral("name"), m_nameEdit->text() } };
    const QByteArray body = Singleton<HttpMgr>::getInstance()->syncHttpReqWithAuth(
        QUrl(GLOB_ApiBaseUrl + QStringLiteral("v1/members/edit-info")), edit, GLOB_LoginAuthorization, true, 12000);
    if (!stillLoggedIn())
        return;
    // A refused edit must not look like a saved one, nor reach the local store.
    const CloudEnvelope reply = parseCloudEnvelope(body);
    if (reply.code != 0) {
        qWarning() << "Profile edit failed:" << reply.code << reply.msg;
        Toast::showToast(tr("修改信息失败, 错误信息 : ") + reply.msg, 2000, Toast::Error, Toast::Center, nullptr, true);
        return;
    }
    // Runs only after the server has accepted the edit. With a new picture the dialog leaves the
    // record and the store alone.
    if (!newPicture && !refreshLoggedInUser(memberId, avatar))
        return;
    emit infoUpdated(m_nameEdit->text(), m_avatar);
    accept();
}
