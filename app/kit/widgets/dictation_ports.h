#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

// The fields a dictation parser recognised, in the parser's order: snake_case keys, values
// as texts, whole numbers or flags. Several keys may carry one datum (aliases).
class DictationFieldMap {
public:
    DictationFieldMap() = default;
    DictationFieldMap(std::initializer_list<std::pair<QString, QVariant>> entries);

    // Replaces the value of a known key in place, or adds the key at the end.
    void insert(const QString &key, const QVariant &value);
    QVariant value(const QString &key) const;
    bool contains(const QString &key) const;
    void remove(const QString &key);
    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<std::pair<QString, QVariant>> &entries() const { return m_entries; }
    // A value as text: flags "true"/"false", numbers in decimal, texts as they are.
    static QString text(const QVariant &value);

    bool operator==(const DictationFieldMap &) const = default;

private:
    QList<std::pair<QString, QVariant>> m_entries;
};
Q_DECLARE_METATYPE(DictationFieldMap)

// The speech side of dictation: a whole-text transcript while the user speaks. The
// dictation subsystem puts its voice service here.
class DictationSpeechSource {
public:
    using ErrorCallback = std::function<void(const QString &message)>;
    using StatusCallback = std::function<void(const QString &status)>;
    using ResultCallback = std::function<void(const QString &wholeText)>;

    virtual ~DictationSpeechSource() = default;
    // True at once; the dictation starts in the background.
    virtual bool startListening(ErrorCallback onError, StatusCallback onStatus, ResultCallback onResult) = 0;
    // Stops; sends the final whole text (when not empty) and then the status "stopped" before
    // it returns.
    virtual void stopListening() = 0;
};

// The parsing side: a transcript into form fields for a document type.
class DictationParser {
public:
    using FieldsCallback = std::function<void(const DictationFieldMap &)>;

    virtual ~DictationParser() = default;
    virtual QFuture<DictationFieldMap> parseDictation(const QString &documentType, const QString &text) = 0;
    // The rule-based preview first (inside the call), the final map later.
    virtual QFuture<DictationFieldMap> parseDictationTwoPhase(FieldsCallback onFinal, FieldsCallback onPreview,
                                                              const QString &documentType, const QString &text) = 0;
};

// The program's speech capture and dictation parser, handed in by the program's composition;
// tests replace them with scripted ones.
extern const Provider<DictationSpeechSource> dictationSpeechSourceProvider;
extern const Provider<DictationParser> dictationParserProvider;

// The Polish labels of the parser's keys for the "Rozpoznane pola" list.
const QHash<QString, QString> &dictationFieldLabels();
// The label of a key: from the list above, else the key made readable ("birth_date" →
// "Birth date", "motherMaidenName" → "Mother Maiden Name").
QString dictationFieldLabel(const QString &key);
