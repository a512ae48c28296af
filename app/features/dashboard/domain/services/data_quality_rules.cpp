/*
 * Turns parish records into a list of data-quality issues, and that list into a health score. One
 * scan function per kind of record walks its rows in order and appends to a shared list, and
 * nothing is written back to the rows. For each row a short-lived `Collector` stamps the record's
 * identity on the issues found. The registers of sacraments and funerals also feed a
 * `DuplicateTracker` that remembers the rows already seen, so row order decides which of two
 * look-alikes is reported. An issue carries a proposal and a flag that says whether it may be
 * applied without a person deciding.
 */
#include "features/dashboard/domain/services/data_quality_rules.h"

#include "core/domain/parish_place.h"
#include "base/utils/fixed_decimal.h"
#include "data/local/calendar_day.h"
#include "features/dashboard/domain/services/data_quality_normalizers.h"
#include "features/families/domain/services/parishioner_deduplication_service.h"

#include <QHash>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using N = DataQualityNormalizers;
using Cat = DataQualityIssueCategory;
using Target = DataQualityTargetType;

namespace {

// A notice for the user, not a value to store. Each issue that proposes it is added with autoFix
// false, and a new check that uses it must do the same, or the bracketed text could end up in the
// record.
const QString needsFilling = u"[Wymaga uzupełnienia]"_s;
// Names an action on the whole act instead of a new value for a column. Unlike the bracketed
// notices it can come with autoFix true, namely when the tracker reports a true duplicate.
const QString removeDuplicate = u"Usunięcie zduplikowanego aktu"_s;

// Takes the day in local time. The duplicate keys and the texts shown to the user both go through
// here, so two instants on the same local day count as one date.
QString dateText(const db::DateTime &value) { return db::isoDayOf(value.toLocal()); }

// Makes a missing value and an empty text look the same, so one blank check covers both.
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// Gathers the issues of one record. The scans create one per row inside the loop, because the id
// and the label function refer to that row and to locals of the same pass.
class Collector {
public:
    // The record's label is made only for a record with an issue: most have none.
    Collector(QList<DataQualityIssue> &out, Target target, const QString &id, std::function<QString()> label)
        : m_out(out), m_target(target), m_id(id), m_makeLabel(std::move(label))
    {
    }

    // The issue id is the check's prefix followed by the record's id, so the same finding gets the
    // same id in the next scan. Prefixes must therefore differ between checks, or two issues of
    // one record would share an id. `stored` is nullopt where a required value is missing.
    void add(const QString &prefix, const QString &field, const QString &column, std::optional<QString> stored,
             const QString &proposed, const QString &description, Cat category, bool autoFix)
    {
        DataQualityIssue issue;
        issue.issueId = prefix + m_id;
        issue.targetType = m_target;
        issue.targetId = m_id;
        // The function doubles as the "not made yet" mark: the first issue calls it and clears it,
        // and later issues of the same record reuse `m_label`.
        if (m_makeLabel) {
            m_label = m_makeLabel();
            m_makeLabel = nullptr;
        }
        issue.recordLabel = m_label;
        issue.fieldLabel = field;
        issue.columnKey = column;
        issue.storedValue = std::move(stored);
        issue.proposedValue = proposed;
        issue.description = description;
        issue.category = category;
        issue.autoFixable = autoFix;
        m_out.append(std::move(issue));
    }

    // A normaliser's answer that differs from the stored value gives an automatic repair.
    void normalised(const QString &prefix, const QString &field, const QString &column, const QString &stored,
                    const QString &proposed, const QString &description, Cat category = Cat::textFormatting,
                    bool autoFix = true)
    {
        // The comparison is exact, so a difference in letter case or a single space is enough for
        // an issue. Equal texts add nothing, which is why callers can pass every answer without
        // checking it first.
        if (proposed != stored)
            add(prefix, field, column, stored, proposed, description, category, autoFix);
    }

