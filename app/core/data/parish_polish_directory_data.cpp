/*
 * Holds a searchable list of Polish parishes and ranks its entries against free text. A background
 * load reads the list from a JSON asset and publishes it under one mutex; until then, or when the
 * asset can't be used, a small compiled-in list serves. A search takes a snapshot of the current
 * list, normalizes query and entry text in the same way, keeps the entries that match each query
 * word and sorts them by score. No load has to come first: searching before one works on the
 * compiled-in list. A separate lookup maps a postal code to a city by prefix and touches none of
 * the shared state.
 */
#include "core/data/parish_polish_directory_data.h"

#include "base/config/asset_store.h"
#include "base/async/async_task.h"
#include "base/logging/secure_logger.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QUuid>
#include <QtConcurrent>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// ---- reading ------------------------------------------------------------------------------

// A JSON value in its text form: a number as its decimal text.
QString textOf(const QJsonValue &v)
{
    // Null and undefined values end in the default branch as a null string; firstText() filters
    // them out before it calls this.
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers are printed as integers, so 12.0 gives "12", while 2.5 goes on to the
        // shortest form that reads back as the same double. The bound keeps the cast inside qint64
        // and within the range where a double holds every integer exactly.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default: return {};
    }
}

// The first of the keys whose value is not null.
std::optional<QString> firstText(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    // The order of the keys is their priority. A key that is missing or null passes the turn to
    // the next one, but an empty string counts as found: with {"short_name": "", "name": "X"} the
    // short name stays empty.
    for (const char *key : keys) {
        const QJsonValue v = json.value(QLatin1StringView(key));
        if (!v.isNull() && !v.isUndefined())
            return textOf(v);
    }
    return std::nullopt;
}

// An absent value becomes JSON null and not an empty string, so that fromJson() reads it back as
// absent.
db::JsonValue optionalJson(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(nullptr); }

// ---- the built-in list --------------------------------------------------------------------

PolishParishDirectoryEntry entry(const char *id, const char *name, const char *shortName, const char *city,
                                 const char *postalCode, const char *diocese, const char *deanery, const char *street,
                                 const char *phone, const char *email)
{
    // The literals must be UTF-8, since they carry Polish letters. The fields that have no
    // parameter here (website, active flag, registration) keep the defaults of the struct, and the
    // caller sets them where needed.
    PolishParishDirectoryEntry e;
    e.id = QString::fromUtf8(id);
    e.name = QString::fromUtf8(name);
    e.shortName = QString::fromUtf8(shortName);
    e.city = QString::fromUtf8(city);
    e.postalCode = QString::fromUtf8(postalCode);
    e.diocese = QString::fromUtf8(diocese);
    e.deanery = QString::fromUtf8(deanery);
    e.address = QString::fromUtf8(street);
    e.phone = QString::fromUtf8(phone);
    e.email = QString::fromUtf8(email);
    return e;
}

