// 100 000 stored intentions: the month watch's first list, the calendar's month load (that list,
// the month's Masses from the schedule, the paid filter with a search and the day badges), one
// day's collision check, and the
// CSV export and import of all of them, each beside raw SQLite or plain string handling of the
// same data in one run. Then the program's own path: the calendar page over the same file, from
// its opening until today's month is painted, and a change of month until the other is painted,
// each beside its floor (the month's rows read with bare SQLite calls, counted per day, a bare
// grid, and the day's visible cards painted by hand in the page's fonts, colours and boxes).
// Prints the ratios at the end.

#include "database_fixture.h"
#include "ratio_reporter.h"
#include "ui_thread_meter.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/polish_dates.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/widget_kit.h"
#include "features/intentions/presentation/pages/intentions_calendar_page.h"
#include "kit/l10n/app_localizations.h"
#include "base/config/test_mode.h"
#include "features/intentions/data/datasources/intention_collision_detector.h"
#include "features/intentions/data/repositories/intention_repository_impl.h"
#include "features/intentions/domain/entities/intention_csv.h"
#include "features/intentions/data/repositories/mass_repository.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/widgets/intention_card.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using intentions::Intention;

namespace {

constexpr int rowCount = 100000;
// About three years around today, so that the calendar opens on a month of them.
const QDate benchDay = QDate::currentDate();
const QDate firstDay = benchDay.addDays(-600);

// One database of 100 000 intentions of one parish, spread over about three years.
struct Store : BenchDatabase, SharedFixture<Store> {
    std::shared_ptr<intentions::IntentionRepositoryImpl> repository;
    QList<Intention> all;
    QString csv;

    Store()
    {
        if (filled()) {
            openRaw();
            return;
        }
        database->run([](db::Connection &c) {
            static const db::IntentionsTable table;
            c.transaction([&] {
                static const db::ParishesTable parishes;
                c.insert(parishes, QVariantMap{{"id", "p1"}, {"name", "Parafia"}, {"city", "X"}, {"postal_code", "00-000"}});
                static const db::MassSchedulesTable schedules;
                const QStringList hours{"07:00", "09:00", "11:30", "18:00"};
                for (int h = 0; h < hours.size(); ++h)
                    c.insert(schedules, QVariantMap{{"id", QStringLiteral("s%1").arg(h)}, {"parish_id", "p1"}, {"time", hours[h]},
                                                    {"days_of_week", "[0,1,2,3,4,5,6]"},
                                                    {"valid_from", QDateTime(firstDay, QTime(0, 0))}});
                const QStringList times{"07:00", "09:00", "11:30", "18:00"};
                for (int i = 0; i < rowCount; ++i) {
                    Intention r;
                    r.id = QStringLiteral("int-%1").arg(i);
                    r.parishId = QStringLiteral("p1");
                    r.intentionDate = QDateTime(firstDay.addDays(i / 90), QTime(0, 0));
                    r.time = times[i % 4];
                    r.description = QStringLiteral("Za śp. Jana Kowalskiego, w %1. rocznicę śmierci").arg(i % 40);
                    r.orderedBy = QStringLiteral("Rodzina Nowaków");
                    r.amount = 50 + i % 7;
                    r.isPaid = i % 2;
                    r.createdAt = QDateTime(firstDay, QTime(8, 0));
                    r.updatedAt = r.createdAt;
                    c.insert(table, r.toCompanion());
                }
            });
        });
        intentions::IntentionRepositoryImpl::Collaborators none;
        repository = std::make_shared<intentions::IntentionRepositoryImpl>(*database, none);
        openRaw();
        auto future = repository->getAllIntentions();
        // The read resumes on this thread's event loop.
        while (!future.isFinished())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        all = future.result().value_or(QList<Intention>());
        csv = intentions::IntentionCsv::buildCsvString(all);
    }
};

// The raw read of a period's rows into records, column by column.
QList<Intention> rawRange(sqlite3 *raw, const QDateTime &start, const QDateTime &end, const char *columns)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + columns
                           + " FROM intentions WHERE is_deleted = 0 AND intention_date BETWEEN ? AND ? AND parish_id = 'p1'";
    sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, start.toSecsSinceEpoch());
    sqlite3_bind_int64(stmt, 2, end.toSecsSinceEpoch());
    QList<Intention> out;
    auto text = [&](int col) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)), sqlite3_column_bytes(stmt, col));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Intention i;
        const int n = sqlite3_column_count(stmt);
        i.time = text(0);
        i.description = text(1);
        if (n > 2) {
            i.id = text(2);
            i.parishId = text(3);
            i.intentionDate = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 4));
            i.orderedBy = text(5);
            i.amount = sqlite3_column_double(stmt, 6);
            i.isPaid = sqlite3_column_int(stmt, 7);
            i.isRecorded = sqlite3_column_int(stmt, 8);
            i.notes = text(9);
            i.intentionTypeId = text(10);
            i.priestId = text(11);
            i.createdAt = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 12));
            i.updatedAt = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 13));
            i.isSynced = sqlite3_column_int(stmt, 14);
        }
        out << i;
    }
    sqlite3_finalize(stmt);
    return out;
}

