/*
 * Builds the administration page for one parish: a header with actions above tabs for backups,
 * ownership, incidents and the audit log. buildFrame() creates the widgets once superadmin access
 * is confirmed and starts a follower on four providers; a reported change goes through
 * scheduleRefresh() to refresh(), which copies the parish's overview row into m_row and refills
 * three of the tabs. The action methods call the superadmin service and, where shown data is
 * affected, invalidate providers instead of editing widgets, so new data arrives by that same
 * path. The ownership tab is built once per frame and refresh() changes just its two owner labels.
 * Work that outlives a click uses copies of m_row's values, because a refresh can replace m_row
 * meanwhile.
 */
#include "features/superadmin/presentation/pages/superadmin_parish_detail_page.h"

#include "kit/router/app_paths.h"
#include "kit/router/router.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/widget_kit.h"
#include "features/superadmin/presentation/dialogs/confirm_restore_dialog.h"
#include "features/superadmin/presentation/dialogs/parish_details_editor.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace console;

namespace {

// Pairs a displayed label with its key in a snapshot's recordCounts; the order here is the order
// on the card. The labels hold Polish letters and are read as UTF-8, while the keys are plain
// ASCII and are read as Latin-1.
const QPair<const char *, const char *> countLabels[] = {
    {"Chrzty", "baptisms"},   {"Bierzmowania", "confirmations"}, {"Małżeństwa", "marriages"}, {"Zgony", "funerals"},
    {"Intencje", "intentions"}, {"Ofiary", "offerings"},         {"Rodziny", "families"},     {"Kapłani", "priests"},
};

// Returns the scroll area to hand to addTab() and passes the layout inside it back through the
// reference. The caller keeps that layout pointer to fill the tab later, and it stays valid as
// long as the tab's content widget exists.
QWidget *tabBody(QVBoxLayout *&layout)
{
    auto *content = new QWidget;
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto *scroll = widget_kit::transparentScrollArea(content);
    // Lets the content follow the viewport's width, which word-wrapped labels need in order to
    // wrap instead of forcing a sideways scroll.
    scroll->setWidgetResizable(true);
    return scroll;
}

// Changes the given label and returns the same pointer, so it can be nested directly inside an
// addWidget() call.
QLabel *centred(QLabel *l)
{
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// Turns any JSON value into one line of display text, for incident details and audit fields.
// Strings come back without quotes, and a missing value reads "null" just like an explicit one;
// callers that want another fallback test for that first, as fillAuditLog() does.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // Fifteen significant digits keep ordinary whole numbers readable: 1234567 prints as
    // "1234567", where the default precision of six would give "1.23457e+06".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull() || v.isUndefined())
        return QStringLiteral("null");
    // Only arrays and objects get this far. QJsonDocument accepts nothing else at its root, which
    // is why the scalar types are handled above; an object such as one with a = 1 becomes {"a":1}.
    return QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

// Sets up a stack that starts with just the message label, then lets buildFrame() decide whether
// the real content may be added. The container and router are kept as given and are used by later
// callbacks, so both have to outlive the page.
SuperadminParishDetailPage::SuperadminParishDetailPage(ProviderContainer &container, Router *router, QString parishId,
                                                       QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_parishId(std::move(parishId))
{
    setObjectName(QStringLiteral("superadminParishDetailPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget;
    m_message = new QLabel;
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    // The message label stays in the stack for the page's whole life. buildFrame() and refresh()
    // switch to it for denied access, errors and loading, while m_content comes and goes.
    m_body->addWidget(m_message);
    layout->addWidget(m_body);
    buildFrame();
    // Access can change while the page is open. The rebuild is posted to the event loop because
    // buildFrame() deletes widgets and the follower, which should not happen in the middle of the
    // signal's delivery. With the page as timer context, a rebuild still waiting is dropped if the
    // page is destroyed.
    connect(&isSuperadminUserProvider(m_container), &FlagState::stateChanged, this, [this] {
        QTimer::singleShot(0, this, [this] { buildFrame(); });
    });
}

// Returns a copy of the first row whose id matches. When the list has no such parish it makes up a
// placeholder, so the page can still be drawn and its actions still carry the right id: for id
// "abc" the name becomes "Parafia (abc)", with progress 1 and a canon535Score of 100. Such values
// are defaults and not measurements.
SuperadminParishOverview SuperadminParishDetailPage::rowFor(const QList<SuperadminParishOverview> &parishes,
                                                            const QString &parishId)
{
    for (const auto &p : parishes)
        if (p.parishId == parishId)
            return p;
    SuperadminParishOverview row;
    row.parishId = parishId;
    row.parishName = QStringLiteral("Parafia (") + parishId + QLatin1Char(')');
    row.userEmail = noAccountEmail;
    row.healthStatus = QStringLiteral("healthy");
    row.registrationStatus = QStringLiteral("active");
    row.onboardingProgress = 1;
    row.canon535Score = 100;
    return row;
}

// Counts full 24-hour periods between the two moments, not calendar dates. A backup 23 hours old
// gives 0 and reads "Dziś" even if midnight has passed; 47 hours gives 169200000 / 86400000 = 1,
// "Wczoraj"; 72 hours gives "3 dni temu". Taking the current time as a parameter keeps the result
// independent of the clock.
QString SuperadminParishDetailPage::ageText(const QDateTime &backupDate, const QDateTime &now)
{
    const qint64 days = backupDate.msecsTo(now) / 86400000;
    if (days == 0)
        return QStringLiteral("Dziś");
    if (days == 1)
        return QStringLiteral("Wczoraj");
    return QString::number(days) + QStringLiteral(" dni temu");
}

// Tears down the previous frame and builds a new one from the current access state; it runs at
// construction and after each access change. Anything typed into the old frame's email field is
// lost with it.
void SuperadminParishDetailPage::buildFrame()
{
    // The follower goes first so that it reports nothing while the widgets are being replaced.
    // Clearing the pointer matters on the denied path, which returns without creating a new one:
    // the next call would otherwise delete the same object twice.
    delete m_follower;
    m_follower = nullptr;
    if (m_content) {
        m_body->removeWidget(m_content);
        delete m_content;
        // A null m_content is what refresh() tests to see that there is no frame. A refresh posted
        // before access was lost can still fire afterwards, and it then returns without touching
        // deleted labels.
        m_content = nullptr;
        m_tabs = nullptr;
    }
    // Without superadmin access no content widgets and no follower are created, so the four data
    // providers are not followed from here.
    if (!isSuperadminUserProvider(m_container).state()) {
        m_message->setText(QStringLiteral("Dostęp zabroniony. Wymagane uprawnienia superusera."));
        m_message->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(red)));
        m_body->setCurrentWidget(m_message);
        return;
    }
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(backButton(QStringLiteral("Powrót do administracji"), m_router, AppPaths::adminCore));
    auto *titles = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    // A long dedication wraps in a narrow window rather than widening it.
    m_name = label({}, 18, true);
    m_name->setWordWrap(true);
    m_code = pill({}, gold);
    nameRow->addWidget(m_name);
    nameRow->addWidget(m_code);
    nameRow->addStretch(1);
    titles->addLayout(nameRow);
    m_subtitle = colouredLabel({}, grey, 12);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    // The actions wrap onto a second line in a narrow window rather than being cut.
    auto *actions = new WrapRow(10, 6, Qt::AlignRight);
    actions->addWidget(button(QStringLiteral("edit"), QStringLiteral("Edytuj dane"), QStringLiteral("Edytuj dane parafii"),
                              [this] { editDetails(); }));
    m_snapshotButton = button(QStringLiteral("cloud_upload"), QStringLiteral("Kopia zapasowa"),
                              QStringLiteral("Utwórz natychmiastową kopię"), [this] { createManualSnapshot(); },
                              std::nullopt, true);
    actions->addWidget(m_snapshotButton);
    actions->addWidget(button(QStringLiteral("refresh"), QStringLiteral("Odśwież"), QStringLiteral("Odśwież dane parafii"),
                              [this] { refreshLists(); }));
    row->addWidget(actions, 1);
    column->addWidget(header);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("parishTabs"));
    m_tabs->setStyleSheet(QStringLiteral("QTabWidget::pane { background: transparent; border: none; }"));
    // tabBody() assigns m_timeline here, and m_incidents and m_audit below. The tabs at index 0
    // and 2 get an empty title because refresh() writes their titles with counts, addressing them
    // by index; a change to the tab order has to be carried over there.
    m_tabs->addTab(tabBody(m_timeline), QString());
    // A local pointer is enough for this layout: it is filled once below and is not cleared by
    // refresh(), so an email address being typed survives data updates.
    QVBoxLayout *ownership = nullptr;
    m_tabs->addTab(tabBody(ownership), QStringLiteral("Konto i Własność"));
    m_tabs->addTab(tabBody(m_incidents), QString());
    m_tabs->addTab(tabBody(m_audit), QStringLiteral("Dziennik"));
    column->addWidget(m_tabs, 1);
    // Has to run before refresh() at the end of this method, because it creates m_ownerTitle and
    // m_ownerIds, which refresh() writes to.
    fillOwnership(ownership);
    m_body->addWidget(m_content);

    // The return type is spelled out because a braced list gives the lambda nothing to deduce
    // from, and the providers are pointers of different types that must convert to the common
    // base. A provider whose data the page shows belongs in this list, or its changes will not
    // trigger a redraw.
    m_follower = new ProviderFollower(
        m_container,
        [this]() -> QList<AsyncValueBase *> {
            return {&superadminParishesOverviewProvider(m_container), &parishBackupsProvider(m_container, m_parishId),
                    &parishIncidentsProvider(m_container, m_parishId), &parishAuditLogsProvider(m_container, m_parishId)};
        },
        this);
    // Connected before rebind() so that a change reported from then on is not missed. The direct
    // refresh() afterwards draws whatever state the providers already have.
    connect(m_follower, &ProviderFollower::changed, this, &SuperadminParishDetailPage::scheduleRefresh);
    m_follower->rebind();
    refresh();
}

// Merges a burst of provider changes into one redraw. A finished restore, for example, invalidates
// several providers in a row; the first signal posts the timer and the rest return early until it
// fires.
void SuperadminParishDetailPage::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before refresh() runs, so a change reported during the redraw posts another pass
        // instead of being swallowed.
        m_refreshPending = false;
        refresh();
    });
}

