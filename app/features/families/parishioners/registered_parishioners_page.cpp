/*
 * Shows the parish's households as a searchable list of cards with summary figures, and copies the
 * shown rows to the clipboard as a report. Changes in the families, the members, the search text
 * or the state filter all lead to rebuild(), which makes the rows afresh, filters them, updates
 * the widgets and picks one of four body views. fitList() then fixes the body's height so that the
 * whole page scrolls as one. The widgets must exist before the first rebuild, as it writes to them
 * unchecked.
 */
#include "features/families/parishioners/registered_parishioners_page.h"

#include "core/providers/parish_hydration_provider.h"
#include "kit/router/router.h"
#include "base/utils/product_info.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/figure_card.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/families/parishioners/parishioner_card_view.h"
#include "features/families/presentation/providers/family_providers.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>

namespace families {

namespace {
// The order matters: rebuild() matches chips, filters and chip texts by index, so a new filter
// needs its text at the same place there.
const QStringList filters{QStringLiteral("all"), QStringLiteral("verified"), QStringLiteral("pending")};
}

RegisteredParishionersPage::RegisteredParishionersPage(ProviderContainer &container, Router *router, QWidget *parent,
                                                       std::function<QDateTime()> now)
    : QWidget(parent), m_container(container), m_router(router),
      m_now(now ? std::move(now) : [] { return QDateTime::currentDateTime(); }), m_feedback(this, container)
{
    setObjectName(QStringLiteral("registeredParishionersPage"));
    buildUi();
    // `this` as the context object ends the connection with the page, so the lambda can't run on a
    // destroyed page.
    connect(&familyNotifierProvider(m_container), &FamilyNotifier::stateChanged, this, [this] { rebuild(); });
    connect(&allParishMembersProvider(m_container), &AsyncValueBase::changed, this, [this] { rebuild(); });
    // A new database scope makes the members' source and the hydration flag again.
    connect(&m_container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        if (name == QLatin1String("allParishMembersProvider")) {
            // The zero timer puts the work off until control is back in the event loop, after the
            // code that sent the signal has finished. The earlier connection belongs to the
            // provider object of that time, so the one fetched now needs its own, or later member
            // changes would not reach the page.
            QTimer::singleShot(0, this, [this] {
                connect(&allParishMembersProvider(m_container), &AsyncValueBase::changed, this, [this] { rebuild(); });
                rebuild();
            });
        } else if (name == QLatin1String("isKartotekaHydratingProvider")) {
            // The page has no change signal connected for this flag, so this rebuild is what lets
            // the body leave or enter "hydrating" when the flag alone is made again.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        }
    });
    rebuild();
}

void RegisteredParishionersPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *exportButton = new LiquidHoverExpandButton({QStringLiteral("download"), QStringLiteral("Eksport CSV"),
                                                      [this] { exportCsv(); },
                                                      QStringLiteral("Eksportuj listę wiernych do CSV"), std::nullopt,
                                                      std::nullopt, true});
    outer->addWidget(pageTitleBar(QStringLiteral("Zarejestrowani Parafianie"), {exportButton}));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(16);
    auto *scroll = new QScrollArea;
    // Lets the content follow the width of the scroll area; the card heights and the filter row's
    // direction depend on that width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_figures = new FigureRow({QStringLiteral("Wszyscy Parafianie"), QStringLiteral("Zweryfikowani"),
                               QStringLiteral("Oczekujący")},
                              700, 1);
    column->addWidget(m_figures);

    auto *panel = pagePanel(QStringLiteral("parishionersFilters"));
    m_filterLayout = new QBoxLayout(QBoxLayout::LeftToRight, panel);
    m_filterLayout->setContentsMargins(16, 12, 16, 12);
    m_filterLayout->setSpacing(10);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("parishionersSearch"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj parafianina po nazwisku, emailu, telefonie lub ulicy..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        rebuild();
    });
    m_filterLayout->addWidget(m_search, 1);
    auto *chips = new QWidget;
    auto *chipLayout = new QHBoxLayout(chips);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(8);
    for (const QString &f : filters) {
        auto *chip = new QPushButton;
        chip->setCheckable(true);
        chip->setProperty("variant", QStringLiteral("chip"));
        connect(chip, &QPushButton::clicked, this, [this, f] { setStatusFilter(f); });
        chipLayout->addWidget(chip);
        m_chips << chip;
    }
    chipLayout->addStretch(1);
    m_filterLayout->addWidget(chips);
    column->addWidget(panel);

    m_heading = pageLabel(QString(), 16, QFont::Bold);
    m_heading->setObjectName(QStringLiteral("parishionersHeading"));
    column->addWidget(m_heading);

    m_body = new QStackedWidget;
    m_model = new ParishionerListModel(this);
    m_delegate = new ParishionerCardDelegate(this);
    m_list = growingCardList(QStringLiteral("parishionersList"), m_model, m_delegate, this);
    connect(m_delegate, &ParishionerCardDelegate::verifyPressed, this, &RegisteredParishionersPage::verify);
    // The id in the signal is dropped: the press opens the families page as a whole, and does
    // nothing without a router.
    connect(m_delegate, &ParishionerCardDelegate::cardFilePressed, this, [this] {
        if (m_router)
            m_router->go(QStringLiteral("/families"));
    });
    // The order in which the four views are added is their index in the stack, and must match
    // `keys` in rebuild().
    m_body->addWidget(m_list);
    m_body->addWidget(new KartotekaLoadingView(QStringLiteral("Wczytywanie listy parafian...")));
    m_body->addWidget(new EmptyStateView({QStringLiteral("search"), nullptr,
                                          QStringLiteral("Nie znaleziono parafian spełniających kryteria."),
                                          QStringLiteral("Zmień frazę wyszukiwania lub filtry.")}));
    auto *empty = new EmptyStateView({QStringLiteral("groups"), nullptr,
                                      QStringLiteral("Brak zarejestrowanych rodzin w kartotece parafialnej."),
                                      QStringLiteral("Wszystkie dane pochodzą bezpośrednio z lokalnej i chmurowej bazy "
                                                     "danych kancelarii."),
                                      QStringLiteral("Otwórz Kartotekę Rodzin"), [this] {
                                          if (m_router)
                                              m_router->go(QStringLiteral("/families"));
                                      }});
    if (empty->actionButton())
        empty->actionButton()->setToolTip(QStringLiteral("Otwórz kartotekę rodzin"));
    m_body->addWidget(empty);
    column->addWidget(m_body);
    column->addStretch(1);
}

