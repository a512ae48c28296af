/*
 * Renders one ready set of parish statistics as semicolon-separated text, as Markdown, or as PDF
 * bytes passed to a file saver. Both text builders collect lines in a list and join them with line
 * feeds; they mostly print figures already counted and work out only a few averages, shares and
 * differences themselves. The CSV export builds and saves within one call, while the PDF export
 * receives its bytes as a future from the generator passed in and saves them in a continuation.
 * The small helpers below keep number, money and date formats alike in the sheet and the summary.
 * Nothing is stored between calls.
 */
#include "features/analytics/data/analytics_export_service.h"

#include "base/async/future_utils.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/fixed_decimal.h"
#include "base/utils/product_info.h"

#include <QCoreApplication>
#include <QDateTime>

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes 64 bits so that counts, years and epoch milliseconds all go through one helper.
// QString::number ignores the locale, so no thousands separator can slip into a cell or a file
// name.
QString n(qint64 value) { return QString::number(value); }
QString f(double value, int decimals) { return fixedDecimal(value, decimals); }
QString pln(double value) { return fixedDecimal(value, 2) + u" PLN"_s; }

// The cast comes before the division to keep the fraction: 7 members in 2 families give 3.5, not
// 3. A parish without families gets 0 instead of a division by zero.
double householdAverage(const FamilyDemographicAnalyticsData &d)
{
    return d.totalFamilies > 0 ? double(d.totalMembers) / d.totalFamilies : 0;
}
// A percentage without its sign, which the callers append: 3 of 40 families give 7.5. Zero
// families again give 0.
double attentionShare(const FamilyDemographicAnalyticsData &d)
{
    return d.totalFamilies > 0 ? double(d.familiesNeedingAttention) / d.totalFamilies * 100 : 0;
}
QString stamp(const QDateTime &at) { return at.toString(u"dd.MM.yyyy HH:mm"_s); }

} // namespace

// Text without special characters comes back unchanged. Inner quotes are doubled before the outer
// pair is added, since the other order would double the outer pair as well: a;"b" becomes
// "a;""b""".
QString AnalyticsExportService::escape(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u"\""_s + quoted + u"\""_s;
}