// Redraws the page from the providers' present state. The overview decides whether the frame is
// shown at all, while the backups, incidents and log each handle their own loading and error
// states inside their tab.
void SuperadminParishDetailPage::refresh()
{
    if (!m_content)
        return;
    const auto &overview = superadminParishesOverviewProvider(m_container);
    // The error is tested before the value, so a failed overview replaces the whole frame with the
    // message. m_content is merely hidden then and keeps its state until a later refresh shows it
    // again.
    if (overview.error()) {
        m_message->setText(QStringLiteral("Błąd: ") + *overview.error());
        m_message->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(red)));
        m_body->setCurrentWidget(m_message);
        return;
    }
    if (!overview.value()) {
        m_message->setText(QStringLiteral("Ładowanie…"));
        // Removes the red left over from an earlier error or denied message, since the same label
        // is used for all of them.
        m_message->setStyleSheet(QString());
        m_body->setCurrentWidget(m_message);
        return;
    }
    m_body->setCurrentWidget(m_content);
    // The copy is what the action methods read for the parish's name and owner, so it stays usable
    // after the provider drops its list.
    m_row = rowFor(*overview.value(), m_parishId);
    m_name->setText(m_row.parishName);
    // Without a code the pill is hidden, as an empty one would still take up room next to the
    // name.
    m_code->setVisible(m_row.parishCode.has_value());
    m_code->setText(m_row.parishCode.value_or(QString()));
    m_subtitle->setText(m_row.diocese.value_or(QStringLiteral("Diecezja n/d")) + QStringLiteral(" • Administrator: ") +
                        m_row.userEmail);
    // Both counts come from the overview row, not from the length of the lists shown in the tabs.
    // Actions that change a list therefore have to invalidate the overview as well, or the title
    // keeps the old number.
    m_tabs->setTabText(0, QStringLiteral("Kopie 7D (") + QString::number(m_row.backupCount7d) + QLatin1Char(')'));
    m_tabs->setTabText(2, QStringLiteral("Incydenty (") + QString::number(m_row.openIncidentsCount) + QLatin1Char(')'));
    m_ownerTitle->setText(QStringLiteral("Właściciel bazy: ") + m_row.userEmail);
    m_ownerIds->setText(QStringLiteral("ID Parafii: ") + m_row.parishId + QStringLiteral(" • Kod: ") +
                        m_row.parishCode.value_or(QStringLiteral("brak")));
    // The cards are rebuilt from scratch each time, so each of the three layouts is emptied first;
    // otherwise every refresh would append a second set below the old one.
    clearLayout(m_timeline);
    fillTimeline(m_timeline);
    clearLayout(m_incidents);
    fillIncidents(m_incidents);
    clearLayout(m_audit);
    fillAuditLog(m_audit);
}

