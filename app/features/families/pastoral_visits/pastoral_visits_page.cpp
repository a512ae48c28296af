/*
 * Runs the visits page as one loop: a control or a setter changes m_state, rebuild() computes
 * m_route anew from the families and that state, and render() writes the result into the widgets.
 * Widgets are built once in buildUi(), before the first rebuild(), and afterwards only receive new
 * values. Statuses and notes entered here go into m_state under the family id, not into the family
 * records. Date, time and note are asked for in dialogs whose answers pass through the same
 * setters. The list takes the full height of its rows, so fitList() must follow a change of rows
 * or width.
 */
#include "features/families/pastoral_visits/pastoral_visits_page.h"

#include "kit/widgets/time_field.h"
#include "core/providers/test_switch.h"
#include "kit/router/router.h"
#include "kit/theme/icon_view.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/figure_card.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/popup_placement.h"
#include "features/families/pastoral_visits/koleda_route_view.h"
#include "features/families/presentation/providers/family_providers.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QResizeEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace families {

namespace {

// Times and the calendar follow Polish conventions whatever the system's locale is.
const QLocale polish(QLocale::Polish, QLocale::Poland);

// A small caption above a control.
QWidget *captioned(const QString &caption, QWidget *control)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(pageLabel(caption, 12, QFont::DemiBold));
    l->addWidget(control);
    return w;
}

// QDate counts weekdays from 1 for Monday to 7 for Sunday, the same numbering weekdayName() takes.
QString dateWithDay(const QDateTime &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" (") +
        KoledaRoutePlannerService::weekdayName(date.date().dayOfWeek()) + QLatin1Char(')');
}

QString timeText(const QTime &time) { return polish.toString(time, QLocale::ShortFormat); }

QPushButton *dialogButton(const QString &text, const QString &variant)
{
    auto *b = new QPushButton(text);
    b->setProperty("variant", variant);
    return b;
}

// Shows `content` in a dialog with "Anuluj" and a confirming button; once confirmed, `apply`
// gets what `read` takes from the content (while the page is still shown). Gives the button.
template <typename T, typename Read, typename Apply>
QPushButton *askInDialog(QWidget *page, const QString &title, QWidget *content, int width, const QString &confirmLabel,
                         Read read, Apply apply)
{
    auto *cancel = dialogButton(QStringLiteral("Anuluj"), QStringLiteral("text"));
    auto *confirm = dialogButton(confirmLabel, QStringLiteral("filled"));
    auto *dialog = new AppDialog(title, content, {cancel, confirm}, width);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    // The value is read before finish() is called, while the content widget is still there to be
    // asked.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, read] {
        // T(...) fixes the type stored in the std::any. any_cast<T> below needs exactly that type
        // and throws on another, even one that would convert.
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(T(read()));
    });
    QPointer<QWidget> alive(page);
    showModal(page, dialog).then(page, [alive, apply](const std::any &result) {
        // A result without a value means there is nothing to apply, and the page keeps its state.
        // The page is checked as well, because `apply` calls its setters.
        if (alive && result.has_value())
            apply(std::any_cast<T>(result));
    });
    return confirm;
}

} // namespace

// m_state has to be filled before buildUi(), which takes the priest field's first text from it,
// and buildUi() has to come before rebuild(), which writes into the widgets. From then on each
// change of the family state rebuilds the page, so edits made in the card file appear here.
PastoralVisitsPage::PastoralVisitsPage(ProviderContainer &container, Router *router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router),
      m_state(PastoralVisitsState::initial(QDateTime::currentDateTime())), m_feedback(this, container),
      m_testMode(isTestModeOrEnv(container))
{
    setObjectName(QStringLiteral("pastoralVisitsPage"));
    buildUi();
    connect(&familyNotifierProvider(m_container), &FamilyNotifier::stateChanged, this, [this] { rebuild(); });
    rebuild();
}

void PastoralVisitsPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *exportButton = new LiquidHoverExpandButton({QStringLiteral("download"), QStringLiteral("Eksport CSV"),
                                                      [this] { exportCsv(); },
                                                      QStringLiteral("Eksportuj trasę do arkusza CSV"), std::nullopt,
                                                      std::nullopt, true});
    auto *cardFile = new LiquidHoverExpandButton({QStringLiteral("family_restroom"), QStringLiteral("Kartoteka"),
                                                  [this] {
                                                      // The page can work without a router; the button
                                                      // then does nothing.
                                                      if (m_router)
                                                          m_router->go(QStringLiteral("/families"));
                                                  },
                                                  QStringLiteral("Wróć do kartoteki rodzin")});
    auto *bar = pageTitleBar(QStringLiteral("Trasy Kolędowe i Wizyty Duszpasterskie"), {exportButton, cardFile});
    outer->addWidget(bar);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(16);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // 1. The notice.
    auto *notice = pagePanel(QStringLiteral("koledaNotice"));
    auto *noticeLayout = new QHBoxLayout(notice);
    noticeLayout->setContentsMargins(16, 12, 16, 12);
    noticeLayout->addWidget(new IconView(QStringLiteral("construction"), 22));
    auto *noticeText = pageLabel(QStringLiteral("Funkcja w przygotowaniu: Moduł tras kolędowych jest obecnie w fazie "
                                            "projektowej i przedpremierowej."),
                             13);
    noticeText->setWordWrap(true);
    noticeLayout->addWidget(noticeText, 1);
    column->addWidget(notice);

    // 2. The day's settings.
    auto *config = pagePanel(QStringLiteral("koledaConfig"));
    auto *configLayout = new QVBoxLayout(config);
    configLayout->setContentsMargins(20, 16, 20, 16);
    configLayout->setSpacing(12);
    auto *configTitle = pageLabel(QStringLiteral("Konfiguracja Dnia i Trasy Kolędowej"), 16, QFont::Bold);
    configTitle->setWordWrap(true);
    configLayout->addWidget(configTitle);
    // The controls wrap onto further lines in a narrow window.
    auto *controls = new WrapRow(16, 12, Qt::AlignLeft);
    m_street = new QComboBox;
    m_street->setObjectName(QStringLiteral("koledaStreet"));
    m_street->setMinimumWidth(180);
    // `activated` is sent for a user's choice only, not when render() sets the index. The street
    // comes from the item's data, not its text, so the entry for "no streets" passes an empty
    // string.
    connect(m_street, &QComboBox::activated, this, [this](int i) { selectStreet(m_street->itemData(i).toString()); });
    m_strategy = new QComboBox;
    m_strategy->setObjectName(QStringLiteral("koledaStrategy"));
    // The enum value travels as item data, so entries can be reordered or renamed without touching
    // the handler, and render() finds the current one with findData().
    m_strategy->addItem(QStringLiteral("Nieparzyste -> Parzyste"), int(KoledaStreetStrategy::oddsThenEvens));
    m_strategy->addItem(QStringLiteral("Rosnąco (1, 2, 3...)"), int(KoledaStreetStrategy::ascending));
    m_strategy->addItem(QStringLiteral("Malejąco (50, 49, 48...)"), int(KoledaStreetStrategy::descending));
    connect(m_strategy, &QComboBox::activated, this,
            [this](int i) { setStrategy(KoledaStreetStrategy(m_strategy->itemData(i).toInt())); });
    // The first text is given before the connection is made. Set afterwards, it would call
    // rebuild() while the figures, chips and list don't exist yet.
    m_priest = new QLineEdit(m_state.priest);
    m_priest->setObjectName(QStringLiteral("koledaPriest"));
    connect(m_priest, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.priest = text;
        rebuild();
    });
    m_date = new QPushButton;
    m_date->setObjectName(QStringLiteral("koledaDate"));
    m_date->setIcon(QIcon(sorviaIcon(QStringLiteral("calendar_month"), palette().color(QPalette::ButtonText), 18)));
    m_date->setToolTip(QStringLiteral("Wybierz datę kolędy"));
    connect(m_date, &QPushButton::clicked, this, &PastoralVisitsPage::pickDate);
    m_time = new QPushButton;
    m_time->setObjectName(QStringLiteral("koledaTime"));
    m_time->setIcon(QIcon(sorviaIcon(QStringLiteral("access_time"), palette().color(QPalette::ButtonText), 18)));
    m_time->setToolTip(QStringLiteral("Godzina rozpoczęcia kolędy"));
    connect(m_time, &QPushButton::clicked, this, &PastoralVisitsPage::pickTime);
    m_minutes = new QComboBox;
    m_minutes->setObjectName(QStringLiteral("koledaMinutes"));
    // The state's default of 15 has to stay among these values, or the box would open with nothing
    // selected.
    for (int m : {10, 15, 20, 30})
        m_minutes->addItem(QString::number(m) + QStringLiteral(" min"), m);
    connect(m_minutes, &QComboBox::activated, this, [this](int i) { setMinutesPerVisit(m_minutes->itemData(i).toInt()); });
    m_priest->setMinimumWidth(220);
    controls->addWidget(captioned(QStringLiteral("Ulica kolędowa"), m_street));
    controls->addWidget(captioned(QStringLiteral("Strategia numeracji"), m_strategy));
    controls->addWidget(captioned(QStringLiteral("Duszpasterz"), m_priest));
    auto *when = new QWidget;
    auto *whenLayout = new QHBoxLayout(when);
    whenLayout->setContentsMargins(0, 0, 0, 0);
    whenLayout->setSpacing(8);
    whenLayout->addWidget(m_date);
    whenLayout->addWidget(m_time);
    controls->addWidget(when);
    auto *perFamily = new QWidget;
    auto *perFamilyLayout = new QHBoxLayout(perFamily);
    perFamilyLayout->setContentsMargins(0, 0, 0, 0);
    perFamilyLayout->setSpacing(8);
    perFamilyLayout->addWidget(pageLabel(QStringLiteral("Czas/rodzina:"), 13));
    perFamilyLayout->addWidget(m_minutes);
    controls->addWidget(perFamily);
    configLayout->addWidget(controls);
    column->addWidget(config);

    // 3. The figures.
    m_figures = new FigureRow({QStringLiteral("Liczba Rodzin"), QStringLiteral("Szacowany Czas"),
                               QStringLiteral("Przyjęto Kolędę"), QStringLiteral("Nieobecni / Odmowy")},
                              750, 2);
    m_figures->setObjectName(QStringLiteral("koledaFigures"));
    column->addWidget(m_figures);

    // 4. The announcement.
    auto *announcement = pagePanel(QStringLiteral("koledaAnnouncement"));
    auto *annLayout = new QVBoxLayout(announcement);
    annLayout->setContentsMargins(20, 16, 20, 16);
    annLayout->setSpacing(10);
    auto *annTitle = pageLabel(QStringLiteral("Gotowe Ogłoszenie Duszpasterskie na Ambonę / Biuletyn"), 15, QFont::Bold);
    annTitle->setWordWrap(true);
    annLayout->addWidget(annTitle);
    m_announcement = pageLabel(QString(), 14);
    m_announcement->setObjectName(QStringLiteral("koledaAnnouncementText"));
    m_announcement->setWordWrap(true);
    // Lets part of the announcement be marked with the mouse; the button below copies the whole.
    m_announcement->setTextInteractionFlags(Qt::TextSelectableByMouse);
    annLayout->addWidget(m_announcement);
    auto *copyRow = new QHBoxLayout;
    copyRow->addStretch(1);
    copyRow->addWidget(new LiquidHoverExpandButton({QStringLiteral("content_copy"), QStringLiteral("Kopiuj ogłoszenie"),
                                                    [this] { copyAnnouncement(); },
                                                    QStringLiteral("Skopiuj treść ogłoszenia do schowka"), std::nullopt,
                                                    std::nullopt, true, true}));
    annLayout->addLayout(copyRow);
    column->addWidget(announcement);

    // 5. Search and status chips.
    auto *filters = new QWidget;
    m_filterLayout = new QBoxLayout(QBoxLayout::LeftToRight, filters);
    m_filterLayout->setContentsMargins(0, 0, 0, 0);
    m_filterLayout->setSpacing(8);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("koledaSearch"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj po nazwisku, numerze domu lub notatce..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.searchQuery = text;
        rebuild();
    });
    m_filterLayout->addWidget(m_search, 1);
    auto *chips = new WrapRow(8, 8, Qt::AlignLeft);
    // render() keeps a list in the same order and pairs it with the chips by index. The two lists
    // and the chip texts must change together. Rescheduled visits have no chip and are reached
    // through "Wszystkie" or the search.
    const QList<std::optional<KoledaVisitStatus>> chipStatuses{std::nullopt, KoledaVisitStatus::pending,
                                                               KoledaVisitStatus::accepted, KoledaVisitStatus::notPresent,
                                                               KoledaVisitStatus::declined};
    for (const auto &status : chipStatuses) {
        auto *chip = new QPushButton;
        // A click flips a checkable button by itself. The handler's rebuild sets the checked state
        // from the filter again, so clicking the selected chip leaves it selected.
        chip->setCheckable(true);
        chip->setProperty("variant", QStringLiteral("chip"));
        connect(chip, &QPushButton::clicked, this, [this, status] { setStatusFilter(status); });
        chips->addWidget(chip);
        m_chips << chip;
    }
    m_filterLayout->addWidget(chips);
    column->addWidget(filters);

    // 6 and 7. The route.
    m_heading = pageLabel(QString(), 16, QFont::Bold);
    m_heading->setObjectName(QStringLiteral("koledaRouteHeading"));
    column->addWidget(m_heading);
    m_listStack = new QStackedWidget;
    m_model = new KoledaRouteModel(this);
    m_delegate = new KoledaRouteDelegate(this);
    // Rows get their height from the delegate, and fitList() gives the list the sum of them. The
    // delegate reads the stop from the model directly, so no proxy may come between the two.
    m_list = growingCardList(QStringLiteral("koledaRoute"), m_model, m_delegate, this);
    connect(m_delegate, &KoledaRouteDelegate::statusPressed, this, &PastoralVisitsPage::chooseStatus);
    connect(m_delegate, &KoledaRouteDelegate::notePressed, this, &PastoralVisitsPage::editNote);
    connect(m_delegate, &KoledaRouteDelegate::cardPressed, this, [this](const QString &id) {
        if (m_router)
            m_router->push(QStringLiteral("/families/") + id);
    });
    auto *empty = pagePanel(QStringLiteral("koledaEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(24, 32, 24, 32);
    auto *emptyTitle = pageLabel(QStringLiteral("Brak rodzin na wybranej trasie kolędowej."), 15, QFont::DemiBold);
    auto *emptyText = pageLabel(QStringLiteral("Wybierz inną ulicę lub dodaj adresy w Kartotece Rodzin."), 13);
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addWidget(emptyText);
    // The list is page 0 and the empty panel page 1; render() and fitList() use these numbers.
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(empty);
    column->addWidget(m_listStack);
    column->addStretch(1);
}

// The one place where m_route changes. It is replaced as a whole, so references into the old route
// or its stops end here. It also runs on each keystroke in the priest and search fields.
void PastoralVisitsPage::rebuild()
{
    m_route = buildPastoralVisitRoute(familyNotifierProvider(m_container).state().families, m_state, m_planner);
    render();
}

void PastoralVisitsPage::render()
{
    // The street choice follows the list without firing its own handler.
    {
        // The blocker lasts to the end of this block, so clearing, filling and selecting stay
        // silent.
        QSignalBlocker block(m_street);
        QStringList shown;
        for (int i = 0; i < m_street->count(); ++i)
            shown << m_street->itemData(i).toString();
        // With no streets the box holds one entry whose data is empty, so the expected list is one
        // empty string. Comparing with an empty list would refill the box at each render.
        const QStringList wanted = m_route.streets.isEmpty() ? QStringList{QString()} : m_route.streets;
        // Refilling only on a difference leaves the box alone during ordinary rebuilds, such as
        // those caused by typing.
        if (shown != wanted) {
            m_street->clear();
            if (m_route.streets.isEmpty())
                m_street->addItem(QStringLiteral("Brak zdefiniowanych ulic"), QString());
            for (const QString &s : m_route.streets)
                m_street->addItem(s, s);
        }
        // Index -1 leaves nothing selected. It also results when the chosen street has no family
        // any more, because indexOf() then finds nothing.
        m_street->setCurrentIndex(m_route.allStreets() ? -1 : m_route.streets.indexOf(m_route.currentStreet));
    }
    {
        QSignalBlocker block(m_strategy);
        m_strategy->setCurrentIndex(m_strategy->findData(int(m_state.strategy)));
    }
    {
        QSignalBlocker block(m_minutes);
        // findData() gives -1 for a value that isn't offered, so minutes set from code, say 25,
        // leave the box blank while the plan still uses them.
        m_minutes->setCurrentIndex(m_minutes->findData(m_state.minutesPerVisit));
    }
    m_date->setText(dateWithDay(m_state.visitDate));
    m_time->setText(QStringLiteral("Od ") + timeText(m_state.startTime));

    const KoledaDayPlan &plan = m_route.plan;
    // Counts the whole plan, unlike the heading above the list, which counts the stops left after
    // filtering. With 40 stops and a search that matches 3, the card says 40 and the heading 3.
    m_figures->card(0)->setFigure(QString::number(plan.stops.size()), QStringLiteral("Na zaplanowanej trasie"));
    m_figures->card(1)->setFigure(koledaDurationText(plan.durationMinutes),
                                  QStringLiteral("Od ") + timeText(m_state.startTime));
    m_figures->card(2)->setFigure(QString::number(m_route.acceptedCount), QStringLiteral("Wizyt zrealizowanych"));
    // Absent and declined share one figure: 3 absent and 2 declined show 5, with the two parts in
    // the line below.
    m_figures->card(3)->setFigure(QString::number(m_route.notPresentCount + m_route.declinedCount),
                                  QStringLiteral("Nieobecni: ") + QString::number(m_route.notPresentCount) +
                                      QStringLiteral(", Odmowy: ") + QString::number(m_route.declinedCount));
    m_announcement->setText(plan.announcement);

    const QStringList chipTexts{QStringLiteral("Wszystkie"),
                                QStringLiteral("Oczekuje (%1)").arg(m_route.pendingCount),
                                QStringLiteral("Przyjęto (%1)").arg(m_route.acceptedCount),
                                QStringLiteral("Nieobecni (%1)").arg(m_route.notPresentCount),
                                QStringLiteral("Odmowa (%1)").arg(m_route.declinedCount)};
    const QList<std::optional<KoledaVisitStatus>> chipStatuses{std::nullopt, KoledaVisitStatus::pending,
                                                               KoledaVisitStatus::accepted, KoledaVisitStatus::notPresent,
                                                               KoledaVisitStatus::declined};
    for (int i = 0; i < m_chips.size(); ++i) {
        // Comparing optionals covers the first chip too: no status equals no filter, so
        // "Wszystkie" is marked when nothing is filtered.
        const bool selected = chipStatuses.at(i) == m_state.statusFilter;
        m_chips[i]->setText(chipTexts.at(i));
        m_chips[i]->setChecked(selected);
        QFont f = m_chips[i]->font();
        f.setBold(selected);
        m_chips[i]->setFont(f);
    }

    m_heading->setText(QStringLiteral("Trasa według kolejności wizyt (%1)").arg(m_route.shown.size()));
    // The model gets the same list that fitList() measures. The new rows go in first, then the
    // matching stack page is chosen, then the heights are set.
    m_model->setStops(m_route.shown);
    m_listStack->setCurrentIndex(m_route.shown.isEmpty() ? 1 : 0);
    fitList();
}

// Sums the delegate's row heights into a fixed height for the list. Two stops without a note and
// one with a note need 76 + 96 + 76 = 248 px in a wide list and 118 + 138 + 118 = 374 px in a
// narrow one. The sum must agree with what sizeHint() gives per row, or rows are cut off or a gap
// remains.
void PastoralVisitsPage::fitList()
{
    // The list grows with its rows: the page scrolls, not the list.
    const bool narrow = KoledaRouteDelegate::isNarrow(m_list->width() - 4);
    if (narrow != m_narrowRows) {
        m_narrowRows = narrow;
        // Crossing the narrow limit changes row heights without any change in the model, so the
        // view has to be told to lay its rows out again. m_narrowRows limits this to the moment of
        // crossing.
        m_list->doItemsLayout();
    }
    int height = 0;
    for (const KoledaStop &s : m_route.shown)
        height += KoledaRouteDelegate::rowHeight(s.note && !s.note->isEmpty(), narrow);
    // An empty route would give 0; the list is kept at 1 px or more.
    m_list->setFixedHeight(qMax(height, 1));
    // A stacked widget asks for the height of its tallest page. Fixing it to the visible one keeps
    // a long list from leaving blank space around the empty panel, and the other way round.
    m_listStack->setFixedHeight(m_route.shown.isEmpty() ? m_listStack->widget(1)->sizeHint().height() : qMax(height, 1));
}

// The viewport can change width without the page changing size, for instance when the scroll bar
// of the page appears. Heights are fitted again then, and the event still goes on to its receiver.
// The fixed height set by fitList() may cause one more resize; at the same width it yields the
// same height, so this comes to rest.
bool PastoralVisitsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_list->viewport())
        fitList();
    return QWidget::eventFilter(watched, event);
}

void PastoralVisitsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Search and chips side by side from 750 px, else the chips under the field.
    m_filterLayout->setDirection(event->size().width() - 48 >= 750 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    fitList();
}

// Only the street changes: search, status filter and the entered statuses and notes stay. An empty
// string counts as a choice and means all streets, while an unset value means the first street.
void PastoralVisitsPage::selectStreet(const QString &street)
{
    m_state.selectedStreet = street;
    rebuild();
}

void PastoralVisitsPage::setStrategy(KoledaStreetStrategy strategy)
{
    m_state.strategy = strategy;
    rebuild();
}

// Goes through the field, so what is shown and what is stored can't differ: its textChanged
// handler stores the text and rebuilds. Setting the text it already has sends no signal and does
// nothing.
void PastoralVisitsPage::setPriestText(const QString &text) { m_priest->setText(text); }

void PastoralVisitsPage::setVisitDate(const QDate &date)
{
    // Keeps the time of day already held in the visit date. The hour at which visits begin is kept
    // apart, in startTime.
    m_state.visitDate = QDateTime(date, m_state.visitDate.time());
    rebuild();
}

void PastoralVisitsPage::setStartTime(const QTime &time)
{
    m_state.startTime = time;
    rebuild();
}

void PastoralVisitsPage::setMinutesPerVisit(int minutes)
{
    m_state.minutesPerVisit = minutes;
    rebuild();
}

