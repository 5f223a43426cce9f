#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

// Which object names a style sheet has rules for: "#name" selectors and [objectName^="prefix"] groups.
class SheetCoverage
{
public:
    explicit SheetCoverage(const QString &sheet);

    bool covers(const QString &objectName) const;
    // Object names below root (root included) without a rule; Qt's own parts ("qt_...") are skipped.
    QStringList uncoveredNames(const QWidget *root) const;

private:
    QSet<QString> m_names;
    QStringList m_prefixes;
};
