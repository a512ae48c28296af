/*
 * Holds parsed dictation fields as an ordered key/value list, gives the speech and parser
 * providers their default implementations, and maps parser keys to Polish labels. The field map is
 * a plain list searched from the front, so entries keep the order in which their keys first
 * arrived. Both defaults answer inside the call: speech through its callbacks, parsing through a
 * future that is already finished. Labels are looked up by exact key in a table built on first
 * use, and other keys go to the audit translator.
 */
#include "kit/widgets/dictation_ports.h"

#include "core/utils/audit_field_translator.h"

#include <QHash>

DictationFieldMap::DictationFieldMap(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    // Going through insert() keeps keys unique even when the list repeats one: {a, 1}, {b, 2}, {a,
    // 3} ends as a = 3, b = 2, with a still first.
    for (const auto &[key, value] : entries)
        insert(key, value);
}

void DictationFieldMap::insert(const QString &key, const QVariant &value)
{
    for (auto &entry : m_entries)
        if (entry.first == key) {
            // Overwriting in place keeps the key's position; removing and appending would move a
            // corrected field to the end.
            entry.second = value;
            return;
        }
    m_entries.append({key, value});
}

QVariant DictationFieldMap::value(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return entry.second;
    // A missing key gives an invalid QVariant, the same as a key stored with an invalid value;
    // contains() tells the two apart.
    return {};
}

bool DictationFieldMap::contains(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return true;
    return false;
}

void DictationFieldMap::remove(const QString &key)
{
    // The remaining entries keep their order, and an absent key changes nothing.
    m_entries.removeIf([&key](const auto &entry) { return entry.first == key; });
}

