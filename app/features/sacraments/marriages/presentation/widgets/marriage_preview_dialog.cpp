/*
 * Turns one marriage record into the texts, badges and sections of a read-only preview card. The
 * static helpers title, bannsText and date make plain strings with no widget involved, and build
 * places them in badge pills and sections and hands everything to the modal through its Options.
 * open passes build on as a factory, so no widget of the card is created until showRecordPreview
 * calls it. No state is kept between calls; everything shown comes from the Marriage passed in.
 */
#include "features/sacraments/marriages/presentation/widgets/marriage_preview_dialog.h"

#include "features/sacraments/common/presentation/register_preview.h"
#include "kit/widgets/record_preview_modal.h"

#include <QPointer>

using marriages::Marriage;

namespace {

// Trimming removes the joining space when one part is missing: "Jan" with an empty last name gives
// "Jan". With both parts empty only the space is left, so the result is empty, and title() relies
// on that to detect a missing name.
QString fullName(const QString &first, const QString &last) { return (first + QLatin1Char(' ') + last).trimmed(); }

const QColor badgeBlue{0x1E, 0x88, 0xE5};
const QColor badgeGreen{0x10, 0xB9, 0x81};
const QColor badgeOrange{0xF5, 0x9E, 0x0B};

} // namespace

QString MarriagePreviewDialog::date(const db::DateTime &dt)
{
    // Day and month are padded to two digits, so the fifth of March starts with 05.03. An invalid
    // QDateTime gives an empty string here, not a placeholder.
    return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy"));
}

QString MarriagePreviewDialog::title(const Marriage &m)
{
    const QString husband = fullName(m.husbandFirstName, m.husbandLastName);
    const QString wife = fullName(m.wifeFirstName, m.wifeLastName);
    // The general title is used only when neither spouse has a name; a card with no names at all
    // would otherwise be headed by the bare joining word.
    if (husband.isEmpty() && wife.isEmpty())
        return QStringLiteral("Akt Małżeństwa");
    return husband + QStringLiteral(" i ") + wife;
}

QString MarriagePreviewDialog::bannsText(const Marriage &m)
{
    // A list that was never set and a list that is set but empty read the same on the card. The
    // first test must come first, since the second one looks inside the optional.
    if (!m.bannsPublishedDates || m.bannsPublishedDates->isEmpty())
        return QStringLiteral("Brak odnotowanych dat zapowiedzi");
    QStringList days;
    for (const db::DateTime &d : *m.bannsPublishedDates)
        days << date(d);
    // The stored order is kept and nothing is sorted. Two days come out as "day; day", and a
    // single day has no separator.
    return days.join(QStringLiteral("; "));
}

