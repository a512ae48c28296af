#include "features/intentions/data/datasources/gregorian_series_scheduler.h"

#include "data/local/app_database.h"
#include "features/intentions/domain/entities/intention.h"

#include <QUuid>

#include <cmath>

namespace intentions {

namespace {
const db::IntentionsTable &intentionsTable()
{
    static const db::IntentionsTable t;
    return t;
}
const db::IntentionTypesTable &typesTable()
{
    static const db::IntentionTypesTable t;
    return t;
}

QString chooseType(db::Connection &c, const QString &parishId)
{
    // A name held twice (two computers created it) must not fail the save: the oldest row wins,
    // as everywhere else a type is looked up by name.
    if (const auto named = c.selectOne(typesTable(),
                                       {QStringLiteral("parish_id = ? AND name = ?"), {parishId, GregorianSeriesScheduler::typeName()}},
                                       QStringLiteral("created_at ASC, id ASC")))
        return named->id;
    if (const auto any = c.selectOne(typesTable(), {QStringLiteral("parish_id = ?"), {parishId}}))
        return any->id;
    return QStringLiteral("gregorian");
}
} // namespace

GregorianSeriesScheduler::GregorianSeriesScheduler(db::AppDatabase &database) : m_database(&database) {}

double GregorianSeriesScheduler::amountPerMass(double total)
{
    return std::isfinite(total) && total > 0 ? total / 30.0 : 0.0;
}

QFuture<QList<GregorianDayEntry>> GregorianSeriesScheduler::generate30DaysSchedule(
    const std::optional<QString> &priestId, const std::optional<QString> &priestName, const QString &sundayTime,
    const QString &weekdayTime, const QString &parishId, const QDateTime &startDate)
{
    if (!m_database)
        return QtFuture::makeExceptionalFuture<QList<GregorianDayEntry>>(
            std::make_exception_ptr(std::runtime_error("baza danych jest zamknięta")));
    const QDate first = startDate.toLocalTime().date();
    return m_database->submit([=](db::Connection &c) {
        const QList<db::Intention> window = c.select(
            intentionsTable(), {QStringLiteral("parish_id = ? AND intention_date >= ? AND intention_date <= ? AND is_deleted = 0"),
                                {parishId, startOfLocalDay(first), startOfLocalDay(first.addDays(30))}});
        QList<GregorianDayEntry> out;
        out.reserve(30);
        for (int i = 0; i < 30; ++i) {
            const QDate day = first.addDays(i);
            GregorianDayEntry e;
            e.dayNumber = i + 1;
            e.date = startOfLocalDay(day);
            e.isSunday = day.dayOfWeek() == Qt::Sunday;
            e.time = e.isSunday ? sundayTime : weekdayTime;
            e.priestId = priestId;
            e.priestName = priestName;
            const QString wanted = e.time.trimmed();
            for (const db::Intention &row : window) {
                if (row.intentionDate.toQDateTime().toLocalTime().date() == day && row.time.value_or(QString()).trimmed() == wanted) {
                    e.hasCollision = true;
                    break;
                }
            }
            out << e;
        }
        return out;
    });
}

QFuture<QStringList> GregorianSeriesScheduler::saveGregorianSeries(const QString &deceasedName, bool isPaid,
                                                                   const QString &extraNotes, const QString &orderedBy,
                                                                   const QString &parishId, double totalAmount,
                                                                   const QList<GregorianDayEntry> &entries,
                                                                   const QString &seriesId)
{
    if (!m_database)
        return QtFuture::makeExceptionalFuture<QStringList>(std::make_exception_ptr(std::runtime_error("baza danych jest zamknięta")));
    const QDateTime now = QDateTime::currentDateTime();
    const double each = amountPerMass(totalAmount);
    QString notes = QStringLiteral("Seria gregoriańska: ") + seriesId;
    if (!extraNotes.isEmpty())
        notes += QStringLiteral(" | ") + extraNotes;
    return m_database->submit([=](db::Connection &c) {
        return c.transaction([&] {
            const QString typeId = chooseType(c, parishId);
            QStringList ids;
            for (const GregorianDayEntry &e : entries) {
                db::IntentionsCompanion row;
                row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                row.parishId = parishId;
                row.intentionTypeId = typeId;
                if (e.priestId)
                    row.priestId = std::optional<QString>(*e.priestId);
                row.intentionDate = db::DateTime(e.date);
                row.time = std::optional<QString>(e.time);
                row.description = QString::number(e.dayNumber) + QStringLiteral("/30 Msza gregoriańska za śp. ") + deceasedName;
                row.orderedBy = orderedBy;
                row.amount = each;
                row.isPaid = isPaid;
                row.isRecorded = true;
                row.notes = std::optional<QString>(notes);
                row.isSynced = false;
                row.isDeleted = false;
                row.createdAt = db::DateTime(now);
                row.updatedAt = db::DateTime(now);
                c.insert(intentionsTable(), row);
                ids << row.id.value();
            }
            return ids;
        });
    });
}

const Provider<GregorianSeriesScheduler> gregorianSeriesSchedulerProvider{
    "gregorianSeriesSchedulerProvider",
    [](ProviderContainer &c) { return std::make_shared<GregorianSeriesScheduler>(c.watch(appDatabaseProvider)); }};

} // namespace intentions