// All columns of the bench month's rows.
QList<Intention> rawBenchMonth(sqlite3 *raw)
{
    const QDate first(benchDay.year(), benchDay.month(), 1);
    return rawRange(raw, QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59, 999)),
                    "time, description, id, parish_id, intention_date, ordered_by, amount, is_paid, "
                    "is_recorded, notes, intention_type_id, priest_id, created_at, updated_at, is_synced");
}

void BM_MonthFirstList_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        auto watch = s.repository->watchMonthlyIntentions(benchDay.year(), benchDay.month());
        while (!watch->latest())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        rows = watch->latest()->size();
    }
    state.counters["rows"] = double(rows);
}

void BM_MonthFirstList_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto list = rawBenchMonth(s.raw);
        rows = list.size();
    }
    state.counters["rows"] = double(rows);
}

// The calendar's month: the watched list, the Masses merged in, the paid filter with a search and
// the count of each day's badge.
void BM_MonthLoad_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    const QDate first(benchDay.year(), benchDay.month(), 1);
    int badges = 0;
    for (auto _ : state) {
        auto watch = s.repository->watchMonthlyIntentions(benchDay.year(), benchDay.month());
        while (!watch->latest())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        auto generating = intentions::GetMasses::generateMassesFromSchedules(
            *s.database, QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0)));
        while (!generating.isFinished())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto masses = intentions::IntentionCalendarStateNotifier::mergeMasses({}, generating.result());
        const auto shown = intentions::IntentionCalendarStateNotifier::filteredIntentions(intentions::PaidFilter::paid,
                                                                                          *watch->latest(), QStringLiteral("rocznicę"));
        QHash<QDate, int> counts;
        for (const Intention &i : shown)
            ++counts[i.intentionDate.date()];
        badges = int(counts.size());
        benchmark::DoNotOptimize(masses.size());
    }
    state.counters["badges"] = badges;
}

// The same month read straight from SQLite and counted by hand.
void BM_MonthLoad_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    int badges = 0;
    for (auto _ : state) {
        const auto list = rawBenchMonth(s.raw);
        QHash<QDate, int> counts;
        for (const Intention &i : list)
            if (i.isPaid && i.description.contains(QStringLiteral("rocznicę"), Qt::CaseInsensitive))
                ++counts[i.intentionDate.date()];
        badges = int(counts.size());
    }
    state.counters["badges"] = badges;
}

void BM_DayCollision_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    intentions::IntentionCollisionDetector detector(*s.database);
    const QStringList times{"07:00", "09:00", "11:30", "18:00"};
    for (auto _ : state) {
        auto f = detector.checkCollision(QDateTime(benchDay, QTime(0, 0)), QStringLiteral("p1"), times, QStringLiteral("09:00"));
        f.waitForFinished();
        benchmark::DoNotOptimize(f.result().hasCollision);
    }
}

