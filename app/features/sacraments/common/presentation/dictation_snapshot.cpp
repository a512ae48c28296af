/*
 * Holds a form's values from before the first dictation together with the set of filled fields,
 * until one undo hands the values out and clears both.
 */
#include "features/sacraments/common/presentation/dictation_snapshot.h"

void DictationSnapshot::takeOnce(const std::function<Values()> &capture)
{
    if (!m_snapshot)
        m_snapshot = capture();
}

QString DictationSnapshot::text(const QString &key) const
{
    return value(key).toString();
}

QVariant DictationSnapshot::value(const QString &key) const
{
    return m_snapshot ? m_snapshot->value(key) : QVariant();
}

std::optional<DictationSnapshot::Values> DictationSnapshot::takeForUndo()
{
    if (!m_snapshot)
        return std::nullopt;
    auto values = std::move(m_snapshot);
    // A moved-from optional still counts as engaged, so without the reset hasSnapshot() would stay
    // true and takeOnce() would never capture again.
    m_snapshot.reset();
    m_highlighted.clear();
    return values;
}

std::optional<QString> DictationSnapshot::firstText(const DictationFieldMap &fields, const QStringList &keys)
{
    for (const QString &key : keys) {
        const QVariant v = fields.value(key);
        if (!v.isValid() || v.isNull())
            continue;
        const QString text = DictationFieldMap::text(v);
        // With keys a and b, where a holds "" and b holds "x", the result is none, not "x".
        if (text.isEmpty())
            return std::nullopt;
        return text;
    }
    return std::nullopt;
}

QString DictationSnapshot::appended(const QString &current, const QString &dictated)
{
    if (current.trimmed().isEmpty())
        return dictated;
    return current + QLatin1Char('\n') + dictated;
}
