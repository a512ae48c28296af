/*
 * Shows a read-only summary of the setup: parish data, logo and signature, priests, mass times
 * and, where something required is missing, a message about it. A change of the setup state or the
 * current parish rebuilds the whole column, while a change of the active priests refills only
 * their card. The mass card is filled by a database query that ends later, and it queries again
 * when the schedule table changes. Pointers to the replaceable parts are null while those parts
 * are not on screen, and the refresh and resize code tests them before use. The static helpers
 * derive texts and validity from a configuration alone, without any widget.
 */
#include "features/parish_setup/presentation/widgets/steps/summary_step.h"

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/product_info.h"
#include "kit/widgets/busy_indicator.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/widgets/image_preview.h"
#include "features/parish_setup/presentation/widgets/priest_list_tile.h"
#include "features/parish_setup/presentation/widgets/setup_widgets.h"

#include <QDesktopServices>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// One table description, built on first use and shared by later queries; the language guarantees
// that it is initialised once even if several threads get here together.
const db::MassSchedulesTable &schedules()
{
    static const db::MassSchedulesTable t;
    return t;
}
// Only an absent value becomes the dash; a string that is present is returned unchanged.
QString orDash(const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); }

// "80-001 Gdańsk, ul. Długa 1" from the parts that are filled in; none at all gives the dash.
QString addressText(const ParishConfiguration &c)
{
    // Treats an absent part and one of blanks alike, as empty, so that neither leaves a stray
    // space or comma behind.
    auto filled = [](const std::optional<QString> &v) { return v ? v->trimmed() : QString(); };
    QStringList place;
    for (const QString &part : {filled(c.addressPostalCode), filled(c.addressCity)})
        if (!part.isEmpty())
            place << part;
    // Joining in two stages keeps the separators right when something is missing: with no postal
    // code, "Gdańsk" and "ul. Długa 1" give "Gdańsk, ul. Długa 1", and a street alone stands
    // without a comma.
    QStringList parts;
    if (!place.isEmpty())
        parts << place.join(QLatin1Char(' '));
    if (const QString street = filled(c.addressStreet); !street.isEmpty())
        parts << street;
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QStringLiteral(", "));
}
} // namespace

SummaryStep::SummaryStep(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_content(nullptr), m_column(nullptr)
{
    setObjectName(QStringLiteral("summaryStep"));
    // The scroll area and m_content live as long as the step; rebuild() replaces only what is
    // inside m_column.
    QScrollArea *scroll = setup_widgets::stepScrollArea(this);
    m_content = new QWidget;
    scroll->setWidget(m_content);
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(2, 2, 2, 2);
    m_column->setSpacing(14);

    connect(&parishSetupNotifierProvider(container), &ParishSetupNotifier::stateChanged, this, &SummaryStep::rebuild);
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &SummaryStep::rebuild);
    // Priests have their own slot, so a change in their list does not recreate the image previews
    // or start another mass query.
    connect(&activePriestsProvider(container), &ActivePriests::changed, this, &SummaryStep::refreshPriests);
    rebuild();
}

// Prefers the configuration held by the setup state, so that edits not yet saved are shown, and
// falls back to the current parish. The result is empty when neither has one.
std::optional<ParishConfiguration> SummaryStep::shownConfiguration() const
{
    if (auto c = parishSetupNotifierProvider(m_container).parishConfiguration())
        return c;
    return parishConfiguration(m_container);
}

// Requires a name and a PDF style that is both present and not empty. Nothing else shown in the
// summary is required here.
bool SummaryStep::validateConfiguration(const ParishConfiguration &c)
{
    return !c.name.isEmpty() && c.pdfStylePreference && !c.pdfStylePreference->isEmpty();
}

// Meant for a configuration that failed validateConfiguration(): an empty name is reported first,
// and every other case gets the message about the PDF style, so one message appears even if both
// are missing.
QString SummaryStep::validationMessage(const ParishConfiguration &c)
{
    return c.name.isEmpty() ? QStringLiteral("Nazwa parafii jest wymagana.") : QStringLiteral("Musisz wybrać preferowany styl PDF.");
}

