// A parish of 20 000 families with 70 000 members: the live family list's first delivery and
// one search over family and member texts, each beside the same SQL through raw SQLite (rows
// read into records column by column); then the program's own path, the real data source over
// the SQLite file under the real pages: one family's card opened from its id until painted, and
// a search cleared on the families list until the whole list is painted again, each beside its
// floor (the same rows read with bare SQLite calls and shown in bare widgets). Prints the ratios
// at the end.

#include "ratio_reporter.h"
#include "ui_thread_meter.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"
#include "data/local/app_database.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/data/mappers/family_mapper.h"
#include "features/families/presentation/pages/families_list_page.h"
#include "features/families/presentation/pages/family_details_page.h"
#include "features/families/presentation/providers/family_card_providers.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/card_row_view.h"
#include "kit/l10n/app_localizations.h"
#include "base/config/test_mode.h"

#include <QAbstractButton>
#include <QFile>
#include <QProcess>
#include <QAbstractTableModel>
#include <QPushButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>

#include <memory>

using families::Family;
using families::FamilyMember;

namespace {

constexpr int familyCount = 20000;
// Three or four each: 70 000 in all.
int membersOf(int family) { return family % 2 ? 4 : 3; }
const QString parish = QStringLiteral("test_parish");
const QString searchText = QStringLiteral("Zieliń");
// A search that some hundreds of families match, well under the list's cap.
const QString narrowSearchText = QStringLiteral("owie 12");

struct Store {
    QTemporaryDir documents;
    std::unique_ptr<db::AppDatabase> database;
    std::unique_ptr<families::FamilyLocalDatasourceImpl> source;
    sqlite3 *raw = nullptr;

    // A first-card child process opens the file its parent filled rather than filling its own.
    const QString given = qEnvironmentVariable("BENCH_FAMILIES_DOCUMENTS");

    QString folder() const { return given.isEmpty() ? documents.path() : given; }

    Store()
    {
        db::setDocumentsDirectoryOverride(folder());
        database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("bench")));
        if (given.isEmpty())
            fill();
        source = std::make_unique<families::FamilyLocalDatasourceImpl>(*database);
        const QString path = QDir(folder()).filePath(QStringLiteral("databases/bench/sorvia.sqlite"));
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    void fill()
    {
        database->run([](db::Connection &c) {
            static const db::FamiliesTable families;
            static const db::FamilyMembersTable members;
            static const db::ParishesTable parishes;
            const QStringList streets{"Lipowa", "Długa", "Krótka", "Słoneczna", "Polna", "Leśna", "Ogrodowa", "Kościelna"};
            const QStringList names{"Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski", "Zieliński"};
            c.transaction([&] {
                c.insert(parishes, QVariantMap{{"id", parish}, {"name", "Parafia"}, {"city", "X"}, {"postal_code", "00-000"}});
                for (int i = 0; i < familyCount; ++i) {
                    Family f = Family::initial(parish);
                    f.id = QStringLiteral("fam-%1").arg(i);
                    f.familyName = names[i % names.size()] + QStringLiteral("owie %1").arg(i);
                    f.addressStreet = streets[(i / 7) % streets.size()];
                    f.addressHouseNumber = QString::number(1 + i % 120);
                    f.addressCity = QStringLiteral("Kraków");
                    c.insert(families, families::FamilyMapper::toCompanion(f));
                    for (int m = 0; m < membersOf(i); ++m) {
                        families::FamilyMember member = families::FamilyMember::initial(f.id);
                        member.id = QStringLiteral("mem-%1-%2").arg(i).arg(m);
                        member.firstName = QStringLiteral("Imię%1").arg(m);
                        member.lastName = names[(i + m) % names.size()];
                        member.contactInfo = QStringLiteral("600 %1").arg(i);
                        member.function = m == 0 ? QStringLiteral("Ojciec") : m == 1 ? QStringLiteral("Matka")
                                                                                     : QStringLiteral("Syn");
                        c.insert(members, families::FamilyMemberMapper::toCompanion(member));
                    }
                }
            });
        });
    }
    ~Store()
    {
        sqlite3_close(raw);
        source.reset();
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }
    static std::unique_ptr<Store> &holder()
    {
        static std::unique_ptr<Store> store;
        return store;
    }
    static Store &get()
    {
        if (!holder())
            holder() = std::make_unique<Store>();
        return *holder();
    }
};

