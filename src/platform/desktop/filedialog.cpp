/*
 * Runs a file dialog through the subclass's show() and turns its answer into an error number and
 * fileName. Separately, it breaks the filter text into pairs and builds Qt name filters from those
 * pairs.
 */
#include "platform/desktop/filedialog.h"

#include "platform/base/errors.h"

#include <QStringList>

namespace gv {

Err FileDialog::setAction(int action)
{
    std::optional<QString> chosen = show(action);
    if (!chosen)
        return cancelError ? Err::Cancel : Err::None;
    fileName = *chosen;
    return Err::None;
}

std::vector<std::pair<QString, QString>> FileDialog::filterEntries(const QString &filter)
{
    std::vector<std::pair<QString, QString>> entries;
    if (filter.isEmpty())
        return entries;
    const QStringList parts = filter.split(u'|');
    // Steps by two, so "A|*.a|B" gives ("A", "*.a") and ("B", ""): an odd last part never reads
    // past the end.
    for (qsizetype i = 0; i < parts.size(); i += 2)
        entries.emplace_back(parts[i], i + 1 < parts.size() ? parts[i + 1] : QString());
    return entries;
}

QStringList FileDialog::qtNameFilters(const QString &filter)
{
    QStringList result;
    for (const auto &[description, pattern] : filterEntries(filter)) {
        QStringList patterns;
        for (const QString &p : pattern.split(u';', Qt::SkipEmptyParts)) {
            const QString trimmed = p.trimmed();
            // As a wildcard "*.*" asks for a dot, which would hide a name such as README.
            if (!trimmed.isEmpty())
                patterns << (trimmed == QStringLiteral("*.*") ? QStringLiteral("*") : trimmed);
        }
        // An empty or blank pattern shows every file.
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        // Qt takes the last parenthesised part as the patterns and the rest as the
        // description, so one that itself holds parentheses comes through unchanged.
        result << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return result;
}

} // namespace gv