// Label and value pairs in display order. The account number itself is not put on screen, only
// whether one was given.
QList<QPair<QString, QString>> SummaryStep::detailRows(const ParishConfiguration &c)
{
    return {
        {QStringLiteral("Nazwa:"), c.name},
        {QStringLiteral("Diecezja:"), orDash(c.diocese)},
        {QStringLiteral("Dekanat:"), orDash(c.deanery)},
        {QStringLiteral("Adres:"), addressText(c)},
        {QStringLiteral("Telefon:"), orDash(c.phoneNumber)},
        {QStringLiteral("E-mail:"), orDash(c.email)},
        {QStringLiteral("Konto:"), c.accountNumber && !c.accountNumber->isEmpty() ? QStringLiteral("Podano") : QStringLiteral("-")},
    };
}

// Leaves just the host for the caption of the link. Text without a scheme is parsed as a path and
// gives an empty host.
QString SummaryStep::domainOf(const QString &address) { return QUrl(address).host(); }

// Recreates the column from the current state. Without a configuration it ends after one line of
// text, and the pointers to the cards stay null.
void SummaryStep::rebuild()
{
    setup_widgets::clearLayout(m_column);
    // The old content has just been cleared, so these pointers must not outlive it. Null makes a
    // priest refresh, a resize or a late mass query skip the part instead of reaching into the
    // previous pass.
    m_cardsRow = nullptr;
    m_priestsBody = nullptr;
    m_massesBody = nullptr;
    m_logo = nullptr;
    m_signature = nullptr;

    // Fetch the priests once per current parish.
    const auto current = parishConfiguration(m_container);
    if (current && !current->id.isEmpty() && current->id != m_fetchedFor) {
        // The id is noted before the fetch starts, so rebuilds that happen meanwhile do not
        // schedule a second one. A different parish id triggers a new fetch.
        m_fetchedFor = current->id;
        QPointer<SummaryStep> self(this);
        const QString id = current->id;
        // The zero timer moves the fetch to the event loop, after this pass is complete, so that
        // signals it raises cannot re-enter a half-built column. With the step as context object
        // the timer call is dropped if the step is destroyed first.
        QTimer::singleShot(0, this, [self, id] {
            if (self)
                priestListNotifierProvider(self->m_container).fetchPriests(id);
        });
    }

    const auto configuration = shownConfiguration();
    if (!configuration) {
        auto *none = setup_widgets::text(QStringLiteral("Brak danych konfiguracji do wyświetlenia."), QStringLiteral("summaryNoData"));
        none->setAlignment(Qt::AlignCenter);
        m_column->addWidget(none);
        return;
    }
    const ParishConfiguration &c = *configuration;
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);

    auto *header = new QHBoxLayout;
    auto *icon = new IconView(QStringLiteral("fact_check"), 36);
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(setup_widgets::primary(this))));
    header->addWidget(icon);
    header->addWidget(setup_widgets::title(QStringLiteral("Podsumowanie i Gotowość do Startu"), QStringLiteral("summaryTitle")), 1);
    m_column->addLayout(header);

    // Saving and errors add a notice above the cards but do not replace them, so the data stays
    // readable in both states.
    if (setup.data() && setup.data()->isLoading) {
        auto *notice = new QHBoxLayout;
        notice->addWidget(new BusyIndicator(16, 2, setup_widgets::primary(this), true));
        notice->addWidget(setup_widgets::text(QStringLiteral("Trwa zapisywanie i synchronizacja..."), QStringLiteral("summarySaving")), 1);
        m_column->addLayout(notice);
    }
    if (setup.hasError())
        m_column->addWidget(setup_widgets::errorBox(QStringLiteral("Błąd: ") + setup.errorMessage(), QStringLiteral("summaryError")));

    auto *details = new setup_widgets::SectionCard(QStringLiteral("church"), QStringLiteral("Dane parafii"));
    auto *grid = new QGridLayout;
    int r = 0;
    for (const auto &[label, value] : detailRows(c)) {
        auto *l = setup_widgets::title(label);
        l->setStyleSheet(QStringLiteral("font-size: 13px;"));
        l->setFixedWidth(90);
        grid->addWidget(l, r, 0, Qt::AlignTop);
        grid->addWidget(setup_widgets::text(value, QStringLiteral("summaryValue")), r, 1);
        ++r;
    }
    details->body()->addLayout(grid);

    auto *identity = new setup_widgets::SectionCard(QStringLiteral("verified_user"), QStringLiteral("Tożsamość i pieczęć"));
    auto *previews = new QHBoxLayout;
    SupabaseClient *client = &supabaseProvider(m_container);
    // The target is taken as a reference to a member pointer, so each call also sets m_logo or
    // m_signature to the new preview.
    auto preview = [&](ImagePreview *&target, const QString &caption, const std::optional<QString> &path) {
        auto *box = new QVBoxLayout;
        target = new ImagePreview(72, {}, true, client);
        target->setReference(path);
        box->addWidget(target, 0, Qt::AlignHCenter);
        auto *l = setup_widgets::text(caption);
        l->setAlignment(Qt::AlignCenter);
        box->addWidget(l);
        previews->addLayout(box);
    };
    preview(m_logo, QStringLiteral("Herb / Logo"), c.logoPath);
    preview(m_signature, QStringLiteral("Podpis / Pieczęć"), c.signaturePath);
    identity->body()->addLayout(previews);

    // Above 500 pixels the two cards stand side by side, at 500 or less one below the other.
    // resizeEvent() repeats this test, so the limit has to be changed in both places.
    m_cardsRow = new QBoxLayout(width() > 500 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The stretch factors 3 and 2 share the space along the row; 500 pixels would split into about
    // 300 and 200 if the cards' size limits allow it.
    m_cardsRow->addWidget(details, 3);
    m_cardsRow->addWidget(identity, 2);
    m_column->addLayout(m_cardsRow);

    auto *priests = new setup_widgets::SectionCard(QStringLiteral("people_alt"), QStringLiteral("Zespół duszpasterski"));
    // The pointer has to be set before refreshPriests() runs, since that returns at once when it
    // is null. The mass card below follows the same order.
    m_priestsBody = priests->body();
    m_column->addWidget(priests);
    refreshPriests();

    auto *masses = new setup_widgets::SectionCard(QStringLiteral("access_time"), QStringLiteral("Harmonogram mszy"));
    m_massesBody = masses->body();
    m_column->addWidget(masses);
    refreshMasses();

    // Checks the same configuration that the cards show, so the message fits what the user sees.
    if (!validateConfiguration(c))
        m_column->addWidget(setup_widgets::errorBox(validationMessage(c), QStringLiteral("summaryValidation")));

    auto *box = setup_widgets::infoBanner(
        QStringLiteral("Po kliknięciu „Zapisz i zakończ”, konfiguracja zostanie natychmiast zsynchronizowana i uzyskasz pełny "
                       "dostęp do kancelarii."),
        QStringLiteral("summaryHint"));
    box->setAlignment(Qt::AlignCenter);
    m_column->addWidget(box);

    auto *link = new QPushButton(QIcon(sorviaIcon(QStringLiteral("public"), setup_widgets::primary(this), 16)),
                                 QStringLiteral("Więcej informacji o wdrożeniach i ofercie na ") + domainOf(productWebAddress()));
    link->setObjectName(QStringLiteral("productLink"));
    link->setProperty("variant", QStringLiteral("text"));
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QPushButton::clicked, this, [] {
        const QUrl url(productWebAddress());
        if (url.isValid())
            QDesktopServices::openUrl(url);
    });
    m_column->addWidget(link, 0, Qt::AlignHCenter);
    m_column->addStretch(1);
}