void RegisteredParishionersPage::rebuild()
{
    // The members may have no value yet. An empty list then stands in, so families show up at once
    // with a household count of 0 and are filled in when the provider changes.
    const auto &members = allParishMembersProvider(m_container).value();
    m_rows = buildRegisteredParishioners(familyNotifierProvider(m_container).state().families,
                                         members.value_or(QList<FamilyMember>{}));
    m_shown = filterParishioners(m_rows, m_query, m_filter);
    // Counted over all rows, not the shown ones, so the figures and chip numbers stay the same
    // while the user searches. Only the heading's number follows the filters.
    const ParishionerCounts counts = countParishioners(m_rows);

    m_figures->card(0)->setFigure(QString::number(m_rows.size()), QStringLiteral("Konta zarejestrowane w parafii"));
    m_figures->card(1)->setFigure(QString::number(counts.verified), QStringLiteral("Połączeni z kartoteką kancelarii"));
    m_figures->card(2)->setFigure(QString::number(counts.pending), QStringLiteral("Nowe konta do potwierdzenia"));
    const QStringList chipTexts{QStringLiteral("Wszyscy"), QStringLiteral("Zweryfikowani (%1)").arg(counts.verified),
                                QStringLiteral("Oczekujący (%1)").arg(counts.pending)};
    for (int i = 0; i < m_chips.size(); ++i) {
        const bool selected = filters.at(i) == m_filter;
        m_chips[i]->setText(chipTexts.at(i));
        // A click toggles a checkable button before clicked() is sent, so pressing the selected
        // chip would leave it unchecked. Setting the state here puts it back, and setChecked()
        // sends no clicked(), so there is no loop.
        m_chips[i]->setChecked(selected);
        QFont f = m_chips[i]->font();
        f.setBold(selected);
        m_chips[i]->setFont(f);
    }
    m_heading->setText(QStringLiteral("Lista Parafian (%1)").arg(m_shown.size()));
    m_model->setRows(m_shown);

    // Shown rows win over everything else, even during hydration. With no families at all, an
    // empty query and the flag set, the body is "hydrating"; with a query typed it is "empty"
    // instead. With 12 families and none passing the filters it is "no_match".
    if (!m_shown.isEmpty())
        m_bodyKey = QStringLiteral("rows");
    else if (m_rows.isEmpty() && m_query.isEmpty() && isKartotekaHydratingProvider(m_container))
        m_bodyKey = QStringLiteral("hydrating");
    else if (!m_rows.isEmpty())
        m_bodyKey = QStringLiteral("no_match");
    else
        m_bodyKey = QStringLiteral("empty");
    const QStringList keys{QStringLiteral("rows"), QStringLiteral("hydrating"), QStringLiteral("no_match"),
                           QStringLiteral("empty")};
    m_body->setCurrentIndex(int(keys.indexOf(m_bodyKey)));
    fitList();
}