void BM_DayCollision_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        const auto list = rawRange(s.raw, QDateTime(benchDay, QTime(0, 0)), QDateTime(benchDay, QTime(23, 59, 59)),
                                   "time, description");
        bool taken = false;
        for (const Intention &i : list)
            taken = taken || i.time.value_or(QString()).trimmed() == QLatin1String("09:00");
        benchmark::DoNotOptimize(taken);
    }
}

void BM_CsvExport_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(intentions::IntentionCsv::buildCsvString(s.all).size());
}

void BM_CsvExport_Plain(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QString out = intentions::IntentionCsv::headers().join(QLatin1Char(','));
        out.reserve(s.csv.size());
        for (const Intention &i : s.all) {
            out += QStringLiteral("\r\n");
            out += i.id + QLatin1Char(',') + i.parishId + QLatin1Char(',') + i.intentionTypeId.value_or(QString())
                   + QLatin1Char(',') + i.priestId.value_or(QString()) + QLatin1Char(',')
                   + i.intentionDate.toString(Qt::ISODateWithMs) + QLatin1Char(',') + i.time.value_or(QString())
                   + QStringLiteral(",\"") + i.description + QStringLiteral("\",") + i.orderedBy + QLatin1Char(',')
                   + QString::number(i.amount) + (i.isPaid ? QStringLiteral(",true") : QStringLiteral(",false"))
                   + (i.isRecorded ? QStringLiteral(",true,") : QStringLiteral(",false,")) + i.notes.value_or(QString())
                   + (i.isSynced ? QStringLiteral(",1") : QStringLiteral(",0"));
        }
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_CsvImport_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(intentions::IntentionCsv::importFromCsv(s.csv).size());
}

void BM_CsvImport_Plain(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QList<Intention> out;
        const QStringList lines = s.csv.split(QStringLiteral("\r\n"));
        for (qsizetype l = 1; l < lines.size(); ++l) {
            // The quoted description holds a comma: split around it by hand.
            const QString &line = lines[l];
            const qsizetype open = line.indexOf(QLatin1Char('"'));
            const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
            const QStringList head = line.left(open).split(QLatin1Char(','));
            const QStringList tail = line.mid(close + 2).split(QLatin1Char(','));
            Intention i;
            i.id = head.value(0);
            i.parishId = head.value(1);
            i.intentionDate = QDateTime::fromString(head.value(4), Qt::ISODateWithMs);
            i.time = head.value(5);
            i.description = line.mid(open + 1, close - open - 1);
            i.orderedBy = tail.value(0);
            i.amount = tail.value(1).toDouble();
            i.isPaid = tail.value(2) == QLatin1String("true");
            out << i;
        }
        benchmark::DoNotOptimize(out.size());
    }
}

// ---- the program's own path: the calendar page over the same file ----

void waitFor(const std::function<bool()> &done) { waitInEventLoop(done, "bench_intentions: the calendar did not show what it waits for"); }

// Where each card was when it was last painted, in the window's coordinates: a card painted
// before its layout placed it is painted again where it lands, so only a paint at its place counts.
class CardPaints : public QObject {
public:
    struct Paint {
        QPointer<QObject> card;
        QRect at;
    };
    QHash<const QObject *, Paint> painted;
    QWidget *window = nullptr;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->window() == window) {
                if (qobject_cast<intentions::IntentionCard *>(o))
                    painted.insert(o, {o, QRect(w->mapTo(window, QPoint()), w->size())});
            }
        }
        return false;
    }
    void clear()
    {
        painted.clear();
    }
    // Every card the view shows has been painted where it lies now.
    bool shown(const QList<intentions::IntentionCard *> &cards) const
    {
        int visible = 0;
        for (const auto *card : cards) {
            if (!card->isVisible() || card->visibleRegion().isEmpty())
                continue;
            ++visible;
            const auto it = painted.constFind(card);
            if (it == painted.cend() || it->card != card || it->at != QRect(card->mapTo(window, QPoint()), card->size()))
                return false;
        }
        return visible > 0;
    }
};