// The same query's rows read into records, column by column.
QList<Family> rawFamilies(sqlite3 *raw, const char *sql, const QList<QByteArray> &args)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    for (int i = 0; i < args.size(); ++i)
        sqlite3_bind_text(stmt, i + 1, args[i].constData(), int(args[i].size()), SQLITE_TRANSIENT);
    QList<Family> out;
    auto text = [&](int col) -> std::optional<QString> {
        if (sqlite3_column_type(stmt, col) == SQLITE_NULL)
            return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)), sqlite3_column_bytes(stmt, col));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Family f;
        f.id = *text(0);
        f.parishId = *text(1);
        f.addressStreet = text(2);
        f.addressHouseNumber = text(3);
        f.addressApartmentNumber = text(4);
        f.addressPostalCode = text(5);
        f.addressCity = text(6);
        f.attentionRequired = sqlite3_column_int(stmt, 7);
        f.attentionNotes = text(8);
        f.financialNotes = text(9);
        f.notes = text(10);
        f.familyName = text(11);
        f.priestId = text(12);
        f.createdAt = db::DateTime::fromMSecs(sqlite3_column_int64(stmt, 13) * 1000, true).toLocal();
        f.updatedAt = db::DateTime::fromMSecs(sqlite3_column_int64(stmt, 14) * 1000, true).toLocal();
        f.isSynced = sqlite3_column_int(stmt, 15);
        f.isDeleted = sqlite3_column_int(stmt, 16);
        out << f;
    }
    sqlite3_finalize(stmt);
    return out;
}

#define FAMILY_COLUMNS                                                                                                 \
    "id, parish_id, address_street, address_house_number, address_apartment_number, address_postal_code, "            \
    "address_city, attention_required, attention_notes, financial_notes, notes, family_name, priest_id, created_at, "  \
    "updated_at, is_synced, is_deleted"

void BM_WatchFirstList_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        std::optional<QList<Family>> got;
        auto subscription = s.source->watchFamilies(parish, [&](const Result<QList<Family>> &r) {
            if (!got)
                got = r.value_or(QList<Family>{});
        });
        while (!got)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        rows = got->size();
    }
    state.counters["rows"] = double(rows);
}

void BM_WatchFirstList_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = rawFamilies(s.raw,
                           "SELECT " FAMILY_COLUMNS " FROM families WHERE is_deleted = 0 AND parish_id = ? "
                           "ORDER BY address_street ASC, address_house_number ASC LIMIT 5000",
                           {parish.toUtf8()})
                   .size();
    state.counters["rows"] = double(rows);
}

void BM_Search_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        auto future = s.source->searchFamilies(parish, searchText);
        while (!future.isFinished())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        rows = future.result().size();
    }
    state.counters["rows"] = double(rows);
}

void BM_Search_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    const QByteArray pattern = (QStringLiteral("%") + searchText + QStringLiteral("%")).toUtf8();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = rawFamilies(
                   s.raw,
                   "SELECT " FAMILY_COLUMNS " FROM families WHERE is_deleted = 0 AND parish_id = ?1 AND (family_name LIKE ?2 "
                   "OR address_street LIKE ?2 OR address_city LIKE ?2 OR notes LIKE ?2 OR id IN (SELECT family_id FROM family_members "
                   "WHERE is_deleted = 0 AND (first_name LIKE ?2 OR last_name LIKE ?2 OR confirmation_name LIKE ?2 OR "
                   "contact_info LIKE ?2))) ORDER BY family_name ASC, address_street ASC, "
                   "address_house_number ASC LIMIT 5000",
                   {parish.toUtf8(), pattern})
                   .size();
    state.counters["rows"] = double(rows);
}

// ---- the program's own path: the real pages over the same file ----

