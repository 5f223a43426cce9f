#pragma once

#include "DatabaseManager.h"
#include "TestHelpers.h"

#include <QPair>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A store in a fresh working directory, with the messages it logs captured.
class StoreFixture
{
public:
    StoreFixture();
    ~StoreFixture();
    StoreFixture(const StoreFixture &) = delete;
    StoreFixture &operator=(const StoreFixture &) = delete;

    DatabaseManager *db() const { return DatabaseManager::instance(); }
    QString filePath() const { return m_dir.filePath(QStringLiteral("app_data.db")); }

    // Builds an old file before the program first opens it.
    bool prepareFile(const QStringList &statements);
    bool start();
    bool restart();
    void stop();

    // Raw access through the program's open connection, or, once a failed start has let the file go, through
    // one of the fixture's own.
    bool exec(const QString &sql);
    QVariant scalar(const QString &sql);
    QStringList column(const QString &sql);

    void clearMessages() { m_messages.clear(); }
    int count(QtMsgType type, const QString &prefix = QString()) const;
    bool logged(QtMsgType type, const QString &text) const { return count(type, text) > 0; }
    QStringList warnings() const;

private:
    QSqlQuery rawQuery() const;
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    TestHelpers::ScopedWorkDir m_dir;
    QVector<QPair<QtMsgType, QString>> m_messages;
    QtMessageHandler m_previous;
};
