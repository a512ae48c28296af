/*
 * Builds the parish explorer page: a title bar, then a scrolling column with the home parish card,
 * a search field, diocese chips and the results. User input goes to the notifier, and render()
 * reads the notifier's state back, rebuilding the home card and the results while the search field
 * and the chips stay in place. State changes are gathered through a zero timer, so a burst of them
 * leads to one rebuild. Typing passes through a SearchDelay, whose pending run must be cancelled
 * before the field is cleared by code or the page goes away. The home parish is held by the page
 * alone and is not part of the notifier's state.
 */
#include "features/parish_directory/presentation/explore_parishes_page.h"

#include "kit/router/router_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/polish_address.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/widget_kit.h"
#include "features/parish_directory/data/parish_directory_datasource.h"
#include "features/parish_directory/presentation/explore_parishes_notifier.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace parish_directory {

using namespace page_parts;

// Single shot means that one restart() leads to at most one run. The connection hangs on the
// member timer, so it ends together with this object, which the lambda captures.
TimerSearchDelay::TimerSearchDelay(int ms)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(ms);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_run)
            m_run();
    });
}

// Starting a running QTimer begins its interval anew, so with the default 300 ms, keys at 0, 200
// and 400 ms give a single run at about 700 ms. The callback is replaced before the start, so the
// run that fires is the last one handed in.
void TimerSearchDelay::restart(std::function<void()> run)
{
    m_run = std::move(run);
    m_timer.start();
}

// Each name is at once the chip's label, its "diocese" property and the value given to
// selectDiocese(), so a change of spelling here also changes the filter. The list is built on the
// first call and lives until the program ends, which keeps the returned reference valid.
const QStringList &ExploreParishesPage::dioceses()
{
    static const QStringList list{
        "Archidiecezja Białostocka", "Archidiecezja Częstochowska", "Archidiecezja Gdańska",
        "Archidiecezja Gnieźnieńska", "Archidiecezja Katowicka", "Archidiecezja Krakowska", "Archidiecezja Lubelska",
        "Archidiecezja Łódzka", "Archidiecezja Poznańska", "Archidiecezja Przemyska",
        "Archidiecezja Szczecińsko-Kamieńska", "Archidiecezja Warmińska", "Archidiecezja Warszawska",
        "Archidiecezja Wrocławska", "Diecezja Bydgoska", "Diecezja Drohiczyńska", "Diecezja Elbląska",
        "Diecezja Ełcka", "Diecezja Gliwicka", "Diecezja Kaliska", "Diecezja Kielecka",
        "Diecezja Koszalińsko-Kołobrzeska", "Diecezja Legnicka", "Diecezja Łomżyńska", "Diecezja Łowicka",
        "Diecezja Opolska", "Diecezja Pelplińska", "Diecezja Płocka", "Diecezja Radomska", "Diecezja Rzeszowska",
        "Diecezja Sandomierska", "Diecezja Siedlecka", "Diecezja Sosnowiecka", "Diecezja Świdnicka",
        "Diecezja Tarnowska", "Diecezja Toruńska", "Diecezja Warszawsko-Praska", "Diecezja Włocławska",
        "Diecezja Zamojsko-Lubaczowska", "Diecezja Zielonogórsko-Gorzowska", "Diecezja Testowa",
        "Ordynariat Polowy Wojska Polskiego"};
    return list;
}