// Like setPriestText(), leaves storing and rebuilding to the field's own handler.
void PastoralVisitsPage::setSearchText(const QString &text) { m_search->setText(text); }

// No value means no filter. The plan and its counts stay the same; only the shown rows change.
void PastoralVisitsPage::setStatusFilter(std::optional<KoledaVisitStatus> status)
{
    m_state.statusFilter = status;
    rebuild();
}

// A new entry replaces the family's earlier one. With a status filter set, the row may leave the
// list at this rebuild: accepting a visit while "Oczekuje" is chosen removes it from view.
void PastoralVisitsPage::setStatus(const QString &familyId, KoledaVisitStatus status)
{
    m_state.visitStatuses.insert(familyId, status);
    rebuild();
}

void PastoralVisitsPage::setNote(const QString &familyId, const QString &text)
{
    // An emptied note is stored, not removed. The entry is what hides the note from the family's
    // card, so text made of spaces only becomes "" and the row shows no note.
    m_state.visitNotes.insert(familyId, text.trimmed());
    rebuild();
}

// Takes the text from the plan, not the label, so a partial selection on the page makes no
// difference.
void PastoralVisitsPage::copyAnnouncement()
{
    QGuiApplication::clipboard()->setText(m_route.plan.announcement);
    m_feedback.success(QStringLiteral("Treść ogłoszenia na ambonę skopiowana do schowka!"));
}

