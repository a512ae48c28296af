/*
 * Builds one new register record from one recognised entry, with functions that keep no changing
 * state except the last act number handed out. A conversion to a sacrament, funeral or intention
 * reads the clock once, stamps the record, passes its dates through a DateReader, splits names
 * where the record wants them apart and puts defaults in the gaps. The notes and the caller's
 * warning list come last, because they need the warnings from the date reads. Where a mother's or
 * bride's name is split, the maiden name is taken off first. A family card reads no date and so
 * gives no warnings.
 */
#include "features/ocr/domain/services/parish_record_mapper.h"

#include "data/local/date_time.h"

#include <QRegularExpression>
#include <QUuid>

#include <atomic>
#include <tuple>

using baptisms::Baptism;

namespace {

// Filled in for both parents and both godparents of a baptism; no part of the entry is read for
// it.
const QString religion = QStringLiteral("Rzymskokatolickie");

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// None and blank text both come out as an empty string.
QString trimmedOrEmpty(const std::optional<QString> &v) { return v ? v->trimmed() : QString(); }
// None stays none, but text of blanks alone comes out as a held empty string. Test with hasContent
// where blank has to count as missing.
std::optional<QString> trimmedOrNone(const std::optional<QString> &v)
{
    return v ? std::optional<QString>(v->trimmed()) : std::nullopt;
}
bool hasContent(const std::optional<QString> &v) { return v && !v->trimmed().isEmpty(); }

// One date of the entry, with a note for the reviewer when the page gives an impossible one.
struct DateReader {
    // Filled by read in reading order, so notes and hand must run after the last date has been
    // read.
    QStringList warnings;
    std::optional<QDateTime> read(const std::optional<QString> &text, const QString &field)
    {
        // A date that is missing or fits no known form comes back as none without a warning; only
        // a calendar day that does not exist, such as 31.02.1890, leaves one.
        const ParishRecordMapper::ParsedDate parsed = ParishRecordMapper::parseDate(text);
        // The flag is set only for text that matched a numeric form, so text holds a value when it
        // is quoted here.
        if (parsed.impossible)
            warnings << QStringLiteral("Nieprawidłowa data w odczycie (") + field + QStringLiteral("): ") +
                            text->trimmed();
        return parsed.value;
    }
    // The notes rule, with the warnings after it.
    QString notes(const std::optional<QString> &entryNotes) const
    {
        QString n = ParishRecordMapper::notes(entryNotes);
        for (const QString &w : warnings)
            n += QStringLiteral("; ") + w;
        return n;
    }
    // Appends and leaves what is already in the list, so one list can gather the warnings of a
    // whole batch. Null means the caller wants none.
    void hand(QStringList *out) const
    {
        if (out)
            *out << warnings;
    }
};

db::DateTime asDb(const QDateTime &dt) { return db::DateTime(dt); }

// What every new record gets: a new id, the parish, and one timestamp; not synced, not deleted.
template <typename Record>
void stamp(Record &r, const QString &parishId, const QDateTime &now)
{
    r.id = newId();
    r.parishId = parishId;
    // decltype builds whatever timestamp type the record declares, so the template does not tie
    // records to one date class. Both fields get the same instant: a new record has equal created
    // and updated times.
    r.createdAt = decltype(r.createdAt)(now);
    r.updatedAt = decltype(r.updatedAt)(now);
    r.isSynced = false;
    r.isDeleted = false;
}

} // namespace

