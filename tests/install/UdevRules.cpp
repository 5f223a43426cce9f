/*
 * Turns udev rule text into lists of key, attribute, operator and value, and describes what it
 * cannot accept as error lines. parse joins continued lines, skips blanks and comments and hands
 * each finished line to parseLine, which takes pair after pair and checks it against the key
 * tables. A line that fails gives one error and no rule, and reading goes on with the next line.
 */
#include "UdevRules.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace UdevRules {

namespace {

// Keys that only compare, keys that only assign, and keys that do either; attributes as udev takes them.
const QSet<QString> GLOB_MatchKeys { "ACTION",     "DEVPATH", "KERNEL",  "KERNELS", "SUBSYSTEM",
                                     "SUBSYSTEMS", "DRIVER",  "DRIVERS", "ATTRS",   "TAGS",
                                     "TEST",       "PROGRAM", "RESULT",  "CONST",   "SYSCTL" };
const QSet<QString> GLOB_AssignKeys { "OWNER", "GROUP",   "MODE", "SECLABEL", "RUN",   "LABEL",
                                      "GOTO",  "OPTIONS", "NAME", "SYMLINK",  "IMPORT" };
const QSet<QString> GLOB_EitherKeys { "ATTR", "ENV", "TAG" };
const QSet<QString> GLOB_KeysWithAttribute { "ATTR", "ATTRS", "ENV", "SYSCTL", "CONST", "SECLABEL" };
const QSet<QString> GLOB_KeysWithOptionalAttribute { "TEST", "IMPORT", "RUN" };

bool isMatch(const QString &op)
{
    return op == QLatin1String("==") || op == QLatin1String("!=");
}

// Reads one rule line into pairs; the error text when it is not one.
QString parseLine(const QString &line, QList<Pair> &pairs)
{
    // \G ties a match to the offset it is given, so stray text between two pairs fails instead of
    // being skipped. The fifth capture is the separator: a comma, or empty at the end of the line.
    // Backslashes inside a value stay in it.
    static const QRegularExpression pair(
        QStringLiteral(R"re(\G\s*([A-Z_]+)(?:\{([^{}\s]+)\})?\s*(==|!=|\+=|-=|:=|=)\s*"((?:[^"\\]|\\.)*)"\s*(,|$))re"));
    int at = 0;
    bool more = true;
    while (more) {
        const QRegularExpressionMatch found = pair.match(line, at);
        if (!found.hasMatch())
            return QStringLiteral("not a KEY op \"value\" pair at column %1").arg(at + 1);
        Pair next { found.captured(1), found.captured(2), found.captured(3), found.captured(4) };
        const bool match = GLOB_MatchKeys.contains(next.key);
        const bool assign = GLOB_AssignKeys.contains(next.key);
        if (!match && !assign && !GLOB_EitherKeys.contains(next.key))
            return QStringLiteral("unknown key %1").arg(next.key);
        // Keys from the third table pass with either kind of operator: ENV{X}=="1" compares,
        // ENV{X}="1" assigns.
        if ((match && !isMatch(next.op)) || (assign && isMatch(next.op)))
            return QStringLiteral("operator %1 does not go with %2").arg(next.op, next.key);
        const bool takesAttribute = GLOB_KeysWithAttribute.contains(next.key);
        if (takesAttribute && next.attribute.isEmpty())
            return QStringLiteral("%1 needs an attribute").arg(next.key);
        if (!takesAttribute && !GLOB_KeysWithOptionalAttribute.contains(next.key) && !next.attribute.isEmpty())
            return QStringLiteral("%1 takes no attribute").arg(next.key);
        pairs << next;
        at = found.capturedEnd();
        more = found.captured(5) == QLatin1String(",");
        // The line arrives trimmed, so a final comma leaves the offset at its very end. Without
        // this check the next round would report a bad pair instead.
        if (more && at >= line.size())
            return QStringLiteral("the line ends after a comma");
    }
    if (std::none_of(pairs.cbegin(), pairs.cend(), [](const Pair &p) { return !isMatch(p.op); }))
        return QStringLiteral("the rule assigns nothing");
    return QString();
}

} // namespace

QString Rule::value(const QString &key, const QString &op, const QString &attribute) const
{
    for (const Pair &pair : pairs) {
        // A pair without attribute holds an empty text, which equals the null default, so callers
        // may leave the argument out.
        if (pair.key == key && pair.op == op && pair.attribute == attribute)
            return pair.value;
    }
    return QString();
}

Parsed parse(const QString &text)
{
    Parsed parsed;
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString pending;
    int start = 0;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // Moves only while nothing is pending, so a continued rule is reported under its first
        // line.
        if (pending.isEmpty())
            start = i + 1;
        if (line.endsWith(QLatin1Char('\\'))) {
            line.chop(1);
            pending += line;
            continue;
        }
        line = (pending + line).trimmed();
        pending.clear();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        Rule rule;
        rule.line = start;
        const QString error = parseLine(line, rule.pairs);
        if (error.isEmpty())
            parsed.rules << rule;
        else
            parsed.errors << QStringLiteral("line %1: %2").arg(start).arg(error);
    }
    // Needs a backslash as the text's last character. With a newline after it, split adds an empty
    // last line, which completes the rule.
    if (!pending.isEmpty())
        parsed.errors << QStringLiteral("line %1: the file ends inside a continued line").arg(start);
    return parsed;
}

} // namespace UdevRules