void PastoralVisitsPage::exportCsv()
{
    // The plan of the build in which the button was pressed, whatever the dialog lets happen.
    const KoledaDayPlan plan = m_route.plan;
    const QString csv = visitPlanCsv(plan, productWebAddress());
    // The page may be gone by the time saving returns, and m_feedback is one of its members, so
    // the pointer is checked before anything of the page is used again.
    QPointer<PastoralVisitsPage> self(this);
    const auto saved = CrossPlatformFileSaver::saveCsv(csv, visitPlanFileName(plan) + QStringLiteral(".csv"));
    if (!self)
        return;
    // Three results are told apart: an error, a saved file with its path, and success without a
    // path. In the last case the CSV text goes to the clipboard and the message says so.
    if (!saved) {
        m_feedback.error(QStringLiteral("Błąd eksportu planu kolędy: ") + saved.error().message());
        return;
    }
    if (*saved) {
        m_feedback.success(QStringLiteral("Wyeksportowano plan trasy do: ") + **saved);
        return;
    }
    QGuiApplication::clipboard()->setText(csv);
    m_feedback.success(QStringLiteral("Skopiowano plan kolędy do schowka."));
}

// Offers the five statuses, including the rescheduled one that has no filter chip. The position is
// a screen position, which the delegate takes from the lower left corner of the status box.
void PastoralVisitsPage::chooseStatus(const QString &familyId, const QPoint &globalPos)
{
    auto *menu = new QMenu(this);
    // A new menu is made for each press. Its parent would otherwise keep the old ones until the
    // page is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (KoledaVisitStatus status : {KoledaVisitStatus::pending, KoledaVisitStatus::accepted,
                                     KoledaVisitStatus::notPresent, KoledaVisitStatus::declined,
                                     KoledaVisitStatus::rescheduled}) {
        QPixmap dot(12, 12);
        dot.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the icon. The circle
            // leaves 1 px free on each side, so its smoothed edge isn't cut.
            QPainter p(&dot);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(koledaStatusColor(status));
            p.drawEllipse(1, 1, 10, 10);
        }
        QAction *a = menu->addAction(QIcon(dot), koledaStatusLabel(status));
        // The id is captured by value, because the reference passed in needn't outlive this call,
        // while the action may be chosen later.
        connect(a, &QAction::triggered, this, [this, familyId, status] { setStatus(familyId, status); });
    }
    widget_kit::popupMenu(menu, globalPos);
}

