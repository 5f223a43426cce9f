/*
 * Reads and writes single-value preferences, each held in row id = 1 of a settings table, and
 * remembers values whose write failed. Getters look in m_keptSettings before querying, so a failed
 * write still shows its new value to later reads. Setters go through writeSetting, which drops the
 * older kept value, runs the UPDATE and keeps the new value on failure; writeKeptSettings later
 * retries what is kept. Getter and setter must pass the same column string, since that is the key
 * joining them. The UPDATEs create no row, so row 1 has to exist beforehand.
 */
#include "DatabaseManager.h"

#include "SqlHelpers.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QSqlQuery>
#include <utility>

using SqlHelpers::logFailure;

namespace {

// Maps anything outside 0 to 2 to 1, so 2 stays 2 while 7 and -1 both become 1. It runs on reading
// as well as writing, which covers out-of-range numbers already in the table.
int normalisedTheme(int theme)
{
    return (theme >= 0 && theme <= 2) ? theme : 1;
}

} // namespace

// Leaves *value untouched when nothing is kept, so callers must test the result. A kept null value
// still counts as found.
bool DatabaseManager::keptSetting(const char *column, QVariant *value) const
{
    const auto kept = m_keptSettings.constFind(QLatin1String(column));
    if (kept == m_keptSettings.constEnd())
        return false;
    *value = kept->value;
    return true;
}

// An empty optional means the query failed or row 1 is missing. A NULL column is different: it
// comes back as an optional holding a null QVariant, which toInt() turns into 0 and toString()
// into empty text.
std::optional<QVariant> DatabaseManager::readSetting(const char *column, const QString &statement, const char *failure,
                                                     bool logFailures)
{
    QVariant kept;
    if (keptSetting(column, &kept))
        return kept;
    QSqlQuery query;
    query.prepare(statement);
    if (query.exec() && query.next())
        return query.value(0);
    // A missing row takes the failure path, with whatever error the query holds.
    if (logFailures)
        logFailure(failure, query.lastError());
    return std::nullopt;
}

// Folds a missing row, a failed query and a NULL column into the same empty string; callers that
// must tell these apart need readSetting.
QString DatabaseManager::readSettingText(const char *column, const QString &statement, const char *failure,
                                         bool logFailures)
{
    return readSetting(column, statement, failure, logFailures).value_or(QVariant()).toString();
}

// The name argument is the placeholder inside the statement, colon included. False means the value
// did not reach the file, yet the matching getter returns it from then on.
bool DatabaseManager::writeSetting(const char *column, const QString &statement, const QString &name,
                                   const QVariant &value, const char *failure)
{
    // The new choice replaces a kept one before any write, so that no older kept value lands after it.
    m_keptSettings.remove(QLatin1String(column));
    QSqlQuery query;
    query.prepare(statement);
    query.bindValue(name, value);
    if (!execWrite(query)) {
        logFailure(failure, query.lastError());
        // The user's choice holds for this run all the same, and is written once the file takes writes again.
        m_keptSettings.insert(QLatin1String(column), { statement, name, value });
        return false;
    }
    return true;
}

void DatabaseManager::writeKeptSettings()
{
    // The flag turns a call arriving while the loop below is running into a no-op, so retries
    // cannot nest. QScopedValueRollback restores it however the function is left.
    if (m_writingKeptSettings || m_keptSettings.isEmpty())
        return;
    const QScopedValueRollback<bool> writing(m_writingKeptSettings, true);
    // Moves the whole set out before iterating. Entries that fail again go back into the now empty
    // member, so the hash being walked is never modified. With three kept settings and one
    // failing, exactly that one remains for the next attempt.
    const QHash<QString, KeptSetting> kept = std::exchange(m_keptSettings, {});
    for (auto setting = kept.cbegin(); setting != kept.cend(); ++setting) {
        QSqlQuery query;
        query.prepare(setting->statement);
        query.bindValue(setting->name, setting->value);
        if (!execWrite(query))
            m_keptSettings.insert(setting.key(), *setting);
    }
}

QString DatabaseManager::getCurrentLanguage()
{
    return readSettingText("language", QStringLiteral("SELECT language FROM language_settings WHERE id = 1"),
                           "Failed to get current language:");
}

bool DatabaseManager::setCurrentLanguage(const QString &code)
{
    // An empty code stays empty text, not NULL.
    return writeSetting("language", QStringLiteral("UPDATE language_settings SET language = :lang WHERE id = 1"),
                        QStringLiteral(":lang"), code.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(code),
                        "Failed to set current language:");
}

