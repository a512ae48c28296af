/*
 * Rewrites an imported CSV so that its columns carry the official header names. A file that
 * already has the required names passes through untouched. Otherwise the columns are matched by
 * normalised name, then by synonym, and if a required one is still missing the user is asked
 * through the prompt. The translated text is built from the parsed table together with each row's
 * line number, so both lists must stay in step.
 */
#include "base/utils/csv_dynamic_mapper.h"

#include "base/utils/csv_codec.h"
#include "base/utils/polish_letters.h"
#include "base/utils/product_info.h"

#include <QRegularExpression>

// Brings spellings of one header together: "Nr_Aktu", "nr. aktu" and "NR-AKTU" all become
// "nraktu". Slashes are not stripped, so a synonym written with them matches only a header that
// has them too. CsvCellReader compares by this same form, so a change here also changes which
// cells it finds.
QString CsvDynamicMapper::normalize(const QString &header)
{
    static const QRegularExpression strip(QStringLiteral(R"([\s_\-.()]+)"));
    QString out = header.toLower();
    out.remove(strip);
    return withoutPolishDiacritics(out);
}

// Official names with their other spellings. The spellings are normalised at comparison, so any
// way of writing them works. Some belong to several official names ("nr aktu" fits "Numer Chrztu",
// "Numer Aktu" and "Numer Świadectwa"), so an alias means something only together with the
// official headers of the import at hand. The table is static, and pointers into it stay valid.
const QList<QPair<QString, QStringList>> &CsvDynamicMapper::synonyms()
{
    static const QList<QPair<QString, QStringList>> table = {
        {"Numer Chrztu", {"nr chrztu", "nr aktu", "numer aktu", "nr", "numer", "nr.", "nr_aktu", "numer_aktu", "baptismnumber", "actnumber"}},
        {"Imię Ochrzczonego", {"imie ochrzczonego", "imię", "imie", "imiona", "firstname", "baptizedfirstname", "dziecko imię", "dziecko"}},
        {"Nazwisko Ochrzczonego", {"nazwisko", "lastname", "surname", "baptizedlastname", "dziecko nazwisko"}},
        {"Data Chrztu", {"data", "data_chrztu", "baptismdate", "date"}},
        {"Miejsce Urodzenia", {"miejsce urodzenia", "miejsce_urodzenia", "birthplace", "birth_place"}},
        {"Numer Metryki Urodzenia", {"nr metryki", "numer metryki", "nr aktu urodzenia", "numer aktu urodzenia", "birthcertificatenumber"}},
        {"Numer Aktu", {"nr aktu", "numer aktu", "nr", "numer", "numer księgi", "nr ksiegi", "certificatenumber", "actnumber", "funeralactnumber"}},
        {"Data Ślubu", {"data slubu", "data małżeństwa", "data malzenstwa", "data ślubu / małżeństwa", "dateofmarriage", "marriagedate"}},
        {"Imię Męża", {"imie meza", "mąż imię", "maz imie", "mąż - imię", "husbandfirstname", "pan młody imię"}},
        {"Nazwisko Męża", {"nazwisko meza", "mąż nazwisko", "maz nazwisko", "mąż - nazwisko", "husbandlastname", "pan młody nazwisko"}},
        {"Imię Żony", {"imie zony", "żona imię", "zona imie", "żona - imię", "wifefirstname", "panna młoda imię"}},
        {"Nazwisko Żony", {"nazwisko zony", "żona nazwisko", "zona nazwisko", "żona - nazwisko", "wifelastname", "panna młoda nazwisko"}},
        {"Imię Zmarłego", {"imie zmarlego", "imię zmarłej", "imie zmarlej", "imię", "imie", "deceasedfirstname", "firstname"}},
        {"Nazwisko Zmarłego", {"nazwisko zmarlego", "nazwisko zmarłej", "nazwisko zmarlej", "nazwisko", "deceasedlastname", "lastname"}},
        {"Data Śmierci", {"data smierci", "zgon data", "data zgonu", "deathdate", "death_date"}},
        {"Data Pogrzebu", {"data pogrzebu", "pogrzeb data", "funeraldate", "funeral_date"}},
        {"Miejsce Śmierci", {"miejsce smierci", "miejsce_smierci", "miejsce zgonu", "miejsce_zgonu", "deathplace", "death_place"}},
        {"Miejsce Pochówku", {"miejsce pochowku", "miejsce_pochowku", "burialplace", "burial_place", "pochowek"}},
        {"Przyczyna Śmierci", {"przyczyna smierci", "przyczyna zgonu", "causeofdeath", "cause_of_death"}},
        {"Cmentarz", {"cmentarz", "cemetery", "cemetery_name", "nazwa cmentarza"}},
        {"Kwatera", {"kwatera", "rzad", "grob", "kwatera/rzad/grob", "plot", "cemetery_plot"}},
        {"Różaniec", {"rozaniec", "modlitwa rozancowa", "rosary", "rosary_date_time"}},
        {"Msza w Kościele", {"msza w kosciele", "msza sw w kosciele", "church_ceremony", "church_ceremony_date_time", "ceremonia w kosciele"}},
        {"Imię", {"imie", "firstname", "first_name", "name"}},
        {"Nazwisko", {"lastname", "last_name", "surname"}},
        {"Imię Bierzmowania", {"imię bierzmowania", "imie bierzmowania", "patron", "imię patrona", "imie patrona", "confirmationname", "confirmation_name"}},
        {"Data Urodzenia", {"data urodzenia", "data_urodzenia", "birthdate", "birth_date", "urodzenie data"}},
        {"Data Bierzmowania", {"data bierzmowania", "data", "confirmationdate", "date"}},
        {"Miejsce Bierzmowania", {"miejsce bierzmowania", "miejsce_bierzmowania", "confirmationplace", "confirmation_place", "place_of_confirmation"}},
        {"Numer Świadectwa", {"numer swiadectwa", "nr swiadectwa", "nr świadectwa", "nr aktu", "numer aktu", "certificatenumber"}},
        {"Numer Księgi", {"numer księgi", "numer ksiegi", "nr księgi", "nr ksiegi", "księga", "ksiega", "tom", "booknumber", "book_number"}},
        {"Numer Strony", {"numer strony", "nr strony", "strona", "folium", "pagenumber", "page_number"}},
        {"Numer Wpisu w Księdze", {"numer wpisu w księdze", "numer wpisu", "nr wpisu", "pozycja", "entrynumber", "entry_number", "entry_number_in_book"}},
        {"Biskup Udzielający", {"biskup udzielający", "biskup udzielajacy", "biskup", "udzielone przez", "szafarz", "bishop", "bishop_performing", "givenby", "given_by"}},
        {"Świadek", {"świadek", "swiadek", "świadkowie", "swiadkowie", "witness", "witnessname", "witness_name"}},
        {"Parafia Świadka", {"parafia świadka", "parafia swiadka", "parafia", "witnessparish", "witness_origin_parish"}},
        {"Notatki", {"notatki", "uwagi", "notes", "adnotacje"}},
        {"familyName", {"nazwisko rodziny", "nazwisko", "rodzina", "family_name", "familyname"}},
        {"addressStreet", {"ulica", "street", "address_street", "adres"}},
        {"addressHouseNumber", {"numer domu", "nr domu", "dom", "housenumber", "address_house_number"}},
        {"addressApartmentNumber", {"numer lokalu", "nr lokalu", "numer mieszkania", "nr mieszkania", "lokal", "mieszkanie", "apartmentnumber"}},
        {"addressPostalCode", {"kod pocztowy", "kod", "postalcode", "postal_code", "zip"}},
        {"addressCity", {"miejscowość", "miejscowosc", "miasto", "city", "address_city"}},
        {"Data", {"data", "date", "offeringdate", "intentiondate"}},
        {"Kwota", {"kwota", "amount", "wartość", "wartosc", "ofiara", "cena"}},
        {"Opis", {"opis", "description", "treść", "tresc", "intencja", "tytuł"}},
        {"Ofiarodawca", {"ofiarodawca", "donor", "donorname", "zamawiający"}},
    };
    return table;
}