// Starts from the note the row shows, which may be the family's own. Confirming stores the text as
// this page's note even if it wasn't changed, and from then on a later edit of the family's note
// no longer shows here. In test mode no dialog opens; setNote() makes the same change directly.
void PastoralVisitsPage::editNote(const QString &familyId)
{
    if (m_testMode)
        return;
    QString stopLabel;
    QString current;
    // Searches the whole plan, not the shown rows, so the filters have no effect on what is found.
    // An id that isn't in the plan gives an empty title part and an empty text.
    for (const KoledaStop &s : m_route.plan.stops) {
        if (s.familyId == familyId) {
            stopLabel = s.label;
            current = s.note.value_or(QString());
        }
    }
    auto *edit = new QPlainTextEdit(current);
    edit->setObjectName(QStringLiteral("koledaNoteField"));
    edit->setPlaceholderText(
        QStringLiteral("Wpisz ustalenia z wizyty kolędowej, prośby o modlitwę, uwagi duszpasterskie..."));
    // Room for four lines of text, with 16 px for the field's frame and margins.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 4 + 16);
    // The lambda holds the bare pointer to the field, which is enough because the text is read
    // while the dialog is still open.
    auto *save = askInDialog<QString>(this, QStringLiteral("Notatka duszpasterska: ") + stopLabel, edit, 520,
                                      QStringLiteral("Zapisz"), [edit] { return edit->toPlainText(); },
                                      [this, familyId](const QString &text) { setNote(familyId, text); });
    save->setToolTip(QStringLiteral("Zapisz notatkę duszpasterską"));
}