// The program's container over the bench's database, the parish current; a window to hold the page.
struct CalendarHost {
    ProviderContainer container;
    QWidget window;
    intentions::IntentionsCalendarPage *page = nullptr;
    CardPaints paints;

    CalendarHost()
    {
        paints.window = &window;
        qApp->installEventFilter(&paints);
        widget_kit::forceAnimations(false);
        container.overrideWithValue<bool>(testModeProvider, std::make_shared<bool>(true));
        container.overrideWithValue<db::AppDatabase>(
            appDatabaseProvider, std::shared_ptr<db::AppDatabase>(Store::get().database.get(), [](db::AppDatabase *) {}));
        auto current = std::make_shared<CurrentParishNotifier>(CurrentParishNotifier::Inputs{});
        ParishConfiguration configuration;
        configuration.id = QStringLiteral("p1");
        configuration.name = QStringLiteral("Parafia");
        current->selectParish(configuration);
        container.overrideWithValue<CurrentParishNotifier>(currentParishProvider, current);
        parishHydrationProvider(container).reset();
        installTheme(&window, lightTheme());
        AppLocalizations::install(&window, QLocale(QLocale::Polish));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
    }
    ~CalendarHost()
    {
        qApp->removeEventFilter(&paints);
        delete page;
        container.disposeAll();
    }
    void open()
    {
        paints.clear();
        page = new intentions::IntentionsCalendarPage(container);
        window.layout()->addWidget(page);
        shown(benchDay);
    }
    void change(const QDate &day)
    {
        paints.clear();
        intentions::intentionCalendarStateProvider(container).onPageChanged(QDateTime(day, QTime(0, 0)));
        shown(day);
    }
    // Until the page shows the month of `day` loaded, then painted as the running program paints
    // it: no forced repaint of the whole window, the event loop lays out and paints what the page
    // marked for update, and the clock runs until every card in view is painted at its place.
    void shown(const QDate &day)
    {
        auto &calendar = intentions::intentionCalendarStateProvider(container);
        waitFor([&] {
            const auto &s = calendar.state();
            return s.isLoaded() && s.focusedDay.date().month() == day.month() && !s.intentions.isEmpty()
                   && page->shownBody() == QLatin1String("wide") && paints.shown(page->dayView()->cards());
        });
    }
};

void BM_CalendarOpen_Page(benchmark::State &state)
{
    Store::get();
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<CalendarHost>();
        state.ResumeTiming();
        host->open();
        state.PauseTiming();
        host.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// A bare month grid: 42 cells with the day and its count.
class BareMonth : public QWidget {
public:
    QDate first;
    QHash<QDate, int> counts;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QDate start = first.addDays(1 - first.dayOfWeek());
        const int w = width() / 7, h = height() / 6;
        for (int i = 0; i < 42; ++i) {
            const QDate d = start.addDays(i);
            const QRect cell((i % 7) * w, (i / 7) * h, w, h);
            p.drawText(cell, Qt::AlignCenter, QString::number(d.day()));
            if (const int n = counts.value(d))
                p.drawText(cell, Qt::AlignRight | Qt::AlignTop, QString::number(n));
        }
    }
};

// A month's row as the floor holds it: its texts, and its dates as the integers stored.
struct BareIntention {
    QString time, description, id, parishId, orderedBy, notes, typeId, priestId;
    qint64 date = 0, createdAt = 0, updatedAt = 0;
    double amount = 0;
    bool paid = false, recorded = false, synced = false;
};

// The selected day as the page shows it, painted by hand: the long date in bold over a line, then
// under each Mass's clock, "Msza o …" and add sign the day's cards in the page's boxes (a rounded
// card with the paid, notification, edit and delete icons, the description in demibold wrapped
// to four lines at most, the muted "Zamówiona przez" line), down to the bottom of the view. The
// texts are laid out once per show, the colours, fonts and icons taken once; no widget per card.
class BareDay : public QWidget {
public:
    struct Card {
        QString time;
        QTextLayout description;
        QString subtitle;
        bool paid = false;
        int height = 0;
    };
    QString title;
    std::vector<std::unique_ptr<Card>> cards;

