/*
 * Lists the current parish's regular mass times and lets the user add, edit, switch on or off and
 * delete them. refresh() runs a query through the watch, and its rows go into a flat list model
 * that the tile delegate draws. The actions do not touch the model: they change the database, and
 * the watch's tableChanged signal brings the new rows in. A change of parish also refreshes the
 * list, and a replaced database first makes the watch attach again. The coroutines can outlive the
 * step, so they check for it before reporting success.
 */
#include "features/parish_setup/presentation/widgets/steps/masses_step.h"

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/busy_indicator.h"
#include "base/async/future_utils.h"
#include "kit/widgets/popup_placement.h"
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/mass_schedule_store.h"
#include "features/intentions/presentation/widgets/mass_schedule_tile_delegate.h"
#include "features/intentions/presentation/widgets/mass_schedules_watch.h"
#include "features/parish_setup/presentation/providers/mass_hour_editor.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// One table description, built on first use, serves all the queries of this step.
const db::MassSchedulesTable &schedules()
{
    static const db::MassSchedulesTable t;
    return t;
}

// The conversion to local time must come before the date is taken. On a computer at UTC+1, 23:30
// UTC on 31 January is already 1 February, and that is the day shown.
QString formatDate(const db::DateTime &value)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(value.toQDateTime().toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

} // namespace

// The rows are replaced as a whole inside a model reset, so views drop their old indexes and read
// everything again. Changing m_rows outside the begin and end calls would leave the view with
// outdated rows.
void MassSchedulesModel::setRows(const QList<db::MassSchedule> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// The list is flat: rows exist only under the invalid root index, and a row has no children.
int MassSchedulesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant MassSchedulesModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before a reset can point past a shorter list, so the row is checked
    // before it is used.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const db::MassSchedule &s = m_rows[index.row()];
    switch (role) {
    // The display role gives the same text as the title role, so code that knows only Qt's
    // standard roles still gets a readable row.
    case Qt::DisplayRole:
    case TitleRole:
        return titleOf(s);
    case SubtitleRole:
        return subtitleOf(s);
    case EnabledRole:
        return s.isEnabled;
    case IdRole:
        return s.id;
    default:
        return {};
    }
}

// With the time "07:00", the name "Roraty" and the days "[0,6]" this gives "07:00 (Roraty)  •  Pn,
// Nd". The brackets are left out when there is no name.
QString MassSchedulesModel::title(const db::MassSchedule &s)
{
    QString t = s.time;
    if (s.name)
        t += QStringLiteral(" (") + *s.name + QLatin1Char(')');
    return t + QStringLiteral("  •  ") + setup_widgets::formatDays(s.daysOfWeek);
}

QString MassSchedulesModel::subtitle(const db::MassSchedule &s)
{
    QString t = QStringLiteral("Od ") + formatDate(s.validFrom);
    // A schedule without an end date shows only its start, as in "Od 1 lut 2024".
    if (s.validTo)
        t += QStringLiteral(" do ") + formatDate(*s.validTo);
    return t;
}

