#include "features/printouts/presentation/print/confirmation_print_actions.h"

#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/printouts/presentation/dialogs/record_chooser_dialog.h"
#include "features/printouts/presentation/services/confirmation_certificate_generator.h"

using confirmations::Confirmation;

namespace {

QString person(const Confirmation &c) { return c.firstName + QLatin1Char(' ') + c.lastName; }

QString witness(const Confirmation &c)
{
    return QStringLiteral("Świadek: ") + (c.witnessName ? *c.witnessName : QStringLiteral("Brak danych"));
}

QFuture<std::optional<Confirmation>> chooseConfirmation(const PrintContext &context)
{
    QList<Confirmation> records;
    if (context.container)
        records = confirmations::confirmationNotifierProvider(*context.container).state().items;
    return chooseRecord<Confirmation>(context, QStringLiteral("Wybierz bierzmowanie"), records, [](const Confirmation &c) {
        return person(c).trimmed() + QStringLiteral(" — ")
               + c.confirmationDate.toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
    });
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
             return ConfirmationWitnessCertificateGenerator::generate(r, c, language);
         }},
    };
    return std::make_shared<Flow>(std::move(definitions), std::move(documents), &chooseConfirmation, std::move(hooks));
}
