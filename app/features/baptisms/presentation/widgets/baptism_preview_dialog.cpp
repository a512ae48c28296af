/*
 * Turns one baptism into the widgets of a read-only card. Small helpers make the display strings,
 * and those for names, age and officiant give an empty string when all their parts are missing, so
 * build passes the results on without checks. build works out the name and dates once, reuses them
 * in the badges, the first section and the title lines, and hands everything to a
 * RecordPreviewModal through its options. open leaves the building to showRecordPreview, which
 * gets a function that calls build together with the edit action.
 */
#include "features/baptisms/presentation/widgets/baptism_preview_dialog.h"

#include "features/sacraments/common/presentation/register_preview.h"
#include "kit/widgets/record_preview_modal.h"

#include <QPointer>

using baptisms::Baptism;

namespace {

// Trimming removes the joining space when one part is empty: no first name and "Nowak" give
// "Nowak". Two empty parts give an empty string, which build relies on to pick its fallback title.
QString fullName(const QString &first, const QString &last) { return (first + QLatin1Char(' ') + last).trimmed(); }

const QColor badgeBlue{0x1E, 0x88, 0xE5};
const QColor badgeGreen{0x10, 0xB9, 0x81};
const QColor badgeOrange{0xF5, 0x9E, 0x0B};

} // namespace

QString BaptismPreviewDialog::date(const db::DateTime &dt)
{
    // Day and month are padded to two digits, so 5 March 2024 reads 05.03.2024. Capital MM is the
    // month; lower-case mm would print minutes.
    return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy"));
}

QString BaptismPreviewDialog::connectionText(const Baptism &b)
{
    // There is no default branch, so a compiler that checks enum switches can report a newly added
    // type that has no text here.
    switch (b.parentsConnection) {
    case ParentsConnectionType::catholicMarriage:
        return QStringLiteral("Małżeństwo kościelne (katolickie)");
    case ParentsConnectionType::nonCatholicMarriage:
        return QStringLiteral("Małżeństwo niekatolickie");
    case ParentsConnectionType::noMarriage:
        return QStringLiteral("Związek niesakramentalny / brak ślubu");
    case ParentsConnectionType::married:
        return QStringLiteral("Małżeństwo cywilne");
    case ParentsConnectionType::other:
        // The free text is optional even for this type; without it the general wording below is
        // used rather than a label with nothing after the colon.
        if (b.parentsConnectionOther && !b.parentsConnectionOther->isEmpty())
            return QStringLiteral("Inny: ") + *b.parentsConnectionOther;
        return QStringLiteral("Inny rodzaj związku");
    }
    // Reached only when the stored value matches no case above.
    return {};
}

QString BaptismPreviewDialog::ageAndReligion(const std::optional<int> &age, const QString &religion)
{
    QStringList parts;
    // Presence is tested, not the value, so an age of 0 is still printed. Age 34 with religion
    // "katolickie" gives "34 lat, katolickie"; with one part missing there is no stray comma.
    if (age)
        parts << QString::number(*age) + QStringLiteral(" lat");
    if (!religion.isEmpty())
        parts << religion;
    return parts.join(QStringLiteral(", "));
}

QString BaptismPreviewDialog::motherName(const baptisms::Parent &mother)
{
    QString name = fullName(mother.firstName, mother.lastName);
    // A maiden name of spaces counts as missing, so no empty brackets appear. Anna Nowak with
    // maiden name " Kowal " becomes "Anna Nowak (z d. Kowal)".
    if (mother.maidenName && !mother.maidenName->trimmed().isEmpty())
        name += QStringLiteral(" (z d. ") + mother.maidenName->trimmed() + QLatin1Char(')');
    return name;
}

QString BaptismPreviewDialog::officiant(const baptisms::Priest &priest)
{
    QStringList parts;
    // Empty parts are skipped before joining, so a priest without a title gives "Jan Nowak" with
    // no leading space. Only the title is trimmed here.
    for (const QString &part : {priest.title.value_or(QString()).trimmed(), priest.firstName, priest.lastName})
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char(' '));
}

