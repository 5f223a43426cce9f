/*
 * Extracts object names and name prefixes from a style sheet once, at construction, and checks
 * widget names against them.
 */
#include "SheetCoverage.h"

#include <QRegularExpression>
#include <QWidget>

SheetCoverage::SheetCoverage(const QString &sheet)
{
    QString text = sheet;
    // Comments go first, since a brace or a #name inside one would mislead the patterns below. The
    // match is lazy so that it ends at the first closing mark.
    text.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    // Only selectors count, not the declarations between braces.
    text.remove(QRegularExpression(QStringLiteral("\\{[^}]*\\}")));
    // A colour such as #ffcc00 has the shape of a name too, so this pattern depends on the
    // declarations having been removed.
    static const QRegularExpression id(QStringLiteral("#([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto it = id.globalMatch(text); it.hasNext();)
        m_names.insert(it.next().captured(1));
    static const QRegularExpression prefix(QStringLiteral("\\[objectName\\^=\"([^\"]+)\"\\]"));
    for (auto it = prefix.globalMatch(text); it.hasNext();)
        m_prefixes << it.next().captured(1);
}

bool SheetCoverage::covers(const QString &objectName) const
{
    if (m_names.contains(objectName))
        return true;
    for (const QString &prefix : m_prefixes)
        if (objectName.startsWith(prefix))
            return true;
    return false;
}

QStringList SheetCoverage::uncoveredNames(const QWidget *root) const
{
    // A set, so a name shared by several widgets is listed once; sorting then gives a stable
    // order.
    QSet<QString> missing;
    QList<const QWidget *> widgets { root };
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    for (const QWidget *child : children)
        widgets << child;
    for (const QWidget *widget : widgets) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !covers(name))
            missing.insert(name);
    }
    QStringList result = missing.values();
    result.sort();
    return result;
}
