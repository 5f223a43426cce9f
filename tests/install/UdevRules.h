#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Our own reading of udev's rule syntax, for checking a rule file where the installed udev cannot: one rule per
// line (a trailing backslash continues it), comma-separated KEY[{attribute}] operator "value" pairs, comments
// and blank lines.
namespace UdevRules {

struct Pair
{
    QString key;
    QString attribute;
    QString op;
    QString value;
};

struct Rule
{
    int line = 0;
    QList<Pair> pairs;

    // The value of the first pair with this key, attribute and operator; empty when there is none.
    QString value(const QString &key, const QString &op, const QString &attribute = QString()) const;
};

struct Parsed
{
    QList<Rule> rules;
    QStringList errors; // "line N: what is wrong"
};

Parsed parse(const QString &text);

} // namespace UdevRules