    void take(const SorviaTheme &theme)
    {
        m_colors = theme.colors;
        m_line = QApplication::palette().color(QPalette::WindowText);
        // The cards' labels keep the program's base font, not the window's.
        m_plain = QApplication::font();
        m_bold = m_plain;
        m_bold.setBold(true);
        m_title = m_bold;
        m_title.setPointSizeF(m_title.pointSizeF() * 1.2);
        m_demi = m_plain;
        m_demi.setWeight(QFont::DemiBold);
        QToolButton probe;
        probe.setIcon(QIcon(sorviaIcon(QStringLiteral("edit"), Qt::black, 20)));
        probe.setAutoRaise(true);
        m_button = probe.sizeHint();
        m_iconSize = probe.iconSize();
        m_add = addProbe();
        // The buttons' icons at the size a tool button shows them, scaled once.
        auto shown = [&](const QString &name, const QColor &color, int size) {
            return QIcon(sorviaIcon(name, color, size)).pixmap(m_iconSize);
        };
        m_icons = {shown(QStringLiteral("check_circle"), QColor(0x43, 0xA0, 0x47), 20),
                   shown(QStringLiteral("hourglass_empty"), m_colors.muted, 20),
                   shown(QStringLiteral("mark_email_read"), m_colors.primary, 20),
                   shown(QStringLiteral("edit"), m_colors.body, 20),
                   shown(QStringLiteral("delete"), m_colors.error, 20),
                   sorviaIcon(QStringLiteral("access_time"), m_colors.primary, 18),
                   shown(QStringLiteral("add_circle_outline"), m_colors.primary, 22)};
    }
    // Lays out the cards that fit the view, at the width the page gives its texts.
    void layOut()
    {
        // A box layout puts no spacing beside the buttons' fixed rooms.
        // The scroll bar's room kept: a day of the bench's file always overflows the view.
        const int textWidth = width() - 24 - 12 - 8 - 4 * m_button.width() - barWidth;
        const QFontMetrics demi(m_demi), plain(m_plain);
        int y = 0, shown = 0;
        QString time;
        // As many as the page makes: batches down to the window's height, for the scroll bar's thumb.
        const int view = viewHeight(), batch = std::max(4, view / 96), bottom = std::max(view, window()->height());
        for (auto &c : cards) {
            if (shown % batch == 0 && y >= bottom)
                break;
            if (c->time != time) {
                time = c->time;
                y += 6 + std::max(m_add.height(), QFontMetrics(m_bold).height()) + 6;
            }
            c->description.setFont(m_demi);
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WordWrap);
            c->description.setTextOption(wrap);
            c->description.beginLayout();
            int lines = 0, h = 0;
            for (QTextLine line = c->description.createLine(); line.isValid() && lines < 4; line = c->description.createLine(), ++lines) {
                line.setLineWidth(textWidth);
                line.setPosition(QPointF(0, h));
                h += demi.lineSpacing();
            }
            c->description.endLayout();
            c->height = 6 + 10 + std::max(m_button.height(), h + 2 + plain.height()) + 10 + 6;
            y += c->height + 6;
            ++shown;
        }
        m_shown = shown;
        m_content = y;
    }
    bool painted = false;

    void paintEvent(QPaintEvent *) override
    {
        painted = true;
        QPainter p(this);
        p.setFont(m_title);
        p.setPen(m_colors.body);
        const QFontMetrics title(m_title);
        p.drawText(QRect(12, 8, width() - 24, title.height()), Qt::AlignLeft | Qt::AlignVCenter, this->title);
        p.setPen(m_line);
        p.drawLine(12, 8 + title.height() + 8, width() - 12, 8 + title.height() + 8);
        p.setRenderHint(QPainter::Antialiasing); // the cards' corners, not the line
        int y = titleBottom();
        const int left = 12, right = width() - 12;
        const QFontMetrics bold(m_bold), plain(m_plain);
        QString time;
        if (m_content > viewHeight()) {
            const int view = viewHeight();
            p.setPen(Qt::NoPen);
            p.setBrush(m_colors.scrollThumb);
            p.drawRoundedRect(QRectF(right - barWidth + 1, titleBottom(), barWidth - 2, std::max(32, view * view / m_content)), 3, 3);
        }
        p.setClipRect(0, titleBottom(), width(), viewHeight());
        const int right2 = right - barWidth;
        for (int n = 0; n < m_shown && y < height(); ++n) {
            const int right = right2;
            const Card &c = *cards[size_t(n)];
            if (c.time != time) {
                time = c.time;
                const int h = std::max(m_add.height(), bold.height());
                y += 6;
                p.drawPixmap(left, y + (h - 18) / 2, m_icons[5]);
                p.setFont(m_bold);
                p.setPen(m_colors.body);
                p.drawText(QRect(left + 24, y, right - left - 24 - m_add.width(), h), Qt::AlignLeft | Qt::AlignVCenter,
                           QStringLiteral("Msza o ") + time);
                p.drawPixmap(right - m_add.width() + (m_add.width() - m_iconSize.width()) / 2, y + (h - m_iconSize.height()) / 2,
                             m_icons[6]);
                y += h + 6;
            }
            const QRectF box(left + 0.5, y + 6.5, right - left - 1, c.height - 13);
            p.setPen(Qt::NoPen);
            p.setBrush(m_colors.card);
            p.drawRoundedRect(box, 12, 12);
            const int top = y + 6 + 10;
            auto icon = [&](int x, const QPixmap &pm) {
                p.drawPixmap(x + (m_button.width() - m_iconSize.width()) / 2, top + (m_button.height() - m_iconSize.height()) / 2, pm);
            };
            icon(left + 12, m_icons[c.paid ? 0 : 1]);
            const int textLeft = left + 12 + m_button.width();
            p.setPen(m_colors.body);
            c.description.draw(&p, QPointF(textLeft, top));
            const int descHeight = int(c.description.boundingRect().height());
            p.setFont(m_plain);
            p.setPen(m_colors.muted);
            p.drawText(QPoint(textLeft, top + descHeight + 2 + plain.ascent()), c.subtitle);
            for (int b = 0; b < 3; ++b)
                icon(right - 8 - (3 - b) * m_button.width(), m_icons[size_t(2 + b)]);
            y += c.height + 6;
        }
    }

