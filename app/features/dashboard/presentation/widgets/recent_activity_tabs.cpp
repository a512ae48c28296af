/*
 * Shows the latest register entries in four tabs, each with a list that follows its own
 * recentSacramentsProvider value and rebuilds its rows when that changes. A row holds only a
 * SacramentInfo summary, so editing and printing first fetch the full record by id and then open
 * the form or the choice of printout. These steps are asynchronous, and a list refresh deletes its
 * rows, so the continuations check through a QPointer that the row still exists and is visible.
 * The order of the tabs, pages and route names must stay the same, since one index serves all
 * three.
 */
#include "features/dashboard/presentation/widgets/recent_activity_tabs.h"

#include "core/providers/current_parish_provider.h"
#include "kit/router/router_provider.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "base/logging/secure_logger.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/presentation/pages/confirmations_list_page.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/confirmations/presentation/widgets/confirmation_edit_dialog.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_texts.h"
#include "features/funerals/presentation/pages/funerals_list_page.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/sacraments/marriages/presentation/pages/marriages_list_page.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "features/sacraments/presentation/sacrament_print_menu_button.h"
#include "kit/l10n/app_localizations.h"

#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Gives the plural name used as tab title and in the preview. The texts are passed in the order
// Polish, English, Italian.
QString sacramentTypeLabel(const QWidget *context, SacramentType type)
{
    switch (type) {
    case SacramentType::baptism:
        return dashboardText(context, "Chrzty", "Baptisms", "Battesimi");
    case SacramentType::firstCommunion:
        return dashboardText(context, "I Komunie", "First Communions", "Prime Comunioni");
    case SacramentType::confirmation:
        return dashboardText(context, "Bierzmowania", "Confirmations", "Cresime");
    case SacramentType::marriage:
        return dashboardText(context, "Śluby", "Marriages", "Matrimoni");
    case SacramentType::funeral:
        return dashboardText(context, "Pogrzeby", "Funerals", "Funerali");
    }
    // Reached only for a value outside the enum; the switch has no default, so a compiler can warn
    // when a new type is not handled.
    return {};
}

namespace {

void showFetchError(QWidget *context, ProviderContainer &c, const QString &message)
{
    // An error for a row that has gone or is hidden is dropped without a message.
    if (!context || !context->isVisible())
        return;
    snackBarMessengerProvider(c).showFailure(dashboardText(context, "Błąd pobierania: ", "Fetch error: ", "Errore di caricamento: ") +
                                             message);
}

// Fetches the act by its id and hands it on while the row is still on screen.
template <typename T, typename Repository>
void fetchThen(QWidget *row, ProviderContainer &c, std::shared_ptr<Repository> repository, const QString &id,
               std::function<void(const T &)> next)
{
    // The row can be deleted while the repository works, for instance by a refresh of its list.
    // The guard then reads null and neither the error nor the next step runs.
    QPointer<QWidget> guard(row);
    ProviderContainer *container = &c;
    finishedHere(repository->getById(id)).then(row, [guard, container, next](const Result<T> &r) {
        if (!guard || !guard->isVisible())
            return;
        if (!r) {
            showFetchError(guard, *container, r.error().message());
            return;
        }
        // The record is handed over by reference to the result, so a step that needs it after this
        // call must keep a copy, as printWith does.
        next(*r);
    });
}

template <typename T>
void printWith(QWidget *row, ProviderContainer &c, RecordPrintActions<T> &actions, const QString &title, const T &record)
{
    QPointer<QWidget> guard(row);
    // The container and the actions are captured as plain pointers, so both must outlive the
    // selection dialog. The record is captured by value because the caller's reference ends before
    // the choice is made.
    ProviderContainer *container = &c;
    RecordPrintActions<T> *chosenFrom = &actions;
    finishedHere(selectPrintDefinition<T>(row, actions.definitions(), title))
        .then(row, [guard, container, chosenFrom, record](const std::optional<SacramentPrintDefinition<T>> &chosen) {
            // An empty choice ends here without a message, as does a row that vanished while the
            // dialog was open.
            if (!chosen || !guard || !guard->isVisible())
                return;
            // The context passes messages from the print run to the snack bar; the optional colour
            // is ignored.
            PrintContext context{guard, container, [container](const QString &message, std::optional<QColor>) {
                                     snackBarMessengerProvider(*container).show(message);
                                 }};
            chosenFrom->generate(chosen->id, context, record);
        });
}

} // namespace