ParishRecordMapper::ParsedDate ParishRecordMapper::parseDate(const std::optional<QString> &text)
{
    if (!text || text->trimmed().isEmpty())
        return {};
    const QString t = text->trimmed();
    // Both patterns are anchored at each end, so a day followed by a time matches neither and goes
    // on to the ISO parser.
    static const QRegularExpression isoDay(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    // A text that matched a numeric form is settled here: 1890-02-30 is flagged as impossible and
    // does not reach the ISO parser.
    auto calendar = [](int y, int m, int d) -> ParsedDate {
        const QDate date(y, m, d);
        if (!date.isValid())
            return {std::nullopt, true};
        // startOfDay gives the first moment the day has in local time, which also works where a
        // clock change skips midnight.
        return {date.startOfDay(), false};
    };
    if (const auto m = isoDay.match(t); m.hasMatch())
        return calendar(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = dotted.match(t); m.hasMatch())
        return calendar(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (const auto iso = db::DateTime::parseIso8601(t))
        return {iso->toQDateTime(), false};
    return {};
}

// "Jan Maria Kowalski" gives ("Jan Maria", "Kowalski"). A lone word is taken as the first name
// with an empty surname, and none or blank gives two empty strings. Runs of white space inside the
// first names come out as single spaces.
std::pair<QString, QString> ParishRecordMapper::splitName(const std::optional<QString> &fullName)
{
    // Past this test there is at least one word, which first() and last() below need.
    if (!hasContent(fullName))
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = fullName->trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.size() == 1)
        return {words.first(), QString()};
    return {words.mid(0, words.size() - 1).join(QLatin1Char(' ')), words.last()};
}

std::pair<QString, QString> ParishRecordMapper::extractName(const std::optional<QString> &fullName,
                                                            const std::optional<QString> &firstName,
                                                            const std::optional<QString> &lastName)
{
    const QString first = trimmedOrEmpty(firstName);
    const QString last = trimmedOrEmpty(lastName);
    // The separate fields win only as a pair; when either is missing the full name is tried next.
    if (!first.isEmpty() && !last.isEmpty())
        return {first, last};
    if (hasContent(fullName))
        return splitName(fullName);
    // With no full name, whatever was read is joined and split again: "Jan Kowalski" read wholly
    // into the first name gives ("Jan", "Kowalski"). With both parts empty the joined text is one
    // space, which splitName turns into two empty strings.
    return splitName(first + QLatin1Char(' ') + last);
}

std::pair<QString, std::optional<QString>> ParishRecordMapper::takeMaidenName(const std::optional<QString> &name)
{
    const QString text = name.value_or(QString());
    // Takes only brackets at the very end, in any letter case: "Anna Kowalska (z d. Nowak)" gives
    // ("Anna Kowalska", "Nowak"). The match begins with the blanks before the bracket, so cutting
    // at its start leaves none behind the name.
    static const QRegularExpression maiden(QStringLiteral("\\s*\\(\\s*z\\s*d\\.\\s*([^()]*)\\)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = maiden.match(text);
    if (!m.hasMatch())
        return {text, std::nullopt};
    const QString x = m.captured(1).trimmed();
    // Brackets with nothing after "z d." are still cut off the name, but give none rather than an
    // empty maiden name.
    return {text.left(m.capturedStart(0)), x.isEmpty() ? std::nullopt : std::optional<QString>(x)};
}

QString ParishRecordMapper::actNumber(const ParishRecordDto &dto, qint64 nowMs)
{
    if (hasContent(dto.actNumber))
        return dto.actNumber->trimmed();
    // Entries of one batch are mapped within the same millisecond: each gets its own number,
    // or the import would take them for one act.
    static std::atomic<qint64> lastHandedOut{0};
    qint64 previous = lastHandedOut.load();
    qint64 next;
    // Takes the clock unless that number is used up: with 5000 handed out last and nowMs also 5000
    // the result is 5001, and a clock set back still gives a higher number. A failed exchange
    // loads the newer value into previous, so the next round counts on from it and two threads
    // cannot get the same number.
    do {
        next = std::max(nowMs, previous + 1);
    } while (!lastHandedOut.compare_exchange_weak(previous, next));
    return QStringLiteral("OCR-") + QString::number(next);
}

QString ParishRecordMapper::notes(const std::optional<QString> &notes)
{
    if (notes && !notes->isEmpty())
        return *notes + QStringLiteral(" (Cyfrowy odczyt OCR)");
    return QStringLiteral("Cyfrowy odczyt OCR");
}

Baptism ParishRecordMapper::toBaptism(const ParishRecordDto &dto, const QString &parishId, QStringList *warnings)
{
    // One clock reading serves the timestamps, the default date and the generated act number, so
    // they agree within the record.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DateReader dates;
    Baptism b;
    stamp(b, parishId, now);
    b.baptismNumber = actNumber(dto, now.toMSecsSinceEpoch());
    b.baptizedFirstName = trimmedOrEmpty(dto.firstName);
    b.baptizedLastName = trimmedOrEmpty(dto.lastName);
    // A missing or impossible date of baptism falls back to now, while the birth date below is
    // then left unset.
    b.baptismDate = asDb(dates.read(dto.dateOfSacrament, QStringLiteral("data chrztu")).value_or(now));
    if (auto birth = dates.read(dto.dateOfBirth, QStringLiteral("data urodzenia")))
        b.birthDate = asDb(*birth);
    b.birthPlace = trimmedOrEmpty(dto.placeOrParish);
    b.birthCertificateNumber = QString();
    b.priest = baptisms::Priest{QString(), QString(), QString()};
    const auto [fatherFirst, fatherLast] = splitName(dto.fatherName);
    b.father = {fatherFirst, fatherLast, std::nullopt, std::nullopt, religion, QString()};
    // The maiden name has to come off before the split: "Anna Kowalska (z d. Nowak)" split whole
    // would give "Nowak)" as the surname.
    const auto [motherName, maiden] = takeMaidenName(dto.motherName);
    const auto [motherFirst, motherLast] = splitName(motherName);
    b.mother = {motherFirst, motherLast, maiden, std::nullopt, religion, QString()};
    b.parentsConnection = ParentsConnectionType::catholicMarriage;
    // Position decides the role: the first name listed is the godfather, the second the godmother.
    // value() gives an empty string past the end of the list, so a missing godparent gets empty
    // names.
    const auto [gfFirst, gfLast] = splitName(dto.godparentsOrWitnesses.value(0));
    b.godfather = {gfFirst, gfLast, std::nullopt, religion, QString()};
    const auto [gmFirst, gmLast] = splitName(dto.godparentsOrWitnesses.value(1));
    b.godmother = {gmFirst, gmLast, std::nullopt, religion, QString()};
    b.notes = dates.notes(dto.notes);
    b.isMotherAddressSameAsFather = true;
    dates.hand(warnings);
    return b;
}

confirmations::Confirmation ParishRecordMapper::toConfirmation(const ParishRecordDto &dto, const QString &parishId,
                                                             QStringList *warnings)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DateReader dates;
    confirmations::Confirmation c;
    stamp(c, parishId, now);
    c.firstName = trimmedOrEmpty(dto.firstName);
    c.lastName = trimmedOrEmpty(dto.lastName);
    c.confirmationDate = asDb(dates.read(dto.dateOfSacrament, QStringLiteral("data bierzmowania")).value_or(now));
    if (auto birth = dates.read(dto.dateOfBirth, QStringLiteral("data urodzenia")))
        c.birthDate = asDb(*birth);
    c.birthPlace = trimmedOrEmpty(dto.placeOrParish);
    c.confirmationPlace = trimmedOrEmpty(dto.placeOrParish);
    c.certificateNumber = actNumber(dto, now.toMSecsSinceEpoch());
    // first() needs a list with something in it; with no witness read the field keeps its default.
    if (!dto.godparentsOrWitnesses.isEmpty())
        c.witnessName = dto.godparentsOrWitnesses.first();
    c.notes = dates.notes(dto.notes);
    dates.hand(warnings);
    return c;
}

first_communions::FirstCommunion ParishRecordMapper::toFirstCommunion(const ParishRecordDto &dto, const QString &parishId,
                                                    QStringList *warnings)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DateReader dates;
    first_communions::FirstCommunion c;
    stamp(c, parishId, now);
    c.firstName = trimmedOrEmpty(dto.firstName);
    c.lastName = trimmedOrEmpty(dto.lastName);
    if (auto birth = dates.read(dto.dateOfBirth, QStringLiteral("data urodzenia")))
        c.birthDate = asDb(*birth);
    // One place from the entry serves for both birth and communion. None stays none here, whereas
    // the confirmation record gets empty strings.
    c.birthPlace = trimmedOrNone(dto.placeOrParish);
    c.communionDate = asDb(dates.read(dto.dateOfSacrament, QStringLiteral("data I Komunii")).value_or(now));
    c.placeOfCommunion = trimmedOrNone(dto.placeOrParish);
    c.certificateNumber = actNumber(dto, now.toMSecsSinceEpoch());
    // The parents are kept as full text, so a maiden name in brackets stays part of the mother's
    // name.
    c.fatherName = trimmedOrNone(dto.fatherName);
    c.motherName = trimmedOrNone(dto.motherName);
    c.notes = dates.notes(dto.notes);
    dates.hand(warnings);
    return c;
}

funerals::Funeral ParishRecordMapper::toFuneral(const ParishRecordDto &dto, const QString &parishId,
                                               QStringList *warnings)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DateReader dates;
    funerals::Funeral f;
    stamp(f, parishId, now);
    f.deceasedFirstName = trimmedOrEmpty(dto.firstName);
    f.deceasedLastName = trimmedOrEmpty(dto.lastName);
    f.funeralActNumber = actNumber(dto, now.toMSecsSinceEpoch());
    // Read once and kept, because the death date is counted from it; a second read would add the
    // same warning twice.
    const QDateTime funeralDate = dates.read(dto.dateOfSacrament, QStringLiteral("data pogrzebu")).value_or(now);
    f.funeralDate = asDb(funeralDate);
    // Two days before the funeral: a funeral on 12 May gives 10 May. With no usable funeral date
    // both are counted from now.
    f.deathDate = asDb(funeralDate.addSecs(-2 * 24 * 3600));
    // Seventy years of 365 days: a visible guess the office corrects from the death record.
    f.birthDate = asDb(dates.read(dto.dateOfBirth, QStringLiteral("data urodzenia")).value_or(now.addDays(-25550)));
    f.birthPlace = trimmedOrEmpty(dto.placeOrParish);
    f.deathPlace = trimmedOrEmpty(dto.placeOrParish);
    f.burialPlace = dto.placeOrParish;
    f.causeOfDeath = QStringLiteral("Z przyczyn naturalnych");
    f.priestTitle = QString();
    f.diocese = QString();
    f.notes = dates.notes(dto.notes);
    f.allowOnlineIntentions = true;
    f.isPublishedOnWeb = true;
    dates.hand(warnings);
    return f;
}