    // With `skipBlank` an optional field left empty gets no proposal. Without it even a blank name
    // goes to the normaliser, and an issue follows if the answer differs from what is stored.
    void name(const QString &prefix, const QString &field, const QString &column, const QString &stored,
              const QString &description, bool skipBlank = false)
    {
        if (skipBlank && N::isBlank(stored))
            return;
        normalised(prefix, field, column, stored, N::normalizeName(stored), description);
    }

private:
    QList<DataQualityIssue> &m_out;
    Target m_target;
    // Held by reference, so the id passed in must outlive the collector. The scans pass the id of
    // a row that stays in the input list; a temporary string would dangle.
    const QString &m_id;
    std::function<QString()> m_makeLabel;
    QString m_label;
};

// Used for comparison keys only. Texts shown to the user keep their letter case.
QString lowerTrimmed(const QString &s) { return N::trimmed(s).toLower(); }

// The two maps of duplicate detection for one register.
struct DuplicateAct {
    // At most one of these two flags is set, as a repeated number ends the check before the person
    // is looked up.
    bool numberDuplicate = false;
    bool personDuplicate = false;
    // Row index of the act that this one repeats, or -1 when neither flag is set. Callers test it
    // before they use it to index the rows.
    int earlier = -1;
    // Only the same act written twice is repaired without a look: the two agree on the act
    // number as written and on every identifying field stored in both. Any other pair of
    // look-alikes (twins, namesakes, a number differing in case) is the office's to decide.
    bool trueDuplicate = false;
};

// Remembers the acts of one register, so numbers are not compared across registers. The first row
// with a given number or person stays the reference and later ones are reported against it: if
// rows 0, 3 and 7 share a number, both 3 and 7 point to 0.
class DuplicateTracker {
public:
    // `personKey` is the names and key date joined by "_"; `emptyMark` the form of a key without
    // names. `identity`: the act's identifying fields in a fixed order, empty where not stored.
    DuplicateAct check(int index, const QString &actNumber, const QString &personKey, const QString &emptyMark,
                       QStringList identity)
    {
        // These three lists are filled on each call, before any return, and are later read by row
        // index. `index` must therefore start at 0 and rise by one per call; leaving out a row
        // would make the comparisons read another act's data.
        m_personKeys.append(personKey);
        m_written.append(N::trimmed(actNumber));
        m_identities.append(std::move(identity));
        DuplicateAct result;
        const QString numberKey = lowerTrimmed(actNumber);
        // An act without a number must not match other acts without one, so an empty key is
        // neither looked up nor stored.
        if (!numberKey.isEmpty()) {
            auto it = m_numbers.constFind(numberKey);
            if (it != m_numbers.constEnd()) {
                result.numberDuplicate = true;
                result.earlier = it.value();
                // A shared number alone is not enough for an automatic repair. The person key must
                // hold names and equal that of the earlier act, and `sameAct` must agree too. For
                // example "12/A" and "12/a" meet under one key and are reported, but the written
                // forms differ, so the pair is left to a person.
                result.trueDuplicate = !personKey.startsWith(emptyMark) && m_personKeys.at(it.value()) == personKey &&
                                       sameAct(index, it.value());
                return result;
            }
            m_numbers.insert(numberKey, index);
        }
        // An act without any names would otherwise match every other nameless act of the same
        // date.
        if (personKey.startsWith(emptyMark))
            return result;
        auto it = m_persons.constFind(personKey);
        if (it == m_persons.constEnd()) {
            m_persons.insert(personKey, index);
        } else {
            result.personDuplicate = true;
            result.earlier = it.value();
            // A number seen before has already returned above, so the two acts here have different
            // numbers or at least one has none. `sameAct` can thus be true only when both numbers
            // are empty, and then an identifying field has to confirm the pair.
            result.trueDuplicate = sameAct(index, it.value());
        }
        return result;
    }

private:
    // The act number as written (letter case counts) and every identifying field stored in
    // both agree; two empty numbers alone prove nothing, another field must agree as well.
    bool sameAct(int a, int b) const
    {
        if (m_written.at(a) != m_written.at(b))
            return false;
        // Equal numbers that are not empty already count as proof. With two empty numbers this
        // starts false and turns true only when a field stored in both acts agrees.
        bool corroborated = !m_written.at(a).isEmpty();
        const QStringList &x = m_identities.at(a);
        const QStringList &y = m_identities.at(b);
        // Fields are paired by position, so a register must pass them in the same order for every
        // act. The comparison keeps letter case: a father written "JAN NOWAK" in one act and "Jan
        // Nowak" in the other makes the pair a matter for a person.
        for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i) {
            // A field that one act lacks says nothing for or against the pair. It neither blocks
            // the match nor confirms it.
            if (x.at(i).isEmpty() || y.at(i).isEmpty())
                continue;
            if (x.at(i) != y.at(i))
                return false;
            corroborated = true;
        }
        return corroborated;
    }

    // Both maps go from a key to the index of the first row that had it. An act reported for its
    // number is not entered in the person map.
    QHash<QString, int> m_numbers;
    QHash<QString, int> m_persons;
    QStringList m_personKeys;
    QStringList m_written;
    QList<QStringList> m_identities;
};

// An empty text is how the identity list says "not stored", so an absent date is passed over in
// the comparison.
QString dayOrEmpty(const std::optional<db::DateTime> &value) { return value ? dateText(*value) : QString(); }

// Names as written, spaces at the ends aside.
QString nameOf(std::initializer_list<QString> parts)
{
    QStringList out;
    for (const QString &p : parts)
        out << N::trimmed(p);
    // The last trim matters when a part is missing: an empty first name and "Nowak" join to "
    // Nowak" and become "Nowak". Two empty parts join to a single space and must come out empty,
    // or the field would count as stored.
    return out.join(u' ').trimmed();
}

// Each name is followed by "_", even an empty one, and the date comes last: "Jan", "Kowalski" and
// 2 April 2001 give "jan_kowalski_2001-04-02". Without any names the key begins with as many
// underscores as there are names, and that is the `emptyMark` the caller has to pass. Adding a
// name to a key means lengthening its mark.
QString personKey(std::initializer_list<QString> names, const db::DateTime &date)
{
    QString key;
    key.reserve(64);
    for (const QString &n : names) {
        key += lowerTrimmed(n);
        key += u'_';
    }
    key += dateText(date);
    return key;
}