// Names and streets are those of the churches; phone numbers and e-mail addresses are
// placeholders until the full directory is supplied.
QList<PolishParishDirectoryEntry> makeBuiltIn()
{
    // This entry gets its website, active flag and registration data by hand; the others are
    // returned just as entry() makes them. It stands first, so an empty query on the built-in list
    // shows it first.
    PolishParishDirectoryEntry test =
        entry("pl-test-01", "Parafia Testowa OP", "Parafia Testowa OP", "Test", "00-000", "Diecezja Testowa",
              "Dekanat Testowy", "ul. Testowa 1", "+48 000 000 000", "parafia.testowa@sorvia.example");
    test.website = QStringLiteral("https://sorvia.example/parafia-testowa");
    test.isSorviaActive = true;
    // A version 5 UUID is computed from the namespace and the name, so each run and each machine
    // gets the same id. Changing either text changes the id, and whatever was stored under the old
    // one no longer matches.
    test.registeredParishId = QUuid::createUuidV5(QUuid(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8")),
                                                  QStringLiteral("sorvia-parish:operator-test-account"))
                                  .toString(QUuid::WithoutBraces);
    test.registeredUserEmail = QStringLiteral("operator.test@sorvia.example");
    return {
        test,
        entry("pl-waw-01", "Parafia Archikatedralna św. Jana Chrzciciela w Warszawie", "Archikatedra Warszawska", "Warszawa",
              "00-278", "Archidiecezja Warszawska", "Dekanat Staromiejski", "ul. Świętojańska 8", "+48 22 000 00 02",
              "archikatedra.warszawa@parafie.example"),
        entry("pl-waw-02", "Parafia św. Aleksandra w Warszawie", "Kościół św. Aleksandra", "Warszawa", "00-580",
              "Archidiecezja Warszawska", "Dekanat Śródmiejski", "pl. Trzech Krzyży 4/6", "+48 22 000 00 03",
              "sw.aleksander.warszawa@parafie.example"),
        entry("pl-waw-03", "Parafia Świętego Krzyża w Warszawie", "Bazylika Świętego Krzyża", "Warszawa", "00-068",
              "Archidiecezja Warszawska", "Dekanat Śródmiejski", "ul. Krakowskie Przedmieście 3", "+48 22 000 00 04",
              "swiety.krzyz.warszawa@parafie.example"),
        entry("pl-waw-04", "Parafia Katedralna św. Michała Archanioła i św. Floriana Męczennika", "Katedra Praska",
              "Warszawa", "03-707", "Diecezja Warszawsko-Praska", "Dekanat Praski", "ul. Floriańska 3", "+48 22 000 00 05",
              "katedra.praska@parafie.example"),
        entry("pl-krk-01", "Parafia Wniebowzięcia Najświętszej Maryi Panny w Krakowie", "Bazylika Mariacka", "Kraków",
              "31-042", "Archidiecezja Krakowska", "Dekanat Kraków-Centrum", "pl. Mariacki 5", "+48 12 000 00 06",
              "mariacka.krakow@parafie.example"),
        entry("pl-krk-02", "Parafia św. Anny w Krakowie", "Kolegiata św. Anny", "Kraków", "31-008", "Archidiecezja Krakowska",
              "Dekanat Kraków-Centrum", "ul. św. Anny 11", "+48 12 000 00 07", "sw.anna.krakow@parafie.example"),
        entry("pl-krk-03", "Parafia św. Józefa w Krakowie-Podgórzu", "Bazylika św. Józefa", "Kraków", "30-518",
              "Archidiecezja Krakowska", "Dekanat Kraków-Podgórze", "ul. Zamoyskiego 2", "+48 12 000 00 08",
              "sw.jozef.podgorze@parafie.example"),
        entry("pl-poz-01", "Parafia Archikatedralna św. Apostołów Piotra i Pawła w Poznaniu", "Katedra Poznańska", "Poznań",
              "61-120", "Archidiecezja Poznańska", "Dekanat Poznań-Katedra", "ul. Ostrów Tumski 17", "+48 61 000 00 09",
              "katedra.poznan@parafie.example"),
        entry("pl-poz-02", "Parafia Farna Matki Bożej Nieustającej Pomocy i św. Marii Magdaleny w Poznaniu",
              "Fara Poznańska", "Poznań", "61-840", "Archidiecezja Poznańska", "Dekanat Poznań-Stare Miasto", "ul. Gołębia 1",
              "+48 61 000 00 10", "fara.poznan@parafie.example"),
        entry("pl-wro-01", "Parafia Archikatedralna św. Jana Chrzciciela we Wrocławiu", "Katedra Wrocławska", "Wrocław",
              "50-329", "Archidiecezja Wrocławska", "Dekanat Wrocław-Katedra", "pl. Katedralny 18", "+48 71 000 00 11",
              "katedra.wroclaw@parafie.example"),
        entry("pl-wro-02", "Parafia św. Elżbiety we Wrocławiu", "Bazylika św. Elżbiety", "Wrocław", "50-111",
              "Archidiecezja Wrocławska", "Dekanat Wrocław-Śródmieście", "ul. św. Elżbiety 1", "+48 71 000 00 12",
              "sw.elzbieta.wroclaw@parafie.example"),
        entry("pl-gda-01", "Parafia Archikatedralna Trójcy Świętej w Gdańsku-Oliwie", "Archikatedra Oliwska", "Gdańsk",
              "80-330", "Archidiecezja Gdańska", "Dekanat Gdańsk-Oliwa", "ul. Nowickiego 5", "+48 58 000 00 13",
              "archikatedra.oliwa@parafie.example"),
        entry("pl-gda-02", "Parafia Wniebowzięcia Najświętszej Maryi Panny w Gdańsku", "Bazylika Mariacka w Gdańsku",
              "Gdańsk", "80-850", "Archidiecezja Gdańska", "Dekanat Gdańsk-Śródmieście", "ul. Podkramarska 5",
              "+48 58 000 00 14", "mariacka.gdansk@parafie.example"),
        entry("pl-czest-01", "Parafia Archikatedralna Świętej Rodziny w Częstochowie", "Archikatedra Częstochowska",
              "Częstochowa", "42-200", "Archidiecezja Częstochowska", "Dekanat Częstochowa-Śródmieście", "ul. Krakowska 19",
              "+48 34 000 00 15", "archikatedra.czestochowa@parafie.example"),
        entry("pl-kat-01", "Parafia Archikatedralna Chrystusa Króla w Katowicach", "Archikatedra Katowicka", "Katowice",
              "40-043", "Archidiecezja Katowicka", "Dekanat Katowice-Śródmieście", "ul. Plebiscytowa 49a", "+48 32 000 00 16",
              "archikatedra.katowice@parafie.example"),
        entry("pl-lub-01", "Parafia Archikatedralna św. Jana Chrzciciela i św. Jana Ewangelisty w Lublinie",
              "Archikatedra Lubelska", "Lublin", "20-109", "Archidiecezja Lubelska", "Dekanat Lublin-Śródmieście",
              "ul. Królewska 10", "+48 81 000 00 17", "archikatedra.lublin@parafie.example"),
        entry("pl-tor-01", "Parafia Katedralna św. Jana Chrzciciela i św. Jana Ewangelisty w Toruniu", "Katedra Toruńska",
              "Toruń", "87-100", "Diecezja Toruńska", "Dekanat Toruń I", "ul. Żeglarska 16", "+48 56 000 00 18",
              "katedra.torun@parafie.example"),
        entry("pl-bia-01", "Parafia Archikatedralna Wniebowzięcia Najświętszej Maryi Panny w Białymstoku",
              "Archikatedra Białostocka", "Białystok", "15-089", "Archidiecezja Białostocka", "Dekanat Białystok-Śródmieście",
              "ul. Kościelna 2", "+48 85 000 00 19", "archikatedra.bialystok@parafie.example"),
        entry("pl-lodz-01", "Parafia Archikatedralna św. Stanisława Kostki w Łodzi", "Archikatedra Łódzka", "Łódź", "90-458",
              "Archidiecezja Łódzka", "Dekanat Łódź-Centrum", "ul. Piotrkowska 265", "+48 42 000 00 20",
              "archikatedra.lodz@parafie.example"),
    };
}

// ---- process-wide state -------------------------------------------------------------------

QMutex stateMutex;
// Guarded by stateMutex. Unset until a load has finished; after that it holds the asset's entries
// or, after a failed load, the built-in ones.
std::optional<QList<PolishParishDirectoryEntry>> loadedList;
// Guarded by stateMutex. True from the moment load10kDatabase() decides to read until finishLoad()
// has stored the outcome, so two reads don't run side by side.
bool loading = false;

// Written in normalized form, because they are compared with normalized tokens. matchesToken()
// accepts them against any text and calculateScore() gives them no points, so "anna w krakowie"
// finds and ranks the same as "anna krakowie".
const QStringList stopWords = {QStringLiteral("w"), QStringLiteral("i"), QStringLiteral("z"), QStringLiteral("na"),
                               QStringLiteral("o")};

bool isCounted(const QString &token) { return !token.isEmpty() && !stopWords.contains(token); }

// Reads and decodes the asset; nullopt for a decoded value that is not an array.
std::optional<QList<PolishParishDirectoryEntry>> readAsset()
{
    // There are three outcomes: a list, nullopt for valid JSON of another shape, or an exception
    // for a file that can't be opened, broken JSON or a bad element. load10kDatabase() logs the
    // exception, while nullopt leads to the same fallback without a log line.
    QFile file(AssetStore::path(ParishPolishDirectory::assetName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Nie można otworzyć %1: %2")
                                     .arg(ParishPolishDirectory::assetName, file.errorString())
                                     .toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(error.errorString().toStdString());
    if (!document.isArray())
        return std::nullopt;
    QList<PolishParishDirectoryEntry> entries;
    const QJsonArray array = document.array();
    entries.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        // One element of the wrong type rejects the whole asset, so a partly read list is never
        // published. Missing fields inside an object are tolerated: fromJson() leaves them empty.
        if (!array[i].isObject())
            throw std::runtime_error(QStringLiteral("element %1 is not an object").arg(i).toStdString());
        entries << PolishParishDirectoryEntry::fromJson(array[i].toObject());
    }
    return entries;
}

// Stores the outcome and clears the loading flag under one lock, so no caller sees one change
// without the other. A list that was read wins; without one, an earlier list stays, and only when
// there is none do the built-in entries take its place. That fallback then counts as loaded: later
// load10kDatabase() calls return it without trying the asset again.
QList<PolishParishDirectoryEntry> finishLoad(std::optional<QList<PolishParishDirectoryEntry>> read)
{
    QMutexLocker lock(&stateMutex);
    loading = false;
    if (read)
        loadedList = std::move(read);
    else if (!loadedList)
        loadedList = ParishPolishDirectory::builtInEntries();
    // The copy is made while the lock is still held, as another thread may replace the list right
    // after it is released.
    return *loadedList;
}

// Shared by both searches. An entry must match all tokens to be a hit; the score only decides the
// order and, through the limit, which hits are kept.
QList<PolishParishDirectoryEntry> runSearch(const QString &query, int limit, bool withContacts)
{
    // A snapshot taken once: a load that finishes during the search can't shift the indices kept
    // in the hits.
    const QList<PolishParishDirectoryEntry> entries = ParishPolishDirectory::currentEntries();
    const QString normalized = ParishPolishDirectory::normalize(query);
    // Also reached by a query made of punctuation alone, such as "-", which normalizes to nothing.
    // The first entries are then returned in list order, without scoring.
    if (normalized.isEmpty())
        return entries.mid(0, limit);
    // normalize() leaves single spaces and none at the ends, so the split yields no empty tokens.
    const QStringList tokens = normalized.split(QLatin1Char(' '));
    struct Hit {
        int index;
        int score;
    };
    QList<Hit> hits;
    for (int i = 0; i < entries.size(); ++i) {
        const PolishParishDirectoryEntry &e = entries[i];
        // The words added to the short name let general terms such as "kosciol" or "pw" match each
        // entry instead of ruling it out. The postal code goes in twice because normalize() turns
        // its dash into a space: "31-042" is found as "31" and "042", and "31042" through the copy
        // without the dash.
        QStringList parts{e.name, e.shortName + QStringLiteral(" kosciol parafia pw "), e.city, e.diocese, e.deanery,
                          e.address, e.postalCode, QString(e.postalCode).remove(QLatin1Char('-'))};
        // Phone and e-mail widen the match but earn no points in calculateScore(), so an inactive
        // entry found only by its phone number scores 0.
        if (withContacts)
            parts << e.phone.value_or(QString()) << e.email.value_or(QString());
        const QString text = ParishPolishDirectory::normalize(parts.join(QLatin1Char(' ')));
        if (std::all_of(tokens.cbegin(), tokens.cend(),
                        [&](const QString &t) { return ParishPolishDirectory::matchesToken(t, text); }))
            hits.append({i, 0});
    }
    // Scoring normalizes five fields per entry, so it is done for the hits only.
    for (Hit &h : hits)
        h.score = ParishPolishDirectory::calculateScore(entries[h.index], tokens);
    // Equal scores keep the list's order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.score > b.score; });
    // The limit is applied after sorting, so it cuts off the lowest scores and not the end of the
    // list.
    QList<PolishParishDirectoryEntry> out;
    for (int i = 0; i < hits.size() && i < limit; ++i)
        out << entries[hits[i].index];
    return out;
}

} // namespace

// ---- the entry ----------------------------------------------------------------------------

PolishParishDirectoryEntry PolishParishDirectoryEntry::fromJson(const QJsonObject &json)
{
    // Accepts both snake_case and camelCase for some keys. Missing text becomes an empty string,
    // while phone, email, website and the registration fields stay unset, which toJson() writes as
    // null.
    PolishParishDirectoryEntry e;
    e.id = firstText(json, {"id"}).value_or(QString());
    e.name = firstText(json, {"name"}).value_or(QString());
    // Falls back to the full name when the short one is missing or null, so the short-name points
    // in calculateScore() can still be earned.
    e.shortName = firstText(json, {"short_name", "shortName", "name"}).value_or(QString());
    e.diocese = firstText(json, {"diocese"}).value_or(QString());
    e.deanery = firstText(json, {"deanery"}).value_or(QString());
    e.city = firstText(json, {"city"}).value_or(QString());
    e.postalCode = firstText(json, {"postal_code", "postalCode"}).value_or(QString());
    e.address = firstText(json, {"street", "address"}).value_or(QString());
    e.phone = firstText(json, {"phone"});
    e.email = firstText(json, {"email"});
    e.website = firstText(json, {"website"});
    // Only a JSON true counts; the word written as text does not.
    e.isSorviaActive = json.value(QLatin1StringView("is_sorvia_active")) == QJsonValue(true)
                       || json.value(QLatin1StringView("isSorviaActive")) == QJsonValue(true);
    e.registeredParishId = firstText(json, {"registered_parish_id"});
    e.registeredUserEmail = firstText(json, {"registered_user_email"});
    return e;
}

db::JsonObject PolishParishDirectoryEntry::toJson() const
{
    // The keys are the ones that fromJson() tries first, so the output reads back into the same
    // fields; the address, for one, travels as "street". Rename a key in both places or not at
    // all.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("short_name"), shortName},
            {QStringLiteral("diocese"), diocese},
            {QStringLiteral("deanery"), deanery},
            {QStringLiteral("city"), city},
            {QStringLiteral("postal_code"), postalCode},
            {QStringLiteral("street"), address},
            {QStringLiteral("phone"), optionalJson(phone)},
            {QStringLiteral("email"), optionalJson(email)},
            {QStringLiteral("website"), optionalJson(website)},
            {QStringLiteral("is_sorvia_active"), isSorviaActive},
            {QStringLiteral("registered_parish_id"), optionalJson(registeredParishId)},
            {QStringLiteral("registered_user_email"), optionalJson(registeredUserEmail)}};
}

