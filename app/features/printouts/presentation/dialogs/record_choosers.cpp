/*
 * Lets the user pick one baptism, confirmation, funeral or marriage record for a printout and
 * hands it back as a future of an optional. A choose function first asks canAsk, then gives
 * chooseRecord the page, its register's texts, the provider of the list and the matching row
 * function, which turns a record into a title, a number, a detail line and the terms that the
 * search hint names. Marriages take one step more: their list joins the act with the spouses, so
 * the result is cut down to the act. Nothing here keeps state between calls.
 */
#include "features/printouts/presentation/dialogs/record_choosers.h"

#include "core/providers/test_switch.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"

namespace record_choosers {

namespace {

// Converts to local time before taking the day, so a moment stored in UTC shows the date of the
// user's clock: 22:30 UTC on 11 May 2024 prints as 12.05.2024 in a zone two hours ahead.
QString day(const db::DateTime &date)
{
    return date.toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
}

// Null and empty text count alike as missing; text made of spaces still counts as present.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// No dialog without a page to put it on, nor in test mode.
bool canAsk(const PrintContext &context)
{
    // The order matters: the container is dereferenced only after both pointers have been found
    // non-null.
    return context.page && context.container && !isTestModeOrEnv(*context.container);
}

} // namespace

RecordChooserTexts baptismTexts()
{
    // The strings fill RecordChooserTexts by position, here and in the three functions below. Two
    // swapped strings still compile and simply show up in the wrong place of the dialog.
    return {QStringLiteral("Wybierz chrzest"),
            QStringLiteral("Wybierz akt chrztu z księgi parafialnej do wygenerowania dokumentu"),
            QStringLiteral("Szukaj po imieniu, nazwisku lub numerze aktu..."),
            QStringLiteral("water_drop"),
            QStringLiteral("person"),
            QStringLiteral("Nie znaleziono pasujących aktów chrztu"),
            QStringLiteral("Brak aktów chrztu w księdze"),
            QStringLiteral("Wprowadź nowy akt chrztu w module Chrztów")};
}

RecordChooserTexts confirmationTexts()
{
    return {QStringLiteral("Wybierz bierzmowanie"),
            QStringLiteral("Wybierz akt bierzmowania do wygenerowania zaświadczenia lub świadectwa"),
            QStringLiteral("Szukaj po imieniu, nazwisku lub numerze aktu..."),
            QStringLiteral("local_fire_department"),
            QStringLiteral("local_fire_department"),
            QStringLiteral("Nie znaleziono pasujących bierzmowań"),
            QStringLiteral("Brak bierzmowań w księdze"),
            QStringLiteral("Wprowadź nowy akt bierzmowania w module Bierzmowań")};
}

RecordChooserTexts funeralTexts()
{
    return {QStringLiteral("Wybierz pogrzeb"),
            QStringLiteral("Wybierz akt zgonu/pogrzebu z księgi parafialnej do wygenerowania dokumentu"),
            QStringLiteral("Szukaj po nazwisku zmarłego lub numerze aktu..."),
            QStringLiteral("church"),
            QStringLiteral("person_outline"),
            QStringLiteral("Nie znaleziono pasujących aktów zgonu"),
            QStringLiteral("Brak aktów zgonu w księdze"),
            QStringLiteral("Wprowadź nowy akt pogrzebu w module Pogrzebów")};
}

RecordChooserTexts marriageTexts()
{
    return {QStringLiteral("Wybierz małżeństwo"),
            QStringLiteral("Wybierz akt małżeństwa z księgi parafialnej do wygenerowania dokumentu"),
            QStringLiteral("Szukaj po nazwisku męża, żony lub numerze aktu..."),
            QStringLiteral("favorite_border"),
            QStringLiteral("favorite_border"),
            QStringLiteral("Nie znaleziono pasujących aktów małżeństwa"),
            QStringLiteral("Brak aktów małżeństwa w księdze"),
            QStringLiteral("Wprowadź nowy akt ślubu w module Ślubów")};
}

RecordChooserRow baptismRow(const baptisms::Baptism &b)
{
    const QString name = b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName;
    // The last braces repeat name and number apart from the display texts, in line with the hint
    // in baptismTexts. The parents appear in the detail line but are not among these terms.
    return {name, b.baptismNumber,
            QStringLiteral("Data chrztu: ") + day(b.baptismDate) + QStringLiteral(" • Rodzice: ") + b.father.firstName
                + QStringLiteral(" i ") + b.mother.firstName,
            {name, b.baptismNumber}};
}

RecordChooserRow confirmationRow(const confirmations::Confirmation &c)
{
    const QString name = c.firstName + QLatin1Char(' ') + c.lastName;
    // The title is a copy because it may gain a suffix, while name goes into the terms without it.
    QString title = name;
    if (present(c.confirmationName))
        title += QStringLiteral(" (imię: ") + *c.confirmationName + QLatin1Char(')');
    // A null or empty bishop switches the whole phrase, label included, so no "Szafarz: " is left
    // with nothing behind it.
    const QString minister = present(c.bishopPerforming) ? QStringLiteral("Szafarz: ") + *c.bishopPerforming
                                                         : QStringLiteral("Parafia bierzmowania");
    // A null confirmation name becomes an empty third term, so the list has three entries for
    // every record.
    return {title, c.certificateNumber, QStringLiteral("Data: ") + day(c.confirmationDate) + QStringLiteral(" • ") + minister,
            {name, c.certificateNumber, c.confirmationName.value_or(QString())}};
}

RecordChooserRow funeralRow(const funerals::Funeral &f)
{
    const QString name = f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName;
    QString detail = QStringLiteral("Zgon: ") + day(f.deathDate) + QStringLiteral(" • Pogrzeb: ") + day(f.funeralDate);
    // A cemetery named, even as blank, stands for the burial place.
    const QString place = f.cemeteryName ? *f.cemeteryName : f.burialPlace.value_or(QString());
    // With an empty cemeteryName and a burialPlace of "Kraków", place is empty and this part is
    // left out; with a null cemeteryName the same record prints "Cmentarz: Kraków".
    if (!place.isEmpty())
        detail += QStringLiteral(" • Cmentarz: ") + place;
    return {name, f.funeralActNumber, detail, {name, f.funeralActNumber}};
}

RecordChooserRow marriageRow(const marriages::MarriageWithSpouses &m)
{
    QString detail = QStringLiteral("Data ślubu: ") + day(m.marriage.marriageDate);
    if (present(m.marriage.marriagePlace))
        detail += QStringLiteral(" • Miejsce: ") + *m.marriage.marriagePlace;
    // Husband and wife are separate terms here, while the title shows them joined by fullNames.
    return {m.fullNames(), m.marriage.certificateNumber, detail,
            {m.husbandName(), m.wifeName(), m.marriage.certificateNumber}};
}

QFuture<std::optional<baptisms::Baptism>> chooseBaptism(const PrintContext &context)
{
    // Callers get a finished future holding an empty optional, so they need no separate path for
    // the case where no dialog was shown.
    if (!canAsk(context))
        return QtFuture::makeReadyFuture(std::optional<baptisms::Baptism>());
    return chooseRecord<baptisms::Baptism>(context.page, baptismTexts(), baptisms::allBaptismsProvider(*context.container),
                                           &baptismRow);
}

QFuture<std::optional<confirmations::Confirmation>> chooseConfirmation(const PrintContext &context)
{
    if (!canAsk(context))
        return QtFuture::makeReadyFuture(std::optional<confirmations::Confirmation>());
    return chooseRecord<confirmations::Confirmation>(
        context.page, confirmationTexts(), confirmations::allConfirmationsProvider(*context.container), &confirmationRow);
}

QFuture<std::optional<funerals::Funeral>> chooseFuneral(const PrintContext &context)
{
    if (!canAsk(context))
        return QtFuture::makeReadyFuture(std::optional<funerals::Funeral>());
    return chooseRecord<funerals::Funeral>(context.page, funeralTexts(), funerals::allFuneralsProvider(*context.container),
                                           &funeralRow);
}

QFuture<std::optional<marriages::Marriage>> chooseMarriage(const PrintContext &context)
{
    if (!canAsk(context))
        return QtFuture::makeReadyFuture(std::optional<marriages::Marriage>());
    // The chooser runs on the joined type because marriageRow needs both spouses' names, which it
    // takes from MarriageWithSpouses.
    QFuture<std::optional<marriages::MarriageWithSpouses>> chosen = chooseRecord<marriages::MarriageWithSpouses>(
        context.page, marriageTexts(), marriages::allMarriagesWithSpousesProvider(*context.container), &marriageRow);
    // The documents take the act itself, not the list's item.
    return chosen.then([](const std::optional<marriages::MarriageWithSpouses> &m) -> std::optional<marriages::Marriage> {
        // An empty choice has to stay empty; reading the act from an unset optional would be
        // undefined behaviour.
        if (!m)
            return std::nullopt;
        return m->marriage;
    });
}

} // namespace record_choosers