// ---- Backups timeline ----

void SuperadminParishDetailPage::fillTimeline(QVBoxLayout *into)
{
    const auto &backups = parishBackupsProvider(m_container, m_parishId);
    if (backups.error()) {
        into->addWidget(centred(colouredLabel(QStringLiteral("Błąd pobierania punktów przywracania: ") + *backups.error(), red)));
        return;
    }
    // No value and no error means the load has not finished. That is kept apart from an empty
    // list, which is a real answer and gets its own text below.
    if (!backups.value()) {
        into->addWidget(centred(new QLabel(QStringLiteral("Ładowanie…"))));
        return;
    }
    if (backups.value()->isEmpty()) {
        auto *icon = new IconView(QStringLiteral("cloud_queue"), 48);
        into->addWidget(icon, 0, Qt::AlignHCenter);
        into->addWidget(centred(label(QStringLiteral("Brak dostępnych kopii dla tej parafii"), 15, true)));
        into->addWidget(centred(colouredLabel(
            QStringLiteral("Kopie dzienne są tworzone automatycznie co noc lub po kliknięciu \"Kopia zapasowa\"."), grey, 12)));
        into->addStretch(1);
        return;
    }
    into->addWidget(noteCard(QStringLiteral("Okno odtwarzania 7-dniowego"),
                             QStringLiteral("Kopie bazy danych dla tej parafii są utrzymywane przez 7 dni od momentu "
                                            "utworzenia. Każda operacja Restore jest bezpieczna i tworzy natychmiastowy "
                                            "snapshot ratunkowy pre_restore (retencja 14 dni)."),
                             12));
    for (const ParishBackupSnapshot &s : *backups.value())
        into->addWidget(snapshotCard(s));
    // The stretch takes up the spare height, so a few cards stay at the top instead of spreading
    // over the tab.
    into->addStretch(1);
}

