/*
 * Connects the marriage register's certificate and notification to the shared print flow. The flow
 * selects an entry by id, asks about notes for the certificate only, and passes the generated
 * bytes on with the couple's names as subtitle.
 */
#include "features/printouts/presentation/print/marriage_print_actions.h"

#include "features/printouts/presentation/dialogs/record_choosers.h"
#include "features/printouts/presentation/services/marriage_certificate_generator.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"

using marriages::Marriage;

namespace {

QString couple(const Marriage &m)
{
    // Husband first, then wife, as in "A B i C D"; parts are joined untrimmed, so an empty one
    // leaves a stray space.
    return m.husbandFirstName + QLatin1Char(' ') + m.husbandLastName + QStringLiteral(" i ") + m.wifeFirstName
           + QLatin1Char(' ') + m.wifeLastName;
}


} // namespace

std::shared_ptr<RecordPrintActions<Marriage>> makeMarriagePrintActions(QList<SacramentPrintDefinition<Marriage>> definitions,
                                                                        PrintFlowHooks hooks)
{
    using Flow = RecordPrintFlow<Marriage>;
    QList<Flow::Document> documents{
        {QStringLiteral("marriage_certificate"), true, QStringLiteral("Świadectwo Ślubu"), &couple,
         [](const Marriage &m, const ParishConfiguration &c, const QString &language, bool notes) {
             // Called first with "pl" and again for each language switch in the preview, with the
             // same notes answer, so it must work from its arguments alone.
             return MarriageCertificateGenerator::generate(m, c, language, notes);
         }},
        {QStringLiteral("marriage_notification"), false, QStringLiteral("Zawiadomienie o zawarciu małżeństwa"), &couple,
         [](const Marriage &m, const ParishConfiguration &c, const QString &language, bool) {
             return MarriageNotificationGenerator::generate(m, c, language);
         }},
    };
    return std::make_shared<Flow>(std::move(definitions), std::move(documents), &record_choosers::chooseMarriage, std::move(hooks));
}
