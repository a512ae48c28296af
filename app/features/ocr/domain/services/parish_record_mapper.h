#pragma once

#include "kit/capture/scan_ports.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/confirmations/domain/entities/confirmation.h"
#include "features/families/domain/entities/family.h"
#include "features/first_communions/domain/entities/first_communion.h"
#include "features/funerals/domain/entities/funeral.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Turns a recognised entry into a new record of a register. Never looks anything up and
// never fails: every gap gets a default the user corrects later. A date the page gives as an
// impossible day or month is left out (the act falls back to its default) and named in the
// record's notes, so whoever checks the register sees it.
class ParishRecordMapper {
public:
    static baptisms::Baptism toBaptism(const ParishRecordDto &dto, const QString &parishId,
                                       QStringList *warnings = nullptr);
    static confirmations::Confirmation toConfirmation(const ParishRecordDto &dto, const QString &parishId,
                                                      QStringList *warnings = nullptr);
    static first_communions::FirstCommunion toFirstCommunion(const ParishRecordDto &dto, const QString &parishId,
                                           QStringList *warnings = nullptr);
    static funerals::Funeral toFuneral(const ParishRecordDto &dto, const QString &parishId,
                                       QStringList *warnings = nullptr);
    static marriages::Marriage toMarriage(const ParishRecordDto &dto, const QString &parishId,
                                          QStringList *warnings = nullptr);
    static intentions::Intention toIntention(const ParishRecordDto &dto, const QString &parishId,
                                             QStringList *warnings = nullptr);
    static families::Family toFamily(const ParishRecordDto &dto, const QString &parishId);

    // The helpers, public for the registers' own use and for tests.

    // "yyyy-MM-dd", "d.M.yyyy", else ISO 8601; none for an impossible calendar date.
    struct ParsedDate {
        std::optional<QDateTime> value; // local midnight, or the instant an ISO text names
        bool impossible = false;        // a numeric date whose day or month does not exist
    };
    static ParsedDate parseDate(const std::optional<QString> &text);
    // (first names, surname): all words but the last, and the last.
    static std::pair<QString, QString> splitName(const std::optional<QString> &fullName);
    static std::pair<QString, QString> extractName(const std::optional<QString> &fullName,
                                                   const std::optional<QString> &firstName,
                                                   const std::optional<QString> &lastName);
    // A trailing "(z d. X)" taken off a mother's or bride's name: (name, X or none).
    static std::pair<QString, std::optional<QString>> takeMaidenName(const std::optional<QString> &name);
    // The entry's act number trimmed, else "OCR-" and epoch milliseconds, never one handed
    // out before in this process.
    static QString actNumber(const ParishRecordDto &dto, qint64 nowMs);
    static QString notes(const std::optional<QString> &notes);
};