// Builds the card for one backup. Copies for which isPreRestoreSafety() is true get a thicker gold
// border, another icon and an extra chip; the dynamic properties expose the id and that flag on
// the widget itself.
QWidget *SuperadminParishDetailPage::snapshotCard(const ParishBackupSnapshot &s)
{
    const bool safety = s.isPreRestoreSafety();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("snapshotCard"));
    card->setProperty("snapshotId", s.id);
    card->setProperty("safety", safety);
    // The #snapshotCard selector ties the border to this frame. A bare border rule would be
    // inherited by the labels and buttons inside, and each would draw its own.
    card->setStyleSheet(QStringLiteral("#snapshotCard { border: %1px solid %2; border-radius: 14px; }")
                            .arg(safety ? QStringLiteral("1.5") : QStringLiteral("1"),
                                 cssColor(safety ? gold : widget_kit::withAlpha(grey, 0.35))));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    auto *top = new QHBoxLayout;
    auto *marker = new IconView(safety ? QStringLiteral("security") : QStringLiteral("table_chart"), 22);
    marker->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(safety ? gold : accent(isDark(this)))));
    top->addWidget(marker);
    auto *texts = new QVBoxLayout;
    auto *dateRow = new QHBoxLayout;
    auto *date = label(longDate(s.backupDate.date()), 14, true);
    date->setObjectName(QStringLiteral("snapshotDate"));
    dateRow->addWidget(date);
    // The age is worked out when the card is built, so it moves on from "Dziś" at the next refresh
    // and not by itself. Date and age use backupDate, while the time of day further down comes
    // from createdAt.
    auto *age = pill(ageText(s.backupDate, QDateTime::currentDateTime()), green);
    age->setObjectName(QStringLiteral("ageChip"));
    dateRow->addWidget(age);
    if (safety) {
        auto *chip = pill(QStringLiteral("Kopia ratunkowa"), gold);
        chip->setObjectName(QStringLiteral("safetyChip"));
        dateRow->addWidget(chip);
    }
    dateRow->addStretch(1);
    texts->addLayout(dateRow);
    texts->addWidget(colouredLabel(QStringLiteral("Godzina zrzutu: ") + s.createdAt.toString(QStringLiteral("HH:mm:ss")) +
                                       QStringLiteral(" • Utworzył: ") + s.createdBy,
                                   grey, 12));
    top->addLayout(texts, 1);
    // The parameter refers to an element of the provider's list, which may be replaced before the
    // button is clicked, so the click handler carries its own copy.
    const ParishBackupSnapshot snapshot = s;
    auto *restore = button(QStringLiteral("undo"), QStringLiteral("Przywróć"), QStringLiteral("Przywróć tę kopię zapasową"),
                           [this, snapshot] { triggerRestore(snapshot); }, QColor(Qt::white), true, red);
    restore->setObjectName(QStringLiteral("restoreButton"));
    top->addWidget(restore);
    column->addLayout(top);
    QStringList counts;
    // Each entry becomes a small piece of rich text: 12 baptisms give "Chrzty: <b>12</b>". The
    // non-breaking spaces used to join them keep a visible gap, as ordinary repeated spaces would
    // collapse to one.
    for (const auto &[name, key] : countLabels)
        counts << QStringLiteral("%1: <b>%2</b>").arg(QString::fromUtf8(name)).arg(s.recordCounts.value(QString::fromLatin1(key)));
    auto *box = new QLabel(counts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
    box->setObjectName(QStringLiteral("snapshotCounts"));
    box->setWordWrap(true);
    box->setStyleSheet(QStringLiteral("font-size: 12px; background: %1; border-radius: 8px; padding: 8px;")
                           .arg(cssColor(widget_kit::withAlpha(grey, 0.12))));
    column->addWidget(box);
    return card;
}

// Asks the service for a backup right away. m_snapshotRunning and the emptied button action keep a
// second click from starting another one until the first has settled.
void SuperadminParishDetailPage::createManualSnapshot()
{
    if (m_snapshotRunning)
        return;
    m_snapshotRunning = true;
    setButtonAction(m_snapshotButton, {});
    // Copied because the success message appears later, when a refresh may have replaced m_row.
    const QString name = m_row.parishName;
    // Shared by both outcomes. Each handler has to call it, or the flag stays set and the button
    // stays without an action.
    auto done = [this] {
        m_snapshotRunning = false;
        setButtonAction(m_snapshotButton, [this] { createManualSnapshot(); });
    };
    onSettled<ParishBackupSnapshot>(
        superadminServiceProvider(m_container).createParishSnapshot(m_parishId), this,
        [this, name, done](const ParishBackupSnapshot &) {
            m_container.invalidate(parishBackupsProvider, m_parishId);
            // The overview holds the seven-day backup count shown in the tab title, so it is
            // reloaded together with the list.
            m_container.invalidate(superadminParishesOverviewProvider);
            snackBarMessengerProvider(m_container)
                .showSuccess(QStringLiteral("Pomyślnie utworzono natychmiastowy snapshot dla: ") + name + QLatin1Char('.'));
            done();
        },
        [this, done](const QString &error) {
            snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd podczas tworzenia kopii: ") + error);
            done();
        });
}