// A null delay selects the 300 ms timer. The home parish starts as the first built-in entry, so
// that list must hold at least one.
ExploreParishesPage::ExploreParishesPage(ProviderContainer &container, std::unique_ptr<SearchDelay> delay,
                                         QWidget *parent)
    : QWidget(parent), m_container(container), m_notifier(exploreParishesNotifierProvider(container)),
      m_delay(delay ? std::move(delay) : std::make_unique<TimerSearchDelay>()),
      m_home(ParishDirectoryRemoteDatasource::builtInList().first())
{
    setObjectName(QStringLiteral("exploreParishesPage"));
    const SorviaTheme theme = page_parts::theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 20, 4);
    auto *title = text(QStringLiteral("Eksploruj Parafie w Polsce"), 20, QFont::Bold, theme.colors.heading, true);
    title->setObjectName(QStringLiteral("pageTitle"));
    bar->addWidget(title, 1);
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setAutoRaise(true);
    refresh->setToolTip(QStringLiteral("Odśwież dane z chmury"));
    refresh->setIcon(QIcon(sorviaIcon(QStringLiteral("refresh"), theme.colors.heading, 22, 2.0)));
    // The future is dropped here and in the other handlers: the outcome reaches the page through
    // stateChanged.
    connect(refresh, &QToolButton::clicked, this, [this] { (void)m_notifier.refresh(); });
    bar->addWidget(refresh);
    outer->addLayout(bar);

    QVBoxLayout *column = nullptr;
    outer->addWidget(scrollingColumn(this, &column, 20, 12), 1);
    // An empty slot that render() fills; the card can be replaced without losing its place above
    // the search heading.
    m_homeSlot = new QVBoxLayout;
    column->addLayout(m_homeSlot);

    auto *heading = new QHBoxLayout;
    auto *headTexts = new QVBoxLayout;
    headTexts->addWidget(text(QStringLiteral("Wyszukaj i Odwiedź Inne Parafie w Polsce"), 17, QFont::Bold,
                              theme.colors.heading));
    headTexts->addWidget(text(QStringLiteral("Baza połączona z centralnym rejestrem parafii w chmurze Sorvia."), 12,
                              QFont::Normal, muted()));
    heading->addLayout(headTexts, 1);
    heading->addWidget(badge(QStringLiteral("Chmura Sorvia"), primary()), 0, Qt::AlignTop);
    column->addLayout(heading);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(QStringLiteral("Wpisz miasto (np. Kraków, Poznań, Wrocław), nazwę parafii lub ulicę..."));
    m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), muted(), 18, 2.0)), QLineEdit::LeadingPosition);
    QAction *clear = m_search->addAction(QIcon(sorviaIcon(QStringLiteral("close"), muted(), 18, 2.0)),
                                         QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("clearSearch"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, [this] {
        // Cancelled first, or a run still pending from earlier typing would search a second time
        // after the immediate search below.
        m_delay->cancel();
        // Without the blocker clear() would emit textChanged, and that would queue another,
        // delayed search for the same empty text.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
        (void)m_notifier.search(QString());
    });
    connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString &value) {
        clear->setVisible(!value.isEmpty());
        // The callback reads the field when it fires instead of keeping the value of this
        // keystroke. It captures the page, which is why the destructor cancels the delay.
        m_delay->restart([this] { (void)m_notifier.search(m_search->text()); });
    });
    column->addWidget(m_search);

    // The chips wrap onto lines of their own (a narrow window shows them all without a
    // sideways scroll); past three lines they scroll down.
    m_chips = new WrapRow(6, 6, Qt::AlignLeft);
    QScrollArea *chipScroll = widget_kit::transparentScrollArea(m_chips);
    chipScroll->setObjectName(QStringLiteral("dioceseChips"));
    // The height is 3 * 32 + 2 * 6 = 108 pixels: three lines of 32 and the two gaps of 6 between
    // them. The 6 repeats the spacing given to the WrapRow above, so the two must change together.
    chipScroll->setFixedHeight(3 * 32 + 2 * 6);
    column->addWidget(chipScroll);

    m_results = new QVBoxLayout;
    m_results->setSpacing(14);
    column->addLayout(m_results);
    column->addStretch(1);

    // The first change arms a zero timer and further ones are ignored until it fires; nothing is
    // lost, since render() reads the state as it is by then. The detour through the event loop
    // also lets a click handler that changed the state return before render() clears the button it
    // came from.
    connect(&m_notifier, &ExploreParishesNotifier::stateChanged, this, [this] {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Reset before rendering, so that a change arriving during render() arms a new pass
            // instead of being swallowed.
            m_pending = false;
            render();
        });
    });
    // The notifier outlives the page and may already hold results, for which no further signal
    // need come.
    render();
}