marriages::Marriage ParishRecordMapper::toMarriage(const ParishRecordDto &dto, const QString &parishId,
                                                   QStringList *warnings)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DateReader dates;
    marriages::Marriage m;
    stamp(m, parishId, now);
    // For a marriage the father and mother fields of the entry are taken as groom and bride. The
    // separate first and last names win over the groom's full name when both are present.
    std::tie(m.husbandFirstName, m.husbandLastName) = extractName(dto.fatherName, dto.firstName, dto.lastName);
    // The act keeps no maiden name: the bride's "(z d. X)" only must not become her surname.
    std::tie(m.wifeFirstName, m.wifeLastName) = splitName(takeMaidenName(dto.motherName).first);
    m.marriageDate = asDb(dates.read(dto.dateOfSacrament, QStringLiteral("data ślubu")).value_or(now));
    m.marriagePlace = trimmedOrEmpty(dto.placeOrParish);
    m.certificateNumber = actNumber(dto, now.toMSecsSinceEpoch());
    if (!dto.godparentsOrWitnesses.isEmpty())
        m.husbandWitnessName = dto.godparentsOrWitnesses.at(0);
    // Each witness has its own size test because at() must not go past the end. Names after the
    // second are not used.
    if (dto.godparentsOrWitnesses.size() >= 2)
        m.wifeWitnessName = dto.godparentsOrWitnesses.at(1);
    m.notes = dates.notes(dto.notes);
    dates.hand(warnings);
    return m;
}