// ---- the directory ------------------------------------------------------------------------

const QList<PolishParishDirectoryEntry> &ParishPolishDirectory::builtInEntries()
{
    // Built on the first call; the language makes that initialization thread-safe. The reference
    // stays valid until the program ends. No lock is taken here, which matters because
    // finishLoad() and currentEntries() call this while holding stateMutex.
    static const QList<PolishParishDirectoryEntry> entries = makeBuiltIn();
    return entries;
}

QList<PolishParishDirectoryEntry> ParishPolishDirectory::currentEntries()
{
    // Returns a copy and not a reference, since finishLoad() may replace the list as soon as the
    // lock is released.
    QMutexLocker lock(&stateMutex);
    return loadedList ? *loadedList : builtInEntries();
}

void ParishPolishDirectory::resetForTesting()
{
    // Back to the state before any load: currentEntries() gives the built-in list and the next
    // load10kDatabase() reads the asset.
    QMutexLocker lock(&stateMutex);
    loadedList.reset();
    loading = false;
}

QFuture<QList<PolishParishDirectoryEntry>> ParishPolishDirectory::load10kDatabase()
{
    {
        // The checks and the setting of the flag share one lock, so of several callers at once
        // only one starts a read. The block ends before the task starts, because finishLoad()
        // takes the same non-recursive mutex.
        QMutexLocker lock(&stateMutex);
        // An empty list, as an asset of "[]" gives, doesn't count as loaded and is read again on
        // the next call.
        if (loadedList && !loadedList->isEmpty())
            return async::ready(*loadedList);
        // A caller that arrives during a read doesn't wait for it: it gets the built-in entries at
        // once and must ask again later to see the loaded ones.
        if (loading)
            return async::ready(builtInEntries());
        loading = true;
    }
    return QtConcurrent::run([] {
        try {
            return finishLoad(readAsset());
        } catch (const std::exception &e) {
            SecureLoggerImpl::write(QStringLiteral("[ParishPolishDirectory] Fallback do pamięci podręcznej: ")
                                    + QString::fromUtf8(e.what()));
            // Needed even though there is nothing to store: without it the loading flag would stay
            // set, and later calls would get the built-in list without a new read.
            return finishLoad(std::nullopt);
        }
    });
}