// A pending run captures this page, so it must not fire once the page is being torn down.
ExploreParishesPage::~ExploreParishesPage() { m_delay->cancel(); }

// The first call creates the chips, the one for all dioceses in front; later calls only bring
// their check marks in line with the state.
void ExploreParishesPage::renderChips()
{
    // Made once and only switched after: a chip may be the sender of this very call.
    const std::optional<QString> chosen = m_notifier.state().selectedDiocese;
    if (m_chips->widgets().isEmpty()) {
        auto chip = [this](const std::optional<QString> &diocese) {
            auto *button = new QPushButton(diocese.value_or(QStringLiteral("Wszystkie diecezje")));
            button->setObjectName(QStringLiteral("dioceseChip"));
            button->setCheckable(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; }"
                                                 "QPushButton:checked { background: %2; color: %3; border-color: %2; }")
                                      .arg(cssColor(page_parts::theme().colors.divider), cssColor(primary()),
                                           cssColor(page_parts::theme().colors.onPrimary)));
            // An empty string marks the chip for all dioceses; the loop at the end of this method
            // relies on that.
            button->setProperty("diocese", diocese.value_or(QString()));
            // The lambda keeps its own copy of the diocese. For the chip without one, "again" is
            // false and nullopt is passed, which means no filter.
            connect(button, &QPushButton::clicked, this, [this, diocese] {
                // Choosing the chosen diocese again shows all of them.
                const bool again = diocese && m_notifier.state().selectedDiocese == diocese;
                (void)m_notifier.selectDiocese(again ? std::nullopt : diocese);
            });
            m_chips->addWidget(button);
        };
        chip(std::nullopt);
        for (const QString &name : dioceses())
            chip(name);
    }
    // A click toggles a checkable button by itself, so every chip is set again from the state.
    // With "Diecezja Opolska" chosen only that chip ends up checked; with nothing chosen only the
    // first one does.
    for (QWidget *w : m_chips->widgets()) {
        const QString diocese = w->property("diocese").toString();
        // The cast holds because the lambda above is the one place that adds widgets to m_chips,
        // and it adds QPushButtons. Another kind of widget in the row would break it.
        static_cast<QPushButton *>(w)->setChecked(diocese.isEmpty() ? !chosen : chosen == diocese);
    }
}

// Made anew from m_home on each render(), so a switch of parish needs no code to update labels in
// place.
QWidget *ExploreParishesPage::homeCard()
{
    const SorviaTheme theme = page_parts::theme();
    QVBoxLayout *column = nullptr;
    QFrame *card = page_parts::card(&column, 18, widget_kit::withAlpha(primary(), 0.05), primary());
    card->setObjectName(QStringLiteral("homeParishCard"));
    QHBoxLayout *row = iconRow(QStringLiteral("home"), 26, primary());
    auto *names = new QVBoxLayout;
    names->addWidget(text(QStringLiteral("Twoja Parafia Domowa (Aktywna)"), 11, QFont::Normal, muted()));
    auto *name = text(m_home.name, 16, QFont::Bold, theme.colors.heading, true);
    name->setObjectName(QStringLiteral("homeParishName"));
    names->addWidget(name);
    row->addLayout(names, 1);
    row->addWidget(badge(QStringLiteral("✓ Połączona z kancelarią"), success()), 0, Qt::AlignTop);
    column->addLayout(row);
    column->addWidget(text(polish_address::full(m_home.address, {}, {}, m_home.postalCode, m_home.city) +
                               QStringLiteral(" • ") + m_home.diocese,
                           12, QFont::Normal, muted()));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(new LiquidHoverExpandButton({.icon = QStringLiteral("edit_calendar"),
                                                    .label = QStringLiteral("Zamów intencję"),
                                                    .onPressed = [this] { orderIntention(); }, .filled = true}));
    // The next two handlers need only the container, so they capture a pointer to it instead of
    // the page; the container has to outlive the card.
    ProviderContainer *c = &m_container;
    buttons->addWidget(new LiquidHoverExpandButton({.icon = QStringLiteral("calendar_today"),
                                                    .label = QStringLiteral("Harmonogram Mszy"),
                                                    .onPressed = [c] { routerProvider(*c).go(QStringLiteral("/settings/masses")); }}));
    buttons->addWidget(new LiquidHoverExpandButton(
        {.icon = QStringLiteral("favorite_border"), .label = QStringLiteral("Ofiara online"), .onPressed = [c] {
             snackBarMessengerProvider(*c).show(QStringLiteral("Przekierowanie do modułu ofiar online..."),
                                                std::chrono::seconds(4));
         }}));
    buttons->addStretch(1);
    column->addLayout(buttons);
    return card;
}