// The texts in which the registers differ. The two prefixes keep a repeated number and a repeated
// person apart in the issue ids.
struct DuplicateTexts {
    QString numberPrefix;
    QString personPrefix;
    QString fieldLabel;
    QString columnKey;
};

void addDuplicate(Collector &c, const DuplicateAct &d, const DuplicateTexts &t, const QString &actNumber,
                  const QString &storedNames, const QString &numberDescription, const QString &personDescription)
{
    if (!d.numberDuplicate && !d.personDuplicate)
        return;
    // The stored value is put together from the act's number and names, since the issue concerns
    // the whole act and not one column. `trueDuplicate` goes in as the autoFix flag, so it alone
    // decides whether the removal may run without a person.
    c.add(d.numberDuplicate ? t.numberPrefix : t.personPrefix, t.fieldLabel, t.columnKey,
          u"Akt #"_s + actNumber + u" ("_s + storedNames + u")"_s, removeDuplicate,
          d.numberDuplicate ? numberDescription : personDescription, Cat::duplicateCandidate, d.trueDuplicate);
}

// `futureFrom`: a day after the scan's moment, worked out once (a local time's instant costs a
// time-zone read each time it is asked).
bool inFuture(const db::DateTime &value, qint64 futureFrom) { return value.msecsSinceEpoch() > futureFrom; }

void scanFamilies(const QList<db::Family> &rows, QList<DataQualityIssue> &out)
{
    for (const auto &f : rows) {
        const QString name = text(f.familyName);
        // The label function captures `name` by reference, so `name` has to be declared before the
        // collector. A family without a name is shown by the first six characters of its id.
        Collector c(out, Target::family, f.id, [&] {
            return N::isBlank(name) ? u"Rodzina (ID: "_s + f.id.left(6) + u")"_s : u"Rodzina "_s + name;
        });
        const QString city = text(f.addressCity);
        if (!N::isBlank(city)) {
            N::CityMatch how;
            // The call reports through `how` on what grounds it chose the town. The proposal is
            // listed either way, but a guess by edit distance switches the automatic repair off.
            const QString proposed = N::normalizeCity(city, &how);
            c.normalised(u"family_city_"_s, u"Miejscowość"_s, u"address_city"_s, city, proposed,
                         u"Korekta pisowni, wielkości liter lub polskich znaków w nazwie miasta"_s, Cat::textFormatting,
                         how != N::CityMatch::editDistance);
        }
        const QString postal = text(f.addressPostalCode);
        if (!N::isBlank(postal))
            c.normalised(u"family_postal_"_s, u"Kod pocztowy"_s, u"address_postal_code"_s, postal,
                         N::normalizePostalCode(postal), u"Standaryzacja formatu kodu pocztowego do formatu XX-XXX"_s,
                         Cat::addressAndPostal);
        const QString street = text(f.addressStreet);
        if (!N::isBlank(street))
            c.normalised(u"family_street_"_s, u"Ulica"_s, u"address_street"_s, street, N::normalizeStreet(street),
                         u"Standaryzacja wielkości liter i prefiksu nazwy ulicy"_s, Cat::addressAndPostal);
        c.name(u"family_name_"_s, u"Nazwisko rodziny"_s, u"family_name"_s, name,
               u"Korekta wielkości liter w nazwisku rodziny"_s, true);
    }
}

// The outer trim removes the joining space when either name is empty.
QString memberName(const db::FamilyMember &m) { return N::trimmed(m.firstName + u' ' + m.lastName); }