QString ParishPolishDirectory::normalize(const QString &text)
{
    // Lowercasing comes first because the letter table holds lowercase only, and the letters come
    // before the words because the words are spelled without diacritics. "Parafia Świętego Krzyża"
    // becomes "parafia swietego krzyza" and then "parafia sw krzyza".
    QString s = text.toLower().trimmed();
    static const std::pair<char16_t, char16_t> letters[] = {{u'ą', u'a'}, {u'ć', u'c'}, {u'ę', u'e'},
                                                            {u'ł', u'l'}, {u'ń', u'n'}, {u'ó', u'o'},
                                                            {u'ś', u's'}, {u'ź', u'z'}, {u'ż', u'z'}};
    for (const auto &[from, to] : letters)
        s.replace(QChar(from), QChar(to));
    // These are substring replacements made in table order. "swietych" must stay ahead of
    // "swiety", or it would turn into "swch" instead of "sw".
    static const std::pair<const char *, const char *> words[] = {
        {"swietego", "sw"}, {"swietej", "sw"}, {"swietych", "sw"}, {"swiety", "sw"},
        {"swieta", "sw"},   {"najswietszej", "nmp"}, {"najswietszego", "nmp"}};
    for (const auto &[from, to] : words)
        s.replace(QLatin1StringView(from), QLatin1StringView(to));
    // Whatever is not an ASCII letter, digit, underscore or space becomes a space, so "pl. Trzech
    // Krzyży 4/6" ends as "pl trzech krzyzy 4 6". A letter missing from the table above splits its
    // word, in queries and entries alike.
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        const bool kept = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
                          || c.isSpace();
        if (!kept)
            c = QLatin1Char(' ');
    }
    return s.simplified();
}

