/*
 * Sets up the confirmation register's two documents for the shared print flow: one about the
 * confirmed person, one about the witness. Both are generated from the same confirmation record
 * and differ in subtitle and generator. Ids must match those in the definitions passed in, since
 * the flow finds a document by id alone.
 */
#include "features/printouts/presentation/print/confirmation_print_actions.h"

#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/printouts/presentation/dialogs/record_choosers.h"
#include "features/printouts/presentation/services/confirmation_certificate_generator.h"

using confirmations::Confirmation;

namespace {

QString person(const Confirmation &c) { return c.firstName + QLatin1Char(' ') + c.lastName; }

QString witness(const Confirmation &c)
{
    // Only an absent name becomes "Brak danych"; a name that is present but empty leaves nothing
    // after the label.
    return QStringLiteral("Świadek: ") + (c.witnessName ? *c.witnessName : QStringLiteral("Brak danych"));
}


} // namespace

std::shared_ptr<RecordPrintActions<Confirmation>>
makeConfirmationPrintActions(QList<SacramentPrintDefinition<Confirmation>> definitions, PrintFlowHooks hooks)
{
    using Flow = RecordPrintFlow<Confirmation>;
    QList<Flow::Document> documents{
        {QStringLiteral("confirmation_certificate"), true, QStringLiteral("Świadectwo Bierzmowania"), &person,
         [](const Confirmation &r, const ParishConfiguration &c, const QString &language, bool notes) {
             return ConfirmationCertificateGenerator::generate(r, c, language, notes);
         }},
        {QStringLiteral("confirmation_witness_certificate"), false,
         QStringLiteral("Świadectwo Świadka Kandydata do Bierzmowania"), &witness,
         [](const Confirmation &r, const ParishConfiguration &c, const QString &language, bool) {
             // The notes flag is dropped here, which agrees with the false above: the user is not
             // asked a question whose answer would be ignored.
             return ConfirmationWitnessCertificateGenerator::generate(r, c, language);
         }},
    };
    return std::make_shared<Flow>(std::move(definitions), std::move(documents), &record_choosers::chooseConfirmation, std::move(hooks));
}
