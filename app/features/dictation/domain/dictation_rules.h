#pragma once

#include "kit/widgets/dictation_ports.h"

#include <QString>
#include <QStringList>
#include <optional>

// The rule-based reading of a dictated (already cleaned) act: the fields every act shares, one
// act parser chosen by the document type, and the alias names the register forms read.
class DictationRules {
public:
    // The fields of a cleaned text for a document type ("baptism", "marriage", "parishioner" …).
    static DictationFieldMap clientSideParse(const QString &text, const QString &docType);
    // Copies each value to every other name a form reads it under (in place).
    static void normalizeParsedAliases(DictationFieldMap &fields);

    // Numeric dates in text order, then month-name dates, each as "dd.mm.yyyy".
    static QStringList extractAllDates(const QString &text);
    // "7-3-2023" → "07.03.2023"; a text that is not three parts comes back unchanged.
    static QString formatDateStr(const QString &date);

    using Place = std::optional<QString>;
    static void parseBaptism(const QString &text, DictationFieldMap &m, const QStringList &dates, const Place &place);
    static void parseFirstCommunion(const QString &text, DictationFieldMap &m, const QStringList &dates,
                                    const Place &place);
    static void parseConfirmation(const QString &text, DictationFieldMap &m, const QStringList &dates,
                                  const Place &place);
    static void parseMarriage(const QString &text, DictationFieldMap &m, const QStringList &dates, const Place &place);
    static void parseFuneral(const QString &text, DictationFieldMap &m, const QStringList &dates, const Place &place);
    static void parseMassIntention(const QString &text, DictationFieldMap &m, const QStringList &dates);
    static void parseFamily(const QString &text, DictationFieldMap &m, const Place &place);
    static void parsePerson(const QString &text, DictationFieldMap &m, const QStringList &dates, const Place &place);

    // Missing or null counts as absent; an empty text is present.
    static bool isPresent(const DictationFieldMap &m, const QString &key);
};
