/*
 * Shows a parish's standing Mass hours as a clickable list and swaps in a placeholder, a loading
 * view or an empty view when there is no list to show. Signals from the watch, the parish, the
 * hydration state and the container lead to refresh, directly or through reattach; it picks the
 * view and loads the rows through the watch into the model. Clicking a row opens a menu whose
 * actions edit, switch off or delete that Mass by id. Those actions don't touch the model
 * themselves: the list changes when the watch reports a table change and refresh loads again.
 */
#include "features/intentions/presentation/pages/masses_list_page.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/polish_dates.h"
#include "base/utils/test_env.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/sorvia_toast.h"
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/mass_schedule_store.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/intentions/presentation/widgets/mass_schedule_tile_delegate.h"
#include "features/intentions/presentation/widgets/mass_schedules_watch.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"
#include "base/config/test_mode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace intentions {

namespace {

// The table description is built on the first call and shared by later queries.
const db::MassSchedulesTable &schedules()
{
    static const db::MassSchedulesTable t;
    return t;
}

// Converts to local time before taking the date, since the day can differ: a value of 31 December
// 23:30 UTC shows as 1 January in a UTC+1 zone.
QString shortDate(const db::DateTime &value) { return polish_dates::shortDate(value.toQDateTime().toLocalTime().date()); }

} // namespace

QString MassScheduleTilesModel::title(const db::MassSchedule &row)
{
    return row.time + QStringLiteral("  •  ") + setup_widgets::formatDays(row.daysOfWeek);
}

QString MassScheduleTilesModel::subtitle(const db::MassSchedule &row)
{
    QString t = QStringLiteral("Od ") + shortDate(row.validFrom);
    // A schedule without an end date gets only the "Od" part.
    if (row.validTo)
        t += QStringLiteral("  do ") + shortDate(*row.validTo);
    return t;
}

// Builds the whole page once; later changes only switch the stacked view, set the button's action
// or replace the model's rows.
MassesListPage::MassesListPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_pages(new QStackedWidget), m_list(new QListView),
      m_model(new MassScheduleTilesModel(this)), m_watch(new MassSchedulesWatch(container, this))
{
    setObjectName(QStringLiteral("massesListPage"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 12, 16, 4);
    auto *title = new QLabel(QStringLiteral("Godziny mszy świętych"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.4);
    title->setFont(tf);
    bar->addWidget(title, 1);
    m_add = new LiquidHoverExpandButton(
        {QStringLiteral("add"), QStringLiteral("Dodaj mszę"), {}, QStringLiteral("Dodaj nową godzinę mszy świętej")});
    m_add->setObjectName(QStringLiteral("addMassButton"));
    bar->addWidget(m_add);
    l->addLayout(bar);

    // The order of these addWidget calls is fixed: refresh selects views by number and shownView
    // names them by the same number (0 no parish, 1 loading, 2 empty, 3 list).
    m_pages->addWidget(new ParishPlaceholder(QStringLiteral("Oczekiwanie na parafię"),
                                             QStringLiteral("Trwa ładowanie danych Twojej parafii..."), QStringLiteral("sync")));
    m_pages->addWidget(new KartotekaLoadingView(QStringLiteral("Wczytywanie godzin mszy...")));
    m_pages->addWidget(new EmptyStateView({QStringLiteral("access_time"), nullptr, QStringLiteral("Brak mszy w kartotece"),
                                           QStringLiteral("Zdefiniuj stały grafik nabożeństw i mszy świętych."),
                                           QStringLiteral("Dodaj godzinę mszy"), [this] { openAddMassDialog(); }}));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new MassScheduleTileDelegate({76, QMargins(0, 0, 0, 12), 12}, m_list)); // 12 between the cards
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    auto *listBox = new QWidget;
    auto *ll = new QVBoxLayout(listBox);
    ll->setContentsMargins(16, 16, 16, 4);
    ll->addWidget(m_list);
    m_pages->addWidget(listBox);
    l->addWidget(m_pages, 1);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        const QString id = index.data(MassSchedulesModel::IdRole).toString();
        QMenu *menu = menuFor(id);
        const QRect r = m_list->visualRect(index);
        // visualRect is in viewport coordinates, so the viewport does the mapping. The menu opens
        // 40 pixels in from the row's right edge at mid-height, wherever in the row the click
        // fell.
        widget_kit::popupMenu(menu, m_list->viewport()->mapToGlobal(QPoint(r.right() - 40, r.center().y())));
    });

    connect(m_watch, &MassSchedulesWatch::tableChanged, this, &MassesListPage::refresh);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &MassesListPage::reattach);
    connect(&parishHydrationProvider(container), &ParishHydrationNotifier::stateChanged, this, &MassesListPage::refresh);
    // The container announces invalidated providers by name. A new database needs the watch
    // attached again, while the hydration flag only affects which view is chosen.
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        if (name == QLatin1String("appDatabaseProvider"))
            reattach();
        else if (name == QLatin1String("isKartotekaHydratingProvider"))
            refresh();
    });
    // Must come last: it runs refresh, which uses the button, the stacked views and the model made
    // above.
    reattach();
}