// Whether the entry is the home parish is decided by id on each render(). After a switch the
// thicker border and the badge therefore move to the new home card, and the former one gets its
// visit button back.
QWidget *ExploreParishesPage::resultCard(const PolishParishDirectoryEntry &entry)
{
    const SorviaTheme theme = page_parts::theme();
    const bool isHome = entry.id == m_home.id;
    QVBoxLayout *column = nullptr;
    QFrame *card = page_parts::card(&column, 16, {}, isHome ? primary() : theme.colors.divider, isHome ? 1.5 : 1.0);
    card->setObjectName(QStringLiteral("resultCard"));
    // All result cards share one object name; this property tells them apart.
    card->setProperty("entryId", entry.id);
    QHBoxLayout *row = iconRow(QStringLiteral("church"), 22, primary());
    row->addWidget(text(entry.name, 15, QFont::Bold, theme.colors.heading, true), 1);
    if (isHome) {
        auto *mark = badge(QStringLiteral("TWOJA DOMOWA"), primary(), true);
        mark->setObjectName(QStringLiteral("homeBadge"));
        row->addWidget(mark);
    }
    column->addLayout(row);
    column->addWidget(text(polish_address::full(entry.address, {}, {}, entry.postalCode, entry.city) +
                               QStringLiteral(" • ") + entry.diocese,
                           12, QFont::Normal, muted()));
    QHBoxLayout *strip = iconRow(QStringLiteral("access_time"), 16, muted());
    strip->addWidget(text(QStringLiteral("Msze św. Niedziela: 7:00, 9:00, 10:30, 12:00, 18:00 • Dni powszednie: 7:00, 18:00"),
                          11, QFont::Normal, theme.colors.body), 1);
    strip->addWidget(badge(QStringLiteral("● Live Stream"), theme.colors.error));
    column->addLayout(strip);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (!isHome) {
        // The handler holds a copy of the entry, because the notifier's list may be replaced while
        // this card is on screen.
        auto *visit = new LiquidHoverExpandButton({.icon = QStringLiteral("swap_vert"),
                                                   .label = QStringLiteral("Odwiedź tę parafię"),
                                                   .onPressed = [this, entry] { switchActiveParish(entry); }});
        visit->setObjectName(QStringLiteral("visitButton"));
        buttons->addWidget(visit);
    }
    buttons->addWidget(new LiquidHoverExpandButton({.icon = QStringLiteral("calendar_today"),
                                                    .label = QStringLiteral("Zamów intencję"),
                                                    .onPressed = [this] { orderIntention(); }, .filled = true}));
    column->addLayout(buttons);
    return card;
}

