/*
 * Computes what the visits page shows from the list of families and the page's state, without
 * keeping anything between calls. The build picks the street, makes one stop per matching family,
 * overlays the statuses and notes entered on the page, lets the planner order the stops, then
 * counts and filters the ordered result. Counting and the CSV report work on the whole plan;
 * search and status filter only narrow the list of shown stops. The rest gives the page and its
 * rows their labels, colours and texts.
 */
#include "features/families/pastoral_visits/pastoral_visit_route.h"

#include "base/utils/report_csv.h"

#include <QSet>

#include <algorithm>

namespace families {

// Only the date needs a value from outside; the other fields start with the defaults written at
// their declarations.
PastoralVisitsState PastoralVisitsState::initial(const QDateTime &now)
{
    PastoralVisitsState s;
    s.visitDate = now;
    return s;
}

// Duplicates are found by exact trimmed text, so spellings that differ in letter case stay
// separate entries. The sort ignores case, and being stable it leaves such entries in the order in
// which the families brought them.
QStringList koledaStreets(const QList<Family> &families)
{
    QStringList streets;
    QSet<QString> seen;
    for (const Family &f : families) {
        const QString street = f.addressStreet.value_or(QString()).trimmed();
        if (street.isEmpty() || seen.contains(street))
            continue;
        seen.insert(street);
        streets << street;
    }
    std::stable_sort(streets.begin(), streets.end(),
                     [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    return streets;
}

namespace {

// Gives "Rodzina " and the family name, or, without a name, the address: "Mieszkańcy (Lipowa 12)"
// for street "Lipowa" and number "12".
QString stopLabel(const Family &f)
{
    if (f.familyName && !f.familyName->isEmpty())
        return QStringLiteral("Rodzina ") + *f.familyName;
    return QStringLiteral("Mieszkańcy (") + f.addressStreet.value_or(QString()) + QLatin1Char(' ') +
        f.addressHouseNumber.value_or(QString()) + QLatin1Char(')');
}

// The query must already be lower-cased, since only the text is converted here. A missing text
// matches nothing.
bool contains(const std::optional<QString> &text, const QString &lowerQuery)
{
    return text && text->toLower().contains(lowerQuery);
}

} // namespace

PastoralVisitRoute buildPastoralVisitRoute(const QList<Family> &families, const PastoralVisitsState &state,
                                           const KoledaRoutePlannerService &planner)
{
    PastoralVisitRoute r;
    r.streets = koledaStreets(families);
    // Without a choice the first street is taken. With no streets at all value(0) gives an empty
    // string, which allStreets() reads as all streets, so families without an address still get
    // stops.
    r.currentStreet = state.selectedStreet ? *state.selectedStreet : r.streets.value(0);
    const QString wanted = r.currentStreet.toLower();

    QList<KoledaStop> stops;
    for (const Family &f : families) {
        // Street texts are compared trimmed and without regard to case, so " lipowa" joins the
        // route of "Lipowa". The stop itself keeps the street as the family has it.
        if (!r.allStreets() && f.addressStreet.value_or(QString()).trimmed().toLower() != wanted)
            continue;
        KoledaStop s;
        s.familyId = f.id;
        s.label = stopLabel(f);
        s.street = f.addressStreet.value_or(r.currentStreet);
        s.houseNumber = f.addressHouseNumber.value_or(QString());
        // KoledaStop promises a house number that is never empty, so a missing one becomes "0".
        if (s.houseNumber.isEmpty())
            s.houseNumber = QStringLiteral("0");
        s.apartment = f.addressApartmentNumber;
        // Statuses live in the page's state under the family id. A family without an entry counts
        // as pending.
        s.status = state.visitStatuses.value(f.id, KoledaVisitStatus::pending);
        // A note kept on this page wins even when emptied: it hides the card file's own.
        if (state.visitNotes.contains(f.id))
            s.note = state.visitNotes.value(f.id);
        else if (f.attentionNotes)
            s.note = f.attentionNotes;
        else
            s.note = f.notes;
        stops << s;
    }

    // The field may be blank while it is being edited; the plan then names the default priest, and
    // the field itself stays as typed.
    const QString priest = state.priest.trimmed().isEmpty() ? PastoralVisitsState::defaultPriest()
                                                            : state.priest.trimmed();
    r.plan = planner.generateDayPlan(state.visitDate, state.minutesPerVisit, priest, state.startTime.hour(),
                                     state.startTime.minute(), stops, state.strategy,
                                     r.allStreets() ? QStringLiteral("Wszystkie ulice") : r.currentStreet);

    // Lower-cased once for the loop. It isn't trimmed, so spaces in the query count.
    const QString query = state.searchQuery.toLower();
    for (const KoledaStop &s : r.plan.stops) {
        // Counting comes before the two filters, so the numbers describe the whole plan and don't
        // move while someone searches. Rescheduled stops have no counter: of 10 stops with 2
        // rescheduled the four counters add up to 8.
        switch (s.status) {
        case KoledaVisitStatus::pending: ++r.pendingCount; break;
        case KoledaVisitStatus::accepted: ++r.acceptedCount; break;
        case KoledaVisitStatus::notPresent: ++r.notPresentCount; break;
        case KoledaVisitStatus::declined: ++r.declinedCount; break;
        case KoledaVisitStatus::rescheduled: break;
        }
        if (state.statusFilter && s.status != *state.statusFilter)
            continue;
        // One matching field is enough: label, house number, apartment or note. A stop that fails
        // the search or the status filter is missing from `shown` but stays in the plan.
        if (!query.isEmpty() && !s.label.toLower().contains(query) && !s.houseNumber.toLower().contains(query) &&
            !contains(s.apartment, query) && !contains(s.note, query))
            continue;
        r.shown << s;
    }
    return r;
}

// The switch has no default, so compilers that check enum switches can point here when a status is
// added; until it has a case, its label is empty.
QString koledaStatusLabel(KoledaVisitStatus status)
{
    switch (status) {
    case KoledaVisitStatus::pending: return QStringLiteral("Oczekuje");
    case KoledaVisitStatus::accepted: return QStringLiteral("Przyjęto kolędę");
    case KoledaVisitStatus::notPresent: return QStringLiteral("Nieobecni");
    case KoledaVisitStatus::declined: return QStringLiteral("Odmowa");
    case KoledaVisitStatus::rescheduled: return QStringLiteral("Przełożona");
    }
    return {};
}

QColor koledaStatusColor(KoledaVisitStatus status)
{
    switch (status) {
    case KoledaVisitStatus::pending: return QColor(0x60, 0x7D, 0x8B);
    case KoledaVisitStatus::accepted: return QColor(0x10, 0xB9, 0x81);
    case KoledaVisitStatus::notPresent: return QColor(0xF5, 0x9E, 0x0B);
    case KoledaVisitStatus::declined: return QColor(0xEF, 0x44, 0x44);
    case KoledaVisitStatus::rescheduled: return QColor(0x8B, 0x5C, 0xF6);
    }
    return {};
}

// Minutes aren't padded and hours don't roll over into days: 65 gives "1h 5m" and 1500 gives "25h
// 0m".
QString koledaDurationText(qint64 minutes)
{
    return QString::number(minutes / 60) + QStringLiteral("h ") + QString::number(minutes % 60) + QLatin1Char('m');
}

QString koledaStopNumber(const KoledaStop &stop)
{
    QString text = QStringLiteral("nr ") + stop.houseNumber;
    if (stop.apartment && !stop.apartment->isEmpty())
        text += QLatin1Char('/') + *stop.apartment;
    return text;
}

QString visitPlanCsv(const KoledaDayPlan &plan, const QString &webAddress)
{
    QString csv;
    csv += QStringLiteral("Plan Wizyty Duszpasterskiej (Kolęda) Sorvia\n");
    csv += QStringLiteral("Data: ") + plan.date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\n');
    csv += QStringLiteral("Ulica: ") + plan.street + QLatin1Char('\n');
    csv += QStringLiteral("Duszpasterz: ") + plan.priest + QLatin1Char('\n');
    csv += QStringLiteral("Szacowany czas trwania: ") + QString::number(plan.durationMinutes) +
        QStringLiteral(" minut\n");
    csv += QStringLiteral("Ogłoszenie: ") + plan.announcement + QLatin1Char('\n');
    csv += QStringLiteral("Portal: ") + webAddress + QLatin1Char('\n');
    csv += QLatin1Char('\n');
    csv += QStringLiteral("Lp;Numer domu;Lokal;Rodzina;Status;Notatka duszpasterska;ID Kartoteki\n");
    int place = 0;
    // Goes through plan.stops, so the report holds the whole route whatever the page is filtered
    // to, and Lp counts from 1 in visiting order.
    for (const KoledaStop &s : plan.stops) {
        csv += report_csv::line({QString::number(++place), report_csv::cell(s.houseNumber),
                                 report_csv::cell(s.apartment.value_or(QString())), report_csv::cell(s.label),
                                 koledaStatusLabel(s.status), report_csv::cell(s.note.value_or(QString())),
                                 report_csv::cell(s.familyId)});
    }
    return csv;
}

// Carries no extension; the caller adds it. The plan for all streets gives
// "koleda_Wszystkie_ulice_" and the date.
QString visitPlanFileName(const KoledaDayPlan &plan)
{
    QString street = plan.street;
    street.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QStringLiteral("koleda_") + street + QLatin1Char('_') + plan.date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace families