void RegisteredParishionersPage::fitList()
{
    // The cards grow the page, which scrolls as one column.
    if (m_bodyKey != QLatin1String("rows")) {
        // A stacked widget's own size hint covers its largest page, so the height is taken from
        // the current view alone.
        m_body->setFixedHeight(m_body->currentWidget()->sizeHint().height());
        return;
    }
    const int width = m_list->width();
    int height = 0;
    // Card heights depend on the row and the width, so they are added up one by one: cards of 120,
    // 120 and 150 px make 390. List and stack get the same height, which leaves the scrolling to
    // the page.
    for (const auto &r : m_shown)
        height += ParishionerCardDelegate::cardHeight(r, width);
    m_list->setFixedHeight(qMax(1, height));
    m_body->setFixedHeight(qMax(1, height));
}

bool RegisteredParishionersPage::eventFilter(QObject *watched, QEvent *event)
{
    // A new width can change the card heights. fitList() itself resizes the viewport in turn, but
    // at an unchanged width it reaches the same height, so the chain ends. The event is still
    // passed on to the base class.
    if (event->type() == QEvent::Resize && watched == m_list->viewport())
        fitList();
    return QWidget::eventFilter(watched, event);
}

// The 48 px are the content column's left and right margins of 24 each, so the direction changes
// at a page width of 798: 798 - 48 = 750 is side by side, 797 is stacked.
void RegisteredParishionersPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Field and chips side by side from 750 px of panel.
    m_filterLayout->setDirection(event->size().width() - 48 >= 750 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    fitList();
}

// Goes through the field, so that its textChanged signal sets m_query and rebuilds. Text equal to
// the current one sends no signal and changes nothing.
void RegisteredParishionersPage::setSearchText(const QString &text) { m_search->setText(text); }

// An unknown filter is ignored; otherwise it would show all rows with no chip checked. Choosing
// the current filter still rebuilds, which restores its chip's checked state.
void RegisteredParishionersPage::setStatusFilter(const QString &filter)
{
    if (!filters.contains(filter))
        return;
    m_filter = filter;
    rebuild();
}

void RegisteredParishionersPage::exportCsv()
{
    // The report takes the rows as filtered and in the order shown. With none shown, the heading
    // lines are still copied and the message says 0.
    const QString csv = registeredParishionersCsv(m_shown, m_now(), productWebAddress());
    QGuiApplication::clipboard()->setText(csv);
    m_feedback.success(QStringLiteral("Wyeksportowano ") + QString::number(m_shown.size()) +
                       QStringLiteral(" rekordów do CSV i skopiowano do schowka."));
}

void RegisteredParishionersPage::verify(const QString &)
{
    // A row turns verified when its family record reaches the backend; nothing is written here.
    m_feedback.success(QStringLiteral("Status rekordu zweryfikowany w kartotece parafialnej."));
}

} // namespace families