private:
    static constexpr int barWidth = 8;
    int titleBottom() const { return 8 + QFontMetrics(m_title).height() + 16; }
    int viewHeight() const { return height() - 18 - titleBottom(); }
    static QSize addProbe()
    {
        QToolButton probe;
        probe.setIcon(QIcon(sorviaIcon(QStringLiteral("add_circle_outline"), Qt::black, 22)));
        probe.setAutoRaise(true);
        return probe.sizeHint();
    }
    SorviaColors m_colors;
    QColor m_line; // a plain frame line's, as the page's rule under the date
    QFont m_plain, m_bold, m_title, m_demi;
    QSize m_button, m_iconSize, m_add;
    std::vector<QPixmap> m_icons;
    int m_shown = 0;
    int m_content = 0;
};

// The floor: a month's rows read with bare SQLite calls, every column, the dates kept as the
// stored seconds; counted per day against the month's local midnights (made once a month, so the
// zone is asked some thirty times, never per row); the grid, and the selected day's cards that
// fit the view painted by hand (BareDay) in the page's fonts, colours and boxes, beside it in a
// window of the page's size. It leaves out records with date objects, any per-row zone
// conversion, a widget per card, and the cards below the view.
struct CalendarFloor {
    QWidget window;
    BareMonth *month = new BareMonth;
    BareDay *day = new BareDay;