// Hands the restore itself to the dialog as a callback and reacts only to the dialog's answer. The
// page's providers are therefore left alone until the dialog reports success.
void SuperadminParishDetailPage::triggerRestore(const ParishBackupSnapshot &snapshot)
{
    const QString name = m_row.parishName;
    ProviderContainer *c = &m_container;
    const QString parishId = m_parishId;
    // The callback captures the container pointer and copies of the ids instead of the page, so it
    // does not depend on the page's members. The then() step drops the JSON result, since the
    // dialog expects a future without a value.
    auto answer = ConfirmRestoreTenantDialog::show(this, name, snapshot, [c, parishId, id = snapshot.id]() -> QFuture<void> {
        return superadminServiceProvider(*c).restoreParishSnapshot(parishId, id).then([](const QJsonObject &) {});
    });
    onSettled<std::optional<bool>>(
        answer, this,
        [this, name, snapshot](const std::optional<bool> &restored) {
            // Comparing the optional with true covers both other cases at once: an empty answer
            // and false each leave the page as it is.
            if (restored != true)
                return;
            // The restore wrote a safety copy and an incident: the cached overview counts neither.
            superadminServiceProvider(m_container).clearParishesCache();
            m_container.invalidate(parishBackupsProvider, m_parishId);
            m_container.invalidate(parishIncidentsProvider, m_parishId);
            m_container.invalidate(parishIncidentsProvider, QString());
            m_container.invalidate(parishAuditLogsProvider, m_parishId);
            // Comes after clearParishesCache(), so that a reload caused by this line is not
            // answered with the counts from before the restore.
            m_container.invalidate(superadminParishesOverviewProvider);
            snackBarMessengerProvider(m_container)
                .showSuccess(QStringLiteral("Baza parafii ") + name +
                                 QStringLiteral(" została pomyślnie przywrócona ze snapshotu z dnia ") +
                                 snapshot.backupDate.toString(QStringLiteral("dd.MM.yyyy")) +
                                 QStringLiteral("! Utworzono kopię ratunkową pre_restore."),
                             std::chrono::milliseconds(5000));
        },
        [](const QString &) {});
}

// Marks the three lists keyed by this parish as stale. Nothing is redrawn here; the follower picks
// up the changes and schedules the refresh.
void SuperadminParishDetailPage::refreshLists()
{
    m_container.invalidate(parishBackupsProvider, m_parishId);
    m_container.invalidate(parishIncidentsProvider, m_parishId);
    m_container.invalidate(parishAuditLogsProvider, m_parishId);
}

// ---- Account and ownership ----

void SuperadminParishDetailPage::fillOwnership(QVBoxLayout *into)
{
    auto *owner = new QWidget;
    auto *oc = new QVBoxLayout(owner);
    auto *top = new QHBoxLayout;
    top->addWidget(new IconView(QStringLiteral("person"), 26));
    auto *ids = new QVBoxLayout;
    // Wrapped: a long address on one line held the tab wider than a narrow window.
    m_ownerTitle = label({}, 14, true);
    m_ownerTitle->setWordWrap(true);
    m_ownerIds = colouredLabel({}, grey, 12);
    m_ownerIds->setWordWrap(true);
    ids->addWidget(m_ownerTitle);
    ids->addWidget(m_ownerIds);
    top->addLayout(ids, 1);
    top->addWidget(pill(QStringLiteral("Zarejestrowana"), green));
    oc->addLayout(top);
    auto *rule = label(QStringLiteral("Zgodnie z zasadami bezpieczeństwa i RODO każda parafia w systemie Sorvia posiada "
                                      "unikalnego właściciela w katalogu ogólnopolskim. Zmiana zarządcy wymaga autoryzacji "
                                      "Superadmina."),
                       12);
    rule->setWordWrap(true);
    oc->addWidget(rule);
    into->addWidget(new GlassCard(owner));

    into->addWidget(label(QStringLiteral("Przepisanie własności parafii (Zmiana zarządcy)"), 15, true));
    auto *why = label(QStringLiteral("Użyj tej opcji, gdy nastąpiła zmiana proboszcza, administratora kancelarii lub parafia "
                                     "zmieniła oficjalny adres e-mail logowania."),
                      12);
    why->setWordWrap(true);
    into->addWidget(why);
    auto *transfer = new QWidget;
    auto *tc = new QVBoxLayout(transfer);
    tc->addWidget(label(QStringLiteral("Nowy adres e-mail proboszcza / administratora"), 12));
    m_ownerEmail = new QLineEdit;
    m_ownerEmail->setPlaceholderText(QStringLiteral("proboszcz@parafia.pl"));
    m_ownerEmail->addAction(QIcon(sorviaIcon(QStringLiteral("mail"), grey, 18)), QLineEdit::LeadingPosition);
    // This is a hint for on-screen keyboards and other input methods and does not validate the
    // text; transferOwnership() does its own check.
    m_ownerEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    tc->addWidget(m_ownerEmail);
    m_transferButton = button(QStringLiteral("send"), QStringLiteral("Przepisz konto"),
                              QStringLiteral("Przepisz prawa administratora do tej bazy"), [this] { transferOwnership(); },
                              std::nullopt, true);
    tc->addWidget(m_transferButton, 0, Qt::AlignRight);
    into->addWidget(new GlassCard(transfer));

    into->addWidget(label(QStringLiteral("Odblokowanie w katalogu ogólnopolskim (Reset Claim)"), 15, true));
    auto *claim = label(QStringLiteral("Jeśli rejestracja została przerwana, anulowana lub parafia została zresetowana, możesz "
                                       "zwolnić roszczenie (claim) w katalogu 10 000+ parafii, aby umożliwić ponowną "
                                       "konfigurację."),
                        12);
    claim->setWordWrap(true);
    into->addWidget(claim);
    auto *unlock = new QWidget;
    auto *uc = new QHBoxLayout(unlock);
    auto *lockIcon = new IconView(QStringLiteral("lock_outline"), 24);
    lockIcon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(orange)));
    uc->addWidget(lockIcon);
    auto *ut = new QVBoxLayout;
    QLabel *unlockTitle = label(QStringLiteral("Zwolnij blokadę pojedynczej rejestracji"), 13, true);
    unlockTitle->setWordWrap(true);
    ut->addWidget(unlockTitle);
    QLabel *unlockNote = colouredLabel(QStringLiteral("Zdejmuje flagę is_claimed z rekordu tej parafii w ogólnopolskiej bazie danych."),
                                       grey, 12);
    unlockNote->setWordWrap(true);
    ut->addWidget(unlockNote);
    uc->addLayout(ut, 1);
    m_unlockButton = button(QStringLiteral("lock_outline"), QStringLiteral("Odblokuj parafię"),
                            QStringLiteral("Zwolnij blokadę roszczenia w katalogu"), [this] { unlockClaim(); },
                            QColor(Qt::white), true, orange);
    uc->addWidget(m_unlockButton);
    into->addWidget(new GlassCard(unlock));
    into->addStretch(1);
}