void waitFor(const std::function<bool()> &done) { waitInEventLoop(done, "bench_families: the page did not show what it waits for"); }

// A window holding the program's pages, its container reading the bench's database, the
// parish current as the program makes it.
struct PageHost {
    ProviderContainer container;
    QWidget window;

    PageHost()
    {
        widget_kit::forceAnimations(false);
        container.overrideWithValue<bool>(testModeProvider, std::make_shared<bool>(true));
        container.overrideWithValue<db::AppDatabase>(
            appDatabaseProvider, std::shared_ptr<db::AppDatabase>(Store::get().database.get(), [](db::AppDatabase *) {}));
        auto current = std::make_shared<CurrentParishNotifier>(CurrentParishNotifier::Inputs{});
        ParishConfiguration configuration;
        configuration.id = parish;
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
    ~PageHost() { container.disposeAll(); }
};

// Each round opens a family not opened before, so nothing of an earlier card is at hand.
int nextFamily()
{
    static int next = 7;
    next = (next + 997) % familyCount;
    return next;
}

// One family's card from its id, as the route opens it: the page, the family, its members and
// its pastoral visits read through the data sources, the card sheet built and painted.
families::FamilyDetailsPage *openCard(PageHost &host, const QString &id)
{
    auto *page = new families::FamilyDetailsPage(host.container, nullptr, id);
    host.window.layout()->addWidget(page);
    waitFor([&] {
        if (page->bodyKey() != QLatin1String("card"))
            return false;
        const auto members = families::familyMembersProvider(host.container, id).value();
        const auto versions = families::familyCardVersionsProvider(host.container, id).value();
        return members && !members->isEmpty() && versions;
    });
    host.window.repaint();
    return page;
}

void BM_FamilyCard_Page(benchmark::State &state)
{
    Store::get();
    PageHost host;
    for (auto _ : state) {
        auto *page = openCard(host, QStringLiteral("fam-%1").arg(nextFamily()));
        state.PauseTiming();
        delete page;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The texts a card shows, labels and buttons, as the program's card of one family shows them.
struct CardTexts {
    QStringList labels, buttons;
};
const CardTexts &cardTexts()
{
    static const CardTexts texts = [] {
        PageHost host;
        const QString id = QStringLiteral("fam-1");
        auto *page = new families::FamilyDetailsPage(host.container, nullptr, id);
        host.window.layout()->addWidget(page);
        waitFor([&] {
            const auto members = families::familyMembersProvider(host.container, id).value();
            return page->bodyKey() == QLatin1String("card") && members && !members->isEmpty()
                   && families::familyCardVersionsProvider(host.container, id).value();
        });
        QApplication::processEvents();
        CardTexts out;
        for (QLabel *label : page->findChildren<QLabel *>())
            if (!label->text().isEmpty() && label->isVisibleTo(page))
                out.labels << label->text();
        for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(page))
                out.buttons << button->text();
        // The card's rows draw their texts and buttons themselves: the floor shows each as a
        // label or a button of its own.
        for (families::CardRowView *row : page->findChildren<families::CardRowView *>())
            if (row->isVisibleTo(page)) {
                out.labels << row->plainTexts();
                out.buttons << row->actionTexts();
            }
        delete page;
        return out;
    }();
    return texts;
}

// The floor: the family's row, its members and visits read with bare SQLite calls, and a bare
// widget showing as many labels and buttons, with the card's texts, painted. It leaves out the
// theme, the card's own row widgets and anything beyond one label or button per text.
QWidget *bareCard(Store &s, const CardTexts &texts, QWidget &window, const QByteArray &id)
{
    const QList<Family> family = rawFamilies(s.raw, "SELECT " FAMILY_COLUMNS " FROM families WHERE id = ?", {id});
    QStringList lines{family.value(0).familyName.value_or(QString()),
                      family.value(0).addressStreet.value_or(QString()) + QStringLiteral(" ")
                          + family.value(0).addressHouseNumber.value_or(QString())};
    for (const char *sql : {"SELECT * FROM family_members WHERE is_deleted = 0 AND family_id = ? ORDER BY last_name, first_name",
                            "SELECT * FROM family_card_versions WHERE is_deleted = 0 AND family_id = ?"}) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(s.raw, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList values;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            lines << values.mid(2, 3).join(QLatin1Char(' '));
        }
        sqlite3_finalize(stmt);
    }
    auto *card = new QWidget;
    auto *column = new QVBoxLayout(card);
    // The rows read stand first; the card's other texts after them.
    for (qsizetype i = 0; i < texts.labels.size(); ++i)
        column->addWidget(new QLabel(i < lines.size() ? lines[i] : texts.labels[i]));
    for (const QString &text : texts.buttons)
        column->addWidget(new QPushButton(text));
    window.layout()->addWidget(card);
    // A widget added to a shown window is shown from the event loop: shown and laid out
    // here, the repaint styles, measures and paints the card's texts as the page's does.
    card->show();
    window.layout()->activate();
    window.repaint();
    return card;
}

void BM_FamilyCard_Floor(benchmark::State &state)
{
    Store &s = Store::get();
    const CardTexts &texts = cardTexts();
    state.counters["labels"] = double(texts.labels.size());
    state.counters["buttons"] = double(texts.buttons.size());
    QWidget window;
    new QVBoxLayout(&window);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        QWidget *card = bareCard(s, texts, window, QStringLiteral("fam-%1").arg(nextFamily()).toUtf8());
        state.PauseTiming();
        delete card;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// ---- the first card in a process ----
// The card and the floor above are timed warm: the fonts, styles and measures they need are made
// by the cards before. An office opens its first card in a fresh process, so each round here
// starts one (the same program with --first-card) that opens the bench's file, shows its window,
// then times one card, the program's or the bare one, and prints the milliseconds. The cold floor
// is the bare card of the warm floor with as many labels and buttons, the first in its process.

const char *firstCardFlag = "--first-card=";
QString &selfPath()
{
    static QString path;
    return path;
}

// In the child: one card timed, its milliseconds on the standard output.
int firstCardChild(const QString &mode)
{
    Store &s = Store::get();
    QElapsedTimer timer;
    if (mode == QLatin1String("page")) {
        PageHost host;
        timer.start();
        openCard(host, QStringLiteral("fam-%1").arg(nextFamily()));
    } else {
        // The texts come from the parent: made here, they would open a card first.
        QFile file(mode);
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        const QList<QByteArray> parts = file.readAll().split('\x1e');
        CardTexts texts;
        texts.labels = QString::fromUtf8(parts.value(0)).split(QChar(0x1f), Qt::SkipEmptyParts);
        texts.buttons = QString::fromUtf8(parts.value(1)).split(QChar(0x1f), Qt::SkipEmptyParts);
        QWidget window;
        new QVBoxLayout(&window);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        timer.start();
        bareCard(s, texts, window, QStringLiteral("fam-%1").arg(nextFamily()).toUtf8());
    }
    std::printf("first_card_ns=%lld\n", static_cast<long long>(timer.nsecsElapsed()));
    std::fflush(stdout);
    Store::holder().reset();
    return 0;
}

// In the parent: one child per round, its own figure as the round's time.
void timeFirstCards(benchmark::State &state, const QString &mode)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BENCH_FAMILIES_DOCUMENTS"), s.folder());
        child.setProcessEnvironment(env);
        child.start(selfPath(), {QLatin1String(firstCardFlag) + mode});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the first-card child failed");
            return;
        }
        const QByteArray out = child.readAllStandardOutput();
        const qsizetype at = out.indexOf("first_card_ns=");
        state.SetIterationTime(out.mid(at + 14).trimmed().toLongLong() / 1e9);
    }
}