    CalendarFloor()
    {
        installTheme(&window, lightTheme());
        auto *layout = new QHBoxLayout(&window);
        // The day where the page has it: below the page's header, right of the month and divider.
        layout->setContentsMargins(0, 166, 0, 0);
        layout->setSpacing(0);
        month->setFixedWidth(431);
        layout->addWidget(month);
        layout->addWidget(day, 1);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        day->take(themeOf(&window));
    }
    static QList<BareIntention> read(sqlite3 *raw, qint64 from, qint64 to)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw,
                           "SELECT time, description, id, parish_id, intention_date, ordered_by, amount, is_paid, "
                           "is_recorded, notes, intention_type_id, priest_id, created_at, updated_at, is_synced "
                           "FROM intentions WHERE is_deleted = 0 AND intention_date BETWEEN ? AND ? AND parish_id = 'p1'",
                           -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, from);
        sqlite3_bind_int64(stmt, 2, to);
        auto text = [&](int col) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)), sqlite3_column_bytes(stmt, col));
        };
        QList<BareIntention> out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out << BareIntention{text(0), text(1), text(2), text(3), text(5), text(9), text(10), text(11),
                                 sqlite3_column_int64(stmt, 4), sqlite3_column_int64(stmt, 12), sqlite3_column_int64(stmt, 13),
                                 sqlite3_column_double(stmt, 6), sqlite3_column_int(stmt, 7) != 0,
                                 sqlite3_column_int(stmt, 8) != 0, sqlite3_column_int(stmt, 14) != 0};
        sqlite3_finalize(stmt);
        return out;
    }
    void show(sqlite3 *raw, const QDate &selected)
    {
        const QDate first(selected.year(), selected.month(), 1);
        const int days = first.daysInMonth();
        // The stored seconds at which each day of the month begins, and the month's end.
        std::vector<qint64> starts;
        starts.reserve(size_t(days + 1));
        for (int d = 0; d <= days; ++d)
            starts.push_back(first.addDays(d).startOfDay().toSecsSinceEpoch());
        const QList<BareIntention> list = read(raw, starts.front(), starts.back() - 1);
        month->first = first;
        month->counts.clear();
        std::vector<int> perDay(size_t(days), 0);
        day->cards.clear();
        day->title = polish_dates::longDateCapitalised(selected);
        const int selectedIndex = selected.day() - 1;
        for (const BareIntention &i : list) {
            const auto at = std::upper_bound(starts.cbegin(), starts.cend(), i.date) - starts.cbegin() - 1;
            ++perDay[size_t(at)];
            if (at == selectedIndex) {
                auto card = std::make_unique<BareDay::Card>();
                card->time = i.time;
                card->description.setText(i.description);
                card->subtitle = QStringLiteral("Zamówiona przez: ") + (i.orderedBy.isEmpty() ? QStringLiteral("Parafianin") : i.orderedBy);
                if (i.amount > 0)
                    card->subtitle += QStringLiteral(" · ") + QString::number(i.amount, 'f', 2) + QStringLiteral(" PLN");
                card->paid = i.paid;
                day->cards.push_back(std::move(card));
            }
        }
        // Under each Mass in the order of its hour, as the page groups them.
        std::stable_sort(day->cards.begin(), day->cards.end(), [](const auto &a, const auto &b) { return a->time < b->time; });
        for (int d = 0; d < days; ++d)
            if (perDay[size_t(d)])
                month->counts.insert(first.addDays(d), perDay[size_t(d)]);
        day->layOut();
        // Marked for update as the page marks its month and day, and painted by the event loop
        // as the page's are, the clock stopping at the day's paint. The page repaints its body
        // below the header and the header's month title: the floor the same region, the title's
        // room with only the window's ground, as it has no header.
        day->painted = false;
        month->update();
        day->update();
        window.update(QRect(912, 64, 150, 50));
        waitFor([&] { return day->painted; });
    }
};

void BM_CalendarOpen_Floor(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        CalendarFloor floor;
        floor.show(s.raw, benchDay);
    }
}

// ---- the first calendar in a process ----
// The page and the floor above are timed warm: the fonts, styles, zone data and measures they need
// are made by the rounds before. An office opens the calendar first in a fresh process, so each
// round here starts one (the same program with --first-calendar) that opens the bench's file and
// times one opening, the page's (its window shown beforehand, as above) or the floor's, and prints
// the nanoseconds. The cold floor is the warm floor, the first in its process.