void scanMembers(const QList<db::FamilyMember> &rows, QList<DataQualityIssue> &out)
{
    for (const auto &m : rows) {
        Collector c(out, Target::familyMember, m.id, [&] { return memberName(m); });
        c.name(u"member_first_name_"_s, u"Imię parafianina"_s, u"first_name"_s, m.firstName,
               u"Korekta wielkości liter w imieniu"_s);
        c.name(u"member_last_name_"_s, u"Nazwisko parafianina"_s, u"last_name"_s, m.lastName,
               u"Korekta wielkości liter w nazwisku"_s);
        const QString contact = text(m.contactInfo);
        if (!N::isBlank(contact)) {
            const QString phone = N::normalizePhone(contact);
            // The contact field is free text, so a change is proposed only if the normaliser's
            // answer begins with +48. Any other contact text stays as it is, without an issue.
            if (phone.startsWith(u"+48"))
                c.normalised(u"member_phone_"_s, u"Numer telefonu"_s, u"contact_info"_s, contact, phone,
                             u"Normalizacja numeru komórkowego do formatu +48XXXXXXXXX"_s, Cat::contactAndPhone);
        }
    }
    if (rows.size() < 2)
        return;
    // Only members with the same sound of surname and the same first name can pair, so pairs
    // are looked for within those groups; the order stays that of every pair compared.
    QList<QString> groupOf(rows.size());
    QHash<QString, QList<int>> groups;
    for (int i = 0; i < rows.size(); ++i) {
        const QString key = families::ParishionerDeduplicationService::polishPhoneticEncode(rows[i].lastName);
        // A surname that yields no phonetic code leaves the member's group empty, and the second
        // loop skips such members.
        if (key.isEmpty())
            continue;
        // The null character marks where the surname code ends and the first name begins, so two
        // different pairs cannot run together into the same key.
        groupOf[i] = key + QChar(0) + rows[i].firstName.toLower();
        groups[groupOf[i]].append(i);
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (groupOf[i].isEmpty())
            continue;
        const QList<int> &group = groups[groupOf[i]];
        // Indexes were appended in rising order, so the group is sorted and the search gives the
        // first member after `i`. Each pair then comes up once, earlier row first: a group of 2, 5
        // and 9 gives (2,5) and (2,9), then (5,9), and nothing for 9. The sorted order must be
        // kept if the grouping changes.
        auto it = std::upper_bound(group.begin(), group.end(), i);
        for (; it != group.end(); ++it) {
            const auto &a = rows[i];
            const auto &b = rows[*it];
            DataQualityIssue issue;
            // Built by hand because the issue concerns two records: the id and the label name
            // both, while the target is the later one. Equal sound and first name do not prove
            // that two entries are one person, so the pair is not repaired automatically.
            issue.issueId = u"dup_"_s + a.id + u'_' + b.id;
            issue.targetType = Target::familyMember;
            issue.targetId = b.id;
            issue.recordLabel = memberName(a) + u" / "_s + memberName(b);
            issue.fieldLabel = u"Duplikat kartoteki"_s;
            issue.columnKey = u"duplicate_entry"_s;
            issue.storedValue = memberName(b);
            issue.proposedValue = u"Weryfikacja scalenia z: "_s + memberName(a);
            issue.description = u"Wykryto zbieżność fonetyczną nazwiska i identyczne imię w kartotece"_s;
            issue.category = Cat::duplicateCandidate;
            issue.autoFixable = false;
            out.append(std::move(issue));
        }
    }
}

// `link` is the noun for the earlier entry in the case the sentence needs. It must end with a null
// character, as `fromUtf16` is given no length.
QString numberDescription(const QString &act, const QString &earlierNames, const char16_t *link = u"aktem")
{
    return u"Wykryto zduplikowany numer aktu #"_s + act + u" (powiązany z wcześniejszym "_s + QString::fromUtf16(link) +
           u" dla: "_s + earlierNames + u")"_s;
}