// Builds the row from left to right: icon, title above date, then the three action buttons. The
// formatted date is kept in m_date so that the preview shows the same text.
RecentActivityItem::RecentActivityItem(ProviderContainer &container, SacramentInfo info, QWidget *parent)
    : QFrame(parent), m_container(container), m_info(std::move(info))
{
    setObjectName(QStringLiteral("recentActivityItem"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(dashboardIcon(QStringLiteral("person"), 16, themeOf(this).colors.primary, this, 30));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new QLabel(m_info.title, this);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    texts->addWidget(title);
    const QDateTime when = m_info.date.toLocal().toQDateTime();
    if (when.isValid()) {
        // The pattern is fixed, so 5 March 2024 reads 05.03.2024 in each language.
        m_date = QLocale(l10n(this).localeName()).toString(when.date(), QStringLiteral("dd.MM.yyyy"));
    } else {
        m_date = QStringLiteral("—");
        // An invalid date does not stop the row from being built: it shows a dash, and the log
        // line carries the type number but not the title or the id.
        SecureLoggerImpl::write(QStringLiteral("[Dashboard] recent item date format error (type=%1): invalid date")
                                    .arg(static_cast<int>(m_info.type)));
    }
    texts->addWidget(new QLabel(m_date, this));
    row->addLayout(texts, 1);
    // Adds an icon button at the right end of the row and connects it to the given member
    // function. The order of the calls below is therefore the order on screen.
    auto button = [this, row](const QString &glyph, const QString &tip, void (RecentActivityItem::*action)()) {
        auto *b = new QToolButton(this);
        b->setIcon(QIcon(sorviaIcon(glyph, themeOf(this).colors.primary, 18)));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, action);
        row->addWidget(b);
    };
    button(QStringLiteral("visibility"), dashboardText(this, "Podgląd", "Preview", "Anteprima"), &RecentActivityItem::preview);
    button(QStringLiteral("edit"), dashboardText(this, "Edytuj", "Edit", "Modifica"), &RecentActivityItem::edit);
    button(QStringLiteral("print"), dashboardText(this, "Drukuj", "Print", "Stampa"), &RecentActivityItem::print);
}

// Works from the summary alone, without a fetch, so it opens at once and also for a type that edit
// and print pass over.
void RecentActivityItem::preview()
{
    auto *content = new QLabel;
    content->setText(dashboardText(this, "Data", "Date", "Data") + QStringLiteral(": ") + m_date + QLatin1Char('\n') +
                     dashboardText(this, "Typ", "Type", "Tipo") + QStringLiteral(": ") + sacramentTypeLabel(this, m_info.type) +
                     QLatin1Char('\n') + QStringLiteral("ID: ") + m_info.id);
    // Makes the text selectable so that the id can be copied.
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *close = new QPushButton(dashboardText(this, "Zamknij", "Close", "Chiudi"));
    auto *dialog = new AppDialog(m_info.title, content, {close});
    connect(close, &QPushButton::clicked, dialog, [dialog] {
        // The host is looked up at the click, not here, because the dialog is not shown until the
        // last line of this method. Without a host the click does nothing.
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(true);
    });
    showPremiumDialog<bool>(this, dialog);
}

namespace {

// Gives an empty string when no parish is set.
QString currentParishIdOf(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    return parish ? parish->id : QString();
}

// After the register's form closes, saved or not, its list (if one is open) reads again.
void afterForm(QWidget *row, QFuture<bool> form, std::function<void()> refresh)
{
    QPointer<QWidget> guard(row);
    // The form's result is ignored, so cancelling also leads to a refresh.
    finishedHere(form).then(row, [guard, refresh](bool) {
        if (guard && guard->isVisible())
            refresh();
    });
}

} // namespace

// Runs in three steps: fetch the record, open the form for its type, and reload that register's
// list once the form has closed. Each case differs only in its repository, dialog and notifier.
void RecentActivityItem::edit()
{
    // The lambdas capture the container and not the row's member, so the refresh does not reach
    // through the row. The container must outlive the open form.
    ProviderContainer &c = m_container;
    // This plain pointer is used only inside the callback of fetchThen, which has by then checked
    // that the row is alive.
    QWidget *self = this;
    switch (m_info.type) {
    case SacramentType::baptism:
        fetchThen<baptisms::Baptism>(this, c, baptisms::baptismRepositoryProvider(c), m_info.id, [&c, self](const baptisms::Baptism &b) {
            afterForm(self, BaptismFormDialog::open(c, self, b), [&c] {
                // Asking for existence first limits the reload to a register whose notifier is
                // already there.
                if (c.exists(baptisms::baptismNotifierProvider))
                    baptisms::baptismNotifierProvider(c).getBaptisms(currentParishIdOf(c));
            });
        });
        break;
    case SacramentType::confirmation:
        fetchThen<confirmations::Confirmation>(this, c, confirmations::confirmationRepositoryProvider(c), m_info.id,
                                               [&c, self](const confirmations::Confirmation &r) {
                                                   afterForm(self, ConfirmationEditDialog::open(c, self, r), [&c] {
                                                       if (c.exists(confirmations::confirmationNotifierProvider))
                                                           confirmations::confirmationNotifierProvider(c).getConfirmations();
                                                   });
                                               });
        break;
    case SacramentType::marriage:
        fetchThen<marriages::Marriage>(this, c, marriages::marriageRepositoryProvider(c), m_info.id, [&c, self](const marriages::Marriage &m) {
            afterForm(self, MarriageEditDialog::open(c, self, m), [&c] {
                if (c.exists(marriages::marriageNotifierProvider))
                    marriages::marriageNotifierProvider(c).getMarriages();
            });
        });
        break;
    case SacramentType::funeral:
        fetchThen<funerals::Funeral>(this, c, funerals::funeralRepositoryProvider(c), m_info.id, [&c, self](const funerals::Funeral &f) {
            afterForm(self, FuneralFormDialog::open(c, self, f), [&c] {
                if (c.exists(funerals::funeralNotifierProvider))
                    funerals::funeralNotifierProvider(c).getFunerals(currentParishIdOf(c));
            });
        });
        break;
    // No form is opened for this type, and RecentActivityTabs creates no tab for it.
    case SacramentType::firstCommunion:
        break;
    }
}

// Fetches the record as edit does, then passes it to printWith together with the print actions and
// the dialog title of its type. No list is reloaded, since nothing here edits the record.
void RecentActivityItem::print()
{
    ProviderContainer &c = m_container;
    QWidget *self = this;
    switch (m_info.type) {
    case SacramentType::baptism:
        fetchThen<baptisms::Baptism>(this, c, baptisms::baptismRepositoryProvider(c), m_info.id, [&c, self](const baptisms::Baptism &b) {
            printWith(self, c, baptismPrintActionsProvider(c),
                      dashboardText(self, "Wybierz wydruk chrztu", "Select baptism printout", "Seleziona stampa battesimo"), b);
        });
        break;
    case SacramentType::confirmation:
        fetchThen<confirmations::Confirmation>(
            this, c, confirmations::confirmationRepositoryProvider(c), m_info.id, [&c, self](const confirmations::Confirmation &r) {
                printWith(self, c, confirmationPrintActionsProvider(c),
                          dashboardText(self, "Wybierz wydruk bierzmowania", "Select confirmation printout",
                                        "Seleziona stampa cresima"),
                          r);
            });
        break;
    case SacramentType::marriage:
        fetchThen<marriages::Marriage>(this, c, marriages::marriageRepositoryProvider(c), m_info.id, [&c, self](const marriages::Marriage &m) {
            printWith(self, c, marriagePrintActionsProvider(c),
                      dashboardText(self, "Wybierz wydruk małżeństwa", "Select marriage printout", "Seleziona stampa matrimonio"),
                      m);
        });
        break;
    case SacramentType::funeral:
        fetchThen<funerals::Funeral>(this, c, funerals::funeralRepositoryProvider(c), m_info.id, [&c, self](const funerals::Funeral &f) {
            printWith(self, c, funeralPrintActionsProvider(c),
                      dashboardText(self, "Wybierz wydruk pogrzebu", "Select funeral printout", "Seleziona stampa funerale"), f);
        });
        break;
    case SacramentType::firstCommunion:
        break;
    }
}

RecentSacramentListView::RecentSacramentListView(ProviderContainer &container, SacramentType type, QWidget *parent)
    : QWidget(parent), m_container(container), m_type(type)
{
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 6, 0, 0);
    m_rows->setSpacing(6);
    // This stretch stays the last item: refresh inserts from index 0, so rows gather at the top
    // and the free height falls below them.
    m_rows->addStretch(1);
    bind();
    // Binding again waits for the next turn of the event loop, after the code that sent the signal
    // has returned. With the list as the timer's context, the call is dropped if the list is
    // deleted first.
    connect(&m_container, &ProviderContainer::invalidated, this, [this] { QTimer::singleShot(0, this, [this] { bind(); }); });
}