// The dialog works on the calendar's own selection; m_state changes only once setVisitDate() gets
// the confirmed day. Like the other two dialogs, it stays closed in test mode.
void PastoralVisitsPage::pickDate()
{
    if (m_testMode)
        return;
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("koledaDatePicker"));
    calendar->setLocale(polish);
    // The range is set before the day is selected, so the selection is held within it from the
    // start.
    calendar->setDateRange(QDate(2020, 1, 1), QDate(2035, 1, 1));
    calendar->setSelectedDate(m_state.visitDate.date());
    auto *pick = askInDialog<QDate>(this, QStringLiteral("Data kolędy"), calendar, 420, QStringLiteral("Wybierz"),
                                    [calendar] { return calendar->selectedDate(); },
                                    [this](const QDate &date) { setVisitDate(date); });
    // Double-clicking a day or pressing Enter on it presses the confirm button, so both ways of
    // choosing take the same path through askInDialog().
    connect(calendar, &QCalendarWidget::activated, pick, &QPushButton::click);
}

// Starts from the current start time and hands the confirmed one to setStartTime(), whose rebuild
// passes hour and minute to the planner and refreshes the button and the time figure. The returned
// button isn't needed here.
void PastoralVisitsPage::pickTime()
{
    if (m_testMode)
        return;
    auto *edit = new TimeField(m_state.startTime);
    edit->setObjectName(QStringLiteral("koledaTimePicker"));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    askInDialog<QTime>(this, QStringLiteral("Godzina rozpoczęcia"), edit, 320, QStringLiteral("Wybierz"),
                       [edit] { return edit->time(); }, [this](const QTime &time) { setStartTime(time); });
}

} // namespace families