void BM_FirstFamilyCard_Page(benchmark::State &state) { timeFirstCards(state, QStringLiteral("page")); }

void BM_FirstFamilyCard_Floor(benchmark::State &state)
{
    const CardTexts &texts = cardTexts();
    state.counters["labels"] = double(texts.labels.size());
    state.counters["buttons"] = double(texts.buttons.size());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("texts"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no file for the card's texts");
        return;
    }
    file.write(texts.labels.join(QChar(0x1f)).toUtf8() + '\x1e' + texts.buttons.join(QChar(0x1f)).toUtf8());
    file.close();
    timeFirstCards(state, path);
}

// A search cleared on the families list: from the empty text handed in until the whole list
// is back in the table and painted.
void BM_ClearSearch_Page(benchmark::State &state)
{
    Store::get();
    PageHost host;
    auto *page = new families::FamiliesListPage(host.container, nullptr);
    host.window.layout()->addWidget(page);
    const auto whole = [page] {
        return page->body()->table() && page->body()->shown().size() == families::FamilyLocalDatasourceImpl::familyListLimit;
    };
    waitFor(whole);
    for (auto _ : state) {
        state.PauseTiming();
        page->setSearchText(narrowSearchText);
        waitFor([page] {
            return page->body()->table() && page->body()->shown().size() < families::FamilyLocalDatasourceImpl::familyListLimit;
        });
        host.window.repaint();
        state.ResumeTiming();
        page->setSearchText(QString());
        waitFor(whole);
        host.window.repaint();
    }
}