// The sections stand in a fixed order, divided by empty lines. Most rows have three cells (label,
// value, detail), and a row without a detail still ends in a semicolon to keep that width; the
// monthly table and the year comparison have their own column counts.
QString AnalyticsExportService::buildCsv(const ComprehensiveAnalyticsData &data, const QString &parishName)
{
    QStringList l;
    const SacramentAnalyticsData &s = data.sacraments;
    const FamilyDemographicAnalyticsData &d = data.demographics;
    const IntentionAnalyticsData &i = data.intentions;
    const OfferingAnalyticsData &o = data.offerings;
    const ComparativeAnalyticsData &c = data.comparative;

    // Since + binds tighter than <<, each << adds exactly one row, however many pieces it is glued
    // from. The closing QString() becomes the empty line between sections.
    l << u"Raport analityczny Sorvia;;"_s << u"Parafia;"_s + escape(parishName) + u";"_s
      << u"Analizowany rok;"_s + n(data.filter.selectedYear) + u";"_s << u"Wygenerowano;"_s + stamp(data.generatedAt) + u";"_s
      << u"System;Sorvia ("_s + productWebDomain() + u");"_s << QString();

    // The average-age row leaves its value cell empty because it carries two figures, both put in
    // the detail cell. The natural balance can be negative and has no plus sign here: 10 baptisms
    // and 14 funerals print -4.
    l << u"=== Księgi sakramentów ===;;"_s << u"Metryka;Wartość;Szczegóły"_s
      << u"Liczba chrztów;"_s + n(s.totalBaptisms) + u";Chłopcy: "_s + n(s.baptizedBoys) + u", Dziewczynki: "_s + n(s.baptizedGirls)
      << u"Chrzty niemowląt (do 1. roku);"_s + n(s.baptizedUnderOne) + u";"_s
      << u"Chrzty dzieci (1–7 lat);"_s + n(s.baptizedOneToSeven) + u";"_s
      << u"Chrzty dorosłych (powyżej 7 lat);"_s + n(s.baptizedOverSeven) + u";"_s
      << u"Liczba ślubów;"_s + n(s.totalMarriages) + u";Konkordatowe: "_s + n(s.marriagesConcordat) + u", Kanoniczne: "_s
             + n(s.marriagesCanonical) + u", Z dyspensą: "_s + n(s.marriagesWithDispensation)
      << u"Średni wiek nowożeńców;;Pan młody: "_s + f(s.averageHusbandAge, 1) + u" lat, Panna młoda: "_s + f(s.averageWifeAge, 1)
             + u" lat"_s
      << u"Liczba bierzmowań;"_s + n(s.totalConfirmations) + u";"_s
      << u"Liczba pogrzebów;"_s + n(s.totalFunerals) + u";Dzieci: "_s + n(s.funeralsUnder18) + u", Dorośli: "_s
             + n(s.funerals18To64) + u", Seniorzy (65+): "_s + n(s.funerals65Plus)
      << u"Zgony zaopatrzone sakramentami;"_s + n(s.funeralsWithSacraments) + u";"_s + f(s.sacramentCoveragePercent(), 1)
             + u"% zgonów"_s
      << u"Bilans naturalny (chrzty – pogrzeby);"_s + n(s.totalBaptisms - s.totalFunerals) + u";"_s << QString();

    l << u"Rozkład miesięczny sakramentów;;;;"_s << u"Miesiąc;Chrzty;Śluby;Pogrzeby;Bierzmowania"_s;
    // The index runs from 0 to 11 while the printed month runs from 1 to 12. value() returns a
    // default entry for a month that is absent, so twelve rows come out even from incomplete data.
    for (int m = 0; m < 12; ++m)
        l << n(m + 1) + u";"_s + n(s.monthlyBaptisms.value(m).count) + u";"_s + n(s.monthlyMarriages.value(m).count) + u";"_s
                 + n(s.monthlyFunerals.value(m).count) + u";"_s + n(s.monthlyConfirmations.value(m).count);
    l << QString();

    l << u"=== Kartoteka rodzin i mieszkańców ===;;"_s << u"Łączna liczba zarejestrowanych rodzin;"_s + n(d.totalFamilies) + u";"_s
      << u"Łączna liczba mieszkańców / parafian;"_s + n(d.totalMembers) + u";"_s
      << u"Średnia wielkość rodziny;"_s + f(householdAverage(d), 2) + u";osób na gospodarstwo"_s
      << u"Rodziny wymagające uwagi / kontaktu;"_s + n(d.familiesNeedingAttention) + u";("_s + f(attentionShare(d), 1) + u"%)"_s
      << u"Struktura wiekowa;;"_s;
    // Groups are printed in the order they are stored; with no groups, only the heading above
    // remains.
    for (const auto &[group, count] : d.ageGroups)
        l << u"Grupa wiekowa: "_s + group + u";"_s + n(count) + u";"_s;
    l << u"Wielkość gospodarstw;;"_s;
    for (const auto &[size, count] : d.householdSizes)
        l << size + u";"_s + n(count) + u" rodzin;"_s;
    l << QString();

    l << u"=== Intencje mszalne ===;;"_s << u"Łączna liczba intencji;"_s + n(i.totalIntentions) + u";"_s
      << u"Odprawione intencje;"_s + n(i.fulfilledIntentions) + u";"_s << u"Oczekujące intencje;"_s + n(i.upcomingIntentions) + u";"_s
      << u"Suma stypendiów mszalnych;"_s + pln(i.totalStipends) + u";"_s
      << u"Średnie stypendium mszalne;"_s + pln(i.averageStipend) + u";"_s;
    for (const auto &[kind, count] : i.intentionsByKind)
        l << u"Typ intencji: "_s + kind + u";"_s + n(count) + u";"_s;
    l << QString();

    l << u"=== Finanse i ofiary ===;;"_s << u"Łączna suma ofiar;"_s + pln(o.totalAmount) + u";"_s
      << u"Liczba zarejestrowanych wpłat;"_s + n(o.offeringsCount) + u";"_s
      << u"Średnia pojedyncza ofiara;"_s + pln(o.averageOffering) + u";"_s;
    // Categories and payment methods follow each other under one heading, so the row prefix is
    // what tells the two breakdowns apart.
    for (const auto &[bucket, sum] : o.amountByCategory)
        l << u"Kategoria: "_s + bucket + u";"_s + pln(sum) + u";"_s;
    for (const auto &[bucket, sum] : o.amountByPaymentMethod)
        l << u"Metoda: "_s + bucket + u";"_s + pln(sum) + u";"_s;
    l << QString();

    // The heading gets one column per compared year, in the order of c.years: 2023 and 2024 give
    // "Wskaźnik;2023;2024". The rows below must walk the same list to stay under their years.
    QStringList years;
    for (int year : c.years)
        years << n(year);
    l << u"=== Zestawienie porównawcze lat ("_s + years.join(u", "_s) + u") ===;;"_s << u"Wskaźnik;"_s + years.join(u";"_s);
    for (const MetricComparisonRow &row : c.rows) {
        QStringList values;
        // Walks the heading's years, not the row's own values, so a gap cannot shift later figures
        // into the wrong column. A year without a value prints "-", which keeps it distinct from a
        // real 0; other values are printed without decimals.
        for (int year : c.years) {
            const std::optional<double> v = row.valueFor(year);
            values << (v ? f(*v, 0) : u"-"_s);
        }
        l << row.metricName + u" ["_s + row.unit + u"];"_s + values.join(u";"_s);
    }
    l << QString();

    l << u"=== Wskazówki i spostrzeżenia duszpasterskie ===;;"_s;
    // Each insight takes four labelled rows and a "---" row as divider. Title, description and
    // recommendation are prose that may hold semicolons or quotes, hence the escaping.
    for (const AiInsightItem &insight : data.insights)
        l << u"Kategoria;"_s + insight.category + u";"_s << u"Tytuł;"_s + escape(insight.title) + u";"_s
          << u"Opis;"_s + escape(insight.description) + u";"_s
          << u"Wskazówka duszpasterska;"_s + escape(insight.recommendation) + u";"_s << u"---;;"_s;
    return l.join(u'\n') + u'\n';
}

