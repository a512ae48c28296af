#pragma once

#include "kit/widgets/dictation_ports.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// What a register form keeps across dictations: the fields dictation filled (shown with the
// dictation highlight) and the form's values as they were before the first dictation, so
// that one undo puts them all back. The snapshot is taken once per run of dictations: the
// second (refined) answer of the same dictation and further dictations keep it.
class DictationSnapshot {
public:
    using Values = QHash<QString, QVariant>;

    // Takes the snapshot when there is none yet.
    void takeOnce(const std::function<Values()> &capture);
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    // A text of the snapshot; empty when the key is missing or none.
    QString text(const QString &key) const;
    QVariant value(const QString &key) const;

    void mark(const QString &key) { m_highlighted.insert(key); }
    bool isMarked(const QString &key) const { return m_highlighted.contains(key); }
    const QSet<QString> &highlighted() const { return m_highlighted; }

    // The values to restore, and both the snapshot and the highlights dropped; none (and
    // nothing changed) when there is no snapshot.
    std::optional<Values> takeForUndo();

    // The dictated text of the first key whose value is not none; none also when that text is
    // empty (an empty first value fills nothing, whatever later keys hold).
    static std::optional<QString> firstText(const DictationFieldMap &fields, const QStringList &keys);
    // A dictated text added below the field's text on a new line, or the field's text replaced
    // when that is blank.
    static QString appended(const QString &current, const QString &dictated);

private:
    std::optional<Values> m_snapshot;
    QSet<QString> m_highlighted;
};