// Works in two stages: check the address and ask for confirmation, then call the service once the
// answer is yes. Address and row are captured before the dialog opens, so the transfer uses
// exactly what the confirmation text named.
void SuperadminParishDetailPage::transferOwnership()
{
    if (m_transferRunning)
        return;
    // Trimming comes first, so " a@b " is sent as "a@b", and a field holding just spaces counts as
    // empty.
    const QString email = m_ownerEmail->text().trimmed();
    if (email.isEmpty() || !email.contains(QLatin1Char('@'))) {
        snackBarMessengerProvider(m_container)
            .showFailure(QStringLiteral("Wprowadź poprawny adres e-mail nowego właściciela parafii."));
        return;
    }
    const SuperadminParishOverview row = m_row;
    auto answer = showCustomConfirmDialog(
        this, QStringLiteral("Potwierdzenie przepisania parafii"),
        QStringLiteral("Czy na pewno chcesz przenieść zarządzanie parafią \"") + row.parishName +
            QStringLiteral("\" na adres ") + email + QStringLiteral("?\n\nDotychczasowy zarządca (") + row.userEmail +
            QStringLiteral(") utraci bezpośredni dostęp administratora."),
        QStringLiteral("Przepisz konto"), false);
    onSettled<std::optional<bool>>(
        answer, this,
        [this, email, row](const std::optional<bool> &yes) {
            // The flag is tested again because it is not set while the dialog is open. If two
            // confirmations were open at once, the second yes would find the first transfer
            // running and stop here.
            if (yes != true || m_transferRunning)
                return;
            m_transferRunning = true;
            m_transferButton->setLabel(QStringLiteral("Przepisywanie..."));
            setButtonAction(m_transferButton, {});
            // Restores flag, label and action together. It undoes the three lines above, so a
            // change to one side needs the same change on the other.
            auto done = [this] {
                m_transferRunning = false;
                m_transferButton->setLabel(QStringLiteral("Przepisz konto"));
                setButtonAction(m_transferButton, [this] { transferOwnership(); });
            };
            onSettled<QJsonObject>(
                superadminServiceProvider(m_container).transferParishOwnership(row.parishId, email), this,
                [this, done](const QJsonObject &result) {
                    // The owner's address in the header and on this tab comes from the overview
                    // row, so reloading it is what makes the new owner appear.
                    m_container.invalidate(superadminParishesOverviewProvider);
                    // Cleared on success alone; after a failure the address stays in the field for
                    // another try.
                    m_ownerEmail->clear();
                    const QJsonValue message = result.value(QStringLiteral("message"));
                    // The service's own message is preferred, and the fixed text steps in when the
                    // field is missing or is not a string.
                    snackBarMessengerProvider(m_container)
                        .showSuccess(message.isString() ? message.toString()
                                                        : QStringLiteral("Pomyślnie przepisano własność parafii."));
                    done();
                },
                [this, done](const QString &error) {
                    snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd podczas przepisania konta: ") + error);
                    done();
                });
        },
        [](const QString &) {});
}