void scanBaptisms(const QList<db::Baptism> &rows, const BirthPlaceReader &birthPlace, qint64 futureFrom,
                  QList<DataQualityIssue> &out)
{
    DuplicateTracker dups;
    const DuplicateTexts texts{u"baptism_dup_num_"_s, u"baptism_dup_person_"_s, u"Duplikat aktu chrztu"_s,
                               u"duplicate_baptism_act"_s};
    for (int i = 0; i < rows.size(); ++i) {
        const auto &b = rows[i];
        Collector c(out, Target::baptism, b.id, [&] {
            return u"Akt Chrztu #"_s + b.baptismNumber + u" ("_s + b.baptizedFirstName + u' ' + b.baptizedLastName + u")"_s;
        });
        // The key uses the birth date, or the baptism date when no birth date is stored. The birth
        // date is also in the identity list, where an absent one is passed over, so a key that
        // rests on the baptism date confirms nothing by itself. Parents, godparents and the
        // certificate number can each rule a pair out.
        const auto d = dups.check(i, b.baptismNumber,
                                  personKey({b.baptizedFirstName, b.baptizedLastName}, b.birthDate.value_or(b.baptismDate)),
                                  u"__"_s,
                                  {dayOrEmpty(b.birthDate), N::trimmed(b.birthCertificateNumber),
                                   nameOf({b.fatherFirstName, b.fatherLastName}),
                                   nameOf({b.motherFirstName, b.motherLastName}), N::trimmed(text(b.motherMaidenName)),
                                   nameOf({b.godfatherFirstName, b.godfatherLastName}),
                                   nameOf({b.godmotherFirstName, b.godmotherLastName})});
        // The index is safe to use only after this test, since -1 means no earlier act. It fits
        // `rows` because `check` was given the loop's own index.
        if (d.earlier >= 0) {
            const QString names = b.baptizedFirstName + u' ' + b.baptizedLastName;
            const auto &e = rows[d.earlier];
            addDuplicate(c, d, texts, b.baptismNumber, names,
                         numberDescription(b.baptismNumber, e.baptizedFirstName + u' ' + e.baptizedLastName),
                         u"Wykryto zduplikowany akt dla tej samej osoby ("_s + names + u", powiązany z aktem #"_s +
                             e.baptismNumber + u")"_s);
        }
        // The same blank test covers an empty field and one with nothing but spaces, and the issue
        // shows no stored value in both cases.
        if (N::isBlank(b.birthCertificateNumber))
            c.add(u"baptism_usc_"_s, u"Numer aktu USC"_s, u"birth_certificate_number"_s, std::nullopt, needsFilling,
                  u"Brak wpisanego numeru aktu urodzenia z Urzędu Stanu Cywilnego"_s, Cat::missingRequired, false);
        // The parish itself (the form's place of baptism) is no birth place; of the others only
        // a town name is standardised: a place with a comma or a house number is an address.
        const bool addressLike = std::any_of(b.birthPlace.cbegin(), b.birthPlace.cend(),
                                             [](QChar ch) { return ch == u',' || ch.isDigit(); });
        if (!N::isBlank(b.birthPlace) && !addressLike && !birthPlace.isParish(b.birthPlace)) {
            N::CityMatch how;
            const QString proposed = N::normalizeCity(b.birthPlace, &how);
            c.normalised(u"baptism_place_"_s, u"Miejsce urodzenia"_s, u"birth_place"_s, b.birthPlace, proposed,
                         u"Standaryzacja pisowni i polskich znaków w nazwie miasta"_s, Cat::textFormatting,
                         how != N::CityMatch::editDistance);
        }
        c.name(u"baptism_first_name_"_s, u"Imię ochrzczonego"_s, u"baptized_first_name"_s, b.baptizedFirstName,
               u"Korekta wielkości liter w imieniu"_s);
        c.name(u"baptism_last_name_"_s, u"Nazwisko ochrzczonego"_s, u"baptized_last_name"_s, b.baptizedLastName,
               u"Korekta wielkości liter w nazwisku"_s);
        // Needs both dates, so an act without a birth date is passed over. Nothing here tells
        // which of the two dates is mistaken, hence a notice as the proposal and no automatic
        // repair.
        if (b.birthDate && b.baptismDate.isBefore(*b.birthDate))
            c.add(u"baptism_date_mismatch_"_s, u"Data chrztu"_s, u"baptism_date"_s, dateText(b.baptismDate),
                  u"[Weryfikacja daty]"_s,
                  u"Data chrztu jest wcześniejsza niż data urodzenia dziecka ("_s + dateText(*b.birthDate) + u")"_s,
                  Cat::chronologicalMismatch, false);
        if (inFuture(b.baptismDate, futureFrom))
            c.add(u"baptism_future_date_"_s, u"Data chrztu"_s, u"baptism_date"_s, dateText(b.baptismDate),
                  u"[Wymaga poprawy]"_s, u"Wpisana data chrztu znajduje się w przyszłości"_s,
                  Cat::chronologicalMismatch, false);
    }
}

void scanMarriages(const QList<db::Marriage> &rows, qint64 futureFrom, QList<DataQualityIssue> &out)
{
    DuplicateTracker dups;
    const DuplicateTexts texts{u"marriage_dup_num_"_s, u"marriage_dup_couple_"_s, u"Duplikat aktu ślubu"_s,
                               u"duplicate_marriage_act"_s};
    for (int i = 0; i < rows.size(); ++i) {
        const auto &m = rows[i];
        // Declared before the collector, whose label function refers to it. The duplicate texts
        // below use it too, so a couple reads the same in both places.
        const auto couple = [&m] { return m.husbandLastName + u" - "_s + m.wifeLastName; };
        Collector c(out, Target::marriage, m.id,
                    [&] { return u"Akt Ślubu #"_s + m.certificateNumber + u" ("_s + couple() + u")"_s; });
        // Four names go into the key, so the mark of a nameless act is four underscores. A key
        // with just the wife's names, such as "__anna_nowak_" and the date, does not start with
        // the mark and still takes part in the person check.
        const auto d = dups.check(
            i, m.certificateNumber,
            personKey({m.husbandFirstName, m.husbandLastName, m.wifeFirstName, m.wifeLastName}, m.dateOfMarriage),
            u"____"_s,
            {dayOrEmpty(m.husbandBirthDate), dayOrEmpty(m.wifeBirthDate), N::trimmed(m.husbandWitness),
             N::trimmed(m.wifeWitness)});
        if (d.earlier >= 0) {
            const auto &e = rows[d.earlier];
            addDuplicate(c, d, texts, m.certificateNumber, couple(),
                         numberDescription(m.certificateNumber, e.husbandLastName + u" - "_s + e.wifeLastName),
                         u"Wykryto zduplikowany akt dla tych samych małżonków ("_s + m.husbandFirstName + u' ' +
                             m.husbandLastName + u" i "_s + m.wifeFirstName + u' ' + m.wifeLastName +
                             u", powiązany z aktem #"_s + e.certificateNumber + u")"_s);
        }
        if (N::isBlank(m.certificateNumber))
            c.add(u"marriage_cert_"_s, u"Numer aktu ślubu"_s, u"certificate_number"_s, std::nullopt, needsFilling,
                  u"Brakujący numer aktu ślubu w księdze metrykalnej"_s, Cat::missingRequired, false);
        c.name(u"marriage_husband_"_s, u"Nazwisko męża"_s, u"husband_last_name"_s, m.husbandLastName,
               u"Korekta wielkości liter w nazwisku"_s);
        c.name(u"marriage_wife_"_s, u"Nazwisko żony"_s, u"wife_last_name"_s, m.wifeLastName,
               u"Korekta wielkości liter w nazwisku"_s);
        if (inFuture(m.dateOfMarriage, futureFrom))
            c.add(u"marriage_future_"_s, u"Data ślubu"_s, u"date_of_marriage"_s, dateText(m.dateOfMarriage),
                  u"[Wymaga weryfikacji]"_s, u"Data zawarcia małżeństwa znajduje się w przyszłości"_s,
                  Cat::chronologicalMismatch, false);
    }
}

