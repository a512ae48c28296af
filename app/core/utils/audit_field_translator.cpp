/*
 * Turns one logged field into the text a reader sees: a Polish label for its name and a display
 * form for its value. The label groups are flattened on first use into a hash that translate
 * queries, and a name missing from it is split into words instead. formatField asks isDateField
 * about the name and dateOf about the value, and shows a date when both agree; otherwise the value
 * goes to formatValue. Nothing is kept between calls except constants built once, so the calls
 * need no particular order.
 */
#include "core/utils/audit_field_translator.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <cmath>

namespace {

// One row of the table: a label and the spellings that lead to it. A label may stand in several
// rows, as "Data urodzenia" does for birthDate and for dateOfBirth, so a label cannot be turned
// back into a single key.
struct LabelGroup {
    const char16_t *label;
    // An initializer_list only refers to its elements. They live as long as the table here because
    // each group is initialised in place at namespace scope; a group filled inside a function and
    // copied out would be left pointing at dead memory.
    std::initializer_list<const char16_t *> keys;
};

// Each label with every key it stands for.
const LabelGroup labelGroups[] = {
    {u"Nr aktu chrztu", {u"baptismNumber", u"baptism_number"}},
    {u"Imię ochrzczonego", {u"baptizedFirstName", u"baptized_first_name"}},
    // The registers journal the person as one text under these keys.
    {u"Ochrzczony", {u"baptized"}},
    {u"Nazwisko ochrzczonego", {u"baptizedLastName", u"baptized_last_name"}},
    {u"Data chrztu", {u"baptismDate", u"baptism_date"}},
    {u"Nr aktu urodzenia (USC)", {u"birthCertificateNumber", u"birth_certificate_number"}},
    {u"Miejsce urodzenia", {u"birthPlace", u"birth_place"}},
    {u"Data urodzenia", {u"birthDate", u"birth_date"}},
    {u"Imię szafarza", {u"priestFirstName", u"priest_first_name"}},
    {u"Nazwisko szafarza", {u"priestLastName", u"priest_last_name"}},
    {u"Imię ojca", {u"fatherFirstName", u"father_first_name"}},
    {u"Nazwisko ojca", {u"fatherLastName", u"father_last_name"}},
    {u"Wyznanie ojca", {u"fatherReligion", u"father_religion"}},
    {u"Adres ojca", {u"fatherAddress", u"father_address"}},
    {u"Imię matki", {u"motherFirstName", u"mother_first_name"}},
    {u"Nazwisko matki (panieńskie)", {u"motherLastName", u"mother_last_name"}},
    {u"Wyznanie matki", {u"motherReligion", u"mother_religion"}},
    {u"Adres matki", {u"motherAddress", u"mother_address"}},
    {u"Związek rodziców", {u"parentsConnectionType", u"parents_connection_type"}},
    {u"Imię chrzestnego", {u"godfatherFirstName", u"godfather_first_name"}},
    {u"Nazwisko chrzestnego", {u"godfatherLastName", u"godfather_last_name"}},
    {u"Wyznanie chrzestnego", {u"godfatherReligion", u"godfather_religion"}},
    {u"Adres chrzestnego", {u"godfatherAddress", u"godfather_address"}},
    {u"Imię chrzestnej", {u"godmotherFirstName", u"godmother_first_name"}},
    {u"Nazwisko chrzestnej", {u"godmotherLastName", u"godmother_last_name"}},
    {u"Wyznanie chrzestnej", {u"godmotherReligion", u"godmother_religion"}},
    {u"Adres chrzestnej", {u"godmotherAddress", u"godmother_address"}},
    {u"Numer aktu / zaświadczenia", {u"certificateNumber", u"certificate_number"}},
    {u"Numer aktu bierzmowania", {u"confirmationNumber", u"confirmation_number"}},
    {u"Imię", {u"firstName", u"first_name"}},
    {u"Nazwisko", {u"lastName", u"last_name"}},
    {u"Kandydat", {u"candidate"}},
    {u"Imię patrona (bierzmowania)", {u"confirmationName", u"confirmation_name", u"patron"}},
    {u"Data bierzmowania", {u"dateOfConfirmation", u"date_of_confirmation", u"confirmationDate", u"confirmation_date"}},
    {u"Miejsce bierzmowania", {u"confirmationPlace", u"placeOfConfirmation", u"place_of_confirmation"}},
    {u"Numer księgi (Tom)", {u"bookNumber", u"book_number"}},
    {u"Numer strony (Folium)", {u"pageNumber", u"page_number"}},
    {u"Numer wpisu (Pozycja)", {u"entryNumber", u"entry_number"}},
    {u"Numer wpisu w księdze", {u"entryNumberInBook", u"entry_number_in_book"}},
    {u"Biskup udzielający", {u"bishop", u"bishopPerforming", u"bishop_performing", u"givenBy", u"given_by"}},
    {u"Świadek", {u"witness", u"witnessName", u"witness_name"}},
    {u"Parafia świadka", {u"witnessOriginParish", u"witness_origin_parish"}},
    {u"Imię męża", {u"husbandFirstName", u"husband_first_name", u"groomFirstName", u"groom_first_name"}},
    {u"Nazwisko męża", {u"husbandLastName", u"husband_last_name", u"groomLastName", u"groom_last_name"}},
    {u"Wyznanie męża", {u"husbandReligion", u"husband_religion"}},
    {u"Data urodzenia męża", {u"husbandBirthDate", u"husband_birth_date"}},
    {u"Miejsce urodzenia męża", {u"husbandBirthPlace", u"husband_birth_place"}},
    {u"Imię żony", {u"wifeFirstName", u"wife_first_name", u"brideFirstName", u"bride_first_name"}},
    {u"Nazwisko żony (panieńskie)", {u"wifeLastName", u"wife_last_name", u"brideLastName", u"bride_last_name"}},
    {u"Wyznanie żony", {u"wifeReligion", u"wife_religion"}},
    {u"Data urodzenia żony", {u"wifeBirthDate", u"wife_birth_date"}},
    {u"Miejsce urodzenia żony", {u"wifeBirthPlace", u"wife_birth_place"}},
    {u"Data ślubu", {u"dateOfMarriage", u"date_of_marriage", u"marriageDate", u"marriage_date"}},
    {u"Miejsce ślubu", {u"marriagePlace", u"marriage_place"}},
    {u"Świadek męża", {u"husbandWitnessName", u"husband_witness_name"}},
    {u"Świadek żony", {u"wifeWitnessName", u"wife_witness_name"}},
    {u"Nr aktu zgonu", {u"funeralActNumber", u"funeral_act_number", u"actNumber", u"act_number"}},
    {u"Imię zmarłego", {u"deceasedFirstName", u"deceased_first_name"}},
    {u"Nazwisko zmarłego", {u"deceasedLastName", u"deceased_last_name"}},
    {u"Zmarły", {u"deceased"}},
    {u"Data pogrzebu", {u"funeralDate", u"funeral_date"}},
    {u"Data zgonu", {u"deathDate", u"death_date"}},
    {u"Miejsce zgonu", {u"deathPlace", u"death_place"}},
    {u"Miejsce pochówku (Cmentarz)", {u"burialPlace", u"burial_place"}},
    {u"Nazwa cmentarza", {u"cemeteryName", u"cemetery_name", u"cemetery"}},
    {u"Kwatera / Rząd / Grób", {u"cemeteryPlot", u"cemetery_plot", u"plot"}},
    {u"Modlitwa różańcowa", {u"rosaryDateTime", u"rosary_date_time", u"rosary"}},
    {u"Msza św. w kościele", {u"churchCeremonyDateTime", u"church_ceremony_date_time", u"church_ceremony"}},
    {u"Kondolencje i intencje online", {u"allowOnlineIntentions", u"allow_online_intentions"}},
    {u"Publikacja na stronie WWW", {u"isPublishedOnWeb", u"is_published_on_web"}},
    {u"Przyczyna zgonu", {u"causeOfDeath", u"cause_of_death"}},
    {u"Kapłan odprawiający", {u"priestPerforming", u"priest_performing"}},
    {u"Tytuł kapłana", {u"priestTitle", u"priest_title"}},
    {u"Diecezja / Parafia", {u"diocese"}},
    {u"Zaopatrzenie sakramentami", {u"sacramentsReceived", u"sacraments_received"}},
    {u"Treść intencji", {u"description"}},
    {u"Zamawiający", {u"orderedBy", u"ordered_by"}},
    {u"Ofiara (PLN)", {u"amount"}},
    {u"Opłacono", {u"isPaid", u"is_paid"}},
    {u"Data", {u"date"}},
    {u"Godzina", {u"time"}},
    {u"Nazwa rodziny", {u"familyName", u"family_name"}},
    {u"Ulica", {u"addressStreet", u"address_street"}},
    {u"Nr domu", {u"addressHouseNumber", u"address_house_number"}},
    {u"Nr mieszkania", {u"addressApartmentNumber", u"address_apartment_number"}},
    {u"Kod pocztowy", {u"addressPostalCode", u"address_postal_code"}},
    {u"Miejscowość", {u"addressCity", u"address_city"}},
    {u"Wymaga uwagi", {u"attentionRequired", u"attention_required"}},
    {u"Uwagi duszpasterskie", {u"attentionNotes", u"attention_notes"}},
    {u"Informacje finansowe", {u"financialNotes", u"financial_notes"}},
    {u"Uwagi / Notatki", {u"notes"}},
    {u"Numer konta", {u"accountNumber", u"account_number"}},
    {u"Kraj", {u"addressCountry", u"address_country"}},
    {u"Konto użytkownika (ID)", {u"authUserId", u"auth_user_id"}},
    {u"Daty ogłoszeń przedślubnych", {u"bannsPublishedDates", u"banns_published_dates"}},
    {u"Nr aktu chrztu (świadectwo)", {u"baptismActNumber", u"baptism_act_number"}},
    {u"Parafia chrztu", {u"baptismParish", u"baptism_parish"}},
    {u"Zbiórka (ID)", {u"campaignId", u"campaign_id"}},
    {u"Kategoria (ID)", {u"categoryId", u"category_id"}},
    {u"Celebrans", {u"celebrantName", u"celebrant_name"}},
    {u"Klasa", {u"className", u"class_name"}},
    {u"Data I Komunii", {u"communionDate", u"communion_date"}},
    {u"Kontakt", {u"contactInfo", u"contact_info"}},
    {u"Waluta", {u"currency"}},
    {u"Data urodzenia", {u"dateOfBirth", u"date_of_birth"}},
    {u"Data zgonu", {u"dateOfDeath", u"date_of_death"}},
    {u"Dni tygodnia", {u"daysOfWeek", u"days_of_week"}},
    {u"Dekanat", {u"deanery"}},
    {u"Ofiarodawca", {u"donorName", u"donor_name"}},
    {u"E-mail", {u"email"}},
    {u"Rodzina (ID)", {u"familyId", u"family_id"}},
    {u"Wiek ojca", {u"fatherAge", u"father_age"}},
    {u"Ojciec (ID członka)", {u"fatherMemberId", u"father_member_id"}},
    {u"Ojciec", {u"fatherName", u"father_name"}},
    {u"Zawód ojca", {u"fatherOccupation", u"father_occupation"}},
    {u"Dostęp do finansów", {u"financeAccessLevel", u"finance_access_level"}},
    {u"Funkcja w rodzinie", {u"function"}},
    {u"Wiek chrzestnego", {u"godfatherAge", u"godfather_age"}},
    {u"Zawód chrzestnego", {u"godfatherOccupation", u"godfather_occupation"}},
    {u"Wiek chrzestnej", {u"godmotherAge", u"godmother_age"}},
    {u"Zawód chrzestnej", {u"godmotherOccupation", u"godmother_occupation"}},
    {u"Intencja (ID)", {u"intentionId", u"intention_id"}},
    {u"Zmarły", {u"isDeceased", u"is_deceased"}},
    {u"Włączony", {u"isEnabled", u"is_enabled"}},
    {u"Główny", {u"isMain", u"is_main"}},
    {u"Typ pliku logo", {u"logoMime", u"logo_mime"}},
    {u"Logo", {u"logoPath", u"logo_path"}},
    {u"Rodzaj małżeństwa", {u"marriageType", u"marriage_type"}},
    {u"Data Mszy", {u"massDate", u"mass_date"}},
    {u"Godzina Mszy", {u"massTime", u"mass_time"}},
    {u"Rodzaj Mszy", {u"massType", u"mass_type"}},
    {u"Rola w rodzinie", {u"memberRole", u"member_role"}},
    {u"Włączone moduły", {u"modulesEnabledJson", u"modules_enabled_json"}},
    {u"Wiek matki", {u"motherAge", u"mother_age"}},
    {u"Nazwisko panieńskie matki", {u"motherMaidenName", u"mother_maiden_name"}},
    {u"Matka (ID członka)", {u"motherMemberId", u"mother_member_id"}},
    {u"Matka", {u"motherName", u"mother_name"}},
    {u"Zawód matki", {u"motherOccupation", u"mother_occupation"}},
    {u"Nazwa", {u"name"}},
    {u"Data ofiary", {u"offeringDate", u"offering_date"}},
    {u"Kod parafii", {u"parishCode", u"parish_code"}},
    {u"Forma płatności", {u"paymentMethod", u"payment_method"}},
    {u"Numer transakcji", {u"paymentReference", u"payment_reference"}},
    {u"Styl wydruków", {u"pdfStylePreference", u"pdf_style_preference"}},
    {u"Telefon", {u"phoneNumber", u"phone_number"}},
    {u"Miejsce urodzenia", {u"placeOfBirth", u"place_of_birth"}},
    {u"Miejsce I Komunii", {u"placeOfCommunion", u"place_of_communion"}},
    {u"Miejsce ślubu", {u"placeOfMarriage", u"place_of_marriage"}},
    {u"Wpisy kapłanów", {u"priestEntries", u"priest_entries"}},
    {u"Kapłan (ID)", {u"priestId", u"priest_id"}},
    {u"Zapisane przez", {u"recordedBy", u"recorded_by"}},
    {u"Szkoła", {u"schoolName", u"school_name"}},
    {u"Nazwa skrócona", {u"shortName", u"short_name"}},
    {u"Typ pliku podpisu", {u"signatureMime", u"signature_mime"}},
    {u"Podpis", {u"signaturePath", u"signature_path"}},
    {u"Małżonek (ID członka)", {u"spouseMemberId", u"spouse_member_id"}},
    {u"Klucz publiczny Stripe", {u"stripePublishableKey", u"stripe_publishable_key"}},
    {u"Klucz tajny Stripe", {u"stripeSecretKey", u"stripe_secret_key"}},
    {u"Sekret webhooka Stripe", {u"stripeWebhookSecret", u"stripe_webhook_secret"}},
    {u"Tytuł", {u"title"}},
    {u"Użytkownik (ID)", {u"userId", u"user_id"}},
    {u"Ważne od", {u"validFrom", u"valid_from"}},
    {u"Ważne do", {u"validTo", u"valid_to"}},
    {u"Strona WWW", {u"website"}},
    {u"Data ślubu", {u"weddingDate", u"wedding_date"}},
    {u"Rodzaj intencji (ID)", {u"intentionTypeId", u"intention_type_id"}},
    {u"Data intencji", {u"intentionDate", u"intention_date"}},
    {u"Wpisano do księgi", {u"isRecorded", u"is_recorded"}},
    {u"Msza (ID)", {u"massId", u"mass_id"}},
    {u"Rewizja", {u"revision"}},
    {u"Zmienione przez", {u"updatedBy", u"updated_by"}},
    {u"Data usunięcia", {u"deletedAt", u"deleted_at"}},
    {u"Telefon", {u"phone"}},
    {u"Grupa", {u"group"}},
    {u"Źródło", {u"source"}},
    {u"Status", {u"status"}},
    {u"Zgoda RODO", {u"rodoConsent", u"rodo_consent"}},
    {u"ID rekordu", {u"id"}},
    {u"ID Parafii", {u"parishId", u"parish_id"}},
    {u"Usunięty (soft-delete)", {u"isDeleted", u"is_deleted"}},
    {u"Zsynchronizowany", {u"isSynced", u"is_synced"}},
    {u"Data utworzenia", {u"createdAt", u"created_at"}},
    {u"Data modyfikacji", {u"updatedAt", u"updated_at"}},
};

// Flattens labelGroups into one hash from key to label, so that a lookup need not walk the groups.
// Keys are stored exactly as written and matched with their case, which is why the camelCase and
// the snake_case spelling both have to be listed.
const QHash<QString, QString> &labels()
{
    // A function-local static is built on the first call, once even if several threads arrive
    // together, and is read-only afterwards. The reference handed out therefore stays valid until
    // the program ends.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> map;
        // The first group that lists a key keeps it: a key repeated further down is skipped
        // without notice. To change the label of an existing key, edit its group; adding a new
        // group below has no effect.
        for (const LabelGroup &group : labelGroups)
            for (const char16_t *key : group.keys)
                if (!map.contains(QString::fromUtf16(key)))
                    map.insert(QString::fromUtf16(key), QString::fromUtf16(group.label));
        return map;
    }();
    return table;
}

