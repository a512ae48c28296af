// The five register list pages over 100 000 acts each (list state, presets and table over a
// store that delivers the whole book), beside a floor made in the same process from the same
// rows: a copy of the rows, a sort of their keys and a QTableView over a trivial model.
// Measured per register: opening the page until its rows are painted, the first search, later
// searches, clearing a search, scrolling to the end; and the memory a page adds with its book
// loaded (counter rss_added_mb). Goals: open ≤ 1.5 × the floor, first search ≤ 2 ×, later
// searches ≤ 60 ms, clearing ≤ 30 ms, scrolling ≤ 2 × (until what the scroll invalidated is
// painted; counter painted_kpx), a page's memory ≤ one copy of the book.
// The open is measured twice: over the store in memory, and as the program opens a book, through
// the register's own local data source and repository over a SQLite file of 100 000 acts, beside a
// floor that reads the same rows from that file with bare SQLite calls, sorts them and paints a
// bare table.
// The ratios against the floor are printed at the end.

#include "database_fixture.h"

#include "ratio_reporter.h"
#include "ui_thread_meter.h"

#include "kit/commands/command_history.h"
#include "core/services/database_request_queue.h"
#include "kit/theme/app_theme.h"
#include "base/utils/act_number_sort_utils.h"
#include "base/utils/allocator_arenas.h"
#include "kit/widgets/widget_kit.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/confirmations/data/confirmation_descriptor.h"
#include "features/confirmations/presentation/pages/confirmations_list_page.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/first_communions/data/first_communion_descriptor.h"
#include "features/first_communions/presentation/pages/first_communions_list_page.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "features/funerals/data/funeral_descriptor.h"
#include "features/funerals/presentation/pages/funerals_list_page.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/sacraments/marriages/data/marriage_descriptor.h"
#include "features/sacraments/marriages/presentation/pages/marriages_list_page.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/sacraments/common/register_repository_impl.h"
#include "kit/l10n/app_localizations.h"
#include "base/config/test_mode.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int actCount = 100'000;