namespace {
// The name must match exactly, case and diacritics included; null means the table has no entry for
// it. The pointer refers into the static table and is not owned by the caller.
const QStringList *synonymsOf(const QString &official)
{
    for (const auto &[name, list] : CsvDynamicMapper::synonyms()) {
        if (name == official)
            return &list;
    }
    return nullptr;
}
} // namespace

// Three outcomes: CSV text to import, an empty optional when the user cancels the prompt, or a
// failure with a message. A CsvFormatException from the parser is not caught here and reaches the
// caller.
Result<std::optional<QString>> CsvDynamicMapper::mapIfNeeded(CsvMappingPrompt *prompt, const QString &csvText,
                                                             const QStringList &officialHeaders,
                                                             const QStringList &optionalHeaders)
{
    QList<int> lines;
    // Blank lines are missing from the table, so the index of a row does not tell its line.
    // `lines` does: entry r belongs to table row r, the header being entry 0.
    const QList<QStringList> table = CsvCodec::parse(csvText, CsvCodec::detectSeparator(csvText), &lines);
    if (table.size() < 2)
        return fail(LocalFailure(QStringLiteral("Plik CSV jest pusty lub nie zawiera wierszy z danymi")));

    const QStringList fileHeaders = CsvCodec::headers(table.first());
    QStringList required;
    for (const QString &h : officialHeaders) {
        if (!optionalHeaders.contains(h))
            required << h;
    }
    // Compares exact names, so "numer aktu" in place of "Numer Aktu" already leads to a
    // translation. Missing optional columns do not; with no required columns at all the text is
    // returned as it came.
    const bool allPresent =
        std::all_of(required.cbegin(), required.cend(), [&](const QString &h) { return fileHeaders.contains(h); });
    if (allPresent)
        return std::optional<QString>(csvText);

    QStringList normalizedFile;
    for (const QString &h : fileHeaders)
        normalizedFile << normalize(h);

    QHash<QString, QString> mapping;
    for (const QString &official : officialHeaders) {
        // The official name itself wins over its synonyms, wherever its column stands. If several
        // columns normalise alike, the first is taken.
        const qsizetype direct = normalizedFile.indexOf(normalize(official));
        if (direct >= 0) {
            mapping.insert(official, fileHeaders.at(direct));
            continue;
        }
        const QStringList *syn = synonymsOf(official);
        if (!syn)
            continue;
        QStringList normalizedSyn;
        for (const QString &s : *syn)
            normalizedSyn << normalize(s);
        // The file's column order decides, not the order of the synonyms.
        for (qsizetype i = 0; i < normalizedFile.size(); ++i) {
            if (normalizedSyn.contains(normalizedFile.at(i))) {
                mapping.insert(official, fileHeaders.at(i));
                break;
            }
        }
    }

    QStringList missing;
    for (const QString &h : required) {
        // An official name without a mapping and one mapped to a blank header both read as empty
        // here, so both count as missing.
        if (mapping.value(h).isEmpty())
            missing << h;
    }
    // Only required columns can lead to the prompt; an optional one without a match simply becomes
    // a blank column.
    if (missing.isEmpty())
        return std::optional<QString>(buildTranslatedCsv(table, lines, fileHeaders, officialHeaders, mapping));

    // The prompt may be null, for callers that have no one to ask. The failure then lists the
    // missing columns by their official names.
    if (!prompt || !prompt->isShown()) {
        return fail(LocalFailure(QStringLiteral("Brakujące wymagane kolumny w pliku CSV: %1. Skorzystaj z oficjalnego "
                                                "szablonu Sorvia (%2).")
                                     .arg(missing.join(QStringLiteral(", ")), productWebAddress())));
    }
    QStringList optional;
    for (const QString &h : officialHeaders) {
        if (optionalHeaders.contains(h))
            optional << h;
    }
    // The user is offered the whole required list and not just the missing names, so a match found
    // automatically can be corrected too.
    const auto chosen = prompt->askMapping(required, optional, fileHeaders);
    if (!chosen)
        return std::optional<QString>();
    // Choices replace the automatic matches of the same name; names the user's answer leaves out
    // keep theirs.
    for (auto it = chosen->cbegin(); it != chosen->cend(); ++it)
        mapping.insert(it.key(), it.value());
    return std::optional<QString>(buildTranslatedCsv(table, lines, fileHeaders, officialHeaders, mapping));
}