void scanFunerals(const QList<db::FuneralRow> &rows, QList<DataQualityIssue> &out)
{
    DuplicateTracker dups;
    const DuplicateTexts texts{u"funeral_dup_num_"_s, u"funeral_dup_person_"_s, u"Duplikat aktu zgonu"_s,
                               u"duplicate_funeral_act"_s};
    for (int i = 0; i < rows.size(); ++i) {
        const auto &f = rows[i];
        Collector c(out, Target::funeral, f.id, [&] {
            return u"Akt Zgonu #"_s + f.funeralActNumber + u" ("_s + f.deceasedFirstName + u' ' + f.deceasedLastName + u")"_s;
        });
        // 1 January 1900 is what an import writes when the birth date is not known.
        const QString born = dateText(f.birthDate);
        const auto d = dups.check(i, f.funeralActNumber,
                                  personKey({f.deceasedFirstName, f.deceasedLastName}, f.deathDate), u"__"_s,
                                  {born == u"1900-01-01"_s ? QString() : born});
        if (d.earlier >= 0) {
            const QString names = f.deceasedFirstName + u' ' + f.deceasedLastName;
            const auto &e = rows[d.earlier];
            addDuplicate(c, d, texts, f.funeralActNumber, names,
                         numberDescription(f.funeralActNumber, e.deceasedFirstName + u' ' + e.deceasedLastName),
                         u"Wykryto zduplikowany akt dla tej samej osoby zmarłej ("_s + names +
                             u", powiązany z aktem #"_s + e.funeralActNumber + u")"_s);
        }
        if (N::isBlank(text(f.burialPlace)))
            c.add(u"funeral_burial_"_s, u"Miejsce pochówku"_s, u"burial_place"_s, std::nullopt, needsFilling,
                  u"Brak wpisanego cmentarza lub miejsca pochówku w księdze zmarłych"_s, Cat::missingRequired, false);
        c.name(u"funeral_first_name_"_s, u"Imię zmarłego"_s, u"deceased_first_name"_s, f.deceasedFirstName,
               u"Korekta wielkości liter w imieniu"_s);
        c.name(u"funeral_last_name_"_s, u"Nazwisko zmarłego"_s, u"deceased_last_name"_s, f.deceasedLastName,
               u"Korekta wielkości liter w nazwisku"_s);
        // The pair is compared as stored, and the issue is placed on the funeral date, with the
        // date of death given in the description.
        if (f.funeralDate.isBefore(f.deathDate))
            c.add(u"funeral_date_mismatch_"_s, u"Data pogrzebu"_s, u"funeral_date"_s, dateText(f.funeralDate),
                  u"[Weryfikacja daty]"_s,
                  u"Data pogrzebu jest wcześniejsza niż data zgonu ("_s + dateText(f.deathDate) + u")"_s,
                  Cat::chronologicalMismatch, false);
    }
}

void scanConfirmations(const QList<db::Confirmation> &rows, QList<DataQualityIssue> &out)
{
    DuplicateTracker dups;
    const DuplicateTexts texts{u"confirmation_dup_num_"_s, u"confirmation_dup_person_"_s,
                               u"Duplikat aktu bierzmowania"_s, u"duplicate_confirmation_act"_s};
    for (int i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        Collector c(out, Target::confirmation, r.id, [&] {
            return u"Akt Bierzmowania #"_s + r.certificateNumber + u" ("_s + r.firstName + u' ' + r.lastName + u")"_s;
        });
        // The key uses the date of confirmation, a day that namesakes in one group can share. The
        // birth date and the witness, where both acts have them, tell such people apart.
        const auto d =
            dups.check(i, r.certificateNumber, personKey({r.firstName, r.lastName}, r.dateOfConfirmation), u"__"_s,
                       {dayOrEmpty(r.birthDate), N::trimmed(text(r.witness))});
        if (d.earlier >= 0) {
            const QString names = r.firstName + u' ' + r.lastName;
            const auto &e = rows[d.earlier];
            addDuplicate(c, d, texts, r.certificateNumber, names,
                         numberDescription(r.certificateNumber, e.firstName + u' ' + e.lastName),
                         u"Wykryto zduplikowany akt dla tej samej osoby bierzmowanej ("_s + names +
                             u", powiązany z aktem #"_s + e.certificateNumber + u")"_s);
        }
        if (N::isBlank(text(r.confirmationName)))
            c.add(u"confirmation_patron_"_s, u"Imię z bierzmowania"_s, u"confirmation_name"_s, std::nullopt,
                  needsFilling, u"Brak wpisanego imienia patrona bierzmowania"_s, Cat::missingRequired, false);
        c.name(u"confirmation_first_name_"_s, u"Imię bierzmowanego"_s, u"first_name"_s, r.firstName,
               u"Korekta wielkości liter w imieniu"_s);
        c.name(u"confirmation_last_name_"_s, u"Nazwisko bierzmowanego"_s, u"last_name"_s, r.lastName,
               u"Korekta wielkości liter w nazwisku"_s);
    }
}

