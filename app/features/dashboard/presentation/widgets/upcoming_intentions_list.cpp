/*
 * Shows the upcoming intentions as clickable rows and keeps them in step with two providers: the
 * list itself and the id of the intention saved last. A change of either leads to refresh(), which
 * rebuilds the rows from scratch and picks one of four bodies: loading, error, empty or rows. The
 * list held in m_shown feeds both the rows and the print. After the container reports an
 * invalidation, bind() connects to the providers afresh. Editing and printing go through hooks
 * that can be absent, and each handles that case itself.
 */
#include "features/dashboard/presentation/widgets/upcoming_intentions_list.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/last_saved_intention_id_provider.h"
#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/ui/snack_bar.h"
#include "features/dashboard/presentation/providers/dashboard_hooks.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_texts.h"
#include "kit/l10n/app_localizations.h"

#include <QColor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

UpcomingIntentionsList::UpcomingIntentionsList(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container)
{
    setObjectName(QStringLiteral("upcomingIntentionsList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    header->addWidget(dashboardIcon(QStringLiteral("edit_calendar"), 20, QColor(dashboardGold), this));
    auto *title = new QLabel(dashboardText(this, "Bieżące intencje mszalne", "Current Mass Intentions",
                                           "Intenzioni delle Sante Messe in corso"),
                             this);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    header->addWidget(title, 1);
    m_print = new QPushButton(dashboardText(this, "Drukuj grafik (PDF)", "Print Schedule (PDF)",
                                                                   "Stampa orario (PDF)"),
                              this);
    m_print->setFlat(true);
    m_print->setIcon(QIcon(sorviaIcon(QStringLiteral("print"), themeOf(this).colors.primary, 18)));
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    header->addWidget(m_print);
    column->addLayout(header);

    // The message and the add button stay in this layout for the widget's lifetime; refresh()
    // shows or hides them and inserts the rows in front.
    m_body = new QVBoxLayout;
    m_body->setSpacing(8);
    column->addLayout(m_body);
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_message);
    m_add = new QPushButton(dashboardText(this, "Dodaj intencję", "Add Intention", "Aggiungi intenzione"), this);
    m_add->setIcon(QIcon(sorviaIcon(QStringLiteral("add"), themeOf(this).colors.primary, 18)));
    connect(m_add, &QPushButton::clicked, this, [this] { addNew(); });
    m_body->addWidget(m_add, 0, Qt::AlignHCenter);

    auto *all = new QPushButton(dashboardText(this, "Zobacz wszystkie intencje", "All Intentions", "Tutte le intenzioni") +
                                    QStringLiteral(" →"),
                                this);
    all->setFlat(true);
    connect(all, &QPushButton::clicked, this, [this] { routerProvider(m_container).goNamed(QStringLiteral("intentions")); });
    column->addWidget(all, 0, Qt::AlignLeft);

    // Comes last because bind() calls refresh() at once, which needs the message, the add button
    // and the body layout.
    bind();
    // Rebinding waits for the next pass of the event loop, so it does not run in the middle of the
    // container's signal. With this widget as context, a pending call is dropped if the widget is
    // destroyed first.
    connect(&m_container, &ProviderContainer::invalidated, this, [this] { QTimer::singleShot(0, this, [this] { bind(); }); });
}

void UpcomingIntentionsList::bind()
{
    // Old links go first; otherwise repeated binding would run refresh() several times for one
    // change.
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_links << connect(&upcomingIntentionsUiProvider(m_container), &AsyncValueBase::changed, this, [this] { refresh(); });
    m_links << connect(&lastSavedIntentionIdProvider(m_container), &LastSavedIntentionIdNotifier::stateChanged, this,
                       [this] { refresh(); });
    // The providers may already hold a state that no further signal will announce, so it is drawn
    // right away.
    refresh();
}

// Gives an empty string while rows are shown. isHidden() tells whether the label itself was
// hidden, so the text can be read even before the window is on screen.
QString UpcomingIntentionsList::bodyText() const { return m_message->isVisible() || !m_message->isHidden() ? m_message->text() : QString(); }

void UpcomingIntentionsList::refresh()
{
    auto &upcoming = upcomingIntentionsUiProvider(m_container);
    // Deleting a button also takes it out of the layout, so the rows need no separate removal.
    qDeleteAll(m_rows);
    m_rows.clear();
    // Keeps the first three, or fewer if there are fewer. With neither a value nor an error, as
    // during a first load, m_shown stays as it was.
    if (upcoming.value())
        m_shown = upcoming.value()->mid(0, 3);
    else if (upcoming.error())
        m_shown.clear();
    // Starts from message shown and button hidden; the branches below change only what differs.
    m_add->hide();
    m_message->show();
    // A reload that still has a value passes by here, so its rows stay in place of the dots.
    if (upcoming.isLoading() && !upcoming.value()) {
        m_message->setText(QStringLiteral("…"));
        return;
    }
    if (upcoming.error()) {
        m_message->setText(dashboardText(this, "Nie udało się załadować intencji.", "Failed to load intentions.",
                                         "Impossibile caricare le intenzioni."));
        return;
    }
    if (m_shown.isEmpty()) {
        m_message->setText(dashboardText(this, "Brak nadchodzących intencji.", "No upcoming Mass intentions",
                                                                  "Nessuna intenzione imminente"));
        // The add button is offered just for an empty list, not while loading or after an error.
        m_add->show();
        return;
    }
    m_message->hide();
    m_message->clear();
    const SorviaTheme theme = themeOf(this);
    const std::optional<QString> saved = lastSavedIntentionIdProvider(m_container).state();
    const QLocale locale(l10n(this).localeName());
    int index = 0;
    for (const intentions::Intention &intention : std::as_const(m_shown)) {
        auto *row = new QPushButton(this);
        row->setObjectName(QStringLiteral("intentionRow"));
        row->setCursor(Qt::PointingHandCursor);
        // The Mass's own hour when the intention has one: the stored date may carry the moment
        // the form was opened at, not the Mass.
        const QString when = intention.time && !intention.time->trimmed().isEmpty()
                                 ? locale.toString(intention.intentionDate, QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ")
                                       + intention.time->trimmed()
                                 : locale.toString(intention.intentionDate, QStringLiteral("dd.MM.yyyy, HH:mm"));
        QString description = intention.description;
        // Up to 110 characters stay whole; a text of 111 is cut to 107 plus the ellipsis, 108 in
        // all.
        if (description.size() > 110)
            description = description.left(107) + QStringLiteral("…");
        row->setText(when + QLatin1Char('\n') + description);
        row->setIcon(QIcon(sorviaIcon(QStringLiteral("calendar_today"), theme.colors.primary, 20)));
        row->setIconSize(QSize(20, 20));
        // Without a saved id no row is highlighted.
        const bool highlighted = saved && *saved == intention.id;
        row->setProperty("highlighted", highlighted);
        row->setStyleSheet(highlighted ? QStringLiteral("QPushButton { text-align: left; padding: 8px; border-radius: 12px; "
                                                        "background: %1; border: 1.5px solid %2; }")
                                             .arg(theme.colors.primaryContainer.name(), theme.colors.primary.name())
                                       : QStringLiteral("QPushButton { text-align: left; padding: 8px; border-radius: 12px; "
                                                        "border: 1px solid %1; }")
                                             .arg(theme.colors.divider.name()));
        // The intention is captured by value, because m_shown may be replaced before the click.
        connect(row, &QPushButton::clicked, this, [this, intention] { open(intention); });
        // Counting up from 0 keeps the rows in list order, ahead of the message and the add
        // button.
        m_body->insertWidget(index++, row);
        m_rows.append(row);
    }
}

// An edit hook takes over completely when set; the general intention form is the fallback.
void UpcomingIntentionsList::open(const intentions::Intention &intention)
{
    const auto &hooks = dashboardHooksProvider(m_container);
    if (hooks.editIntention) {
        hooks.editIntention(this, intention);
        return;
    }
    shellDialogsProvider(m_container).showIntentionForm(this, intention.intentionDate,
                                                        intention.intentionDate.toString(QStringLiteral("HH:mm")));
}

// Hands the form the present moment as the date and a fixed 18:00 as the hour.
void UpcomingIntentionsList::addNew()
{
    shellDialogsProvider(m_container).showIntentionForm(this, QDateTime::currentDateTime(), QStringLiteral("18:00"));
}

// Checks for something to print first, then for a print hook, and reports either lack in a snack
// bar without starting anything. A successful print shows no message here.
void UpcomingIntentionsList::print()
{
    const auto &parish = currentParishProvider(m_container).state();
    // With no current parish the hook gets an empty name.
    const QString parishName = parish ? parish->name : QString();
    auto &snacks = snackBarMessengerProvider(m_container);
    if (m_shown.isEmpty()) {
        snacks.show(dashboardText(this, "Brak intencji mszalnych do wydruku.", "No Mass intentions to print.",
                                  "Nessuna intenzione da stampare."));
        return;
    }
    // Put together up front because the failure handler, which runs later, takes its own copy.
    const QString failed = dashboardText(this, "Błąd podczas generowania grafiku: ", "Error generating schedule: ",
                                         "Errore nella generazione dell'orario: ");
    const auto &hooks = dashboardHooksProvider(m_container);
    if (!hooks.printSacristySheet) {
        snacks.showFailure(failed + dashboardText(this, "wydruk grafiku nie jest dostępny.", "the schedule printout is not available.",
                                                  "la stampa dell'orario non è disponibile."));
        return;
    }
    QPointer<UpcomingIntentionsList> self(this);
    QFuture<void> printing = hooks.printSacristySheet(this, m_shown, parishName);
    // The empty step has nothing to do on success; an exception passes over it to onFailed, whose
    // text is appended to the prefix. Giving this widget as context runs the handler in its
    // thread.
    printing.then(this, [] {}).onFailed(this, [self, failed](const std::exception &e) {
        if (self)
            snackBarMessengerProvider(self->m_container).showFailure(failed + QString::fromUtf8(e.what()));
    });
}