RecordPreviewModal *MarriagePreviewDialog::build(const Marriage &m, std::function<void()> onEdit)
{
    const QString marriageDate = date(m.marriageDate);
    // A missing text becomes an empty string, while a missing birth date becomes a dash, so the
    // two kinds of gap reach RecordPreviewField as different values.
    const auto text = [](const std::optional<QString> &t) { return t.value_or(QString()); };
    const auto day = [](const std::optional<db::DateTime> &d) { return d ? date(*d) : QStringLiteral("—"); };

    QList<QWidget *> badges{
        new RecordBadgePill(QStringLiteral("Akt nr: ") + m.certificateNumber, QStringLiteral("receipt"), badgeBlue),
        new RecordBadgePill(QStringLiteral("Ślub: ") + marriageDate, QStringLiteral("event_available"), record_preview::navy)};
    // Trimmed before the test, so a place made of spaces adds no pill. The place field in the
    // sacrament section below gets the untrimmed text.
    const QString place = text(m.marriagePlace).trimmed();
    if (!place.isEmpty())
        badges << new RecordBadgePill(place, QStringLiteral("church"), record_preview::gold);
    // One of the two sync pills is always added, so the row ends with the sync state whether or
    // not there is a place pill before it.
    badges << (m.isSynced ? new RecordBadgePill(QStringLiteral("Zsynchronizowano"), QStringLiteral("cloud_done"), badgeGreen)
                          : new RecordBadgePill(QStringLiteral("Lokalny"), QStringLiteral("cloud_queue"), badgeOrange));

    // Shortens the section lists below. The return type is spelled out as QWidget * because the
    // lists mix these fields with other widgets, such as the notes in the last section.
    auto field = [](const QString &label, const QString &value, const QString &icon, bool copyable = false,
                    bool emphasized = false) -> QWidget * {
        return new RecordPreviewField(label, value, icon, copyable, emphasized);
    };
    const QColor accent = record_preview::navy;
    auto *sacrament = new RecordPreviewSection(
        QStringLiteral("Dane sakramentu małżeństwa"), QStringLiteral("favorite_border"), accent,
        {field(QStringLiteral("Numer aktu małżeństwa"), m.certificateNumber, QStringLiteral("receipt"), true),
         field(QStringLiteral("Data ślubu"), marriageDate, QStringLiteral("calendar_month")),
         field(QStringLiteral("Miejsce zawarcia małżeństwa"), text(m.marriagePlace), QStringLiteral("church")),
         field(QStringLiteral("Szafarz sakramentu (Kapłan)"), text(m.priestPerforming), QStringLiteral("person"), true)},
        2);
    auto *husband = new RecordPreviewSection(
        QStringLiteral("Oblubieniec (Mąż)"), QStringLiteral("person"), accent,
        {field(QStringLiteral("Imię i nazwisko"), fullName(m.husbandFirstName, m.husbandLastName),
               QStringLiteral("badge"), true, true),
         field(QStringLiteral("Wyznanie"), text(m.husbandReligion), QStringLiteral("info_outline")),
         field(QStringLiteral("Data urodzenia"), day(m.husbandBirthDate), QStringLiteral("calendar_today")),
         field(QStringLiteral("Miejsce urodzenia"), text(m.husbandBirthPlace), QStringLiteral("location_on"))},
        2);
    auto *wife = new RecordPreviewSection(
        QStringLiteral("Oblubienica (Żona)"), QStringLiteral("person_outline"), accent,
        {field(QStringLiteral("Imię i nazwisko"), fullName(m.wifeFirstName, m.wifeLastName), QStringLiteral("badge"),
               true, true),
         field(QStringLiteral("Wyznanie"), text(m.wifeReligion), QStringLiteral("info_outline")),
         field(QStringLiteral("Data urodzenia"), day(m.wifeBirthDate), QStringLiteral("calendar_today")),
         field(QStringLiteral("Miejsce urodzenia"), text(m.wifeBirthPlace), QStringLiteral("location_on"))},
        2);
    auto *witnesses = new RecordPreviewSection(
        QStringLiteral("Świadkowie ślubu"), QStringLiteral("people_alt"), accent,
        {field(QStringLiteral("Świadek męża"), text(m.husbandWitnessName), QStringLiteral("person"), true),
         field(QStringLiteral("Świadek żony"), text(m.wifeWitnessName), QStringLiteral("person_outline"), true)},
        2);
    auto *banns = new RecordPreviewSection(
        QStringLiteral("Zapowiedzi przedślubne i adnotacje kanoniczne"), QStringLiteral("menu_book"), accent,
        {field(QStringLiteral("Daty ogłoszenia zapowiedzi przedślubnych"), bannsText(m), QStringLiteral("calendar_today")),
         new RecordPreviewNotes(m.notes, QStringLiteral("Adnotacje metrykalne, dyspensy i licencje"),
                                QStringLiteral("short_text"))},
        1);

    RecordPreviewModal::Options o;
    o.title = title(m);
    o.subtitle = QStringLiteral("Akt małżeństwa nr ") + m.certificateNumber + QStringLiteral(" • Data ślubu: ") + marriageDate;
    o.icon = QStringLiteral("favorite_border");
    o.badges = badges;
    // The order of this list is separate from the order in which the sections were created above;
    // a new section has to be added here too, or it is never handed to the modal.
    o.sections = {sacrament, husband, wife, witnesses, banns};
    o.onEdit = std::move(onEdit);
    o.editLabel = QStringLiteral("Edytuj małżeństwo");
    return new RecordPreviewModal(o);
}

QFuture<void> MarriagePreviewDialog::open(QWidget *context, const Marriage &marriage, std::function<void()> onEdit)
{
    // The record is captured by copy, so the factory does not depend on the caller's object still
    // existing. The edit action given to build is the one showRecordPreview passes in, not onEdit
    // itself, which leaves room for closing the card first.
    return showRecordPreview(context, [marriage](std::function<void()> edit) { return build(marriage, std::move(edit)); },
                             std::move(onEdit));
}