bool ParishPolishDirectory::matchesToken(const QString &token, const QString &text)
{
    // Both arguments must already be normalized. Empty tokens and stop words match anything, so
    // they never exclude an entry.
    if (token.isEmpty() || stopWords.contains(token))
        return true;
    if (text.contains(token))
        return true;
    // From here on word endings are cut off to bridge Polish inflection. Short tokens are left
    // out, as a stem of one or two letters would match almost anything.
    if (token.size() <= 3)
        return false;
    // "anna" is cut to "ann" and so finds "anny".
    if (text.contains(token.chopped(1)))
        return true;
    // Two letters are cut only from tokens of six or more, which leaves a stem of at least four:
    // "krakowie" becomes "krakow".
    return token.size() >= 6 && text.contains(token.chopped(2));
}

// Expects normalized tokens and normalizes the fields itself. Points add up over tokens and
// fields. For "mariacka krakow", the entry pl-krk-01 gets 60 for "mariacka" in the short name,
// then 140 for the exact city, 60 for "krakow" in the name and 15 for the diocese: 275.
int ParishPolishDirectory::calculateScore(const PolishParishDirectoryEntry &entry, const QStringList &tokens)
{
    const QString name = normalize(entry.name);
    const QString shortName = normalize(entry.shortName);
    const QString city = normalize(entry.city);
    const QString address = normalize(entry.address);
    const QString diocese = normalize(entry.diocese);
    int score = 0;
    for (const QString &token : tokens) {
        if (!isCounted(token))
            continue;
        // An exact city outranks a partial one. Only one letter is cut here, unlike in
        // matchesToken(): "warszawy" still earns 90 for Warszawa, while "krakowie" matches Kraków
        // but gets no city points.
        if (city == token)
            score += 140;
        else if (city.contains(token) || (token.size() >= 4 && city.startsWith(token.chopped(1))))
            score += 90;
        // One of the two bonuses at most: a short name that begins with the token beats a mention
        // anywhere in either name.
        if (shortName == token || shortName.startsWith(token))
            score += 100;
        else if (name.contains(token) || shortName.contains(token))
            score += 60;
        if (address.contains(token))
            score += 30;
        if (diocese.contains(token))
            score += 15;
    }
    // Smaller than the lowest token bonus of 15, so it mostly settles near ties in favour of
    // active parishes.
    if (entry.isSorviaActive)
        score += 5;
    return score;
}