// Follows the same two stages as transferOwnership(), with its own flag, so a running transfer
// does not block an unlock or the other way round.
void SuperadminParishDetailPage::unlockClaim()
{
    if (m_unlockRunning)
        return;
    const SuperadminParishOverview row = m_row;
    auto answer = showCustomConfirmDialog(this, QStringLiteral("Zdjęcie blokady katalogu"),
                                          QStringLiteral("Czy chcesz zdjąć blokadę pojedynczej rejestracji dla parafii \"") +
                                              row.parishName + QStringLiteral("\" w ogólnopolskim katalogu?"),
                                          QStringLiteral("Odblokuj"), false);
    onSettled<std::optional<bool>>(
        answer, this,
        [this, row](const std::optional<bool> &yes) {
            // As with the transfer, the flag is set only after the yes, which makes this second
            // test necessary.
            if (yes != true || m_unlockRunning)
                return;
            m_unlockRunning = true;
            m_unlockButton->setLabel(QStringLiteral("Odblokowywanie..."));
            setButtonAction(m_unlockButton, {});
            auto done = [this] {
                m_unlockRunning = false;
                m_unlockButton->setLabel(QStringLiteral("Odblokuj parafię"));
                setButtonAction(m_unlockButton, [this] { unlockClaim(); });
            };
            onSettled<QJsonObject>(
                superadminServiceProvider(m_container).unlockParishClaim(row.parishId), this,
                [this, done](const QJsonObject &result) {
                    const QJsonValue message = result.value(QStringLiteral("message"));
                    snackBarMessengerProvider(m_container)
                        .showSuccess(message.isString() ? message.toString()
                                                        : QStringLiteral("Blokada rejestracji została zdjęta."));
                    done();
                },
                [this, done](const QString &error) {
                    snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd podczas odblokowywania: ") + error);
                    done();
                });
        },
        [](const QString &) {});
}

// Loads the parish configuration first and opens the editor when that call settles, so the dialog
// appears with a short delay. The row is copied at the click and goes to the editor unchanged even
// if the page refreshes in between.
void SuperadminParishDetailPage::editDetails()
{
    const SuperadminParishOverview row = m_row;
    // A configuration that cannot be read opens the editor with the overview's data.
    auto opened = [this, row](const std::optional<QJsonObject> &configuration) {
        onSettled<std::optional<bool>>(
            ParishDetailsEditor::show(this, m_container, row, configuration), this,
            [this](const std::optional<bool> &saved) {
                // Closing without saving reloads nothing; after a save, the overview supplies the
                // new name and diocese to the header.
                if (saved != true)
                    return;
                m_container.invalidate(superadminParishesOverviewProvider);
                snackBarMessengerProvider(m_container).showSuccess(QStringLiteral("Dane parafii zostały pomyślnie zaktualizowane."));
            },
            [](const QString &) {});
    };
    // Both outcomes end in the same lambda: success passes the configuration on, failure passes an
    // empty optional and drops the error text.
    onSettled<std::optional<QJsonObject>>(superadminServiceProvider(m_container).getParishConfiguration(m_parishId), this,
                                          opened, [opened](const QString &) { opened(std::nullopt); });
}

// ---- Incidents and audit log ----

void SuperadminParishDetailPage::fillIncidents(QVBoxLayout *into)
{
    const auto &incidents = parishIncidentsProvider(m_container, m_parishId);
    if (incidents.error()) {
        into->addWidget(centred(colouredLabel(QStringLiteral("Błąd incydentów: ") + *incidents.error(), red)));
        return;
    }
    if (!incidents.value()) {
        into->addWidget(centred(new QLabel(QStringLiteral("Ładowanie…"))));
        return;
    }
    if (incidents.value()->isEmpty()) {
        auto *icon = new IconView(QStringLiteral("verified"), 48);
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(green)));
        into->addWidget(icon, 0, Qt::AlignHCenter);
        into->addWidget(centred(label(QStringLiteral("Brak zarejestrowanych incydentów dla tej parafii"), 15, true)));
        into->addWidget(centred(colouredLabel(
            QStringLiteral("Wszystkie operacje, integralność i synchronizacja przebiegają prawidłowo."), grey, 12)));
        into->addStretch(1);
        return;
    }
    const bool dark = isDark(this);
    for (const SystemIncidentEntry &incident : *incidents.value()) {
        // Critical is tested before warning, so it wins if both hold, and everything else gets the
        // theme's accent colour. The icon below makes just two groups: critical, and all the rest.
        const QColor colour = incident.isCritical() ? red : incident.isWarning() ? amber : accent(dark);
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("incidentCard"));
        card->setProperty("severityColour", colour);
        card->setStyleSheet(QStringLiteral("#incidentCard { border: 1px solid %1; border-radius: 12px; }")
                                .arg(cssColor(widget_kit::withAlpha(colour, 0.6))));
        auto *column = new QVBoxLayout(card);
        auto *row = new QHBoxLayout;
        auto *icon = new IconView(incident.isCritical() ? QStringLiteral("error_outline") : QStringLiteral("warning_amber"), 22);
        icon->setObjectName(QStringLiteral("incidentIcon"));
        icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colour)));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->addWidget(label(incident.title, 14, true));
        texts->addWidget(colouredLabel(incident.createdAt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), grey, 12));
        row->addLayout(texts, 1);
        if (incident.resolved) {
            row->addWidget(pill(QStringLiteral("Rozwiązany"), green));
        } else {
            // The id is copied into the handler because the incident refers to an element of a
            // list that a reload can replace while the card is still on screen.
            row->addWidget(button(QStringLiteral("done"), QStringLiteral("Rozwiąż"), QStringLiteral("Oznacz incydent jako rozwiązany"),
                                  [this, id = incident.id] { resolveIncident(id); }, green, true));
        }
        column->addLayout(row);
        if (!incident.details.isEmpty()) {
            QStringList lines;
            // QJsonObject iterates in key order, so the lines are sorted by key and do not follow
            // the order in which the details were written.
            for (auto it = incident.details.begin(); it != incident.details.end(); ++it)
                lines << it.key() + QStringLiteral(": ") + jsonText(it.value());
            auto *details = new QLabel(lines.join(QLatin1Char('\n')));
            details->setObjectName(QStringLiteral("incidentDetails"));
            // Details can hold arbitrary text. Forcing plain text keeps something like <b> visible
            // as typed, where the label's automatic detection might treat it as markup.
            details->setTextFormat(Qt::PlainText);
            details->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            details->setWordWrap(true);
            column->addWidget(details);
        }
        into->addWidget(card);
    }
    into->addStretch(1);
}