QString DictationFieldMap::text(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // The test is on the stored type, not on truthiness, so a whole number 1 stays "1" while a
    // flag becomes "true".
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

namespace {

// Until the program hands in its dictation, speech is reported as not active and a text
// gives no fields.
class InactiveSpeechSource : public DictationSpeechSource {
public:
    // Both callbacks run before this returns, the error first and then "stopped", so a caller must
    // have its own state ready before the call. The result callback is never used.
    bool startListening(ErrorCallback onError, StatusCallback onStatus, ResultCallback) override
    {
        // Calling an empty std::function is an error, so a caller may leave out either callback.
        if (onError)
            onError(QStringLiteral("Rozpoznawanie mowy nie jest aktywne."));
        if (onStatus)
            onStatus(QStringLiteral("stopped"));
        // True even though nothing was started: the caller learns the outcome from the callbacks,
        // not from the return value.
        return true;
    }
    void stopListening() override {}
};

class EmptyDictationParser : public DictationParser {
public:
    QFuture<DictationFieldMap> parseDictation(const QString &, const QString &) override
    {
        return QtFuture::makeReadyFuture(DictationFieldMap());
    }
    // Neither callback runs here; the empty map arrives only through the returned future.
    QFuture<DictationFieldMap> parseDictationTwoPhase(FieldsCallback, FieldsCallback, const QString &,
                                                      const QString &) override
    {
        return QtFuture::makeReadyFuture(DictationFieldMap());
    }
};

} // namespace

const Provider<DictationSpeechSource> dictationSpeechSourceProvider{
    "dictationSpeechSourceProvider", [](ProviderContainer &) { return std::make_shared<InactiveSpeechSource>(); }};
const Provider<DictationParser> dictationParserProvider{
    "dictationParserProvider", [](ProviderContainer &) { return std::make_shared<EmptyDictationParser>(); }};

const QHash<QString, QString> &dictationFieldLabels()
{
    // Built once on the first call and kept for the rest of the program, so the returned reference
    // stays valid. A QHash has no useful order, so a list shown to the user should take its order
    // from the field map.
    static const QHash<QString, QString> labels = [] {
        // Written label first so that aliases share one text: "witness_name" and "witness" both
        // read "Świadek".
        const QList<std::pair<QString, QStringList>> groups{
            {"Imię", {"first_name"}},
            {"Nazwisko", {"last_name"}},
            {"Kandydat", {"candidate_name", "candidate"}},
            {"Imię patrona (bierzmowania)", {"patron_name", "patron", "confirmation_name"}},
            {"Świadek", {"witness_name", "witness"}},
            {"Parafia świadka", {"witness_parish", "witness_origin_parish"}},
            {"Data urodzenia", {"birth_date"}},
            {"Miejsce urodzenia", {"birth_place"}},
            {"Data uroczystości / aktu", {"event_date"}},
            {"Data bierzmowania", {"confirmation_date", "date_of_confirmation"}},
            {"Miejsce bierzmowania", {"confirmation_place", "place_of_confirmation"}},
            {"Numer aktu / zaświadczenia", {"act_number", "certificate_number"}},
            {"Numer księgi (Tom)", {"book_number"}},
            {"Numer strony (Folium)", {"page_number"}},
            {"Numer wpisu w księdze", {"entry_number", "entry_number_in_book"}},
            {"Numer chrztu", {"baptism_number"}},
            {"Numer zgonu", {"funeral_act_number"}},
            {"Kapłan / Celebrans", {"priest", "priest_full_name", "celebrant"}},
            {"Biskup udzielający", {"bishop", "bishop_performing", "given_by"}},
            {"Imię ojca", {"father_first_name"}},
            {"Nazwisko ojca", {"father_last_name"}},
            {"Imię matki", {"mother_first_name"}},
            {"Nazwisko matki", {"mother_last_name"}},
            {"Nazwisko panieńskie matki", {"mother_maiden_name"}},
            {"Chrzestny (imię)", {"godfather_first_name"}},
            {"Chrzestny (nazwisko)", {"godfather_last_name"}},
            {"Chrzestna (imię)", {"godmother_first_name"}},
            {"Chrzestna (nazwisko)", {"godmother_last_name"}},
            {"Uwagi i adnotacje", {"notes"}},
            {"Adnotacje proboszcza", {"annotations"}},
            {"Przyczyna zgonu", {"cause_of_death"}},
            {"Miejsce pochówku", {"burial_place"}},
            {"Nazwa cmentarza", {"cemetery_name", "cemetery"}},
            {"Kwatera / Rząd / Grób", {"cemetery_plot", "plot"}},
            {"Modlitwa różańcowa", {"rosary_date_time", "rosary"}},
            {"Msza św. w kościele", {"church_ceremony_date_time", "church_ceremony"}},
            {"Data zgonu", {"death_date"}},
            {"Miejsce zgonu", {"death_place"}},
            {"Data pogrzebu", {"funeral_date"}},
            {"Kapłan odprawiający", {"priest_performing"}},
            {"Tytuł kapłana", {"priest_title"}},
            {"Diecezja / Parafia", {"diocese"}},
            {"Zaopatrzenie sakramentami", {"sacraments_received"}},
            {"Nazwisko rodziny", {"family_name"}},
            {"Ulica", {"street"}},
            {"Numer domu", {"house_number"}},
            {"Numer lokalu", {"apartment_number"}},
            {"Miejscowość", {"city"}},
            {"Telefon", {"phone"}},
            {"E-mail", {"email"}},
        };
        QHash<QString, QString> out;
        // Turns each group round into one entry per key. A key listed in two groups would keep the
        // later label, because QHash::insert() overwrites.
        for (const auto &[label, keys] : groups)
            for (const QString &key : keys)
                out.insert(key, label);
        return out;
    }();
    return labels;
}

QString dictationFieldLabel(const QString &key)
{
    // constFind() tells a missing key from a found one in a single lookup, without adding anything
    // to the shared table.
    if (auto it = dictationFieldLabels().constFind(key); it != dictationFieldLabels().cend())
        return *it;
    // Unknown fields are named the audit log's way.
    return AuditFieldTranslator::translate(key);
}