// Reached both from rebuild() and directly from the signal of the active priests. The signal can
// arrive while no configuration is shown, and then there is no card to fill.
void SummaryStep::refreshPriests()
{
    if (!m_priestsBody)
        return;
    setup_widgets::clearLayout(m_priestsBody);
    const QList<Priest> priests = activePriestsProvider(m_container).priests();
    if (priests.isEmpty()) {
        m_priestsBody->addWidget(setup_widgets::text(QStringLiteral("Brak dodanych księży."), QStringLiteral("summaryNoPriests")));
        return;
    }
    for (const Priest &p : priests) {
        auto *row = new QHBoxLayout;
        row->addWidget(new IconView(QStringLiteral("person"), 18));
        row->addWidget(setup_widgets::text(PriestListTile::displayName(p), QStringLiteral("summaryPriest")), 1);
        if (p.isMain) {
            auto *badge = new QLabel(QStringLiteral("PROBOSZCZ"));
            badge->setObjectName(QStringLiteral("pastorBadge"));
            badge->setStyleSheet(QStringLiteral("background: #D4AF37; color: white; border-radius: 6px; padding: 1px 6px; font-size: 11px;"));
            row->addWidget(badge);
        }
        m_priestsBody->addLayout(row);
    }
}

// Shows a provisional text at once and starts a query whose result replaces it. It runs on each
// rebuild and again on each change of the schedule table.
void SummaryStep::refreshMasses()
{
    if (!m_massesBody)
        return;
    // Uses the current parish, not the configuration being edited, because the rows are looked up
    // by its id.
    const auto &current = currentParishProvider(m_container).state();
    auto showText = [this](const QString &text, const QString &name) {
        setup_widgets::clearLayout(m_massesBody);
        m_massesBody->addWidget(setup_widgets::text(text, name));
    };
    if (!current || current->id.isEmpty()) {
        showText(QStringLiteral("Brak danych parafii"), QStringLiteral("summaryNoParish"));
        return;
    }
    // This text stands until rows arrive, and it simply remains if the query fails or finds none.
    showText(QStringLiteral("Brak zaplanowanych mszy"), QStringLiteral("summaryNoMasses"));
    db::AppDatabase &database = appDatabaseProvider(m_container);
    // The method subscribes to the table changes that call it, so the former connection is dropped
    // first. Without that, repeated calls would pile up connections and each change would start
    // several queries.
    disconnect(m_massConnection);
    if (auto *changes = database.changes(QStringLiteral("mass_schedules")))
        m_massConnection = connect(changes, &db::TableChanges::changed, this, &SummaryStep::refreshMasses, Qt::UniqueConnection);
    const QString parishId = current->id;
    // Each query takes the next number, and only the newest may fill the card. If query 4 is still
    // running when a change starts query 5, the result of 4 finds the counter at 5 and is
    // discarded.
    const quint64 generation = ++m_massGeneration;
    // The id is captured by value, so the query does not depend on the parish state, which may
    // change before it runs. The filter keeps only enabled masses of that parish.
    auto query = [parishId](db::Connection &c) {
        return c.select(schedules(), {QStringLiteral("parish_id = ? AND is_enabled = 1"), {parishId}});
    };
    // As a child of the step the watcher is destroyed with it, so the handler cannot run on a
    // deleted step. After a finished query it deletes itself.
    auto *watcher = new QFutureWatcher<QList<db::MassSchedule>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        QFuture<QList<db::MassSchedule>> f = watcher->future();
        try {
            // The future is already finished, so this does not block; it rethrows an exception
            // stored by the query, which is caught here and leaves the provisional text in place.
            f.waitForFinished();
        } catch (...) {
            return;
        }
        // The result count is tested before result() is called, because a cancelled future can
        // finish without any result to read.
        if (generation != m_massGeneration || !m_massesBody || f.resultCount() < 1 || f.result().isEmpty())
            return;
        setup_widgets::clearLayout(m_massesBody);
        for (const db::MassSchedule &s : f.result()) {
            auto *row = new QHBoxLayout;
            row->addWidget(new IconView(QStringLiteral("access_time"), 18));
            auto *time = setup_widgets::title(s.time, QStringLiteral("summaryMassTime"));
            time->setStyleSheet(QStringLiteral("font-size: 14px;"));
            row->addWidget(time);
            row->addWidget(setup_widgets::text(setup_widgets::formatDays(s.daysOfWeek), QStringLiteral("summaryMassDays")), 1);
            m_massesBody->addLayout(row);
        }
    });
    // The future is set only after the finished signal is connected, so a query that ends very
    // quickly is still noticed.
    watcher->setFuture(database.submit(query));
}

// Only the direction of the existing row changes, so the cards and their content are kept. There
// is no row while no configuration is shown.
void SummaryStep::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_cardsRow)
        m_cardsRow->setDirection(width() > 500 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Collects the texts at all depths of the content, first those of labels that are not empty, then
// those of buttons. The order is therefore by kind of widget, not by position on screen.
QStringList SummaryStep::shownTexts() const
{
    QStringList texts;
    for (const QLabel *label : m_content->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    for (const QPushButton *b : m_content->findChildren<QPushButton *>())
        texts << b->text();
    return texts;
}