// Moves the subscription to the value the container gives now, which may be another object after
// an invalidation.
void RecentSacramentListView::bind()
{
    // Dropping the former link prevents double refreshes if the container returns the same object.
    // On the first call the link is empty and this has no effect.
    disconnect(m_link);
    m_link = connect(&m_container.read(recentSacramentsProvider, m_type), &AsyncValueBase::changed, this, [this] { refresh(); });
    // The signal reports only later changes, so the present state has to be drawn here.
    refresh();
}

// Finds the error or empty-list text among the placeholders. Skeletons are plain frames and fail
// the cast, so the result is empty while loading, as it is when rows are shown.
QString RecentSacramentListView::messageText() const
{
    for (QWidget *w : m_placeholders)
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
    return {};
}

// Rebuilds the whole list from the provider's state, tested in this order: loading, failed, empty,
// filled. Either m_items or m_placeholders is filled afterwards, not both.
void RecentSacramentListView::refresh()
{
    // Deleting a widget also takes it out of the layout, so only the stretch remains and inserting
    // can start at 0. Both lists must be cleared as well, or the next refresh would delete the
    // same pointers again.
    qDeleteAll(m_items);
    m_items.clear();
    qDeleteAll(m_placeholders);
    m_placeholders.clear();
    auto &recent = m_container.read(recentSacramentsProvider, m_type);
    int at = 0;
    if (recent.isLoading()) {
        // Three skeletons of 40 pixels with two gaps of 6 take 132 pixels, which fits the 220
        // pixel page.
        for (int i = 0; i < 3; ++i) {
            auto *skeleton = new QFrame(this);
            skeleton->setFixedHeight(40);
            skeleton->setStyleSheet(QStringLiteral("background: rgba(128,128,128,30); border-radius: 12px;"));
            m_rows->insertWidget(at++, skeleton);
            m_placeholders << skeleton;
        }
        return;
    }
    // Places a centred text instead of rows and records it as a placeholder, so that the next
    // refresh removes it and messageText can find it.
    auto message = [this, &at](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        m_rows->insertWidget(at++, label, 1);
        m_placeholders << label;
    };
    // A finished load with neither an error nor a value counts as failed, which also makes the
    // accesses to the value below valid.
    if (recent.error() || !recent.value()) {
        message(dashboardText(this, "Błąd podczas ładowania danych", "Error loading data", "Errore durante il caricamento dei dati"));
        return;
    }
    if (recent.value()->isEmpty()) {
        message(dashboardText(this, "Brak danych.", "No entries", "Nessuna voce"));
        return;
    }
    // Takes the first three in the provider's order without sorting: ten entries give three rows,
    // two give two. The limit matches the badge text in RecentActivityTabs.
    for (const SacramentInfo &info : recent.value()->mid(0, 3)) {
        auto *item = new RecentActivityItem(m_container, info, this);
        m_rows->insertWidget(at++, item);
        m_items << item;
    }
}