families::Family ParishRecordMapper::toFamily(const ParishRecordDto &dto, const QString &parishId)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    families::Family f;
    stamp(f, parishId, now);
    // The first source with any text decides: last name, then father, then mother. Father "Jan
    // Kowalski" gives "Rodzina Kowalski"; mother "Anna Nowak (z d. Lis)" gives "Rodzina Nowak",
    // but only when the other two are blank.
    std::optional<QString> surname;
    if (hasContent(dto.lastName))
        surname = dto.lastName->trimmed();
    else if (hasContent(dto.fatherName))
        surname = splitName(dto.fatherName).second;
    else if (hasContent(dto.motherName))
        surname = splitName(takeMaidenName(dto.motherName).first).second;
    // A one-word name gives an empty surname: the card is then named as unknown.
    f.familyName = surname && !surname->isEmpty() ? QStringLiteral("Rodzina ") + *surname
                                                  : QStringLiteral("Nowa Rodzina z OCR");
    f.addressStreet = trimmedOrNone(dto.placeOrParish);
    f.attentionRequired = false;
    f.notes = notes(dto.notes);
    return f;
}

intentions::Intention ParishRecordMapper::toIntention(const ParishRecordDto &dto, const QString &parishId,
                                                      QStringList *warnings)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    DateReader dates;
    intentions::Intention i;
    stamp(i, parishId, now);
    i.intentionDate = dates.read(dto.dateOfSacrament, QStringLiteral("data intencji")).value_or(now);
    i.time = QStringLiteral("18:00");
    // "Jan", "Kowalski" and the note "o zdrowie" give "Jan Kowalski (o zdrowie)". Without a name
    // the note stands alone, and without either a fixed text is used. The outer trim drops the
    // joining space when one name is missing.
    QString description = (dto.firstName.value_or(QString()) + QLatin1Char(' ') + dto.lastName.value_or(QString())).trimmed();
    if (!description.isEmpty() && hasContent(dto.notes))
        description += QStringLiteral(" (") + dto.notes->trimmed() + QLatin1Char(')');
    else if (description.isEmpty())
        description = hasContent(dto.notes) ? dto.notes->trimmed() : QStringLiteral("Intencja ze skanu OCR");
    i.description = description;
    if (hasContent(dto.fatherName))
        i.orderedBy = dto.fatherName->trimmed();
    else if (hasContent(dto.placeOrParish))
        i.orderedBy = dto.placeOrParish->trimmed();
    else
        i.orderedBy = QStringLiteral("Parafianin");
    i.amount = 100.0;
    i.isPaid = true;
    i.isRecorded = true;
    // The entry's own note is already in the description, so it is not repeated here. This opening
    // text differs from the usual scan mark, which is why the warnings are joined here and not
    // through DateReader::notes.
    QString notes = QStringLiteral("Zeskanowano automatycznie z dokumentu OCR");
    for (const QString &w : dates.warnings)
        notes += QStringLiteral("; ") + w;
    i.notes = notes;
    dates.hand(warnings);
    return i;
}