const char *firstCalendarFlag = "--first-calendar=";
QString &selfPath()
{
    static QString path;
    return path;
}

int firstCalendarChild(const QString &mode)
{
    Store &s = Store::get();
    QElapsedTimer timer;
    if (mode == QLatin1String("page")) {
        CalendarHost host;
        timer.start();
        host.open();
    } else {
        timer.start();
        CalendarFloor floor;
        floor.show(s.raw, benchDay);
    }
    std::printf("first_calendar_ns=%lld\n", static_cast<long long>(timer.nsecsElapsed()));
    std::fflush(stdout);
    Store::holder().reset();
    return 0;
}

void timeFirstCalendars(benchmark::State &state, const QString &mode)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BENCH_DOCUMENTS"), s.folder());
        child.setProcessEnvironment(env);
        child.start(selfPath(), {QLatin1String(firstCalendarFlag) + mode});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the first-calendar child failed");
            return;
        }
        const QByteArray out = child.readAllStandardOutput();
        const qsizetype at = out.indexOf("first_calendar_ns=");
        state.SetIterationTime(out.mid(at + 18).trimmed().toLongLong() / 1e9);
    }
}

void BM_FirstCalendarOpen_Page(benchmark::State &state) { timeFirstCalendars(state, QStringLiteral("page")); }
void BM_FirstCalendarOpen_Floor(benchmark::State &state) { timeFirstCalendars(state, QStringLiteral("floor")); }

// From the month shown to the one before it or back, as the header's arrows page.
QDate otherMonth(int round) { return round % 2 ? benchDay : benchDay.addMonths(-1); }

void BM_CalendarMonth_Page(benchmark::State &state)
{
    Store::get();
    CalendarHost host;
    host.open();
    int round = 0;
    for (auto _ : state) {
        const QDate day = otherMonth(round++);
        host.change(day);
    }
}

void BM_CalendarMonth_Floor(benchmark::State &state)
{
    Store &s = Store::get();
    CalendarFloor floor;
    floor.show(s.raw, benchDay);
    int round = 0;
    for (auto _ : state)
        floor.show(s.raw, otherMonth(round++));
}

BENCHMARK(BM_MonthFirstList_Layer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_MonthFirstList_Raw)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_MonthLoad_Layer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_MonthLoad_Raw)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_DayCollision_Layer)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_DayCollision_Raw)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_CsvExport_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Plain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Plain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CalendarOpen_Floor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CalendarOpen_Page)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_FirstCalendarOpen_Floor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstCalendarOpen_Page)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_CalendarMonth_Floor)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_CalendarMonth_Page)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strncmp(argv[1], firstCalendarFlag, std::strlen(firstCalendarFlag)) == 0)
        return firstCalendarChild(QString::fromLocal8Bit(argv[1] + std::strlen(firstCalendarFlag)));
    selfPath() = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_MonthFirstList_Layer/iterations:20/real_time", "BM_MonthFirstList_Raw/iterations:20/real_time"},
                            {"BM_MonthLoad_Layer/iterations:20/real_time", "BM_MonthLoad_Raw/iterations:20/real_time"},
                            {"BM_DayCollision_Layer/iterations:200/real_time", "BM_DayCollision_Raw/iterations:200/real_time"},
                            {"BM_CsvExport_Layer/iterations:3/real_time", "BM_CsvExport_Plain/iterations:3/real_time"},
                            {"BM_CsvImport_Layer/iterations:3/real_time", "BM_CsvImport_Plain/iterations:3/real_time"},
                            {"BM_CalendarOpen_Page/iterations:10/real_time", "BM_CalendarOpen_Floor/iterations:10/real_time"},
                            {"BM_FirstCalendarOpen_Page/iterations:3/manual_time", "BM_FirstCalendarOpen_Floor/iterations:3/manual_time"},
                            {"BM_CalendarMonth_Page/iterations:20/real_time", "BM_CalendarMonth_Floor/iterations:20/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