void scanFirstCommunions(const QList<db::FirstCommunionEntry> &rows, QList<DataQualityIssue> &out)
{
    DuplicateTracker dups;
    const DuplicateTexts texts{u"first_communion_dup_num_"_s, u"first_communion_dup_person_"_s,
                               u"Duplikat aktu I Komunii"_s, u"duplicate_first_communion_act"_s};
    for (int i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        Collector c(out, Target::firstCommunion, r.id, [&] {
            // The year is that of the local calendar day, padded to four digits.
            const QString year =
                QString::number(db::calendarDayOf(r.communionDate.toLocal()).year()).rightJustified(4, u'0');
            return u"I Komunia Święta ("_s + r.firstName + u' ' + r.lastName + u" - "_s + year + u")"_s;
        });
        // Children of one name may receive communion on the same day, so the key alone does not
        // settle the pair. Birth date, parents and the baptism act number are compared wherever
        // both entries have them.
        const auto d = dups.check(i, r.certificateNumber, personKey({r.firstName, r.lastName}, r.communionDate), u"__"_s,
                                  {dayOrEmpty(r.birthDate), N::trimmed(text(r.fatherName)), N::trimmed(text(r.motherName)),
                                   N::trimmed(text(r.motherMaidenName)), N::trimmed(text(r.baptismActNumber))});
        if (d.earlier >= 0) {
            const QString names = r.firstName + u' ' + r.lastName;
            const auto &e = rows[d.earlier];
            addDuplicate(c, d, texts, r.certificateNumber, names,
                         numberDescription(r.certificateNumber, e.firstName + u' ' + e.lastName, u"wpisem"),
                         u"Wykryto zduplikowany wpis I Komunii dla tego samego dziecka ("_s + names +
                             u", powiązany z wpisem #"_s + e.certificateNumber + u")"_s);
        }
        c.name(u"first_communion_first_name_"_s, u"Imię dziecka"_s, u"first_name"_s, r.firstName,
               u"Korekta wielkości liter w imieniu dziecka"_s);
        c.name(u"first_communion_last_name_"_s, u"Nazwisko dziecka"_s, u"last_name"_s, r.lastName,
               u"Korekta wielkości liter w nazwisku dziecka"_s);
        c.name(u"first_communion_celebrant_"_s, u"Szafarz sakramentu"_s, u"celebrant_name"_s, text(r.celebrantName),
               u"Standaryzacja imienia i nazwiska szafarza"_s, true);
        const QString school = text(r.schoolName);
        // A school name goes through `capitalizeWords` and not through the normaliser for personal
        // names that the other fields of this scan use.
        if (!N::isBlank(school))
            c.normalised(u"first_communion_school_"_s, u"Nazwa szkoły"_s, u"school_name"_s, school,
                         N::capitalizeWords(N::trimmed(school)), u"Standaryzacja wielkości liter w nazwie szkoły"_s);
        c.name(u"first_communion_father_"_s, u"Imię ojca"_s, u"father_name"_s, text(r.fatherName),
               u"Standaryzacja imienia ojca"_s, true);
        c.name(u"first_communion_mother_"_s, u"Imię matki"_s, u"mother_name"_s, text(r.motherName),
               u"Standaryzacja imienia matki"_s, true);
        if (r.birthDate && r.communionDate.isBefore(*r.birthDate))
            c.add(u"first_communion_birth_mismatch_"_s, u"Data I Komunii"_s, u"communion_date"_s,
                  dateText(r.communionDate), u"[Weryfikacja daty]"_s,
                  u"Data I Komunii jest wcześniejsza niż data urodzenia ("_s + dateText(*r.birthDate) + u")"_s,
                  Cat::chronologicalMismatch, false);
    }
}