// Writes a double without a needless fraction or exponent: 150.0 gives "150", 12.5 gives "12.5".
QString numberText(double d)
{
    // The bound is 2^53. Below it a double holds every whole number exactly and the cast to qint64
    // cannot overflow; a cast of a value beyond the range of qint64 would be undefined.
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
        return QString::number(static_cast<qint64>(d));
    // Fractions, very large numbers, infinities and NaN come here. The shortest form prints as few
    // digits as still read back to the same double, so 0.1 stays "0.1" and shows no rounding tail.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// A field that holds a date or a moment, by its name in either case style.
bool isDateField(const QString &name, bool *moment)
{
    // The "At" ending is tested on the name as written, so "createdAt" is a moment while a word
    // that merely ends in "at", such as "format", is not. The other tests use the lower-case copy
    // and accept any case. `*moment` is written on every call, so the pointer must not be null.
    const QString lower = name.toLower();
    *moment = name.endsWith(QLatin1String("At")) || lower.endsWith(QLatin1String("_at"))
              || lower.contains(QLatin1String("datetime")) || lower.contains(QLatin1String("date_time"));
    // The test for "date" is a broad one: it also takes "candidate" and "updatedBy", which contain
    // those four letters. That works because dateOf must still recognise the value, and a person's
    // name there falls through to plain text. The two validity names are listed because they
    // contain no "date" at all.
    return *moment || lower.contains(QLatin1String("date")) || lower == QLatin1String("valid_from")
           || lower == QLatin1String("validfrom") || lower == QLatin1String("valid_to") || lower == QLatin1String("validto");
}

// Reads a logged value as a point in time, in local time, or returns nothing when it does not look
// like one. Null, booleans, arrays and objects end in that empty result, which formatField takes
// as the sign to show the value plainly.
std::optional<QDateTime> dateOf(const db::JsonValue &value)
{
    if (value.type() == db::JsonValue::Type::Integer || value.type() == db::JsonValue::Type::Double) {
        // Both number types go through one double, so the size tests below treat a whole number
        // and a fractional one alike.
        const double n = value.type() == db::JsonValue::Type::Integer ? double(value.toInteger()) : value.toDouble();
        // Before 1973 a number is rather a count than seconds since 1970.
        if (!std::isfinite(n) || std::fabs(n) < 1e8)
            return std::nullopt;
        // The size tells the unit. 1700000000 is below 1e11 and is taken as seconds, giving
        // 1700000000000 ms; 1700000000000 is above it and is used as it stands, so both name the
        // same moment in November 2023. fabs lets dates before 1970 through: -1000000000000 is a
        // moment in 1938. Multiplying before the cast keeps fractions of a second.
        const qint64 ms = std::fabs(n) >= 1e11 ? qint64(n) : qint64(n * 1000);
        return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
    }
    if (value.type() == db::JsonValue::Type::String) {
        const QString text = value.toString().trimmed();
        // Only ISO forms are tried. A text such as "10.05.2024" is therefore no date here and
        // reaches the reader unchanged, which already is the display form.
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            return std::nullopt;
        // A text without a zone is local already and keeps its clock time. One with "Z" or an
        // offset is converted, which can move the day: "2024-05-10T22:30:00Z" reads 11.05.2024
        // 00:30 on a computer two hours ahead of UTC.
        return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
    }
    return std::nullopt;
}

} // namespace

