#pragma once

#include "base/error/failures.h"
#include "core/domain/parish_configuration.h"
#include "features/printouts/domain/printout_input_records.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ProviderContainer;
class PdfGeneratorNotifier;

// One printed row of the holder's own register books, taken from the record before the
// rendering starts (a change of the register meanwhile does not reach the document).
struct FuneralCertificateData {
    QString deceasedFirstName;
    QString deceasedLastName;
    db::DateTime deathDate;
    QString deathPlace;
    db::DateTime funeralDate;
    QString notes;

    static FuneralCertificateData fromRecord(const funerals::Funeral &f);
    bool operator==(const FuneralCertificateData &) const = default;
};

struct MarriageCertificateData {
    QString husbandFirstName;
    QString husbandLastName;
    QString wifeFirstName;
    QString wifeLastName;
    db::DateTime marriageDate;
    QString celebrantTitle;
    QString celebrant;
    QString husbandWitness;
    QString wifeWitness;
    QString notes;

    static MarriageCertificateData fromRecord(const marriages::Marriage &m);
    bool operator==(const MarriageCertificateData &) const = default;
};

struct ConfirmationCertificateData {
    QString firstName;
    QString lastName;
    db::DateTime confirmationDate;
    QString bishop;
    QString notes;

    static ConfirmationCertificateData fromRecord(const confirmations::Confirmation &c);
    bool operator==(const ConfirmationCertificateData &) const = default;
};

// Where the holder's books read the parish and its registers, and the assets they print with.
struct RegisterBookSources {
    std::function<std::optional<ParishConfiguration>()> configuration;
    std::function<QFuture<Result<QList<funerals::Funeral>>>(const QString &parishId)> funerals;
    std::function<QFuture<Result<QList<marriages::Marriage>>>(const QString &parishId)> marriages;
    std::function<QFuture<Result<QList<confirmations::Confirmation>>>(const QString &parishId)> confirmations;
    std::function<QFuture<Result<QList<baptisms::Baptism>>>(const QString &parishId)> baptisms;
    // The baptism book hands its records to the holder's baptisms list printout.
    std::function<QFuture<void>(PdfGeneratorNotifier &, const BaptismsListData &)> baptismsList;
    QString assetsDir; // fonts/… and the default logo images/sorvia.png

    // The current parish and the local registers of the program.
    static RegisterBookSources fromContainer(ProviderContainer &container);
};
