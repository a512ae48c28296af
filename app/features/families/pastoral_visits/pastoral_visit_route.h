#pragma once

#include "features/families/domain/entities/family.h"
#include "features/families/pastoral_visits/koleda_route_planner_service.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTime>

#include <optional>

namespace families {

// What the visits page holds while it is open; lost when it closes.
struct PastoralVisitsState {
    std::optional<QString> selectedStreet;
    KoledaStreetStrategy strategy = KoledaStreetStrategy::oddsThenEvens;
    QDateTime visitDate;
    QTime startTime{16, 0};
    int minutesPerVisit = 15;
    QString searchQuery;
    std::optional<KoledaVisitStatus> statusFilter;
    QHash<QString, KoledaVisitStatus> visitStatuses;
    QHash<QString, QString> visitNotes;
    // The priest field as typed.
    QString priest = defaultPriest();

    static QString defaultPriest() { return QStringLiteral("ks. Duszpasterz"); }
    // The values a fresh opening starts with: the visit date is `now`.
    static PastoralVisitsState initial(const QDateTime &now);
};

// One build of the page: the street choice, the day's plan and what the list shows.
struct PastoralVisitRoute {
    QStringList streets;
    QString currentStreet; // empty: all streets
    KoledaDayPlan plan;
    int pendingCount = 0;
    int acceptedCount = 0;
    int notPresentCount = 0;
    int declinedCount = 0;
    QList<KoledaStop> shown;

    bool allStreets() const { return currentStreet.isEmpty(); }
};

// The trimmed, non-empty streets of the families, each text once, by lower-cased text.
QStringList koledaStreets(const QList<Family> &families);
PastoralVisitRoute buildPastoralVisitRoute(const QList<Family> &families, const PastoralVisitsState &state,
                                           const KoledaRoutePlannerService &planner = {});

// "Oczekuje", "Przyjęto kolędę" …, and the colour that marks the status.
QString koledaStatusLabel(KoledaVisitStatus status);
QColor koledaStatusColor(KoledaVisitStatus status);
// "1h 30m".
QString koledaDurationText(qint64 minutes);
// "nr 12" or "nr 12/3".
QString koledaStopNumber(const KoledaStop &stop);

// The day's report: heading lines, then one row per stop of the plan in visiting order.
QString visitPlanCsv(const KoledaDayPlan &plan, const QString &webAddress);
// "koleda_" + street with "_" for spaces + "_" + yyyyMMdd.
QString visitPlanFileName(const KoledaDayPlan &plan);

} // namespace families
