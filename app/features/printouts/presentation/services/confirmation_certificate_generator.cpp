/*
 * Builds two one-page documents from a confirmation record: the certificate for the confirmed
 * person and the one for the witness. Each public generate method copies the record into a
 * callback and passes it to certificate_skeleton::generate, which calls it later on a worker with
 * the loaded fonts and images. The callback's builder function collects a list of fields and gaps,
 * places it between header and signature with mainColumn, and returns the page from singlePage.
 * The builders read nothing but their arguments and change no shared state.
 */
#include "features/printouts/presentation/services/confirmation_certificate_generator.h"

#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/record_values.h"
#include "features/printouts/presentation/services/register_document_blocks.h"

namespace {

// The language does not affect the field labels here; it reaches the page through the context that
// header passes on.
pdf::Document confirmationCertificate(const certificate_skeleton::Context &c, const confirmations::Confirmation &r, bool includeNotes)
{
    using namespace pdf;
    using namespace certificate_skeleton;
    using namespace register_document_blocks;
    using namespace record_values;
    const std::optional<QString> confirmationName = optionalText(r.confirmationName);
    const std::optional<QString> recordedPlace = optionalText(r.confirmationPlace);
    // A place that is missing or holds only spaces is replaced by the parish name. Trimming serves
    // the test alone: a recorded place is printed exactly as stored.
    const QString place = recordedPlace && !recordedPlace->trimmed().isEmpty() ? *recordedPlace : c.configuration.name;
    QList<NodePtr> rows{gap(20),
                        field(c, QStringLiteral("Imię (imiona) i nazwisko bierzmowanego"),
                              QStringLiteral("Name and Surname of the Confirmed"),
                              textOf(r.firstName) + QLatin1Char(' ') + textOf(r.lastName)),
                        gap(14)};
    // The field and the gap after it are added together, so a record without a confirmation name
    // leaves no hole: the next field follows the previous gap of 14 directly.
    if (confirmationName && !confirmationName->isEmpty())
        rows << field(c, QStringLiteral("Imię przyjęte przy bierzmowaniu"), QStringLiteral("Confirmation Name"),
                      *confirmationName)
             << gap(14);
    // Place and date share one value, joined by a comma, as in "Kraków, " followed by the day
    // text. Missing bishop or witness data goes through orHyphen, so those fields stay on the page
    // and the layout keeps its shape.
    rows << field(c, QStringLiteral("Miejsce i data bierzmowania"), QStringLiteral("Place and Date of Confirmation"),
                  place + QStringLiteral(", ") + dayText(r.confirmationDate))
         << gap(14)
         << field(c, QStringLiteral("Biskup udzielający sakramentu"), QStringLiteral("Bishop Performing the Sacrament"),
                  orHyphen(optionalText(r.bishopPerforming)))
         << gap(14)
         << fieldRow({{field(c, QStringLiteral("Świadek bierzmowania"), QStringLiteral("Confirmation Witness"),
                             orHyphen(optionalText(r.witnessName))),
                       3},
                      {field(c, QStringLiteral("Parafia świadka"), QStringLiteral("Witness Parish"),
                             orHyphen(optionalText(r.witnessOriginParish))),
                       2}},
                     14);
    // The gap belongs to the notes, so leaving them out also removes the space above them. The
    // rows before end without a trailing gap for this reason.
    if (includeNotes)
        rows << gap(14) << notesField(c, optionalText(r.notes));
    // The rows are wrapped in a column of their own, so mainColumn receives a single block. The
    // nullopt sets no role text and leaves the caption under the signature to the signature
    // section.
    NodePtr content = mainColumn(c, header(c, QStringLiteral("Testimonium Confirmationis"), QStringLiteral("ŚWIADECTWO BIERZMOWANIA")),
                                 {column(rows, CrossAlign::stretch)}, std::nullopt, 14);
    return singlePage(c, PageSetup{}, content);
}

// Unlike the certificate above, this one switches whole texts through Context::pick: the Latin
// argument is used for "la" and the Polish one for any other language code.
pdf::Document confirmationWitnessCertificate(const certificate_skeleton::Context &c, const confirmations::Confirmation &r)
{
    using namespace pdf;
    using namespace certificate_skeleton;
    using namespace register_document_blocks;
    using namespace record_values;
    const QString requirements = c.pick(
        QStringLiteral("Świadek bierzmowania winien być człowiekiem dojrzałej wiary i przykładem chrześcijańskiego życia, "
                       "wspierającym kandydata w mężnym wyznawaniu wiary i postępowaniu według jej zasad."),
        QStringLiteral("Testis confirmationis vir vel mulier fidei sincerae atque maturae esse debet, qui verbis et exemplo "
                       "fidem catholicam coram aliis profiteri possit."));
    const QString attestation = c.pick(
        QStringLiteral("Niniejszym zaświadczam, że wyżej wymieniona osoba jest wierzącym i praktykującym katolikiem, przyjęła "
                       "Sakrament Bierzmowania i prowadzi życie zgodne z zasadami wiary; może pełnić funkcję świadka "
                       "bierzmowania (zgodnie z kan. 893 Kodeksu Prawa Kanonicznego)."),
        QStringLiteral("Hisce litteris testamur supra dictum(am) fidelem catholicum(am) esse, Sacramento Confirmationis "
                       "munitum(am), vitam congruentem ducere atque munus testis in Sacramento Confirmationis suscipere "
                       "valere ad normam can. 893 CIC."));
    // In the name fields label and sub-label swap roles with the language, so both languages stay
    // on the page: Polish printouts show Polish above Latin, Latin ones the reverse. A new field
    // needs two pick calls with the order reversed in the second.
    QList<NodePtr> rows{
        gap(18),
        declarationBox(c, std::nullopt, requirements),
        gap(16),
        field(c, c.pick(QStringLiteral("Imię i nazwisko świadka bierzmowania"), QStringLiteral("Nomen et cognomen testis")),
              c.pick(QStringLiteral("Nomen et cognomen testis"), QStringLiteral("Imię i nazwisko świadka")),
              orEmDash(textOf(r.witnessName))),
        gap(12),
        field(c, c.pick(QStringLiteral("Kandydat(ka) do bierzmowania"), QStringLiteral("Confirmandus / Confirmanda")),
              c.pick(QStringLiteral("Confirmandus"), QStringLiteral("Kandydat do bierzmowania")),
              orEmDash(textOf(r.firstName) + QLatin1Char(' ') + textOf(r.lastName))),
        gap(16),
        declarationBox(c, std::nullopt, attestation, true),
    };
    // The rows go in directly, without a column around them, and become siblings of header and
    // footer. mainColumn stretches its children by default, so the fields still fill the width.
    NodePtr content = mainColumn(c,
                                 header(c, QStringLiteral("Testimonium Testis Confirmationis"),
                                        QStringLiteral("ŚWIADECTWO ŚWIADKA BIERZMOWANIA"), std::nullopt, 56),
                                 rows, c.pick(QStringLiteral("Podpis proboszcza"), QStringLiteral("Parochus")), 10);
    // These values are matched to PageSetup by position: format, margins, watermark size,
    // watermark opacity, gold frame, frame padding. Reordering or inserting a member in that
    // struct changes their meaning here.
    return singlePage(c, PageSetup{PageFormat::a4(), Insets::all(16), 380, 0.06, false, Insets::only(22, 18, 22, 16)}, content);
}

} // namespace

QFuture<QByteArray> ConfirmationCertificateGenerator::generate(const confirmations::Confirmation &confirmation,
                                                               const ParishConfiguration &configuration,
                                                               const QString &documentLanguage, bool includeNotes)
{
    // The record is captured by value because the callback runs after this method has returned,
    // when the caller's reference may no longer be valid.
    return certificate_skeleton::generate(configuration, documentLanguage,
                                          [confirmation, includeNotes](const certificate_skeleton::Context &c) {
                                              return confirmationCertificate(c, confirmation, includeNotes);
                                          });
}

QFuture<QByteArray> ConfirmationWitnessCertificateGenerator::generate(const confirmations::Confirmation &confirmation,
                                                                      const ParishConfiguration &configuration,
                                                                      const QString &documentLanguage)
{
    return certificate_skeleton::generate(configuration, documentLanguage, [confirmation](const certificate_skeleton::Context &c) {
        return confirmationWitnessCertificate(c, confirmation);
    });
}