void scanIntentions(const QList<db::Intention> &rows, QList<DataQualityIssue> &out)
{
    for (const auto &r : rows) {
        Collector c(out, Target::intention, r.id,
                    [&] { return u"Intencja mszalna ("_s + dateText(r.intentionDate) + u' ' + text(r.time) + u")"_s; });
        // Length is taken after trimming, so a text of two characters is reported and one of three
        // passes. The stored text is handed on untrimmed, so the user sees what the record holds.
        if (N::trimmed(r.description).size() < 3)
            c.add(u"intention_desc_empty_"_s, u"Treść intencji"_s, u"description"_s, r.description, needsFilling,
                  u"Brakująca lub zbyt krótka treść intencji mszalnej"_s, Cat::missingRequired, false);
        c.name(u"intention_ordered_"_s, u"Zamawiający"_s, u"ordered_by"_s, r.orderedBy,
               u"Standaryzacja wielkości liter w danych zamawiającego"_s, true);
        // Zero is accepted. For a negative amount the proposal is a real value, "0.00", and it may
        // be applied automatically.
        if (r.amount < 0)
            c.add(u"intention_amount_negative_"_s, u"Kwota stypendium"_s, u"amount"_s, fixedDecimal(r.amount, 2),
                  u"0.00"_s, u"Ujemna wartość stypendium mszalnego"_s, Cat::financialAnomaly, true);
        // The trimmed text is both the input of the normaliser and the value it is compared with,
        // so spaces around a correct time raise no issue.
        const QString time = N::trimmed(text(r.time));
        if (!time.isEmpty()) {
            const QString proposed = N::normalizeTimeFormat(time);
            // Only a proposal that is a time of day may be written without a look.
            c.normalised(u"intention_time_"_s, u"Godzina mszy"_s, u"time"_s, time, proposed,
                         u"Standaryzacja formatu godziny do formatu GG:MM"_s, Cat::textFormatting,
                         N::isClockTime(proposed));
        }
    }
}

void scanOfferings(const QList<db::OfferingRow> &rows, QList<DataQualityIssue> &out)
{
    for (const auto &r : rows) {
        // Formats the amount in one place, so the label and the stored value of the issue show the
        // same figure.
        const auto amount = [&r] { return fixedDecimal(r.amount, 2); };
        Collector c(out, Target::offering, r.id,
                    [&] { return u"Ofiara ("_s + dateText(r.offeringDate) + u" - "_s + amount() + u' ' + r.currency + u")"_s; });
        if (r.amount < 0)
            c.add(u"offering_amount_negative_"_s, u"Kwota ofiary"_s, u"amount"_s, amount(), u"0.00"_s,
                  u"Ujemna wartość ofiary"_s, Cat::financialAnomaly, true);
        c.name(u"offering_donor_"_s, u"Darczyńca"_s, u"donor_name"_s, text(r.donorName),
               u"Standaryzacja wielkości liter w nazwisku darczyńcy"_s, true);
    }
}

} // namespace

// The order of the calls is the order of the result: by kind of record, then by row, then by
// check. The pairs of members are the exception, as they follow the field checks of all members.
QList<DataQualityIssue> DataQualityRules::evaluate(const DataQualityScanInput &input, const QDateTime &now)
{
    QList<DataQualityIssue> issues;
    // The limit is `now` plus 24 hours, so a date up to a day ahead passes. With `now` at noon on
    // 10 May, a baptism at midnight on 11 May is accepted and one at midnight on 12 May is
    // reported.
    const qint64 futureFrom = now.toMSecsSinceEpoch() + 24LL * 3600 * 1000;
    scanFamilies(input.families, issues);
    scanMembers(input.members, issues);
    // The reader is a temporary that lives until the call returns. The scan takes it by reference
    // and must not keep it.
    scanBaptisms(input.baptisms, BirthPlaceReader(input.parishName, input.parishAddress), futureFrom, issues);
    scanMarriages(input.marriages, futureFrom, issues);
    scanFunerals(input.funerals, issues);
    scanConfirmations(input.confirmations, issues);
    scanFirstCommunions(input.firstCommunions, issues);
    scanIntentions(input.intentions, issues);
    scanOfferings(input.offerings, issues);
    return issues;
}

double DataQualityRules::healthScore(const QList<DataQualityIssue> &issues, int totalRecords)
{
    // With no records the division below would be by zero. With no issues the score is a full 100,
    // which the lower bound of the clamp would otherwise prevent.
    if (totalRecords == 0 || issues.isEmpty())
        return 100.0;
    // An issue that needs a person weighs twice as much as one that can be repaired automatically.
    double penalty = 0;
    for (const auto &i : issues)
        penalty += i.autoFixable ? 0.8 : 1.6;
    // The penalty is taken as a share of 1.5 points per record. With 100 records, 3 automatic
    // issues and 2 others it is 2.4 + 3.2 = 5.6, and 5.6 / 150 is about 3.73 percent, which leaves
    // about 96.27 before the result is put to one decimal. The clamp keeps the score between 40
    // and 99.5 once there is an issue; the floor is reached when the penalty comes to 0.9 per
    // record.
    const double percent = std::clamp(penalty / (totalRecords * 1.5) * 100.0, 0.5, 60.0);
    return fixedDecimal(100.0 - percent, 1).toDouble();
}

DataQualityReport DataQualityRules::report(const DataQualityScanInput &input, const QDateTime &now)
{
    DataQualityReport r;
    r.totalRecords = input.totalRecords();
    r.issues = evaluate(input, now);
    // Comes last because it needs both the record count and the finished list of issues.
    r.healthScore = healthScore(r.issues, r.totalRecords);
    return r;
}