// Writes the official headers in their order, then each data row rearranged to fit them. The
// result is always separated by commas, whatever the source used, and file columns that nothing
// maps to are dropped.
QString CsvDynamicMapper::buildTranslatedCsv(const QList<QStringList> &table, const QList<int> &lines,
                                             const QStringList &fileHeaders,
                                             const QStringList &officialHeaders,
                                             const QHash<QString, QString> &mapping)
{
    QList<qsizetype> sourceColumn;
    for (const QString &official : officialHeaders) {
        const QString fileHeader = mapping.value(official);
        // -1 marks an official column with no source; its cells are written empty so the others
        // keep their places.
        sourceColumn << (fileHeader.isEmpty() ? -1 : fileHeaders.indexOf(fileHeader));
    }
    // Each row stays on its line of the file (blank lines kept as blank lines), so a refused
    // row is named by the line the user sees in the file.
    QString out = CsvCodec::encode({officialHeaders}, QLatin1Char(','));
    int line = 1;
    for (qsizetype r = 1; r < table.size(); ++r) {
        const QStringList &cells = table.at(r);
        QStringList row;
        for (const qsizetype col : sourceColumn)
            row << ((col >= 0 && col < cells.size()) ? cells.at(col) : QString());
        // Falls back to the next line when `lines` has no entry for this row.
        const int target = r < lines.size() ? lines.at(r) : line + 1;
        do {
            out += QStringLiteral("\r\n");
            ++line;
        } while (line < target);
        const QString encoded = CsvCodec::encode({row}, QLatin1Char(','));
        out += encoded;
        line += int(encoded.count(QLatin1Char('\n')));
    }
    return out;
}
