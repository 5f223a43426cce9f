#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the Qt logger's messages and the detailed (easylogging++) log's lines for one test.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Messages of that type containing the text.
    int count(QtMsgType type, const QString &text) const;
    bool has(QtMsgType type, const QString &text) const { return count(type, text) > 0; }
    QStringList messages(QtMsgType type) const;
    QStringList detailLines() const;
};