const QStringList firstNames{"Jan", "Anna", "Piotr", "Maria", "Tomasz", "Zofia"};
const QStringList lastNames{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński"};

QString lastName(int i) { return lastNames.at(i % lastNames.size()) + QString::number(i % 97); }
// Unique within the book, as the stored registers require of their live acts.
QString number(int i) { return QStringLiteral("%1/%2").arg(1 + i / 75).arg(1950 + i % 75); }
db::DateTime date(int i) { return db::DateTime(QDate(1950 + i % 75, 1 + i % 12, 1 + i % 28).startOfDay()); }

// The register's store in memory: the whole book delivered at once; older pages by date.
template <typename T>
class MemoryRepository : public RegisterRepository<T> {
public:
    using typename RegisterRepository<T>::ListSink;
    QList<T> records;
    ListSink lastSink;
    RegisterSubscriptionPtr watch(const QString &, ListSink sink) override
    {
        lastSink = sink;
        sink(records);
        return std::make_unique<RegisterSubscription>();
    }
    QFuture<Result<QList<T>>> getAll(const QString &) override { return async::ready(Result<QList<T>>(records)); }
    QFuture<Result<T>> getById(const QString &) override
    {
        return async::ready(Result<T>(fail(Failure(FailureKind::CacheFailure, "none"))));
    }
    QFuture<Result<Unit>> add(const T &) override { return done(); }
    QFuture<Result<Unit>> update(const T &) override { return done(); }
    QFuture<Result<Unit>> remove(const QString &) override { return done(); }
    QFuture<Result<Unit>> removeMany(const QStringList &) override { return done(); }
    QFuture<Result<Unit>> restore(const QList<T> &) override { return done(); }
    QFuture<Result<Unit>> addMany(const QList<T> &) override { return done(); }
    QFuture<Result<ImportStats>> addManyWithStats(const QList<T> &) override
    {
        return async::ready(Result<ImportStats>(ImportStats{}));
    }
    QFuture<Result<QStringList>> getAllActNumbers(const QString &) override
    {
        return async::ready(Result<QStringList>(QStringList{}));
    }

private:
    static QFuture<Result<Unit>> done() { return async::ready(Result<Unit>(Unit{})); }
};

// What differs between the registers: the page, the notifier's providers and an act.
struct Baptisms {
    using Row = db::Baptism;
    using T = baptisms::Baptism;
    using Page = BaptismsListPage;
    using Notifier = baptisms::BaptismNotifier;
    static constexpr const char *name = "baptisms";
    static const auto &descriptor() { return baptisms::baptismDescriptor(); }
    static const auto &notifierProvider() { return baptisms::baptismNotifierProvider; }
    static auto &search(ProviderContainer &c) { return baptisms::baptismSearchQueryProvider(c); }
    static auto &filter(ProviderContainer &c) { return baptisms::baptismFilterProvider(c); }
    static T make(int i)
    {
        T b;
        b.id = QStringLiteral("b-%1").arg(i);
        b.parishId = QStringLiteral("test_parish");
        b.baptismNumber = number(i);
        b.baptizedFirstName = firstNames.at(i % firstNames.size());
        b.baptizedLastName = lastName(i);
        b.baptismDate = date(i);
        b.birthPlace = i % 11 == 0 ? QString() : QStringLiteral("Gdańsk");
        b.priest = {QStringLiteral("Ks."), i % 2 ? QStringLiteral("Adam") : QStringLiteral("Piotr"), QStringLiteral("Nowak")};
        b.father = {QStringLiteral("Piotr"), lastName(i), std::nullopt, 35, QStringLiteral("Rzymskokatolickie"), QStringLiteral("ul. Długa 1")};
        b.mother = {QStringLiteral("Anna"), lastName(i), QStringLiteral("Wiśniewska"), 30, QStringLiteral("Rzymskokatolickie"),
                    QStringLiteral("ul. Długa 1")};
        return b;
    }
    static Notifier *notifier(typename Notifier::Inputs in) { return new Notifier(std::move(in)); }
};

struct Confirmations {
    using Row = db::Confirmation;
    using T = confirmations::Confirmation;
    using Page = ConfirmationsListPage;
    using Notifier = confirmations::ConfirmationNotifier;
    static constexpr const char *name = "confirmations";
    static const auto &descriptor() { return confirmations::confirmationDescriptor(); }
    static const auto &notifierProvider() { return confirmations::confirmationNotifierProvider; }
    static auto &search(ProviderContainer &c) { return confirmations::confirmationSearchQueryProvider(c); }
    static auto &filter(ProviderContainer &c) { return confirmations::confirmationFilterProvider(c); }
    static T make(int i)
    {
        T c;
        c.id = QStringLiteral("c-%1").arg(i);
        c.parishId = QStringLiteral("test_parish");
        c.firstName = firstNames.at(i % firstNames.size());
        c.lastName = lastName(i);
        c.confirmationDate = date(i);
        c.certificateNumber = number(i);
        c.confirmationName = QStringLiteral("Paweł");
        c.birthPlace = QStringLiteral("Gdańsk");
        c.bishopPerforming = QStringLiteral("bp Adam Nowak");
        return c;
    }
    static Notifier *notifier(typename Notifier::Inputs in)
    {
        in.trimSearch = false;
        return new Notifier(std::move(in));
    }
};

struct FirstCommunions {
    using Row = db::FirstCommunionEntry;
    using T = first_communions::FirstCommunion;
    using Page = FirstCommunionsListPage;
    using Notifier = first_communions::FirstCommunionNotifier;
    static constexpr const char *name = "first_communions";
    static const auto &descriptor() { return first_communions::firstCommunionDescriptor(); }
    static const auto &notifierProvider() { return first_communions::firstCommunionNotifierProvider; }
    static auto &search(ProviderContainer &c) { return first_communions::firstCommunionSearchQueryProvider(c); }
    static auto &filter(ProviderContainer &c) { return first_communions::firstCommunionFilterProvider(c); }
    static T make(int i)
    {
        T c;
        c.id = QStringLiteral("f-%1").arg(i);
        c.parishId = QStringLiteral("test_parish");
        c.firstName = firstNames.at(i % firstNames.size());
        c.lastName = lastName(i);
        c.communionDate = date(i);
        c.certificateNumber = number(i);
        c.schoolName = QStringLiteral("Szkoła Podstawowa nr %1").arg(1 + i % 9);
        c.className = QStringLiteral("3b");
        c.fatherName = QStringLiteral("Adam ") + lastName(i);
        c.motherName = QStringLiteral("Ewa ") + lastName(i);
        c.celebrantName = QStringLiteral("ks. Piotr Wiśniewski");
        return c;
    }
    static Notifier *notifier(typename Notifier::Inputs in)
    {
        in.hasMoreFrom = Notifier::hasMoreFrom;
        return new Notifier(std::move(in));
    }
};

struct Funerals {
    using Row = db::FuneralRow;
    using T = funerals::Funeral;
    using Page = FuneralsListPage;
    using Notifier = funerals::FuneralNotifier;
    static constexpr const char *name = "funerals";
    static const auto &descriptor() { return funerals::funeralDescriptor(); }
    static const auto &notifierProvider() { return funerals::funeralNotifierProvider; }
    static auto &search(ProviderContainer &c) { return funerals::funeralSearchQueryProvider(c); }
    static auto &filter(ProviderContainer &c) { return funerals::funeralFilterProvider(c); }
    static T make(int i)
    {
        T f;
        f.id = QStringLiteral("u-%1").arg(i);
        f.parishId = QStringLiteral("test_parish");
        f.funeralActNumber = number(i);
        f.deceasedFirstName = firstNames.at(i % firstNames.size());
        f.deceasedLastName = lastName(i);
        f.funeralDate = date(i);
        f.deathDate = date(i);
        f.burialPlace = QStringLiteral("Cmentarz parafialny");
        f.priestPerforming = QStringLiteral("ks. Adam Nowak");
        return f;
    }
    static Notifier *notifier(typename Notifier::Inputs in)
    {
        // As the program runs it: narrowed on a worker, paged by 500 from the store.
        in.background = true;
        in.hasMoreFrom = Notifier::pageSize;
        return new Notifier(std::move(in));
    }
};

struct Marriages {
    using Row = db::Marriage;
    using T = marriages::Marriage;
    using Page = MarriagesListPage;
    using Notifier = marriages::MarriageNotifier;
    static constexpr const char *name = "marriages";
    static const auto &descriptor() { return marriages::marriageDescriptor(); }
    static const auto &notifierProvider() { return marriages::marriageNotifierProvider; }
    static auto &search(ProviderContainer &c) { return marriages::marriageSearchQueryProvider(c); }
    static auto &filter(ProviderContainer &c) { return marriages::marriageFilterProvider(c); }
    static T make(int i)
    {
        T m;
        m.id = QStringLiteral("m-%1").arg(i);
        m.parishId = QStringLiteral("test_parish");
        m.husbandFirstName = firstNames.at(i % firstNames.size());
        m.husbandLastName = lastName(i);
        m.wifeFirstName = QStringLiteral("Anna");
        m.wifeLastName = lastNames.at((i + 3) % lastNames.size());
        m.marriageDate = date(i);
        m.certificateNumber = number(i);
        return m;
    }
    static Notifier *notifier(typename Notifier::Inputs in)
    {
        in.hasMoreFrom = Notifier::pageSize;
        return new Notifier(std::move(in), {});
    }
};

// Runs the event loop until the condition holds, as the program's loop runs: asleep until an
// event comes (a worker's result, a timer), at least every 5 ms. Waiting on the thread pool
// instead would let its idle threads go each time, and Qt's raster engine fills large areas on
// that pool: every later paint would wait for its threads to start again, which the program
// (and the floor) never pays.
template <typename F>
void waitFor(F done)
{
    QTimer tick;
    tick.start(5);
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

template <typename R>
struct Books {
    static QList<typename R::T> &records()
    {
        static QList<typename R::T> all = [] {
            QList<typename R::T> out;
            out.reserve(actCount);
            for (int i = 0; i < actCount; ++i)
                out << R::make(i);
            return out;
        }();
        return all;
    }
};

// The book written once into the program's database, a SQLite file, as its rows are stored.
template <typename R>
struct StoredBook : BenchDatabase {
    StoredBook()
    {
        database->run([this](db::Connection &c) {
            c.transaction([&] {
                const db::Table<typename R::Row> table(nullptr, {});
                for (const auto &record : Books<R>::records())
                    c.insert(table, R::descriptor().toRow(record));
            });
        });
        openRaw();
    }
};

// The register's own local data source and repository over the stored book.
template <typename R>
struct StoredSource {
    using T = typename R::T;
    std::shared_ptr<RegisterLocalStore<T, typename R::Row>> local;
    std::shared_ptr<RegisterRepository<T>> repository;
};

// One page of a register over its book, as the program shows it: from the store in memory, or
// (given a source) through the register's data source over the SQLite file.
template <typename R>
struct PageFixture {
    using T = typename R::T;
    ProviderContainer container;
    QWidget window;
    std::shared_ptr<MemoryRepository<T>> repository = std::make_shared<MemoryRepository<T>>();
    StoredSource<R> stored;
    typename R::Page *page = nullptr;

    explicit PageFixture(db::AppDatabase *database = nullptr)
    {
        widget_kit::forceAnimations(false);
        container.overrideWithValue<bool>(testModeProvider, std::make_shared<bool>(true));
        if (database) {
            stored.local = std::make_shared<RegisterLocalStore<T, typename R::Row>>(*database, R::descriptor(),
                                                                                    &container.read(databaseRequestQueueProvider));
            stored.repository = std::make_shared<RegisterRepositoryImpl<T, typename R::Row>>(stored.local, nullptr, false);
        } else {
            repository->records = Books<R>::records();
        }
        container.overrideWith<typename R::Notifier>(R::notifierProvider(), [this](ProviderContainer &c) {
            typename R::Notifier::Inputs in;
            in.descriptor = &R::descriptor();
            in.repository = [this] {
                return stored.repository ? stored.repository : std::static_pointer_cast<RegisterRepository<T>>(repository);
            };
            in.parishId = [] { return std::optional<QString>(QStringLiteral("test_parish")); };
            in.search = &R::search(c);
            in.filter = &R::filter(c);
            in.history = &c.read(commandHistoryProvider);
            in.immediate = true;
            in.fetchBefore = [this](const QString &parish, const db::DateTime &before, int limit) {
                if (stored.local)
                    return stored.local->fetchBefore(parish, before, limit);
                QList<T> page;
                for (const T &r : std::as_const(repository->records))
                    if (R::descriptor().dateOf(r).isBefore(before) && page.size() < limit)
                        page << r;
                return QtFuture::makeReadyFuture(page);
            };
            return std::shared_ptr<typename R::Notifier>(R::notifier(std::move(in)));
        });
        installTheme(&window, lightTheme());
        AppLocalizations::install(&window, QLocale(QLocale::Polish));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 800);
        window.show();
    }
    void open()
    {
        page = new typename R::Page(container, nullptr);
        window.layout()->addWidget(page);
        waitFor([this] { return page->table() && page->shown().size() == actCount; });
        window.repaint();
    }
    void search(const QString &text, qsizetype expectedAtMost)
    {
        page->setSearchText(text);
        waitFor([this, expectedAtMost] { return page->shown().size() <= expectedAtMost && page->table(); });
        window.repaint();
    }
    void clear()
    {
        page->setSearchText(QString());
        waitFor([this] { return page->shown().size() >= actCount; });
        window.repaint();
    }
};

// The floor: the same rows copied (as read), their keys sorted, a bare table painted.
template <typename R>
struct Floor {
    using T = typename R::T;
    class Model : public QAbstractTableModel {
    public:
        const QList<T> *rows = nullptr;
        std::vector<qsizetype> order;
        int rowCount(const QModelIndex & = {}) const override { return int(order.size()); }
        int columnCount(const QModelIndex & = {}) const override { return 4; }
        QVariant data(const QModelIndex &index, int role) const override
        {
            if (role != Qt::DisplayRole)
                return {};
            const T &r = rows->at(order[size_t(index.row())]);
            switch (index.column()) {
            case 0: return R::descriptor().actNumberOf(r);
            case 1: return R::descriptor().idOf(r);
            case 2: return R::descriptor().dateOf(r).toIso8601();
            default: return QString();
            }
        }
        void reset(std::vector<qsizetype> o)
        {
            beginResetModel();
            order = std::move(o);
            endResetModel();
        }
    };
    QList<T> rows;
    // Each act's searched columns (the register's search fields, nothing else), made once as the
    // book is read: a search compares them as they are, without lowering anything.
    std::vector<QStringList> searched;
    std::vector<qsizetype> listOrder;
    Model model;
    QTableView view;

    void open()
    {
        rows = QList<T>(Books<R>::records().cbegin(), Books<R>::records().cend());
        std::vector<std::pair<qint64, qsizetype>> keys;
        keys.reserve(size_t(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys.emplace_back(R::descriptor().dateOf(rows.at(i)).msecsSinceEpoch(), i);
        std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        std::vector<qsizetype> order;
        order.reserve(keys.size());
        for (const auto &k : keys)
            order.push_back(k.second);
        model.rows = &rows;
        model.reset(std::move(order));
        view.setModel(&model);
        view.resize(1280, 800);
        view.show();
        view.repaint();
        QApplication::processEvents();
    }
    void prepareSearch()
    {
        listOrder = model.order;
        searched.clear();
        searched.reserve(listOrder.size());
        for (const qsizetype i : listOrder)
            searched.push_back(R::descriptor().searchFields(rows.at(i)));
    }
    // A case-insensitive contains over the searched columns, in list order; the kept rows shown.
    void search(const QString &text)
    {
        std::vector<qsizetype> kept;
        for (size_t i = 0; i < searched.size(); ++i) {
            const QStringList &fields = searched[i];
            if (std::any_of(fields.cbegin(), fields.cend(), [&](const QString &f) { return f.contains(text, Qt::CaseInsensitive); }))
                kept.push_back(listOrder[i]);
        }
        model.reset(std::move(kept));
        view.repaint();
    }
};

// Times `open` on a fixture made by `make` (untimed), with the memory it adds; the fixture is let
// go untimed too.
template <typename Make, typename Open>
void timeOpens(benchmark::State &state, const Make &make, const Open &open)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto f = make();
        QApplication::processEvents();
        const double before = procStatusMb("VmRSS:");
        state.ResumeTiming();
        open(*f);
        state.PauseTiming();
        state.counters["rss_added_mb"] = procStatusMb("VmRSS:") - before;
        f.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

template <typename R>
void BM_Open(benchmark::State &state)
{
    Books<R>::records();
    timeOpens(state, [] { return std::make_unique<PageFixture<R>>(); }, [](PageFixture<R> &f) { f.open(); });
}

template <typename R>
void BM_OpenFloor(benchmark::State &state)
{
    Books<R>::records();
    timeOpens(state, [] { return std::make_unique<Floor<R>>(); }, [](Floor<R> &f) { f.open(); });
}

// The floor of the stored open: the book's rows read from the same file with bare SQLite calls
// (every column's value copied out), sorted newest first and shown in a bare table.
template <typename R>
struct StoredFloor {
    struct Model : public QAbstractTableModel {
        std::vector<std::vector<QVariant>> rows;
        std::vector<qsizetype> order;
        int dateColumn = 0, numberColumn = 0, idColumn = 0;
        int rowCount(const QModelIndex & = {}) const override { return int(order.size()); }
        int columnCount(const QModelIndex & = {}) const override { return 4; }
        QVariant data(const QModelIndex &index, int role) const override
        {
            if (role != Qt::DisplayRole)
                return {};
            const auto &r = rows[size_t(order[size_t(index.row())])];
            switch (index.column()) {
            case 0: return r[size_t(numberColumn)];
            case 1: return r[size_t(idColumn)];
            case 2: return db::DateTime::fromMSecs(r[size_t(dateColumn)].toLongLong() * 1000, false).toIso8601();
            default: return QString();
            }
        }
        void reset(std::vector<qsizetype> o)
        {
            beginResetModel();
            order = std::move(o);
            endResetModel();
        }
    };
    Model model;
    QTableView view;

    void open(sqlite3 *raw)
    {
        const QByteArray sql = "SELECT * FROM " + R::descriptor().table.toUtf8() + " WHERE parish_id = 'test_parish'";
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(raw, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        for (int i = 0; i < columns; ++i) {
            const QByteArray name = sqlite3_column_name(statement, i);
            if (name == R::descriptor().dateColumn.toUtf8())
                model.dateColumn = i;
            else if (name == R::descriptor().actNumberColumn.toUtf8())
                model.numberColumn = i;
            else if (name == "id")
                model.idColumn = i;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<QVariant> row;
            row.resize(size_t(columns));
            for (int i = 0; i < columns; ++i)
                switch (sqlite3_column_type(statement, i)) {
                case SQLITE_INTEGER: row[size_t(i)] = qint64(sqlite3_column_int64(statement, i)); break;
                case SQLITE_FLOAT: row[size_t(i)] = sqlite3_column_double(statement, i); break;
                case SQLITE_NULL: break;
                default:
                    row[size_t(i)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)),
                                                       sqlite3_column_bytes(statement, i));
                }
            model.rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        std::vector<std::pair<qint64, qsizetype>> keys;
        keys.reserve(model.rows.size());
        for (size_t i = 0; i < model.rows.size(); ++i)
            keys.emplace_back(model.rows[i][size_t(model.dateColumn)].toLongLong(), qsizetype(i));
        std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        std::vector<qsizetype> order;
        order.reserve(keys.size());
        for (const auto &k : keys)
            order.push_back(k.second);
        model.reset(std::move(order));
        view.setModel(&model);
        view.resize(1280, 800);
        view.show();
        view.repaint();
        QApplication::processEvents();
    }
};

template <typename R>
void BM_OpenStored(benchmark::State &state)
{
    StoredBook<R> &book = SharedFixture<StoredBook<R>>::get();
    timeOpens(state, [&book] { return std::make_unique<PageFixture<R>>(book.database.get()); },
              [](PageFixture<R> &f) { f.open(); });
}

template <typename R>
void BM_OpenStoredFloor(benchmark::State &state)
{
    StoredBook<R> &book = SharedFixture<StoredBook<R>>::get();
    timeOpens(state, [] { return std::make_unique<StoredFloor<R>>(); }, [&book](StoredFloor<R> &f) { f.open(book.raw); });
}

// The first search of a freshly opened page, then later ones, then clearing: each timed alone.
template <typename R>
void BM_FirstSearch(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<PageFixture<R>>();
        f->open();
        state.ResumeTiming();
        f->search(QStringLiteral("kowalski1"), actCount - 1);
        state.PauseTiming();
        f.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The floor of a search: the book open and its searched columns at hand (made once, untimed),
// a case-insensitive contains over exactly those columns and the kept rows painted. It leaves
// out what a search need not do: lowering the texts, joining them, copying the acts.
template <typename R>
void BM_SearchFloor(benchmark::State &state)
{
    Floor<R> f;
    f.open();
    f.prepareSearch();
    for (auto _ : state)
        f.search(QStringLiteral("kowalski1"));
}

// What outlives a benchmark is let go before the application object.
std::vector<std::function<void()>> &cleanups()
{
    static std::vector<std::function<void()>> all;
    return all;
}

template <typename R>
PageFixture<R> &openPage()
{
    static std::unique_ptr<PageFixture<R>> f;
    if (!f) {
        cleanups().push_back([] { f.reset(); });
        f = std::make_unique<PageFixture<R>>();
        f->open();
        // A text that some acts lack (every confirmation and funeral names a Nowak as officiant).
        f->search(QStringLiteral("kowalski"), actCount - 1);
        f->clear();
    }
    return *f;
}

template <typename R>
void BM_LaterSearch(benchmark::State &state)
{
    PageFixture<R> &f = openPage<R>();
    int round = 0;
    for (auto _ : state) {
        f.search(QStringLiteral("wójcik") + QString::number(round++ % 90 + 10), actCount - 1);
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
    }
}

template <typename R>
void BM_Clear(benchmark::State &state)
{
    PageFixture<R> &f = openPage<R>();
    for (auto _ : state) {
        state.PauseTiming();
        f.search(QStringLiteral("zieliński5"), actCount - 1);
        state.ResumeTiming();
        f.clear();
    }
}

template <typename R>
void BM_ClearFloor(benchmark::State &state)
{
    Floor<R> f;
    f.open();
    f.prepareSearch();
    std::vector<qsizetype> all = f.model.order;
    for (auto _ : state) {
        state.PauseTiming();
        f.search(QStringLiteral("zieliński5"));
        state.ResumeTiming();
        f.model.reset(all);
        f.view.repaint();
    }
}

// The area of every paint event in the application while alive: what a scroll repaints.
class PaintMeter : public QObject {
public:
    qint64 pixels = 0;
    PaintMeter() { qApp->installEventFilter(this); }
    ~PaintMeter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(r.width()) * r.height();
        return false;
    }
};

// A scroll is measured until Qt has painted what the scroll invalidated, as the program's event
// loop does: the pending update requests are delivered, nothing else is repainted. Both sides
// paint only what Qt marks dirty (their views, scroll bars and whatever the page updates itself).
void paintInvalidated()
{
    QApplication::processEvents();
}

template <typename R>
void BM_ScrollToEnd(benchmark::State &state)
{
    PageFixture<R> &f = openPage<R>();
    QTableView *view = f.page->table()->view();
    paintInvalidated();
    PaintMeter meter;
    qint64 painted = 0;
    for (auto _ : state) {
        view->scrollToBottom();
        waitFor([view] { return view->verticalScrollBar()->value() == view->verticalScrollBar()->maximum(); });
        state.PauseTiming();
        painted += meter.pixels;
        view->scrollToTop();
        paintInvalidated();
        meter.pixels = 0;
        state.ResumeTiming();
    }
    state.counters["painted_kpx"] = benchmark::Counter(double(painted) / 1000.0, benchmark::Counter::kAvgIterations);
}

template <typename R>
void BM_ScrollFloor(benchmark::State &state)
{
    Floor<R> f;
    f.open();
    paintInvalidated();
    PaintMeter meter;
    qint64 painted = 0;
    for (auto _ : state) {
        f.view.scrollToBottom();
        paintInvalidated();
        state.PauseTiming();
        painted += meter.pixels;
        f.view.scrollToTop();
        paintInvalidated();
        meter.pixels = 0;
        state.ResumeTiming();
    }
    state.counters["painted_kpx"] = benchmark::Counter(double(painted) / 1000.0, benchmark::Counter::kAvgIterations);
}

// The book delivered again and again, as while a sync marks its acts batch by batch: the page's
// memory must stay that of one book.
template <typename R>
void BM_Redeliver(benchmark::State &state)
{
    auto f = std::make_unique<PageFixture<R>>();
    f->open();
    const double before = procStatusMb("VmRSS:");
    int round = 0;
    for (auto _ : state) {
        ++round;
        auto changed = Books<R>::records();
        // One act differs each round, so each delivery is a new list.
        changed[0] = R::make(actCount + round);
        f->repository->records = changed;
        f->repository->lastSink(Result<QList<typename R::T>>(changed));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    state.counters["rss_added_mb"] = procStatusMb("VmRSS:") - before;
}

// A push's marks over the page open on the SQLite book: every act marked synced (and back), in
// one transaction, as a push marks what it sent; timed until the page gives the acts as stored,
// with what the read adds at its peak. The acts, their order and their lowered texts stand, so
// the floor is a read of the book (BM_OpenStoredFloor reads, sorts and shows it).
template <typename R>
void BM_StoredMarks(benchmark::State &state)
{
    StoredBook<R> &book = SharedFixture<StoredBook<R>>::get();
    auto f = std::make_unique<PageFixture<R>>(book.database.get());
    f->open();
    auto &notifier = f->container.read(R::notifierProvider());
    const auto act = f->page->shown().first();
    const QString mark = QStringLiteral("UPDATE %1 SET is_synced = ?").arg(R::descriptor().table);
    QApplication::processEvents();
    const double before = procStatusMb("VmRSS:");
    double peak = before;
    bool synced = R::descriptor().isSyncedOf(act);
    for (auto _ : state) {
        synced = !synced;
        book.database->run([&](db::Connection &c) { c.transaction([&] { c.execute(mark, {int(synced)}); }); });
        while (R::descriptor().isSyncedOf(notifier.asStored(act)) != synced) {
            QApplication::processEvents(QEventLoop::AllEvents, 2);
            peak = std::max(peak, procStatusMb("VmRSS:"));
        }
    }
    state.counters["rss_peak_added_mb"] = peak - before;
    state.counters["shown_unchanged"] = f->page->shown().first().id.constData() == act.id.constData();
}

#define REGISTER_MEASURES(R)                                                                                           \
    BENCHMARK_TEMPLATE(BM_OpenFloor, R)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();                 \
    BENCHMARK_TEMPLATE(BM_Open, R)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();                      \
    BENCHMARK_TEMPLATE(BM_OpenStoredFloor, R)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();           \
    BENCHMARK_TEMPLATE(BM_OpenStored, R)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();                \
    BENCHMARK_TEMPLATE(BM_SearchFloor, R)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();               \
    BENCHMARK_TEMPLATE(BM_FirstSearch, R)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();               \
    BENCHMARK_TEMPLATE(BM_LaterSearch, R)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();               \
    BENCHMARK_TEMPLATE(BM_ClearFloor, R)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();                \
    BENCHMARK_TEMPLATE(BM_Clear, R)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();                     \
    BENCHMARK_TEMPLATE(BM_ScrollFloor, R)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();               \
    BENCHMARK_TEMPLATE(BM_ScrollToEnd, R)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime()

REGISTER_MEASURES(Baptisms);
BENCHMARK_TEMPLATE(BM_Redeliver, Baptisms)->Unit(benchmark::kMillisecond)->Iterations(40)->UseRealTime();
BENCHMARK_TEMPLATE(BM_StoredMarks, Baptisms)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();
REGISTER_MEASURES(Confirmations);
REGISTER_MEASURES(FirstCommunions);
REGISTER_MEASURES(Funerals);
REGISTER_MEASURES(Marriages);

std::vector<std::pair<std::string, std::string>> ratios()
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const char *r : {"Baptisms", "Confirmations", "FirstCommunions", "Funerals", "Marriages"}) {
        auto name = [r](const char *bm, int iterations) {
            return std::string(bm) + "<" + r + ">/iterations:" + std::to_string(iterations) + "/real_time";
        };
        out.emplace_back(name("BM_Open", 2), name("BM_OpenFloor", 2));
        out.emplace_back(name("BM_OpenStored", 2), name("BM_OpenStoredFloor", 2));
        if (std::string(r) == "Baptisms")
            out.emplace_back(name("BM_StoredMarks", 4), name("BM_OpenStoredFloor", 2));
        out.emplace_back(name("BM_FirstSearch", 2), name("BM_SearchFloor", 3));
        out.emplace_back(name("BM_Clear", 5), name("BM_ClearFloor", 5));
        out.emplace_back(name("BM_ScrollToEnd", 5), name("BM_ScrollFloor", 5));
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up.
    limitAllocatorArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(ratios());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    for (const auto &cleanup : cleanups())
        cleanup();
    SharedFixture<StoredBook<Baptisms>>::holder().reset();
    SharedFixture<StoredBook<Confirmations>>::holder().reset();
    SharedFixture<StoredBook<FirstCommunions>>::holder().reset();
    SharedFixture<StoredBook<Funerals>>::holder().reset();
    SharedFixture<StoredBook<Marriages>>::holder().reset();
    benchmark::Shutdown();
    return 0;
}