QList<PolishParishDirectoryEntry> ParishPolishDirectory::search(const QString &query)
{
    return runSearch(query, searchLimit, false);
}

QList<PolishParishDirectoryEntry> ParishPolishDirectory::searchAdvanced(const QString &query)
{
    return runSearch(query, advancedSearchLimit, true);
}

std::optional<QString> ParishPolishDirectory::guessCityByPostalCode(const QString &postalCode)
{
    // Unused places in the array are filled with null pointers, which the loop below skips. A city
    // with more than five prefixes needs a larger array.
    struct Area {
        const char *city;
        std::array<const char *, 5> prefixes;
    };
    // No prefix begins another, so the order of the rows doesn't matter. Some rows hold a full
    // code instead of an area: "87-100" gives Toruń, but "87-800" gives no city.
    static const Area areas[] = {
        {"Warszawa", {"00-", "01-", "02-", "03-", "04-"}},
        {"Kraków", {"30-", "31-"}},
        {"Poznań", {"60-", "61-"}},
        {"Wrocław", {"50-", "51-", "52-", "53-", "54-"}},
        {"Gdańsk", {"80-"}},
        {"Katowice", {"40-"}},
        {"Łódź", {"90-", "91-", "92-", "93-"}},
        {"Lublin", {"20-"}},
        {"Toruń", {"87-100"}},
        {"Białystok", {"15-"}},
        {"Częstochowa", {"42-200"}},
        {"Szczecin", {"70-", "71-"}},
        {"Rzeszów", {"35-"}},
        {"Kielce", {"25-"}},
        {"Radom", {"26-600"}},
        {"Opole", {"45-"}},
    };
    // Inner spaces are dropped too, so "31 - 042" is read as "31-042". The dash is required, as
    // each prefix contains it: "31-" is enough for Kraków, while "31042" finds nothing.
    QString code = postalCode.trimmed();
    code.removeIf([](QChar c) { return c.isSpace(); });
    for (const Area &area : areas)
        for (const char *prefix : area.prefixes)
            if (prefix && code.startsWith(QLatin1StringView(prefix)))
                return QString::fromUtf8(area.city);
    return std::nullopt;
}