// Runs on the user interface's first build, after state changes and after a switch of parish. The
// results area ends in one of three forms: a loading line, the empty box with its reset button, or
// the cards with an optional control for the next page.
void ExploreParishesPage::render()
{
    page_parts::clearLayout(m_homeSlot);
    m_homeSlot->addWidget(homeCard());
    renderChips();
    page_parts::clearLayout(m_results);
    // A reference into the notifier, not a copy, so nothing called from here on may replace the
    // list while the loop below walks it.
    const ExploreParishesState &s = m_notifier.state();
    auto *heading = new QHBoxLayout;
    // Counts the entries loaded so far, not all matches: with 20 loaded and more to come it reads
    // "Wyniki (20)".
    auto *count = text(QStringLiteral("Wyniki (%1)").arg(s.parishes.size()), 16, QFont::Bold, page_parts::theme().colors.heading);
    count->setObjectName(QStringLiteral("resultsHeading"));
    heading->addWidget(count);
    // On a reload that still holds entries, this mark in the heading is the only sign of work, and
    // the old cards stay visible below.
    if (s.isLoading) {
        auto *spin = text(QStringLiteral("…"), 14, QFont::Bold, primary());
        spin->setObjectName(QStringLiteral("headingSpinner"));
        heading->addWidget(spin);
    }
    heading->addStretch(1);
    m_results->addLayout(heading);
    // Has to come before the test for an empty list, or the first load would be shown as a search
    // that found nothing.
    if (s.isLoading && s.parishes.isEmpty()) {
        auto *loading = text(QStringLiteral("Wczytywanie parafii…"), 14, QFont::Normal, muted());
        loading->setObjectName(QStringLiteral("resultsLoading"));
        loading->setAlignment(Qt::AlignCenter);
        m_results->addWidget(loading);
        return;
    }
    if (s.parishes.isEmpty()) {
        QVBoxLayout *box = nullptr;
        QFrame *empty = card(&box, 24);
        empty->setObjectName(QStringLiteral("emptyResults"));
        auto *line = text(QStringLiteral("Nie znaleziono parafii w wybranym kryterium."), 14, QFont::Normal, muted());
        line->setAlignment(Qt::AlignCenter);
        box->addWidget(line);
        auto *clear = new QPushButton(QStringLiteral("Wyczyść filtry"));
        clear->setObjectName(QStringLiteral("clearFilters"));
        connect(clear, &QPushButton::clicked, this, &ExploreParishesPage::clearFilters);
        box->addWidget(clear, 0, Qt::AlignCenter);
        m_results->addWidget(empty);
        return;
    }
    for (const PolishParishDirectoryEntry &entry : s.parishes)
        m_results->addWidget(resultCard(entry));
    // While a further page is loading the button gives way to a text, so it can't be pressed twice
    // for the same page. Once hasMore is false neither appears.
    if (s.hasMore) {
        if (s.isLoadingMore) {
            auto *more = text(QStringLiteral("Wczytywanie…"), 13, QFont::Normal, muted());
            more->setObjectName(QStringLiteral("moreSpinner"));
            m_results->addWidget(more, 0, Qt::AlignCenter);
        } else {
            auto *more = new QPushButton(QStringLiteral("Załaduj więcej parafii"));
            more->setObjectName(QStringLiteral("loadMore"));
            more->setIcon(QIcon(sorviaIcon(QStringLiteral("expand_more"), primary(), 18, 2.0)));
            connect(more, &QPushButton::clicked, this, [this] { (void)m_notifier.loadMore(); });
            m_results->addWidget(more, 0, Qt::AlignCenter);
        }
    }
}

void ExploreParishesPage::clearFilters()
{
    // A run left pending would start one more search after the unfiltered load.
    m_delay->cancel();
    {
        // The inner block ends the signal blocking before the notifier is called; within it,
        // clear() can't restart the delay through textChanged.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    // Both filters go before one load of the unfiltered first page.
    (void)m_notifier.clearFilters();
}

// Changes the view of this page only: the notifier is not told, and a new page starts from the
// first built-in entry again. As no stateChanged follows, render() is called directly.
void ExploreParishesPage::switchActiveParish(const PolishParishDirectoryEntry &entry)
{
    // Set before render(), because the home card and the home test in each result card both read
    // it.
    m_home = entry;
    render();
    SnackBarMessenger::Message message;
    message.text = QStringLiteral("Przełączono aktywny widok parafii na: ") + entry.shortName + QStringLiteral(" (") +
                   entry.city + QStringLiteral(")");
    message.kind = SnackBarMessenger::Kind::Success;
    snackBarMessengerProvider(m_container).show(message);
}

// The home card and the result cards end here without passing their parish; the form gets the same
// arguments whichever card was pressed.
void ExploreParishesPage::orderIntention()
{
    (void)shellDialogsProvider(m_container).showIntentionForm(this, QDateTime::currentDateTime(),
                                                              QStringLiteral("18:00"));
}

} // namespace parish_directory