// The name decides whether a date is looked for and whether its time is shown; the value decides
// whether one is found. "2024-05-10T14:30:00" gives "10.05.2024 14:30" under
// churchCeremonyDateTime and "10.05.2024" under funeralDate. A null date field has no date to show
// and gets the dash from formatValue.
QString AuditFieldTranslator::formatField(const QString &fieldName, const db::JsonValue &value)
{
    bool moment = false;
    if (isDateField(fieldName, &moment))
        if (const std::optional<QDateTime> dt = dateOf(value))
            return dt->toString(moment ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
    return formatValue(value);
}

// Looks the name up as it stands, then falls back to splitting it. The fallback keeps the words of
// the field name: "oldValue" becomes "Old Value" and "old_value" becomes "Old value".
QString AuditFieldTranslator::translate(const QString &fieldName)
{
    if (const auto it = labels().constFind(fieldName); it != labels().cend())
        return *it;
    QString words = fieldName;
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    QString spaced;
    spaced.reserve(words.size() + 4);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QChar ch = words.at(i);
        // A capital opens a new word unless it is the first character or already follows a space,
        // which avoids a double gap in "old_Value". Each capital counts by itself, so "userID"
        // becomes "User I D".
        if (i > 0 && ch.isUpper() && ch.toLower() != ch && words.at(i - 1) != QLatin1Char(' '))
            spaced += QLatin1Char(' ');
        spaced += ch;
    }
    // Leading underscores have become spaces by now. They must go before the first letter is
    // raised, or left(1) would pick a space and "_hidden" would stay in lower case.
    spaced = spaced.trimmed();
    // A name of nothing but underscores is blank at this point and is returned as it came, so the
    // reader still sees which field was meant. An empty name gives an empty label.
    if (spaced.isEmpty())
        return fieldName;
    return spaced.left(1).toUpper() + spaced.mid(1);
}

