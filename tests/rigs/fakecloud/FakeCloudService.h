#pragma once

#include "FakeCloud.h"
#include "FakeCloudRoutes.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>

// The cloud service's in-memory model installed as routes on a FakeCloud: members with their codes,
// tokens and avatars, and the object storage. API routes live below apiPrefix ("/api/v1/..."), stored
// files below filePrefix.
//
//     FakeCloud cloud;
//     FakeCloudService service(cloud);
//     cloud.start();
//     GLOB_ApiBaseUrl = cloud.url("/api/").toString();
//     GLOB_FileBaseUrl = cloud.url("/files/").toString();
class FakeCloudService
{
public:
    struct Member
    {
        QString id;
        QString account; // phone number or e-mail address
        QString password;
        QString name;
        QString avatar; // path below the storage base
    };

    // One EQ preset of the library.
    struct Preset
    {
        QString id; // given on adding when empty
        QString deviceName;
        int eqPointNum = 5;
        QString eqName;
        QString eqNameEn;
        QString eqDetail;
        QString eqData;
        QString iirStr;
        QString eqIcon;
        double preamp = 0.0;
        int downloadCnt = 0;
        int likeCnt = 0;
        int favoriteCnt = 0;
        QString author; // account of the member who made it; empty for the maker
        bool colored = false; // a variant for the coloured OLVA DSP models
        bool official = true; // the maker's, else a member's submission
        int status = 3; // a submission's review: 1 in review, 2 rejected, 3 excellent, 4 other
        QSet<QString> likedBy; // member ids holding it as a favourite (getCollectEq lists them)
        QSet<QString> downloadedBy; // member ids whose apply was counted
    };

    // A small PNG, the picture of the default avatar and icons.
    static QByteArray samplePicture();

    explicit FakeCloudService(FakeCloud &cloud, const QString &apiPrefix = QStringLiteral("/api/"),
                              const QString &filePrefix = QStringLiteral("/files/"));

    // A member that can log in at once; its avatar is stored when bytes are given.
    Member addMember(const QString &account, const QString &password, const QString &name,
                     const QByteArray &avatarBytes = QByteArray());
    Member member(const QString &account) const;
    // The verification code last sent to the account; empty when none.
    QString codeFor(const QString &account) const;
    // A signed-looking token (header.payload.signature) whose payload carries "sub" and "exp".
    QString issueToken(const QString &memberId, const QDateTime &expiry);
    // Lifetime of the tokens that a login returns (seven days unless a test changes it).
    void setTokenLifetimeSecs(qint64 secs);

    // An official preset of the maker for its device name and band count; its id.
    QString addOfficialPreset(Preset preset);
    // A member's submission (author = the member's account); its id.
    QString addMemberPreset(Preset preset);
    // The preset of an id; a default Preset (empty id) when there is none.
    Preset preset(const QString &id) const;

    // Stores a file below the storage base, served by GET.
    void storeFile(const QString &path, const QByteArray &bytes);
    QByteArray file(const QString &path) const;

private:
    void installAccountRoutes();
    void installStorageRoutes();
    void installListRoutes();
    FakeCloudResponse officialList(const QJsonObject &body);
    FakeCloudResponse memberList(const FakeCloudRequest &request, int kind);
    FakeCloudResponse setCount(const FakeCloudRequest &request);
    FakeCloudResponse deletePreset(const FakeCloudRequest &request);
    FakeCloudResponse submit(const FakeCloudRequest &request);
    // One preset as the list replies carry it, flags as the caller sees them.
    QJsonObject presetJson(const Preset &preset, const QString &callerId = QString()) const;
    QString callerId(const FakeCloudRequest &request) const;
    QString api(const char *path) const { return m_apiPrefix + QLatin1String(path); }
    // The member the request's "Authorization" names; empty id when none.
    Member caller(const FakeCloudRequest &request) const;
    FakeCloudResponse sendCode(const QString &account);
    FakeCloudResponse login(const QJsonObject &body);
    FakeCloudResponse registerMember(const QJsonObject &body);
    FakeCloudResponse resetPassword(const QJsonObject &body);
    FakeCloudResponse editInfo(const FakeCloudRequest &request);
    FakeCloudResponse uploadImage(const FakeCloudRequest &request);
    static QJsonObject memberJson(const Member &member);

    QString m_apiPrefix;
    QString m_filePrefix;
    mutable QMutex m_mutex;
    QMap<QString, Member> m_members; // by account
    QMap<QString, QString> m_codes; // account -> last code
    QMap<QString, QString> m_tokens; // token -> member id
    QMap<QString, QByteArray> m_files; // storage path -> bytes
    QList<Preset> m_presets;
    qint64 m_tokenLifetimeSecs = 7 * 24 * 3600;
    int m_nextId = 1;
    FakeCloudRoutes m_routes; // last: its handlers use the members above
};