RecentActivityTabs::RecentActivityTabs(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->addWidget(dashboardIcon(QStringLiteral("access_time"), 20, QColor(dashboardGold), this));
    auto *title = new QLabel(dashboardText(this, "Ostatnie wpisy", "Recent Entries", "Ultime registrazioni"), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    header->addWidget(title, 1);
    auto *badge = new QLabel(dashboardText(this, "3 ostatnie pozycje", "3 recent items", "3 elementi recenti"), this);
    badge->setStyleSheet(QStringLiteral("background: rgba(16,44,87,30); border-radius: 8px; padding: 2px 8px; font-size: 11px;"));
    header->addWidget(badge);
    column->addLayout(header);

    m_tabs = new QTabBar(this);
    m_tabs->setExpanding(true);
    m_pages = new QStackedWidget(this);
    // The fixed height keeps the card from changing size between tabs or when skeletons give way
    // to rows.
    m_pages->setFixedHeight(220);
    // Adding a tab and its page in the same pass gives both the same index, which the connection
    // below relies on. All four lists are created here, so each follows its provider even while
    // its tab is not selected.
    for (SacramentType type : {SacramentType::baptism, SacramentType::confirmation, SacramentType::marriage, SacramentType::funeral}) {
        m_tabs->addTab(sacramentTypeLabel(this, type));
        m_pages->addWidget(new RecentSacramentListView(container, type, m_pages));
    }
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabs);
    column->addWidget(m_pages);
    auto *all = new QPushButton(dashboardText(this, "Zobacz wszystkie księgi", "View all registries", "Visualizza tutti i registri") +
                                    QStringLiteral(" →"),
                                this);
    all->setFlat(true);
    connect(all, &QPushButton::clicked, this, [this] { openAllBooks(); });
    column->addWidget(all, 0, Qt::AlignLeft);
}

// Gives null for an index without a page, since the cast passes null through.
RecentSacramentListView *RecentActivityTabs::list(int index) const
{
    return qobject_cast<RecentSacramentListView *>(m_pages->widget(index));
}

void RecentActivityTabs::openAllBooks()
{
    // These names must follow the order in which the constructor adds the tabs: index 2 is the
    // marriages tab and opens "marriages".
    static const char *routes[] = {"baptisms", "confirmations", "marriages", "funerals"};
    // A tab bar without a current tab reports -1, which becomes 0 and opens the baptisms; the
    // upper bound keeps the index inside the array.
    const int index = std::clamp(m_tabs->currentIndex(), 0, 3);
    routerProvider(m_container).goNamed(QString::fromLatin1(routes[index]));
}