// The pages are added in the order no parish, loading, empty, list; refresh() and shownView()
// depend on these being indexes 0 to 3.
MassesStep::MassesStep(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_pages(new QStackedWidget), m_noParish(new QLabel), m_list(new QListView),
      m_model(new MassSchedulesModel(this)), m_watch(new intentions::MassSchedulesWatch(container, this))
{
    setObjectName(QStringLiteral("massesStep"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(setup_widgets::headerCard(
        QStringLiteral("access_time"), QStringLiteral("Godziny Mszy Świętych"),
        QStringLiteral("Skonfiguruj stały porządek nabożeństw i mszy św. w parafii. Godziny posłużą jako baza do rezerwacji intencji "
                       "mszalnych.")));

    m_noParish->setText(QStringLiteral("Brak wybranej parafii"));
    m_noParish->setObjectName(QStringLiteral("noParishLabel"));
    m_noParish->setAlignment(Qt::AlignCenter);
    m_pages->addWidget(m_noParish);
    auto *loading = new QWidget;
    (new QVBoxLayout(loading))->addWidget(new BusyIndicator(28, 3, setup_widgets::primary(this), true), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("massesEmptyState"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *emptyIcon = new IconView(QStringLiteral("access_time"), 36);
    emptyIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(setup_widgets::primary(this))));
    emptyLayout->addWidget(emptyIcon, 0, Qt::AlignCenter);
    auto *emptyTitle = setup_widgets::title(QStringLiteral("Brak skonfigurowanych godzin mszy"), QStringLiteral("massesEmptyTitle"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    auto *emptyText = setup_widgets::text(
        QStringLiteral("Dodaj pierwszą stałą godzinę mszy, aby móc rezerwować intencje w kalendarzu."), QStringLiteral("massesEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    m_pages->addWidget(empty);
    m_list->setObjectName(QStringLiteral("massList"));
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is given as its parent to have
    // it freed.
    m_list->setItemDelegate(new intentions::MassScheduleTileDelegate({}, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSpacing(4);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        // The menu is built from the row as it is at the click and copies what it needs, so a
        // reset of the model while it is open does no harm.
        QMenu *menu = menuFor(m_model->rows()[index.row()]);
        widget_kit::popupMenu(menu, QCursor::pos());
    });
    m_pages->addWidget(m_list);
    column->addWidget(m_pages, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_add = setup_widgets::button({QStringLiteral("add"), QStringLiteral("Dodaj mszę"),
                                   QStringLiteral("Dodaj nową stałą godzinę mszy św."), [this] { addMass(); }, true});
    m_add->setObjectName(QStringLiteral("addMassButton"));
    buttons->addWidget(m_add);
    column->addLayout(buttons);

    connect(m_watch, &intentions::MassSchedulesWatch::tableChanged, this, &MassesStep::refresh);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &MassesStep::refresh);
    // The provider container announces invalidated providers by name. The call is queued so that
    // the step asks for the new database after the invalidation has run its course and not from
    // inside the signal.
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        if (name == QLatin1String("appDatabaseProvider"))
            QMetaObject::invokeMethod(this, &MassesStep::reattach, Qt::QueuedConnection);
    });
    // The first load takes the same path as a replaced database, once the pages and connections
    // are in place.
    reattach();
}

QString MassesStep::shownView() const
{
    static const QStringList names{QStringLiteral("noParish"), QStringLiteral("loading"), QStringLiteral("empty"), QStringLiteral("list")};
    return names.value(m_pages->currentIndex());
}

// The watch attaches first, so the query that refresh() starts and the later change signals belong
// to the current database.
void MassesStep::reattach()
{
    m_watch->reattach();
    refresh();
}

void MassesStep::refresh()
{
    const auto &parish = currentParishProvider(m_container).state();
    // Without a parish there is nothing to filter by, so no query starts. Rows of an earlier
    // parish may stay in the model, hidden behind this page.
    if (!parish || parish->id.isEmpty()) {
        m_pages->setCurrentIndex(0);
        return;
    }
    // The progress page is used only until the first result. After that the current page stays
    // until new rows arrive, which avoids a flicker on every table change.
    if (!m_watch->hasResult())
        m_pages->setCurrentIndex(1);
    const QString parishId = parish->id;
    // The query owns a copy of the id, so it does not depend on this call or on the parish state
    // still being there when it runs.
    auto query = [parishId](db::Connection &c) {
        // The id is bound to the placeholder and not pasted into the SQL. Rows sort by time, and
        // at equal times an enabled mass comes before a disabled one, because 1 sorts before 0 in
        // descending order.
        return c.select(schedules(), {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}},
                        QStringLiteral("time ASC, is_enabled DESC"));
    };
    // A failing query leaves the progress indicator.
    m_watch->load(query, [this](const QList<db::MassSchedule> &rows) {
        // The rows are set before the page is chosen, so the list page never appears with the
        // previous rows.
        m_model->setRows(rows);
        m_pages->setCurrentIndex(m_model->rows().isEmpty() ? 2 : 3);
    });
}

QFuture<void> MassesStep::addMass()
{
    // The editor can stay open after the step is gone. The guarded pointer tells whether it still
    // exists, and the container is reached through a local reference instead of a member.
    QPointer<MassesStep> self(this);
    ProviderContainer &container = m_container;
    std::shared_ptr<MassHourEditor> editor = massHourEditorProvider(container);
    // No id means a new mass; editMass() passes the id of an existing one to the same editor.
    QFuture<bool> edited = editor->edit(this, std::nullopt);
    const bool saved = co_await edited;
    // The message needs both a saved change and a living step; a cancelled edit stays silent. The
    // list needs no call here, because the table watch refreshes it.
    if (saved && self)
        snackBarMessengerProvider(container).show(QStringLiteral("Zapisano godzinę mszy"), std::chrono::milliseconds(4000));
}

QFuture<void> MassesStep::editMass(const QString &scheduleIdText)
{
    // A coroutine keeps a reference parameter as a reference. The caller's string belongs to a
    // menu action and can vanish with the menu during the wait, so the text is copied before the
    // first suspension.
    const QString scheduleId = scheduleIdText;
    QPointer<MassesStep> self(this);
    ProviderContainer &container = m_container;
    std::shared_ptr<MassHourEditor> editor = massHourEditorProvider(container);
    QFuture<bool> edited = editor->edit(this, scheduleId);
    const bool saved = co_await edited;
    if (saved && self)
        snackBarMessengerProvider(container).show(QStringLiteral("Zapisano zmiany"), std::chrono::milliseconds(4000));
}

// The future is dropped on purpose: nothing here waits for the write, and the tile changes when
// the watch reports the table change. The id is copied into the job because the job can run after
// this call has returned.
void MassesStep::toggleMass(const QString &scheduleId, bool enable)
{
    const QString id = scheduleId;
    (void)appDatabaseProvider(m_container).submit(
        [id, enable](db::Connection &c) { intentions::mass_schedule_store::setEnabled(c, id, enable); });
}

// The row leaves the list because refresh() selects only rows with is_deleted = 0. This method
// asks no question first, so a caller that wants a confirmation must get it beforehand.
QFuture<void> MassesStep::deleteMass(const QString &scheduleId)
{
    // A soft delete: the synchronisation carries it to the backend and to the other computers.
    const QString id = scheduleId;
    return finishedHere(appDatabaseProvider(m_container).submit(
        [id](db::Connection &c) { intentions::mass_schedule_store::markDeleted(c, id); }));
}

QMenu *MassesStep::menuFor(const db::MassSchedule &schedule)
{
    auto *menu = new QMenu(this);
    // The menu deletes itself on closing, so callers must not keep the pointer. The step as parent
    // frees it if it is never shown.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions capture this copy of the id and not the schedule, whose row can be replaced
    // while the menu is open.
    const QString id = schedule.id;
    const SorviaColors colors = themeOf(this).colors;
    menu->addAction(QIcon(sorviaIcon(QStringLiteral("edit"), colors.heading, 18)), QStringLiteral("Edytuj"), this,
                    [this, id] { editMass(id); });
    // Just one of the two switch actions is offered, and the target state is fixed when the menu
    // is built. A second change made meanwhile is therefore not flipped back by accident.
    if (schedule.isEnabled)
        menu->addAction(QIcon(sorviaIcon(QStringLiteral("pause"), colors.heading, 18)), QStringLiteral("Wyłącz"), this,
                        [this, id] { toggleMass(id, false); });
    else
        menu->addAction(QIcon(sorviaIcon(QStringLiteral("play_arrow"), colors.heading, 18)), QStringLiteral("Włącz"), this,
                        [this, id] { toggleMass(id, true); });
    QAction *remove = menu->addAction(QIcon(sorviaIcon(QStringLiteral("delete"), colors.error, 18)), QStringLiteral("Usuń"), this,
                                      [this, id] { deleteMass(id); });
    // The object name lets the action be found in the menu without relying on its visible text.
    remove->setObjectName(QStringLiteral("deleteMassAction"));
    return menu;
}