// The milliseconds keep repeated exports of the same year from sharing a name. The time is passed
// in, not read here, so equal arguments give equal names.
QString AnalyticsExportService::csvFileName(int year, qint64 epochMs)
{
    return u"sorvia_analityka_"_s + n(year) + u"_"_s + n(epochMs) + u".csv"_s;
}

Result<std::optional<QString>> AnalyticsExportService::exportToCsv(const ComprehensiveAnalyticsData &data, const QString &parishName)
{
    // The whole text is built before the saver is called, and the saver's result is passed on
    // unchanged.
    return CrossPlatformFileSaver::saveCsv(buildCsv(data, parishName),
                                           csvFileName(data.filter.selectedYear, QDateTime::currentMSecsSinceEpoch()));
}

QString AnalyticsExportService::pdfFileName(int year, qint64 epochMs)
{
    return u"sorvia_raport_analityczny_"_s + n(year) + u"_"_s + n(epochMs) + u".pdf"_s;
}

QFuture<Result<std::optional<QString>>> AnalyticsExportService::exportToPdf(AnalyticsPdfGenerator &generator,
                                                                            const ComprehensiveAnalyticsData &data,
                                                                            const ParishConfiguration &parish)
{
    // Fixed before composing starts, so the time in the name is that of the request, not of the
    // finished report. The continuation captures only this string and needs neither data nor
    // parish.
    const QString name = pdfFileName(data.filter.selectedYear, QDateTime::currentMSecsSinceEpoch());
    // The save dialog opens on the UI thread, whichever thread composed the bytes.
    return finishedHere(generator.generateOfficialReportPdf(data, parish.diocese, parish.addressCity, parish.name))
        .then(QCoreApplication::instance(), [name](const QByteArray &bytes) {
            // Runs only when composing succeeded; a failed future skips it and carries its
            // exception onward. A failed save comes back as a Result value instead, so a caller
            // has to handle both channels.
            return CrossPlatformFileSaver::saveBytes(bytes, name, {u"pdf"_s}, u"application/pdf"_s);
        });
}