// Has two different fallbacks: no readable row gives 0, whereas a stored number out of range gives
// 1 through normalisedTheme. A NULL column converts to 0 and stays 0.
int DatabaseManager::getCurrentTheme()
{
    const std::optional<QVariant> theme = readSetting(
        "theme", QStringLiteral("SELECT theme FROM theme_settings WHERE id = 1"), "Failed to get current theme:");
    return theme ? normalisedTheme(theme->toInt()) : 0;
}

bool DatabaseManager::setCurrentTheme(int theme)
{
    // Normalising before the call means that a value kept after a failed write is in range too.
    return writeSetting("theme", QStringLiteral("UPDATE theme_settings SET theme = :theme WHERE id = 1"),
                        QStringLiteral(":theme"), normalisedTheme(theme), "Failed to set current theme:");
}

QString DatabaseManager::getCurrentQssPath()
{
    return readSettingText("qss_path", QStringLiteral("SELECT qss_path FROM qss_settings WHERE id = 1"),
                           "Failed to get current qss path:");
}

// An empty path skips the comparison, because readSettingText also returns empty text when the row
// is missing or the read fails; a match would then prove nothing. Such a path goes straight to the
// UPDATE and is bound as NULL.
bool DatabaseManager::setCurrentQssPath(const QString &path)
{
    // Every sheet switch lands here, mostly with the sheet already stored: no write to disk for those.
    if (!path.isEmpty()
        && readSettingText("qss_path", QStringLiteral("SELECT qss_path FROM qss_settings WHERE id = 1"), "", false)
            == path)
        return true;
    return writeSetting("qss_path", QStringLiteral("UPDATE qss_settings SET qss_path = :qss_path WHERE id = 1"),
                        QStringLiteral(":qss_path"), SqlHelpers::textOrNull(path), "Failed to set current qss path:");
}

int DatabaseManager::getCloseActionPreference()
{
    const std::optional<QVariant> action
        = readSetting("action", QStringLiteral("SELECT action FROM close_action_settings WHERE id = 1"),
                      "Failed to get current action:");
    // The default of 1 applies only when no value could be read; a NULL column counts as a value
    // and yields 0.
    return action ? action->toInt() : 1;
}

bool DatabaseManager::setCloseActionPreference(int action)
{
    return writeSetting("action", QStringLiteral("UPDATE close_action_settings SET action = :action WHERE id = 1"),
                        QStringLiteral(":action"), action, "Failed to set current way:");
}

QString DatabaseManager::getIgnoredVersion()
{
    return readSettingText("ignored_version",
                           QStringLiteral("SELECT ignored_version FROM update_settings WHERE id = 1"), "", false);
}

bool DatabaseManager::setIgnoredVersion(const QString &version)
{
    return writeSetting("ignored_version",
                        QStringLiteral("UPDATE update_settings SET ignored_version = :version WHERE id = 1"),
                        QStringLiteral(":version"), SqlHelpers::textOrNull(version), "设置忽略版本失败:");
}

// Does its own query instead of using readSetting, so that a failed query, a missing row and an
// unreadable time each get their own warning. NULL returns quietly as an invalid time. Callers see
// an invalid QDateTime in all of these cases.
QDateTime DatabaseManager::getLastPromptTime()
{
    QVariant kept;
    if (keptSetting("last_prompt_time", &kept))
        return kept.toDateTime();
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT last_prompt_time FROM update_settings WHERE id = 1"));
    if (!query.exec()) {
        logFailure("查询失败:", query.lastError());
        return QDateTime();
    }
    if (!query.next()) {
        qWarning() << "无记录数据";
        return QDateTime();
    }
    const QVariant value = query.value(0);
    if (value.isNull())
        return QDateTime();
    const QDateTime time = value.toDateTime();
    if (!time.isValid())
        qWarning().noquote() << "时间格式转换失败:" << value.toString();
    return time;
}

bool DatabaseManager::setLastPromptTime(const QDateTime &time)
{
    return writeSetting("last_prompt_time",
                        QStringLiteral("UPDATE update_settings SET last_prompt_time = :time WHERE id = 1"),
                        QStringLiteral(":time"), time, "更新最后提示时间失败:");
}

// The ignored version is checked first and wins over the interval, however long ago the last
// prompt was. Without a valid last prompt time the interval is not consulted and the answer is
// yes.
bool DatabaseManager::shouldShowUpdatePrompt(const QString &version, int intervalDays)
{
    if (version == getIgnoredVersion())
        return false;
    const QDateTime last = getLastPromptTime();
    if (!last.isValid())
        return true;
    // daysTo counts midnights passed, not full 24-hour spans: from 23:50 to 00:10 the next day is
    // 1, enough for an interval of 1. A last time on a later date gives a negative count, so a
    // positive interval holds the prompt back.
    return last.daysTo(QDateTime::currentDateTime()) >= intervalDays;
}
