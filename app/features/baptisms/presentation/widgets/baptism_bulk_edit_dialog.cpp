#include "features/baptisms/presentation/widgets/baptism_bulk_edit_dialog.h"

using baptisms::Baptism;

QString BaptismBulkEditDialog::summary(qsizetype count)
{
    return QStringLiteral("Zaznaczono: ") + QString::number(count) + QLatin1Char(' ') +
           (count == 1 ? QStringLiteral("chrzest") : QStringLiteral("chrztów")) +
           QStringLiteral(". Zaznacz pola do aktualizacji.");
}

RegisterBulkEditDialog *BaptismBulkEditDialog::build(int count)
{
    using K = RegisterBulkEditDialog::Kind;
    return new RegisterBulkEditDialog(
        {.summary = summary(count), .apply = RegisterBulkEditDialog::Options::applyToEntries(count)},
        {{QStringLiteral("priest"), QStringLiteral("Szafarz (Kapłan)"), K::text, QStringLiteral("np. Jan Kowalski")},
         {QStringLiteral("date"), QStringLiteral("Data chrztu"), K::date},
         {QStringLiteral("place"), QStringLiteral("Miejsce urodzenia"), K::text, QStringLiteral("np. Warszawa")},
         {QStringLiteral("notes"), QStringLiteral("Uwagi"), K::notes, QStringLiteral("Wpisz treść uwag...")}},
        QStringLiteral("Data chrztu"));
}

QList<Baptism> BaptismBulkEditDialog::applied(const QList<Baptism> &selected, const RegisterBulkEditDialog::Choices &ch)
{
    const auto ticked = [&ch](const char *key) -> std::optional<QString> {
        const auto it = ch.texts.constFind(QString::fromLatin1(key));
        return it == ch.texts.cend() ? std::nullopt : std::optional<QString>(*it);
    };
    QList<Baptism> out;
    out.reserve(selected.size());
    for (Baptism b : selected) {
        if (const auto priest = ticked("priest")) {
            // Split at single blanks; a title typed before the name becomes the first name.
            const QStringList parts = priest->trimmed().split(QLatin1Char(' '));
            b.priest.firstName = parts.value(0);
            b.priest.lastName = parts.size() >= 2 ? parts.mid(1).join(QLatin1Char(' ')) : QString();
        }
        if (const auto d = ch.dates.value(QStringLiteral("date")))
            b.baptismDate = db::DateTime(d->startOfDay());
        if (const auto place = ticked("place"))
            b.birthPlace = place->trimmed();
        if (const auto notes = ticked("notes")) {
            const QString t = notes->trimmed();
            const QString stored = b.notes.value_or(QString());
            if (ch.appendNotes && !stored.isEmpty())
                b.notes = (stored + QLatin1Char('\n') + t).trimmed();
            else if (!t.isEmpty())
                b.notes = t;
        }
        b.isSynced = false;
        out.append(b);
    }
    return out;
}

QFuture<std::optional<QList<Baptism>>> BaptismBulkEditDialog::open(QWidget *context, const QList<Baptism> &selected)
{
    auto apply = [selected](const RegisterBulkEditDialog::Choices &choices) { return applied(selected, choices); };
    return showRegisterBulkEdit<Baptism>(context, build(int(selected.size())), apply);
}
