/*
 * Builds the read-only card of one confirmation and the dialog that changes several at once. The
 * card is put together from badges and four sections, and its edit button closes the card before
 * handing over to the opener's action. The bulk dialog collects choices under text keys, and a
 * separate function turns those choices into changed copies of the selected acts. Nothing is
 * stored here: the copies go back to the caller.
 */
#include "features/confirmations/presentation/widgets/confirmation_dialogs.h"

#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"

#include <QPointer>

using confirmations::Confirmation;

namespace {

const QColor badgeBlue{0x1E, 0x88, 0xE5};
const QColor badgeGreen{0x10, 0xB9, 0x81};
const QColor badgeBrownGold{0xB0, 0x8D, 0x57};

// 5 April 2026 reads "05.04.2026"; the day is taken in whatever time zone the value carries, with
// no conversion.
QString day(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

RecordPreviewModal *ConfirmationPreviewDialog::build(const Confirmation &c, std::function<void()> onEdit)
{
    const QString person = confirmations::fullName(c);
    const QString date = day(c.confirmationDate);
    // Trimmed so that a name made of spaces counts as none and brings no empty "Patron" badge. The
    // section further down is given the value as stored.
    const QString patron = c.confirmationName.value_or(QString()).trimmed();

    QList<QWidget *> badges{new RecordBadgePill(QStringLiteral("Akt nr: ") + c.certificateNumber, QStringLiteral("tag"), badgeBlue),
                            new RecordBadgePill(QStringLiteral("Bierzmowanie: ") + date, QStringLiteral("calendar_today"),
                                                record_preview::navy)};
    if (!patron.isEmpty())
        badges << new RecordBadgePill(QStringLiteral("Patron: ") + patron, QStringLiteral("shield"), record_preview::gold);
    badges << (c.isSynced ? new RecordBadgePill(QStringLiteral("Zsynchronizowano"), QStringLiteral("cloud_done"), badgeGreen)
                          : new RecordBadgePill(QStringLiteral("Lokalny"), QStringLiteral("cloud_queue"), badgeBrownGold));

    // The declared return type matters: the section lists below are lists of QWidget pointers, and
    // their entries come both from this helper and from other widgets.
    auto field = [](const QString &label, const std::optional<QString> &value, const QString &icon, bool copyable = false,
                    bool emphasized = false) -> QWidget * {
        return new RecordPreviewField(label, value, icon, copyable, emphasized);
    };
    const QColor accent = record_preview::navy;
    auto *personSection = new RecordPreviewSection(
        QStringLiteral("Dane osoby bierzmowanej"), QStringLiteral("person"), accent,
        {field(QStringLiteral("Imię i nazwisko"), person, QStringLiteral("badge"), true, true),
         field(QStringLiteral("Wybrane imię (Patron)"), c.confirmationName, QStringLiteral("shield"), false, true),
         field(QStringLiteral("Data bierzmowania"), date, QStringLiteral("calendar_month")),
         field(QStringLiteral("Miejsce bierzmowania"), c.confirmationPlace, QStringLiteral("church")),
         field(QStringLiteral("Data urodzenia"), c.birthDate ? std::optional<QString>(day(*c.birthDate)) : std::nullopt,
               QStringLiteral("calendar_today")),
         field(QStringLiteral("Miejsce urodzenia"), c.birthPlace, QStringLiteral("location_on")),
         field(QStringLiteral("Numer aktu / świadectwa"), c.certificateNumber, QStringLiteral("receipt"), true)},
        2);
    auto *witnessSection = new RecordPreviewSection(
        QStringLiteral("Świadek i Biskup udzielający"), QStringLiteral("people_alt"), accent,
        {field(QStringLiteral("Świadek bierzmowania"), c.witnessName, QStringLiteral("person_outline"), true),
         field(QStringLiteral("Parafia pochodzenia świadka"), c.witnessOriginParish, QStringLiteral("home")),
         field(QStringLiteral("Biskup udzielający"), c.bishopPerforming, QStringLiteral("person"), true)},
        2);
    auto *bookSection = new RecordPreviewSection(
        QStringLiteral("Rejestracja w księdze metrykalnej"), QStringLiteral("menu_book"), accent,
        {field(QStringLiteral("Numer księgi"), c.bookNumber, QStringLiteral("menu_book")),
         field(QStringLiteral("Strona w księdze"), c.pageNumber, QStringLiteral("description")),
         field(QStringLiteral("Pozycja / Nr wpisu w księdze"), c.entryNumberInBook, QStringLiteral("format_list_numbered"))},
        2);
    auto *notesSection = new RecordPreviewSection(
        QStringLiteral("Uwagi i adnotacje kancelaryjne"), QStringLiteral("edit"), accent,
        {new RecordPreviewNotes(c.notes, QStringLiteral("Adnotacje metrykalne i uwagi"), QStringLiteral("short_text"))}, 1);

    RecordPreviewModal::Options o;
    // An act without a name still needs a heading, so the general title stands in for an empty
    // one.
    o.title = person.isEmpty() ? QStringLiteral("Akt Bierzmowania") : person;
    o.subtitle = QStringLiteral("Świadectwo bierzmowania nr ") + c.certificateNumber + QStringLiteral(" • Data: ") + date;
    o.icon = QStringLiteral("local_fire_department");
    o.badges = badges;
    o.sections = {personSection, witnessSection, bookSection, notesSection};
    o.onEdit = std::move(onEdit);
    o.editLabel = QStringLiteral("Edytuj bierzmowanie");
    return new RecordPreviewModal(o);
}

QFuture<void> ConfirmationPreviewDialog::open(QWidget *context, const Confirmation &c, std::function<void()> onEdit)
{
    // The edit action has to close a card that does not exist yet when the action is made. The
    // shared slot solves this: the lambda captures it empty and the next statement fills it. The
    // QPointer inside turns null when the card is deleted, so a late call skips the closing
    // instead of touching a dead widget.
    auto card = std::make_shared<QPointer<RecordPreviewModal>>();
    *card = build(c, [card, onEdit] {
        if (*card)
            (*card)->closeDialog();
        // The card is always given an action, even when the opener passed none, so the empty case
        // has to be caught here; calling an empty std::function throws.
        if (onEdit)
            onEdit();
    });
    // The dialog's answer carries nothing the caller needs, so it is dropped and just the moment
    // of closing is passed on.
    return showPremiumDialog<bool>(context, *card).then([](std::optional<bool>) {});
}

// A count of 1 gives "Zaznaczono: 1 wpis." and every other count, 0 included, takes "wpisów", as
// in "Zaznaczono: 5 wpisów."
QString ConfirmationBulkEditDialog::summary(qsizetype count)
{
    return QStringLiteral("Zaznaczono: ") + QString::number(count) + QLatin1Char(' ') +
           (count == 1 ? QStringLiteral("wpis") : QStringLiteral("wpisów")) +
           QStringLiteral(". Zaznacz pola, które chcesz zaktualizować.");
}

RegisterBulkEditDialog *ConfirmationBulkEditDialog::build(int count)
{
    using K = RegisterBulkEditDialog::Kind;
    // The keys "minister", "date", "place", "book", "page", "witness" and "notes" are the ones
    // applied() looks up. A key renamed in one place alone raises no error: the choice is simply
    // ignored.
    return new RegisterBulkEditDialog(
        {.summary = summary(count), .apply = RegisterBulkEditDialog::Options::applyToEntries(count)},
        {{QStringLiteral("minister"), QStringLiteral("Szafarz (Biskup / Kapłan)"), K::text,
          QStringLiteral("np. ks. bp Jan Kowalski")},
         {QStringLiteral("date"), QStringLiteral("Data bierzmowania"), K::date},
         {QStringLiteral("place"), QStringLiteral("Miejsce bierzmowania"), K::text, QStringLiteral("np. Kościół parafialny")},
         {QStringLiteral("book"), QStringLiteral("Nr księgi"), K::text, QStringLiteral("np. I/2026"), true},
         {QStringLiteral("page"), QStringLiteral("Nr strony"), K::text, QStringLiteral("np. 42")},
         {QStringLiteral("witness"), QStringLiteral("Świadek bierzmowania"), K::text, QStringLiteral("Imię i nazwisko świadka")},
         {QStringLiteral("notes"), QStringLiteral("Uwagi"), K::notes, QStringLiteral("Wpisz treść uwag...")}},
        QStringLiteral("Data bierzmowania"));
}

// Works on copies, so the selected acts stay as they were. The result has the same length and
// order, and a field without a choice keeps its value.
QList<Confirmation> ConfirmationBulkEditDialog::applied(const QList<Confirmation> &selected,
                                                        const RegisterBulkEditDialog::Choices &ch)
{
    // Taken once, before the loop, so that the whole batch carries the same change time.
    const db::DateTime now = db::DateTime::nowLocal();
    // Tells "not chosen" from "chosen but blank": a missing key gives nothing, while a blank text
    // gives an empty string. For the fields other than the notes that empty string then replaces
    // the old value.
    auto ticked = [&ch](const char *key) -> std::optional<QString> {
        const auto it = ch.texts.constFind(QString::fromLatin1(key));
        return it == ch.texts.cend() ? std::nullopt : std::optional<QString>(it->trimmed());
    };
    QList<Confirmation> out;
    out.reserve(selected.size());
    for (Confirmation c : selected) {
        if (const auto v = ticked("minister"))
            c.bishopPerforming = *v;
        // A missing key yields an empty value, which fails the test and leaves the date alone. A
        // chosen day becomes its first moment in local time.
        if (const auto d = ch.dates.value(QStringLiteral("date")))
            c.confirmationDate = db::DateTime(d->startOfDay());
        if (const auto v = ticked("place"))
            c.confirmationPlace = *v;
        if (const auto v = ticked("book"))
            c.bookNumber = *v;
        if (const auto v = ticked("page"))
            c.pageNumber = *v;
        if (const auto v = ticked("witness"))
            c.witnessName = *v;
        // With "A" stored and "B" typed, appending gives "A" and "B" on two lines and replacing
        // gives "B". Appending to empty notes falls through to the second branch, so no leading
        // line break appears. A blank text leaves stored notes in place: when replacing, the
        // branch is skipped, and when appending, the added line break is trimmed off again.
        if (const auto t = ticked("notes")) {
            const QString stored = c.notes.value_or(QString());
            if (ch.appendNotes && !stored.isEmpty())
                c.notes = (stored + QLatin1Char('\n') + *t).trimmed();
            else if (!t->isEmpty())
                c.notes = *t;
        }
        // Marked for every copy, whether or not a choice changed anything in it.
        c.isSynced = false;
        c.updatedAt = now;
        out.append(c);
    }
    return out;
}

QFuture<std::optional<QList<Confirmation>>> ConfirmationBulkEditDialog::open(QWidget *context,
                                                                             const QList<Confirmation> &selected)
{
    // The list is captured by value because the dialog answers after this function has returned,
    // when the caller's list may be gone.
    auto apply = [selected](const RegisterBulkEditDialog::Choices &choices) { return applied(selected, choices); };
    return showRegisterBulkEdit<Confirmation>(context, build(int(selected.size())), apply);
}