// The card is not changed directly. On success the incident list and the overview, which carries
// the open count for the tab title, are invalidated, and the redraw replaces the button with the
// resolved pill; on failure the card keeps its button.
void SuperadminParishDetailPage::resolveIncident(const QString &incidentId)
{
    onSettledVoid(
        superadminServiceProvider(m_container).resolveIncident(incidentId), this,
        [this] {
            m_container.invalidate(parishIncidentsProvider, m_parishId);
            m_container.invalidate(superadminParishesOverviewProvider);
            snackBarMessengerProvider(m_container).showSuccess(QStringLiteral("Incydent został pomyślnie oznaczony jako rozwiązany."));
        },
        [this](const QString &error) { snackBarMessengerProvider(m_container).showFailure(QStringLiteral("Błąd: ") + error); });
}

// Shows raw JSON log entries, one row each. Because fields may be missing, null or of another
// type, every field read here has a fallback.
void SuperadminParishDetailPage::fillAuditLog(QVBoxLayout *into)
{
    const auto &logs = parishAuditLogsProvider(m_container, m_parishId);
    if (logs.error()) {
        into->addWidget(centred(colouredLabel(QStringLiteral("Błąd dziennika: ") + *logs.error(), red)));
        return;
    }
    if (!logs.value()) {
        into->addWidget(centred(new QLabel(QStringLiteral("Ładowanie…"))));
        return;
    }
    if (logs.value()->isEmpty()) {
        into->addWidget(centred(label(QStringLiteral("Brak wpisów w dzienniku audytowym dla tej parafii."))));
        into->addStretch(1);
        return;
    }
    const bool dark = isDark(this);
    for (const QJsonObject &entry : *logs.value()) {
        const QJsonValue actionValue = entry.value(QStringLiteral("action"));
        // Upper-casing makes the colour tests below independent of case: "delete" becomes "DELETE"
        // and turns red. A missing or null action reads "ACTION", matches none of the tests and
        // gets the accent colour.
        const QString action = actionValue.isUndefined() || actionValue.isNull() ? QStringLiteral("ACTION")
                                                                                : jsonText(actionValue).toUpper();
        // The first match wins, so an action containing both UPDATE and INSERT is amber. The tests
        // look for a part of the text, which means a longer name such as "SOFT_DELETE" is coloured
        // too.
        const QColor colour = action.contains(QLatin1String("DELETE"))   ? red
                              : action.contains(QLatin1String("UPDATE")) ? amber
                              : action.contains(QLatin1String("INSERT")) ? green
                                                                         : accent(dark);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("auditRow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        auto *chip = pill(action, colour);
        chip->setObjectName(QStringLiteral("auditAction"));
        chip->setProperty("actionColour", colour);
        h->addWidget(chip);
        // Captures the entry by reference, which is fine because it is called only within this
        // pass of the loop. The fallback covers missing and null values; an empty string is a
        // value and is shown as such.
        const auto text = [&entry](const char *key, const QString &fallback) {
            const QJsonValue v = entry.value(QLatin1String(key));
            return v.isUndefined() || v.isNull() ? fallback : jsonText(v);
        };
        h->addWidget(label(text("affected_table", QStringLiteral("unknown")), 13, true));
        h->addWidget(colouredLabel(QStringLiteral("przez ") + text("user_email", QStringLiteral("system")), grey, 12));
        h->addStretch(1);
        // An entry without a usable date yields an empty optional and shows "-", so the row is
        // still listed.
        const std::optional<QDateTime> at = superadmin_read::date(entry.value(QStringLiteral("created_at")));
        auto *when = colouredLabel(at ? at->toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QStringLiteral("-"), grey, 12);
        when->setObjectName(QStringLiteral("auditTime"));
        h->addWidget(when);
        into->addWidget(row);
    }
    into->addStretch(1);
}