// Chooses the text by the JSON type alone and knows nothing of the field name, so a timestamp
// passed here directly comes out as a bare number. Use formatField where the name is known.
QString AuditFieldTranslator::formatValue(const db::JsonValue &value)
{
    static const QString dash(QChar(0x2014));
    switch (value.type()) {
    case db::JsonValue::Type::Null:
        return dash;
    case db::JsonValue::Type::Bool:
        return value.toBool() ? QStringLiteral("Tak") : QStringLiteral("Nie");
    case db::JsonValue::Type::String:
        // Trimming serves only the test for blankness. A text with any content is returned with
        // its outer spaces, so that a logged change in spacing is not hidden.
        return value.toString().trimmed().isEmpty() ? dash : value.toString();
    case db::JsonValue::Type::Integer:
        // Whole numbers are printed directly and not through numberText, since a detour over
        // double could round long ones.
        return QString::number(value.toInteger());
    case db::JsonValue::Type::Double:
        return numberText(value.toDouble());
    case db::JsonValue::Type::Array:
    case db::JsonValue::Type::Object:
        // Lists and objects share the JSON text below. The switch has no default label, so a
        // compiler that warns about unhandled enumerators will point here when a type is added;
        // until then such a value is shown as JSON too.
        break;
    }
    // Nested content is written as raw JSON: the keys inside it are not translated and the dates
    // inside it are not reformatted.
    return QString::fromUtf8(value.toJson());
}