RecordPreviewModal *BaptismPreviewDialog::build(const Baptism &b, std::function<void()> onEdit)
{
    const QString person = fullName(b.baptizedFirstName, b.baptizedLastName);
    const QString baptismDate = date(b.baptismDate);
    // Stays empty when the birth date is unknown: the badge is then left out, while the field in
    // the first section is still created with an empty value.
    const QString birthDate = b.birthDate ? date(*b.birthDate) : QString();

    // Badges are listed in the order they are added: act number, baptism, birth if known, and sync
    // state last.
    QList<QWidget *> badges{new RecordBadgePill(QStringLiteral("Akt nr: ") + b.baptismNumber, QStringLiteral("receipt"), badgeBlue),
                            new RecordBadgePill(QStringLiteral("Chrzest: ") + baptismDate, QStringLiteral("water_drop"),
                                                record_preview::navy)};
    if (b.birthDate)
        badges << new RecordBadgePill(QStringLiteral("Urodzenie: ") + birthDate, QStringLiteral("calendar_today"), record_preview::gold);
    badges << (b.isSynced ? new RecordBadgePill(QStringLiteral("Zsynchronizowano"), QStringLiteral("cloud_done"), badgeGreen)
                          : new RecordBadgePill(QStringLiteral("Lokalny"), QStringLiteral("cloud_queue"), badgeOrange));

    // Shortens the section lists below. A field is neither copyable nor emphasized unless the call
    // asks for it.
    auto field = [](const QString &label, const QString &value, const QString &icon, bool copyable = false,
                    bool emphasized = false) -> QWidget * {
        return new RecordPreviewField(label, value, icon, copyable, emphasized);
    };
    const QColor accent = record_preview::navy;
    // The trailing underscore keeps this section apart from the string person, which is used
    // inside it and again for the title.
    auto *person_ = new RecordPreviewSection(
        QStringLiteral("Dane osoby ochrzczonej"), QStringLiteral("person"), accent,
        {field(QStringLiteral("Imię i nazwisko"), person, QStringLiteral("badge"), true, true),
         field(QStringLiteral("Numer aktu chrztu"), b.baptismNumber, QStringLiteral("receipt"), true),
         field(QStringLiteral("Data chrztu"), baptismDate, QStringLiteral("calendar_month")),
         field(QStringLiteral("Data urodzenia"), birthDate, QStringLiteral("calendar_today")),
         field(QStringLiteral("Miejsce urodzenia"), b.birthPlace, QStringLiteral("location_on")),
         field(QStringLiteral("Akt urodzenia (USC)"), b.birthCertificateNumber, QStringLiteral("description"), true),
         field(QStringLiteral("Szafarz sakramentu"), officiant(b.priest), QStringLiteral("church")),
         field(QStringLiteral("Związek rodziców"), connectionText(b), QStringLiteral("favorite_border"))},
        2);
    // The flag wins over any address stored for the mother, so the card shows the reference to the
    // father's address even if her own field holds text.
    const QString motherAddress =
        b.isMotherAddressSameAsFather ? QStringLiteral("Taki sam jak ojca") : b.mother.address;
    auto *parents = new RecordPreviewSection(
        QStringLiteral("Rodzice dziecka"), QStringLiteral("family_restroom"), accent,
        {field(QStringLiteral("Ojciec — Imię i nazwisko"), fullName(b.father.firstName, b.father.lastName),
               QStringLiteral("person"), true),
         field(QStringLiteral("Ojciec — Wiek / Wyznanie"), ageAndReligion(b.father.age, b.father.religion),
               QStringLiteral("info_outline")),
         field(QStringLiteral("Ojciec — Adres zamieszkania"), b.father.address, QStringLiteral("home")),
         field(QStringLiteral("Matka — Imię i nazwisko"), motherName(b.mother), QStringLiteral("person_outline"), true),
         field(QStringLiteral("Matka — Wiek / Wyznanie"), ageAndReligion(b.mother.age, b.mother.religion),
               QStringLiteral("info_outline")),
         field(QStringLiteral("Matka — Adres zamieszkania"), motherAddress, QStringLiteral("home"))},
        2);
    auto *godparents = new RecordPreviewSection(
        QStringLiteral("Rodzice chrzestni"), QStringLiteral("people_alt"), accent,
        {field(QStringLiteral("Ojciec chrzestny"), fullName(b.godfather.firstName, b.godfather.lastName),
               QStringLiteral("person"), true),
         field(QStringLiteral("Ojciec chrzestny — Parafia / Adres"), b.godfather.address, QStringLiteral("home")),
         field(QStringLiteral("Matka chrzestna"), fullName(b.godmother.firstName, b.godmother.lastName),
               QStringLiteral("person_outline"), true),
         field(QStringLiteral("Matka chrzestna — Parafia / Adres"), b.godmother.address, QStringLiteral("home"))},
        2);
    // These two texts use RecordPreviewNotes instead of the field helper, and each passes its own
    // heading.
    auto *notes = new RecordPreviewSection(
        QStringLiteral("Wpisy proboszcza i uwagi kancelaryjne"), QStringLiteral("edit"), accent,
        {new RecordPreviewNotes(b.priestEntries,
                                QStringLiteral("Wpisy proboszcza / Adnotacje kanoniczne (bierzmowanie, ślub)"),
                                QStringLiteral("menu_book")),
         new RecordPreviewNotes(b.notes, QStringLiteral("Dodatkowe uwagi kancelaryjne"), QStringLiteral("short_text"))},
        1);

    RecordPreviewModal::Options o;
    // An act with neither first nor last name still gets a readable title.
    o.title = person.isEmpty() ? QStringLiteral("Akt Chrztu") : person;
    o.subtitle = QStringLiteral("Akt chrztu nr ") + b.baptismNumber + QStringLiteral(" • Data: ") + baptismDate;
    o.icon = QStringLiteral("water_drop");
    o.badges = badges;
    o.sections = {person_, parents, godparents, notes};
    o.onEdit = std::move(onEdit);
    o.editLabel = QStringLiteral("Edytuj chrzest");
    return new RecordPreviewModal(o);
}

QFuture<void> BaptismPreviewDialog::open(QWidget *context, const Baptism &baptism, std::function<void()> onEdit)
{
    // The baptism is captured by value, so the function does not depend on the caller's reference
    // staying valid. build receives the edit action that showRecordPreview passes in, not onEdit
    // directly, which lets the card be closed before the edit runs.
    return showRecordPreview(context, [baptism](std::function<void()> edit) { return build(baptism, std::move(edit)); },
                             std::move(onEdit));
}
