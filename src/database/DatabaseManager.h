#pragma once

#include "FavoriteEQData.h"
#include "UpgradeDeviceInfo.h"
#include "UserInfo.h"

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class QSqlQuery;

// The local store "app_data.db" in the working directory. GUI thread only; operations never throw and
// report a failed statement with one warning, returning false, an empty value or a default record.
class DatabaseManager : public QObject
{
    Q_OBJECT

public:
    static DatabaseManager *instance();
    ~DatabaseManager() override;

    bool initDatabase();
    // Whether the last initDatabase opened the file and set it up; false before it ran. When it is false the
    // file is closed and left alone, and the run works on a store in memory with the same tables and default
    // rows: what the user chooses holds until the program ends.
    bool isUsable() const { return m_usable; }

    // How long a statement waits for a lock held by another process; set before initDatabase. Once a write has
    // failed, statements do not wait at all until a write gets through again.
    void setBusyTimeout(int milliseconds) { m_busyTimeoutMs = milliseconds; }

    // True once for each run of failed writes: the first failure since the last write that got through (or since
    // the start) has not been told to the user yet. Asking answers false until the next such run.
    bool takeUnsavedNotice();
    // Writes the settings kept for the run while the file took no writes; any write that gets through does it too.
    // What the file still refuses stays kept.
    void writeKeptSettings();

    QByteArray pixmapToByteArray(const QPixmap &pixmap);
    QPixmap byteArrayToPixmap(const QByteArray &bytes) const;

    // Settings rows
    QString getCurrentLanguage();
    bool setCurrentLanguage(const QString &code);
    int getCurrentTheme();
    bool setCurrentTheme(int theme);
    QString getCurrentQssPath();
    bool setCurrentQssPath(const QString &path);
    int getCloseActionPreference();
    bool setCloseActionPreference(int action);
    QString getIgnoredVersion();
    bool setIgnoredVersion(const QString &version);
    QDateTime getLastPromptTime();
    bool setLastPromptTime(const QDateTime &time);
    bool shouldShowUpdatePrompt(const QString &version, int intervalDays);

    // Users and the current user
    UserInfo getUserInfoByPhone(const QString &phone);
    UserInfo getUserInfoById(const QString &userId);
    QString getUserIdByPhone(const QString &phone);
    bool insertUserInfo(const UserInfo &user);
    bool updateUserInfo(const QString &userId, const UserInfo &user);
    bool saveUserInfo(const UserInfo &user);
    bool deleteUserInfo(const QString &userId);
    UserInfo getCurrentUser();
    bool setCurrentUser(const QString &userId);
    bool isUserTokenValid(const QString &userId);

    // Favourite EQs
    FavoriteEQData getFavoriteEQData(const QString &name, const QString &userId);
    QList<FavoriteEQData> getFavoriteEQDataByDeviceName(const QString &deviceName);
    QList<FavoriteEQData> getUserFavoriteEQData(const QString &deviceName, const QString &userId);
    FavoriteEQData getFavoriteEQDataByEqData(const QString &eqData);
    bool insertOrUpdateFavoriteEQData(const FavoriteEQData &data);
    bool deleteFavoriteEQData(const QString &deviceName, const QString &name, const QString &userId);

    // Device frequency responses
    QVector<QPointF> getFrequencyResponse(const QString &deviceName);
    QVector<QPointF> getFrequencyResponseByCurveId(int curveId);
    QVector<int> getFrequencyResponseCurveIdList();
    QStringList getFrequencyResponseDeviceList();
    bool insertOrUpdateFrequencyResponse(const QString &deviceName, const QVector<QPointF> &points, int curveId);
    bool deleteFrequencyResponseByCurveId(int curveId);

    // Upgrade records
    QList<UpgradeDeviceInfo> getAllUpgradeDevices();
    UpgradeDeviceInfo getUpgradeDeviceById(int id);
    UpgradeDeviceInfo getUpgradeDeviceByUniqueId(const QString &uniqueId);
    bool insertOrUpdateUpgradeDevice(const UpgradeDeviceInfo &info);
    bool clearUpgradeDevices();

    // Reads passwords of rows that older versions stored; new rows never hold one.
    static QString decodePassword(const QString &stored);

private:
    DatabaseManager();

    // Opens the file, migrates it and creates what is missing; false at the first step that fails.
    bool setUp();
    bool openDatabase();
    void migrateUserIdColumnsToText();
    void migrateUserInfoNullConstraints();
    void migrateEqDataAddEdid();
    void migrateUpgradeDevicesTable();
    void migrateFrequencyResponseAddCurveId();
    void addMissingColumn(const QString &table, const QString &column, const char *checkFailed, const char *infoFailed,
                          const char *migrating, const QString &statement, const char *success, const char *failure);
    bool createTables();
    bool createLanguageSettingsTable();
    bool createThemeSettingsTable();
    bool createQssSettingsTable();
    bool createUpgradeDevicesTable();
    bool createFavoriteEqTable();
    bool createFrequencyResponseTable();
    bool createCloseActionSettingsTable();
    bool createSettingsTable(const QString &create, const QString &defaultRow, const char *failure);
    void createUpgradeDeviceIndexes(QSqlQuery &query, const char *failure);

    // Works on an empty store in memory, with the tables and default rows that a new file gets.
    void useStoreInMemory();
    // Executes a statement that writes (the prepared one when statement is empty) and keeps track of failed writes.
    bool execWrite(QSqlQuery &query, const QString &statement = QString());
    void setLockWait(int milliseconds);

    // A setting that could not be written, kept for the rest of the run under its column's name.
    bool keptSetting(const char *column, QVariant *value) const;
    // The column's kept value, else the statement's first value; none (logged as failure) when it cannot be read.
    std::optional<QVariant> readSetting(const char *column, const QString &statement, const char *failure,
                                        bool logFailure = true);
    QString readSettingText(const char *column, const QString &statement, const char *failure, bool logFailure = true);
    bool writeSetting(const char *column, const QString &statement, const QString &name, const QVariant &value,
                      const char *failure);

    QVector<QPointF> readCurve(QSqlQuery &query) const;

    QMutex m_mutex;
    QCache<qint64, QByteArray> m_imageCache;
    QSqlDatabase m_database;
    int m_busyTimeoutMs = 200;
    bool m_usable = false;
    bool m_writesFailing = false;
    bool m_unsavedNotice = false;
    // A setting that could not be written: its statement, the statement's parameter and the value.
    struct KeptSetting
    {
        QString statement;
        QString name;
        QVariant value;
    };
    QHash<QString, KeptSetting> m_keptSettings;
    bool m_writingKeptSettings = false;
};