// The floor: the live list's rows read with bare SQLite calls, ordered by name as the page
// orders them and shown in a bare table, painted.
void BM_ClearSearch_Floor(benchmark::State &state)
{
    struct Model : QAbstractTableModel {
        QList<Family> rows;
        int rowCount(const QModelIndex & = {}) const override { return int(rows.size()); }
        int columnCount(const QModelIndex & = {}) const override { return 3; }
        QVariant data(const QModelIndex &index, int role) const override
        {
            if (role != Qt::DisplayRole)
                return {};
            const Family &f = rows[index.row()];
            switch (index.column()) {
            case 0: return f.familyName.value_or(QString());
            case 1: return f.addressStreet.value_or(QString()) + QLatin1Char(' ') + f.addressHouseNumber.value_or(QString());
            default: return f.notes.value_or(QString());
            }
        }
        void reset(QList<Family> list)
        {
            beginResetModel();
            rows = std::move(list);
            endResetModel();
        }
    };
    Store &s = Store::get();
    Model model;
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 800);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        model.reset({});
        view.repaint();
        state.ResumeTiming();
        QList<Family> list = rawFamilies(s.raw,
                                         "SELECT " FAMILY_COLUMNS " FROM families WHERE is_deleted = 0 AND parish_id = ? "
                                         "ORDER BY address_street ASC, address_house_number ASC LIMIT 5000",
                                         {parish.toUtf8()});
        std::sort(list.begin(), list.end(), [](const Family &a, const Family &b) {
            return a.familyName.value_or(QString()).compare(b.familyName.value_or(QString())) < 0;
        });
        model.reset(std::move(list));
        view.repaint();
    }
}

BENCHMARK(BM_WatchFirstList_Layer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_WatchFirstList_Raw)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Search_Layer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Search_Raw)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_FamilyCard_Floor)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_FamilyCard_Page)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_FirstFamilyCard_Floor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstFamilyCard_Page)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ClearSearch_Floor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ClearSearch_Page)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strncmp(argv[1], firstCardFlag, std::strlen(firstCardFlag)) == 0)
        return firstCardChild(QString::fromLocal8Bit(argv[1] + std::strlen(firstCardFlag)));
    selfPath() = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_WatchFirstList_Layer/iterations:10/real_time", "BM_WatchFirstList_Raw/iterations:10/real_time"},
                            {"BM_Search_Layer/iterations:10/real_time", "BM_Search_Raw/iterations:10/real_time"},
                            {"BM_FamilyCard_Page/iterations:20/real_time", "BM_FamilyCard_Floor/iterations:20/real_time"},
                            {"BM_FirstFamilyCard_Page/iterations:3/manual_time", "BM_FirstFamilyCard_Floor/iterations:3/manual_time"},
                            {"BM_FirstFamilyCard_Page/iterations:3/manual_time", "BM_FamilyCard_Page/iterations:20/real_time"},
                            {"BM_ClearSearch_Page/iterations:10/real_time", "BM_ClearSearch_Floor/iterations:10/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
