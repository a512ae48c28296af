/*
 * Turns one funeral act into a read-only card and shows it as a dialog. build() does the layout:
 * it makes the badges, then the four sections of fields, and hands both with the titles and the
 * edit callback to a RecordPreviewModal. open() calls build() with a callback of its own, which
 * closes the card before the caller's edit action runs. An unknown birth date never shows an age,
 * neither in the fields nor in the subtitle.
 */
#include "features/funerals/presentation/widgets/funeral_preview_dialog.h"

#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"

#include <QPointer>

using funerals::Funeral;

namespace {

// Badge colours carry meaning: blue marks the act number, green a finished state (published,
// synced), orange an act that is still only local.
const QColor badgeBlue{0x1E, 0x88, 0xE5};
const QColor badgeGreen{0x10, 0xB9, 0x81};
const QColor badgeOrange{0xF5, 0x9E, 0x0B};

QString day(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }
QString dayTime(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")); }
QString dayTimeOrDash(const std::optional<db::DateTime> &dt) { return dt ? dayTime(*dt) : QStringLiteral("—"); }

} // namespace

// Takes the difference of the calendar years and drops one if the death came before that year's
// birthday. Born 15.06.1940 and died 14.06.2020 gives 80, then 79; a death on 15.06.2020 keeps 80.
// Only the dates count, not the hours.
QString FuneralPreviewDialog::formatAge(const db::DateTime &birth, const db::DateTime &death)
{
    const QDate b = birth.toQDateTime().date();
    const QDate d = death.toQDateTime().date();
    int years = d.year() - b.year();
    if (d.month() < b.month() || (d.month() == b.month() && d.day() < b.day()))
        --years;
    // A death before the birth is what ends below zero: born in March and dead in January of one
    // year gives 0, then -1, so a dash. A death in the year of birth, after it, reads "0 lat".
    return years < 0 ? QStringLiteral("—") : QString::number(years) + QStringLiteral(" lat");
}

RecordPreviewModal *FuneralPreviewDialog::build(const Funeral &f, std::function<void()> onEdit)
{
    // Trimming removes the joining blank when either name is missing; with both missing the text
    // is empty, and the title falls back to "Akt Zgonu".
    const QString person = (f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName).trimmed();
    // Reckoned even for an unknown birth date, so each use below must first ask
    // isUnknownBirthDate.
    const QString age = formatAge(f.birthDate, f.deathDate);
    const QString death = day(f.deathDate);

    QList<QWidget *> badges{
        new RecordBadgePill(QStringLiteral("Akt nr: ") + f.funeralActNumber, QStringLiteral("receipt"), badgeBlue),
        new RecordBadgePill(QStringLiteral("Zgon: ") + death, QStringLiteral("event"), record_preview::navy),
        new RecordBadgePill(QStringLiteral("Pogrzeb: ") + day(f.funeralDate), QStringLiteral("church"), record_preview::gold)};
    if (f.isPublishedOnWeb)
        badges << new RecordBadgePill(QStringLiteral("Opublikowano na WWW"), QStringLiteral("public"), badgeGreen);
    // The brackets are needed: << binds tighter than ?:, so without them the flag itself would go
    // to the list.
    badges << (f.isSynced ? new RecordBadgePill(QStringLiteral("Zsynchronizowano"), QStringLiteral("cloud_done"), badgeGreen)
                          : new RecordBadgePill(QStringLiteral("Lokalny"), QStringLiteral("cloud_queue"), badgeOrange));

    // Copying is off unless asked for; it is on for the name, the act number, the celebrant and
    // the grave plot.
    auto field = [](const QString &label, const QString &value, const QString &icon, bool copyable = false,
                    bool emphasized = false) -> QWidget * {
        return new RecordPreviewField(label, value, icon, copyable, emphasized);
    };
    const QColor accent = record_preview::navy;
    auto *deceased = new RecordPreviewSection(
        QStringLiteral("Dane osoby zmarłej"), QStringLiteral("person"), accent,
        {field(QStringLiteral("Imię i nazwisko"), person, QStringLiteral("badge"), true, true),
         field(QStringLiteral("Numer aktu zgonu"), f.funeralActNumber, QStringLiteral("receipt"), true),
         field(QStringLiteral("Data zgonu"), death, QStringLiteral("event")),
         field(QStringLiteral("Miejsce zgonu"), f.deathPlace, QStringLiteral("location_on")),
         field(QStringLiteral("Data urodzenia (Wiek)"),
               funerals::isUnknownBirthDate(f.birthDate) ? QStringLiteral("—") : day(f.birthDate) + QStringLiteral(" (") + age + QLatin1Char(')'),
               QStringLiteral("calendar_today")),
         field(QStringLiteral("Miejsce urodzenia"), f.birthPlace, QStringLiteral("location_city")),
         field(QStringLiteral("Przyczyna zgonu"), f.causeOfDeath, QStringLiteral("info_outline"))},
        2);
    auto *liturgy = new RecordPreviewSection(
        QStringLiteral("Liturgia pogrzebowa"), QStringLiteral("church"), accent,
        {field(QStringLiteral("Data i godzina pogrzebu"), dayTime(f.funeralDate), QStringLiteral("schedule")),
         field(QStringLiteral("Celebrans (Kapłan)"), f.priestPerforming.value_or(QString()), QStringLiteral("person"), true),
         field(QStringLiteral("Msza św. w kościele"), dayTimeOrDash(f.churchCeremonyDateTime), QStringLiteral("church")),
         field(QStringLiteral("Modlitwa różańcowa"), dayTimeOrDash(f.rosaryDateTime), QStringLiteral("schedule"))},
        2);
    // A missing optional text goes in as an empty string, while the missing times above are
    // already turned into a dash by dayTimeOrDash.
    auto *cemetery = new RecordPreviewSection(
        QStringLiteral("Cmentarz i miejsce pochówku"), QStringLiteral("place"), accent,
        {field(QStringLiteral("Miejsce pochówku"), f.burialPlace.value_or(QString()), QStringLiteral("place")),
         field(QStringLiteral("Nazwa cmentarza"), f.cemeteryName.value_or(QString()), QStringLiteral("park")),
         field(QStringLiteral("Kwatera / Rząd / Grób"), f.cemeteryPlot.value_or(QString()), QStringLiteral("grid_on"), true)},
        2);
    auto *publication = new RecordPreviewSection(
        QStringLiteral("Publikacja internetowa i uwagi duszpasterskie"), QStringLiteral("public"), accent,
        {field(QStringLiteral("Publikacja na stronie parafii"),
               f.isPublishedOnWeb ? QStringLiteral("Tak — opublikowano") : QStringLiteral("Brak publikacji na WWW"),
               QStringLiteral("public")),
         field(QStringLiteral("Kondolencje i intencje online"),
               f.allowOnlineIntentions ? QStringLiteral("Włączone (aktywne)") : QStringLiteral("Wyłączone"),
               QStringLiteral("favorite_border")),
         new RecordPreviewNotes(f.notes, QStringLiteral("Notatki kancelaryjne i duszpasterskie"), QStringLiteral("short_text"))},
        1);

    RecordPreviewModal::Options o;
    o.title = person.isEmpty() ? QStringLiteral("Akt Zgonu") : person;
    o.subtitle = QStringLiteral("Akt zgonu nr ") + f.funeralActNumber + QStringLiteral(" • Zmarł(a): ") + death;
    // No age is reckoned from a birth date the office never gave.
    if (!funerals::isUnknownBirthDate(f.birthDate))
        o.subtitle += QStringLiteral(" (wiek: ") + age + QLatin1Char(')');
    o.icon = QStringLiteral("church");
    o.badges = badges;
    o.sections = {deceased, liturgy, cemetery, publication};
    o.onEdit = std::move(onEdit);
    o.editLabel = QStringLiteral("Edytuj pogrzeb");
    return new RecordPreviewModal(o);
}

QFuture<void> FuneralPreviewDialog::open(QWidget *context, const Funeral &funeral, std::function<void()> onEdit)
{
    // The callback must exist before build() returns the card it has to close, so it shares a
    // holder that is filled right after. The holder keeps a QPointer: the card owns the callback
    // without the callback owning the card, and a card already destroyed reads as null.
    auto closeThenEdit = std::make_shared<QPointer<RecordPreviewModal>>();
    RecordPreviewModal *card = build(funeral, [closeThenEdit, onEdit] {
        if (*closeThenEdit)
            (*closeThenEdit)->closeDialog();
        // An empty std::function throws when called, hence the test.
        if (onEdit)
            onEdit();
    });
    *closeThenEdit = card;
    // The dialog's result is dropped; the caller learns that the future finished, not how the card
    // was closed.
    return showPremiumDialog<bool>(context, card).then([](std::optional<bool>) {});
}
