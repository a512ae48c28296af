/*
 * Builds the bulk-edit form for marriages and turns its choices into changed copies of the
 * selected acts. The keys given in build ("priest", "date", "place", "notes") are the same ones
 * applied looks up, so a key renamed on one side only would have its choice ignored without an
 * error. The selection is captured by value in open, so the copies come from the acts as they were
 * at opening.
 */
#include "features/sacraments/marriages/presentation/widgets/marriage_bulk_edit_dialog.h"

using marriages::Marriage;

QString MarriageBulkEditDialog::summary(qsizetype count) { return RegisterBulkEditDialog::Options::recordsSummary(count); }

RegisterBulkEditDialog *MarriageBulkEditDialog::build(int count)
{
    using K = RegisterBulkEditDialog::Kind;
    return new RegisterBulkEditDialog(
        RegisterBulkEditDialog::Options::ofSections(QStringLiteral("Edycja masowa małżeństw"), count),
        {{QStringLiteral("priest"), QStringLiteral("Kapłan / Szafarz"), K::text, QStringLiteral("np. ks. Jan Kowalski")},
         {QStringLiteral("date"), QStringLiteral("Data ślubu"), K::date},
         {QStringLiteral("place"), QStringLiteral("Miejsce ślubu"), K::text, QStringLiteral("np. Kościół parafialny w Krakowie")},
         {QStringLiteral("notes"), QStringLiteral("Uwagi / Notatki"), K::notes, QStringLiteral("Wpisz treść uwagi...")}},
        QStringLiteral("Data ślubu"));
}

QList<Marriage> MarriageBulkEditDialog::applied(const QList<Marriage> &selected, const RegisterBulkEditDialog::Choices &ch)
{
    const db::DateTime now = db::DateTime::nowLocal();
    // Three outcomes: none for a field not ticked, an empty text for one ticked but left blank,
    // otherwise the trimmed text.
    auto ticked = [&ch](const char *key) -> std::optional<QString> {
        const auto it = ch.texts.constFind(QString::fromLatin1(key));
        return it == ch.texts.cend() ? std::nullopt : std::optional<QString>(it->trimmed());
    };
    QList<Marriage> out;
    out.reserve(selected.size());
    for (Marriage m : selected) {
        if (const auto v = ticked("priest"); v && !v->isEmpty())
            m.priestPerforming = *v;
        if (const auto d = ch.dates.value(QStringLiteral("date")))
            m.marriageDate = db::DateTime(d->startOfDay());
        if (const auto v = ticked("place"); v && !v->isEmpty())
            m.marriagePlace = *v;
        if (const auto t = ticked("notes")) {
            const QString stored = m.notes.value_or(QString());
            // Appending "b" to "a" stores "a", a line break and "b"; appending a blank is trimmed
            // back to "a". A blank replacement keeps the old notes.
            if (ch.appendNotes && !stored.isEmpty())
                m.notes = (stored + QLatin1Char('\n') + *t).trimmed();
            else if (!t->isEmpty())
                m.notes = *t;
        }
        m.isSynced = false;
        m.updatedAt = now;
        out.append(m);
    }
    return out;
}

QFuture<std::optional<QList<Marriage>>> MarriageBulkEditDialog::open(QWidget *context, const QList<Marriage> &selected)
{
    auto apply = [selected](const RegisterBulkEditDialog::Choices &choices) { return applied(selected, choices); };
    return showRegisterBulkEdit<Marriage>(context, build(int(selected.size())), apply);
}