// In tests the page works with a fixed parish id and shows no success toasts.
bool MassesListPage::quiet() const { return testModeProvider(m_container) || isTestEnvImpl(); }

// A parish with an empty id counts as unknown, just like no parish at all.
std::optional<QString> MassesListPage::parishId() const
{
    if (quiet())
        return QStringLiteral("test-parish-id");
    const auto &parish = currentParishProvider(m_container).state();
    if (!parish || parish->id.isEmpty())
        return std::nullopt;
    return parish->id;
}

QString MassesListPage::shownView() const
{
    static const QStringList names{QStringLiteral("noParish"), QStringLiteral("loading"), QStringLiteral("empty"), QStringLiteral("list")};
    return names.value(m_pages->currentIndex());
}

// The watch is attached before refresh, because refresh asks it for earlier results and loads
// through it.
void MassesListPage::reattach()
{
    m_watch->reattach();
    refresh();
}

void MassesListPage::refresh()
{
    const std::optional<QString> parish = parishId();
    // Without a parish the button gets an empty function, so it can't open the form from here.
    m_add->setAction(parish ? std::function<void()>([this] { openAddMassDialog(); }) : std::function<void()>());
    if (!parish) {
        m_pages->setCurrentIndex(0);
        return;
    }
    // The loading view appears only before the first result. Later refreshes keep the current view
    // up until the new rows arrive, which avoids a flicker on each table change.
    if (!m_watch->hasResult())
        m_pages->setCurrentIndex(1);
    // The query captures its own copy of the id, so it doesn't depend on this function's locals or
    // on the page when it runs.
    const QString id = *parish;
    auto query = [id](db::Connection &c) {
        // Switched-off and deleted Masses are not listed.
        return c.select(schedules(), {QStringLiteral("parish_id = ? AND is_enabled = 1 AND is_deleted = 0"), {id}});
    };
    // A failing query leaves the loading view.
    m_watch->load(query, [this](const QList<db::MassSchedule> &rows) {
        m_model->setRows(rows);
        // No rows while the parish data is still hydrating means they may yet come, so that case
        // shows loading (1); only afterwards does it show the empty view (2).
        if (!m_model->rows().isEmpty())
            m_pages->setCurrentIndex(3);
        else
            m_pages->setCurrentIndex(isKartotekaHydratingProvider(m_container) ? 1 : 2);
    });
}

// Makes a new menu for each call; it deletes itself on closing, so callers must not keep the
// pointer.
QMenu *MassesListPage::menuFor(const QString &scheduleId)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const SorviaColors colors = themeOf(this).colors;
    const QString id = scheduleId;
    menu->addAction(QIcon(sorviaIcon(QStringLiteral("edit"), colors.heading, 18)), QStringLiteral("Edytuj"), this,
                    [this, id] { editMass(id); });
    menu->addAction(QIcon(sorviaIcon(QStringLiteral("pause"), colors.heading, 18)), QStringLiteral("Wyłącz"), this,
                    [this, id] { switchOff(id); });
    menu->addAction(QIcon(sorviaIcon(QStringLiteral("delete"), colors.error, 18)), QStringLiteral("Usuń"), this,
                    [this, id] { deleteMass(id); });
    return menu;
}

QFuture<void> MassesListPage::openAddMassDialog()
{
    // The page may be destroyed while the dialog is open. The guarded pointer turns null then, and
    // it is tested before any member is used after the wait.
    QPointer<MassesListPage> self(this);
    QFuture<bool> adding = showMassFormDialog(m_container, this, std::nullopt);
    const bool saved = co_await adding;
    if (saved && self && !self->quiet())
        SorviaToast::success(self, QStringLiteral("Pomyślnie zapisano godzinę mszy świętej."));
}

QFuture<void> MassesListPage::editMass(const QString &scheduleIdText)
{
    // A coroutine stores a reference parameter as a reference only. The menu action's id can
    // vanish with the closed menu while the dialog is still open, so the text is copied first.
    const QString scheduleId = scheduleIdText;
    QPointer<MassesListPage> self(this);
    QFuture<bool> editing = showMassFormDialog(m_container, this, scheduleId);
    const bool saved = co_await editing;
    if (saved && self && !self->quiet())
        SorviaToast::success(self, QStringLiteral("Zapisano zmiany"));
}

// Clears the enabled flag, which drops the Mass from the list because refresh selects only enabled
// rows. The bool result is discarded, so the returned future tells just when the write has ended.
QFuture<void> MassesListPage::switchOff(const QString &scheduleId)
{
    const QString id = scheduleId;
    return finishedHere(appDatabaseProvider(m_container).submit(
                            [id](db::Connection &c) { return mass_schedule_store::setEnabled(c, id, false); }))
        .then([](bool) {});
}

// Marks the row as deleted instead of listing it further: the query in refresh leaves out marked
// rows. No confirmation is asked here.
QFuture<void> MassesListPage::deleteMass(const QString &scheduleId)
{
    const QString id = scheduleId;
    return finishedHere(appDatabaseProvider(m_container).submit(
                            [id](db::Connection &c) { return mass_schedule_store::markDeleted(c, id); }))
        .then([](bool) {});
}

} // namespace intentions
