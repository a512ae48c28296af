/*
 * Describes the funeral register's two documents to the shared print flow, which picks one by id,
 * obtains a record and runs its generator. Neither document asks about notes, so the flow goes
 * from the record straight to generation. Both use the deceased's name as the preview subtitle.
 */
#include "features/printouts/presentation/print/funeral_print_actions.h"

#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/printouts/presentation/dialogs/record_choosers.h"
#include "features/printouts/presentation/services/funeral_certificate_generator.h"

using funerals::Funeral;

namespace {

QString deceased(const Funeral &f) { return f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName; }


} // namespace

std::shared_ptr<RecordPrintActions<Funeral>> makeFuneralPrintActions(QList<SacramentPrintDefinition<Funeral>> definitions,
                                                                      PrintFlowHooks hooks)
{
    using Flow = RecordPrintFlow<Funeral>;
    // The flow copies these entries into a hash keyed by id, so a repeated id would replace the
    // earlier document without warning.
    QList<Flow::Document> documents{
        {QStringLiteral("funeral_certificate"), false, QStringLiteral("Świadectwo Pogrzebu"), &deceased,
         [](const Funeral &f, const ParishConfiguration &c, const QString &language, bool) {
             return FuneralCertificateGenerator::generate(f, c, language);
         }},
        {QStringLiteral("funeral_consent"), false, QStringLiteral("Zgoda na pogrzeb poza parafią mieszkania"), &deceased,
         [](const Funeral &f, const ParishConfiguration &c, const QString &language, bool) {
             return FuneralConsentGenerator::generate(f, c, language);
         }},
    };
    return std::make_shared<Flow>(std::move(definitions), std::move(documents), &record_choosers::chooseFuneral, std::move(hooks));
}
