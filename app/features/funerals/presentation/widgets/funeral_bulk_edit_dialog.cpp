/*
 * Builds the bulk edit dialog for funerals and turns its choices into changed copies of the
 * selected acts. open() shows what build() makes and hands over a callback that runs applied() on
 * the choices. The two meet through the field keys alone: "priest", "date", "burial", "cemetery"
 * and "notes" are declared in build() and looked up again in applied().
 */
#include "features/funerals/presentation/widgets/funeral_bulk_edit_dialog.h"

using funerals::Funeral;

QString FuneralBulkEditDialog::summary(qsizetype count) { return RegisterBulkEditDialog::Options::recordsSummary(count); }

RegisterBulkEditDialog *FuneralBulkEditDialog::build(int count)
{
    using K = RegisterBulkEditDialog::Kind;
    return new RegisterBulkEditDialog(
        RegisterBulkEditDialog::Options::ofSections(QStringLiteral("Edycja masowa pogrzebów"), count),
        {{QStringLiteral("priest"), QStringLiteral("Kapłan / Szafarz"), K::text, QStringLiteral("np. ks. Jan Kowalski")},
         {QStringLiteral("date"), QStringLiteral("Data pogrzebu"), K::date},
         {QStringLiteral("burial"), QStringLiteral("Miejsce pochówku"), K::text,
          QStringLiteral("np. Cmentarz Parafialny, kwatera 4")},
         {QStringLiteral("cemetery"), QStringLiteral("Nazwa cmentarza"), K::text, QStringLiteral("np. Cmentarz Komunalny")},
         {QStringLiteral("notes"), QStringLiteral("Uwagi / Notatki"), K::notes, QStringLiteral("Wpisz treść uwagi...")}},
        QStringLiteral("Data pogrzebu"));
}

QList<Funeral> FuneralBulkEditDialog::applied(const QList<Funeral> &selected, const RegisterBulkEditDialog::Choices &ch,
                                              const db::DateTime &now)
{
    // A ticked text that is not empty after trimming; an empty one changes nothing.
    auto given = [&ch](const char *key) -> std::optional<QString> {
        const QString t = ch.texts.value(QString::fromLatin1(key)).trimmed();
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    };
    QList<Funeral> out;
    out.reserve(selected.size());
    // The loop variable is a copy, so the caller's list stays as it was.
    for (Funeral f : selected) {
        if (auto v = given("priest"))
            f.priestPerforming = *v;
        // The choice carries a day without an hour, so the funeral date becomes the start of that
        // day.
        if (const auto d = ch.dates.value(QStringLiteral("date")))
            f.funeralDate = db::DateTime(d->startOfDay());
        if (auto v = given("burial"))
            f.burialPlace = *v;
        if (auto v = given("cemetery"))
            f.cemeteryName = *v;
        if (ch.texts.contains(QStringLiteral("notes"))) {
            const QString t = ch.texts.value(QStringLiteral("notes")).trimmed();
            // Appending "B" to "A" gives two lines; appending blank text leaves "A", because the
            // trim drops the added line break. Without old notes the new text simply becomes the
            // notes.
            if (ch.appendNotes && f.notes && !f.notes->isEmpty())
                f.notes = (*f.notes + QLatin1Char('\n') + t).trimmed();
            else if (!t.isEmpty())
                f.notes = t;
        }
        f.isSynced = false;
        f.updatedAt = now;
        out.append(f);
    }
    return out;
}

QFuture<std::optional<QList<Funeral>>> FuneralBulkEditDialog::open(QWidget *context, const QList<Funeral> &selected)
{
    // The selection is captured by value because the callback outlives this call; `now` is read
    // when the choices are applied, not when the dialog opens.
    auto apply = [selected](const RegisterBulkEditDialog::Choices &choices) { return applied(selected, choices, db::DateTime::nowLocal()); };
    return showRegisterBulkEdit<Funeral>(context, build(int(selected.size())), apply);
}
