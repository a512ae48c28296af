/*
 * Ties six baptism documents to the shared print flow. Each table entry pairs an id with a preview
 * title, a subtitle function and a generator, and the flow looks the entry up by the id the menu
 * passes. A definition whose id has no entry here ends the flow silently, because the lookup then
 * yields a document without a generator. The record chooser runs only when no record was given.
 */
#include "features/printouts/presentation/print/baptism_print_actions.h"

#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/printouts/presentation/dialogs/record_choosers.h"
#include "features/printouts/presentation/services/baptism_certificate_generator.h"

using baptisms::Baptism;

namespace {

QString person(const Baptism &b) { return b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName; }
QString ofBaptism(const Baptism &b) { return QStringLiteral("Chrzest: ") + person(b); }

// Adapts a generator that takes no notes flag to the four-argument form the flow calls, dropping
// the last argument.
template <typename G>
RecordPrintFlow<Baptism>::Generate plain()
{
    return [](const Baptism &b, const ParishConfiguration &c, const QString &language, bool) {
        return G::generate(b, c, language);
    };
}


} // namespace

std::shared_ptr<RecordPrintActions<Baptism>> makeBaptismPrintActions(QList<SacramentPrintDefinition<Baptism>> definitions,
                                                                      PrintFlowHooks hooks)
{
    using Flow = RecordPrintFlow<Baptism>;
    // Fields are positional: id, whether to ask about notes, preview title, subtitle, generator.
    // Only the certificate asks, as only its generator receives the answer.
    QList<Flow::Document> documents{
        {QStringLiteral("baptism_certificate"), true, QStringLiteral("Świadectwo Chrztu"), &person,
         [](const Baptism &b, const ParishConfiguration &c, const QString &language, bool notes) {
             return BaptismCertificateGenerator::generate(b, c, language, notes);
         }},
        {QStringLiteral("baptism_office_card"), false, QStringLiteral("Kancelaryjna Karta Chrztu Świętego"), &person,
         plain<BaptismOfficeCardGenerator>()},
        {QStringLiteral("baptism_ad_sacra"), false, QStringLiteral("AD SACRA Wyciąg z aktu chrztu"), &person,
         plain<BaptismAdSacraGenerator>()},
        {QStringLiteral("godparent_certificate"), false, QStringLiteral("Świadectwo Rodzica Chrzestnego"), &ofBaptism,
         plain<GodparentCertificateGenerator>()},
        {QStringLiteral("baptism_preparation"), false, QStringLiteral("Przygotowanie do Chrztu Świętego"), &ofBaptism,
         plain<BaptismPreparationCertificateGenerator>()},
        {QStringLiteral("baptism_consent"), false,
         QStringLiteral("Zgoda na przyjęcie Sakramentu Chrztu poza parafią zamieszkania"), &ofBaptism,
         plain<BaptismConsentGenerator>()},
    };
    return std::make_shared<Flow>(std::move(definitions), std::move(documents), &record_choosers::chooseBaptism, std::move(hooks));
}