QString AnalyticsExportService::generateMarkdownSummary(const ComprehensiveAnalyticsData &data, const QString &parishName)
{
    const SacramentAnalyticsData &s = data.sacraments;
    const FamilyDemographicAnalyticsData &d = data.demographics;
    // Signed by hand below for zero and above, while a negative number brings its own minus: 12
    // baptisms and 9 funerals print +3, the reverse prints -3, and equal counts print +0.
    const int balance = s.totalBaptisms - s.totalFunerals;
    QStringList l;
    // The two spaces ending these lines are Markdown's hard line break; without them parish, date
    // and system would flow together into one paragraph.
    l << u"# Podsumowanie statystyczne i duszpasterskie — rok "_s + n(data.filter.selectedYear)
      << u"**Parafia:** "_s + parishName + u"  "_s << u"**Data sprawozdania:** "_s + stamp(data.generatedAt) + u"  "_s
      << u"**System:** System Kancelaryjny Sorvia (["_s + productWebDomain() + u"]("_s + productWebAddress() + u"))  "_s << QString();
    // Each "---" needs an empty line before it when text precedes it, because Markdown reads
    // dashes directly under a paragraph as marking a heading. That is why the blocks end with
    // QString().
    l << u"---"_s << u"## Księgi sakramentów"_s
      << u"- **Chrzty:** "_s + n(s.totalBaptisms) + u" (chłopcy: "_s + n(s.baptizedBoys) + u", dziewczynki: "_s + n(s.baptizedGirls)
             + u")"_s
      << u"- **Śluby:** "_s + n(s.totalMarriages) + u" (konkordatowe: "_s + n(s.marriagesConcordat) + u", kanoniczne: "_s
             + n(s.marriagesCanonical) + u", z dyspensą: "_s + n(s.marriagesWithDispensation) + u")"_s
      << u"- **Bierzmowania:** "_s + n(s.totalConfirmations)
      << u"- **Pogrzeby:** "_s + n(s.totalFunerals) + u" (zaopatrzeni sakramentami: "_s + n(s.funeralsWithSacraments) + u", tj. **"_s
             + f(s.sacramentCoveragePercent(), 1) + u"%**)"_s
      << u"- **Bilans demograficzny (przyrost naturalny):** **"_s + (balance >= 0 ? u"+"_s : QString()) + n(balance) + u"**"_s
      << QString();
    l << u"---"_s << u"## Społeczność i demografia"_s << u"- **Zarejestrowanych rodzin:** "_s + n(d.totalFamilies)
      << u"- **Parafian w kartotece:** "_s + n(d.totalMembers)
      << u"- **Średnia wielkość gospodarstwa:** "_s + f(householdAverage(d), 2) + u" os."_s
      << u"- **Rodziny wymagające uwagi duszpasterskiej:** "_s + n(d.familiesNeedingAttention) + u" ("_s + f(attentionShare(d), 1)
             + u"%)"_s
      << QString();
    l << u"---"_s << u"## Ofiarność i życie liturgiczne"_s
      << u"- **Suma zarejestrowanych ofiar:** "_s + pln(data.offerings.totalAmount)
      << u"- **Liczba intencji mszalnych:** "_s + n(data.intentions.totalIntentions) + u" (odprawione: "_s
             + n(data.intentions.fulfilledIntentions) + u")"_s
      << u"- **Suma stypendiów mszalnych:** "_s + pln(data.intentions.totalStipends) << QString();
    l << u"---"_s << u"## Wskazówki i spostrzeżenia duszpasterskie"_s;
    // One heading, a paragraph and a block quote per insight; the empty line closes the quote
    // before the next element.
    for (const AiInsightItem &insight : data.insights)
        l << u"### "_s + insight.title << insight.description << u"> **Wskazówka duszpasterska:** "_s + insight.recommendation
          << QString();
    l << u"---"_s
      << u"„Wiadomość wygenerowana przez Sorvia ("_s + productWebDomain() + u") na zlecenie Parafii pw. "_s + parishName + u"”"_s;
    return l.join(u'\n') + u'\n';
}
