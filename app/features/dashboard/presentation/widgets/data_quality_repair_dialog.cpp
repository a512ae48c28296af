/*
 * Presents a data quality report as a filterable list of cards and sends the chosen corrections to
 * the notifier. Each change ends in rebuild(), which throws the body away and makes it again from
 * the notifier's state, the filters and the sets of issue ids that mark a card as saving, just
 * fixed, collapsing or resolved. Corrections run asynchronously: the continuation comes back to
 * the dialog, updates the marks and rebuilds or shows a message. The report is not edited here; a
 * corrected issue is merely hidden by its id. Missing values are asked for in a second dialog,
 * which hands its text back and writes nothing itself.
 */
#include "features/dashboard/presentation/widgets/data_quality_repair_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/fixed_decimal.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "features/dashboard/domain/services/data_quality_normalizers.h"
#include "features/dashboard/presentation/providers/data_quality_providers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor green(0x10, 0xB9, 0x81);
const QColor darkGreen(0x05, 0x96, 0x69);
const QColor amber(0xF5, 0x9E, 0x0B);
constexpr int cardsPerPage = 60;

struct RegisterLook {
    const char16_t *label;
    const char *icon;
    QColor accent;
};

const RegisterLook &registerLook(DataQualityTargetType type)
{
    // Indexed by the enum's number, so the rows must follow the order of DataQualityTargetType.
    // Too many rows fail to compile, but a missing one does not: it leaves an entry with a null
    // label and no icon at the end.
    static const RegisterLook looks[dataQualityTargetTypeCount] = {
        {u"Kartoteka Rodziny", "family_restroom", QColor(0x21, 0x96, 0xF3)},
        {u"Kartoteka Parafianina", "person", QColor(0x9C, 0x27, 0xB0)},
        {u"Księga Chrztów", "water_drop", QColor(0x00, 0xBC, 0xD4)},
        {u"Księga Małżeństw", "favorite_border", QColor(0xFF, 0x40, 0x81)},
        {u"Księga Zmarłych", "church", QColor(0x60, 0x7D, 0x8B)},
        {u"Księga Bierzmowanych", "local_fire_department", QColor(0xFF, 0x57, 0x22)},
        {u"Księga I Komunii Świętej", "groups", QColor(0xFF, 0x8F, 0x00)},
        {u"Księga Intencji Mszalnych", "menu_book", QColor(0x3F, 0x51, 0xB5)},
        {u"Kasa i Ofiary", "handshake", QColor(0x00, 0x96, 0x88)},
    };
    return looks[int(type)];
}

struct CategoryLook {
    const char16_t *label;
    const char *icon;
};

const CategoryLook &categoryLook(DataQualityIssueCategory category)
{
    // The same indexing rule holds here for DataQualityIssueCategory. buildFilters() also turns
    // the numbers 0 to count - 1 back into categories, so the enum must have no gaps.
    static const CategoryLook looks[dataQualityCategoryCount] = {
        {u"Format tekstu i literówki", "short_text"},
        {u"Adresy i kody pocztowe", "location_on"},
        {u"Numery kontaktowe", "phone"},
        {u"Brakujące dane w księgach", "warning_amber"},
        {u"Podejrzenia duplikatów", "people_alt"},
        {u"Niezgodności chronologiczne dat", "access_time"},
        {u"Stypendia i finanse", "account_balance"},
    };
    return looks[int(category)];
}

// The label has no parent yet; it gets one from the layout it is added to.
QLabel *label(const QString &text, const QString &style = {}, bool wrap = false)
{
    auto *l = new QLabel(text);
    l->setWordWrap(wrap);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

ElidedLabel *oneLine(const QString &text, const QString &style = {})
{
    auto *l = new ElidedLabel(text);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    return l;
}

LiquidHoverExpandButton *button(const QString &icon, const QString &text, std::function<void()> action,
                                std::optional<QColor> color = std::nullopt, bool filled = false,
                                bool alwaysExpanded = true, const QString &tooltip = {})
{
    return new LiquidHoverExpandButton(
        {.icon = icon, .label = text, .onPressed = std::move(action), .tooltip = tooltip, .color = color,
         .filled = filled, .alwaysExpanded = alwaysExpanded});
}

// The stretches before and after the widgets share the spare height, which keeps the group in the
// vertical middle of whatever space the body has.
QWidget *centred(std::initializer_list<QWidget *> widgets)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->addStretch();
    for (QWidget *w : widgets) {
        // A wrapped text takes the whole width and centres its lines: aligned, it would be laid
        // out at the width it prefers but given the height of a full-width line, and clipped.
        auto *text = qobject_cast<QLabel *>(w);
        if (text && text->wordWrap())
            v->addWidget(w);
        else
            v->addWidget(w, 0, Qt::AlignHCenter);
    }
    v->addStretch();
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QFuture<void> DataQualityRepairDialog::open(QWidget *context, ProviderContainer &container)
{
    auto *dialog = new DataQualityRepairDialog(container);
    const QWidget *window = context ? context->window() : nullptr;
    // Without a context widget the size is worked out for a window of 1280 by 800.
    const Geometry g = geometryFor(window ? window->size() : QSize(1280, 800));
    dialog->setFixedSize(g.size);
    QObject::connect(dialog, &DataQualityRepairDialog::closeRequested, dialog, [dialog] {
        // The host is looked up when the dialog closes, not now, because the dialog is handed to
        // showModal() further down.
        if (auto *host = ModalDialogHost::of(dialog))
            host->dismiss();
    });
    // The modal's result carries nothing of use here, so it is dropped and the caller gets a plain
    // completion.
    return showModal(context, dialog, premiumDialogOptions()).then([](const std::any &) {});
}

// The height is 88 percent of the window, cut to whole pixels: 800 gives 704 and 805 gives 708.
// The width follows the window just below the compact limit; from there on it is fixed at 820.
DataQualityRepairDialog::Geometry DataQualityRepairDialog::geometryFor(QSize window)
{
    Geometry g;
    g.compact = window.width() < compactBelowWidth;
    const int height = int(window.height() * 0.88);
    if (g.compact) {
        g.margins = QMargins(12, 16, 12, 16);
        g.size = QSize(int(window.width() * 0.96), height);
    } else {
        g.margins = QMargins(28, 28, 28, 28);
        g.size = QSize(820, height);
    }
    return g;
}

QColor DataQualityRepairDialog::scoreColor(double score, const QColor &errorColor)
{
    if (score >= 95)
        return darkGreen;
    if (score >= 80)
        return amber;
    return errorColor;
}

QString DataQualityRepairDialog::registerLabel(DataQualityTargetType type)
{
    return QString::fromUtf16(registerLook(type).label);
}

QString DataQualityRepairDialog::categoryLabel(DataQualityIssueCategory category)
{
    return QString::fromUtf16(categoryLook(category).label);
}

QString DataQualityRepairDialog::hintFor(const QString &columnKey)
{
    if (columnKey == u"birth_certificate_number")
        return u"np. 142/2024 lub USC/WAR/01/2024"_s;
    if (columnKey == u"certificate_number")
        return u"np. 15/2024"_s;
    if (columnKey == u"burial_place")
        return u"np. Cmentarz Parafialny, sektor B, grób 12"_s;
    return u"Wprowadź poprawną wartość"_s;
}

// An empty list makes the entry dialog leave out the row of suggestions. A column may have a hint
// of its own in hintFor() and still no suggestions, as certificate_number does.
QStringList DataQualityRepairDialog::quickPicksFor(const QString &columnKey)
{
    if (columnKey == u"birth_certificate_number")
        return {u"Brak adnotacji USC"_s, u"W toku uzupełniania"_s};
    if (columnKey == u"burial_place")
        return {u"Cmentarz Parafialny"_s, u"Cmentarz Komunalny"_s, u"Grobowiec Rodzinny"_s};
    return {};
}

DataQualityRepairDialog::DataQualityRepairDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_notifier(&dataQualityReportProvider(container))
{
    setObjectName(u"dataQualityRepairDialog"_s);
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = themeOf(this);
    setStyleSheet(u"#dataQualityRepairDialog { background: %1; border-radius: 24px; }"_s.arg(cssColor(theme.colors.dialog)));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(12);
    // The header is built once and survives the rebuilds; what rebuild() replaces is the content
    // of m_body.
    outer->addWidget(buildHeader());
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_body, 1);
    connect(m_notifier, &DataQualityNotifier::stateChanged, this, &DataQualityRepairDialog::rebuild);
    // Draws the state the notifier already has, since the connection above brings just later
    // changes.
    rebuild();
}

QWidget *DataQualityRepairDialog::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button(u"close"_s, u"Zamknij"_s, [this] { Q_EMIT closeRequested(); }, std::nullopt, false, false));
    auto *badge = new IconView(u"auto_awesome"_s, 24);
    badge->setStyleSheet(u"color: #C5A059;"_s);
    row->addWidget(badge);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(oneLine(u"Uporządkowanie danych w bazie"_s, u"font-size: 18px; font-weight: 700;"_s));
    titles->addWidget(oneLine(u"Inteligentna weryfikacja, standaryzacja i szybkie poprawki"_s, u"font-size: 12px;"_s));
    row->addLayout(titles, 1);
    // Both scan buttons go through rescan(), and the flag decides whether the assistant takes
    // part.
    row->addWidget(button(u"auto_awesome"_s, u"Asystent"_s, [this] { rescan(true); }, std::nullopt, false, false,
                          u"Głęboka analiza z Inteligentnym Asystentem"_s));
    row->addWidget(button(u"refresh"_s, u"Odśwież"_s, [this] { rescan(false); }, std::nullopt, false, false,
                          u"Przeskanuj bazę lokalnie"_s));
    return header;
}

// Leaves out m_savingIds on purpose of its different life: such an id belongs to a running save,
// and fixSingle() removes it when that save ends. The filters stay as they are too.
void DataQualityRepairDialog::clearMarks()
{
    m_resolvedIds.clear();
    m_justFixedIds.clear();
    m_collapsingIds.clear();
}

void DataQualityRepairDialog::rescan(bool useAssistant)
{
    // The marks have to go before the new scan. An id left in m_resolvedIds would hide an issue
    // that the next report lists again under the same id.
    clearMarks();
    rebuild();
    if (m_notifier)
        m_notifier->refreshReport(useAssistant);
}

// Returns copies, in the order of the report, of the issues that pass each test. The filters add
// up: with a category chosen and the auto-fix filter on, an issue must satisfy both. Without a
// notifier or a report the list is empty.
QList<DataQualityIssue> DataQualityRepairDialog::visibleIssues() const
{
    QList<DataQualityIssue> out;
    if (!m_notifier || !m_notifier->state().report)
        return out;
    for (const auto &i : m_notifier->state().report->issues) {
        // The report still contains corrected issues, so this test is what keeps them off the list
        // until the marks are cleared.
        if (m_resolvedIds.contains(i.issueId))
            continue;
        if (m_autoFixOnly && !i.autoFixable)
            continue;
        if (m_selectedCategory && i.category != *m_selectedCategory)
            continue;
        out.append(i);
    }
    return out;
}

// Replaces the whole body by one of four pages: error, loading, nothing found, or the list with
// its summary, filters and bottom bar. Any pointer to a card or to the scroll area from before the
// call must not be used after it.
void DataQualityRepairDialog::rebuild()
{
    // Has to be read before the old scroll area is taken away; the value is put back at the end.
    const int scroll = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_bodyContent) {
        // Its buttons may be the ones being clicked now: out of the dialog at once, gone later.
        m_bodyContent->hide();
        // Taking the old body out of the tree also means that findChild() in markFixed() meets the
        // new card and not the old one of the same name.
        m_bodyContent->setParent(nullptr);
        m_bodyContent->deleteLater();
    }
    // These are cleared before a new page is built because the error, loading and empty pages have
    // no list. fillList() and the last lines of this method rely on null to tell them so.
    m_bodyContent = nullptr;
    m_list = nullptr;
    m_scroll = nullptr;
    if (!m_notifier)
        return;
    const DataQualityState &state = m_notifier->state();
    // The order decides: an error is shown even if a report is present as well, and a missing
    // report counts as still loading.
    if (state.error) {
        m_bodyContent = buildError(*state.error);
    } else if (!state.report) {
        // The test looks at the report itself, not at the filtered list. A report with five issues
        // that have all been corrected therefore does not lead to the clean page but to the
        // message for an empty filter below.
        m_bodyContent = buildLoading();
    } else if (state.report->issues.isEmpty()) {
        m_bodyContent = buildClean(*state.report);
    } else {
        const QList<DataQualityIssue> visible = visibleIssues();
        auto *content = new QWidget;
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        v->addWidget(buildSummary(*state.report, int(visible.size())));
        v->addWidget(buildFilters(*state.report));
        auto *divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        v->addWidget(divider);
        if (visible.isEmpty()) {
            auto *icon = new IconView(u"check_circle"_s, 48);
            icon->setStyleSheet(u"color: %1;"_s.arg(green.name()));
            v->addWidget(centred({icon, label(u"Brak wpisów dla wybranego filtra"_s, u"font-weight: 700;"_s),
                                  label(u"Wszystkie elementy z tej kategorii zostały uporządkowane lub nie wymagają "
                                        u"korekty."_s)}),
                         1);
        } else {
            m_scroll = new QScrollArea;
            m_scroll->setWidgetResizable(true);
            m_scroll->setFrameShape(QFrame::NoFrame);
            auto *listHost = new QWidget;
            m_list = new QVBoxLayout(listHost);
            m_list->setContentsMargins(0, 0, 8, 0);
            m_list->setSpacing(12);
            // This stretch stays the last item and pushes a short list to the top; fillList()
            // inserts its cards in front of it.
            m_list->addStretch();
            m_scroll->setWidget(listHost);
            // The later pages are taken from this copy, so they continue the same list that the
            // first page came from. The counter must go back to 0 with it, or the first cards
            // would be skipped.
            m_listIssues = visible;
            m_listShown = 0;
            fillList();
            // Cards are made as the list is scrolled, so a long report opens at once.
            connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
                // Starts 400 pixels before the end so that new cards are there before the user
                // reaches it: with a maximum of 5000 the next page is made from 4600 on.
                if (m_scroll && value >= m_scroll->verticalScrollBar()->maximum() - 400)
                    fillList();
            });
            v->addWidget(m_scroll, 1);
        }
        v->addWidget(buildBottomBar(visible));
        m_bodyContent = content;
    }
    m_body->addWidget(m_bodyContent);
    // Waits for the event loop, because the new scroll bar has no proper range until the layout
    // has run, and a value set now would be cut to that range.
    if (m_scroll)
        QTimer::singleShot(0, m_scroll, [s = QPointer<QScrollArea>(m_scroll), scroll] {
            if (s)
                s->verticalScrollBar()->setValue(scroll);
        });
}

// Adds the next page of cards. With 150 issues the calls make cards 0 to 59, 60 to 119 and 120 to
// 149; after that the start equals the end and a further call adds nothing.
void DataQualityRepairDialog::fillList()
{
    if (!m_list)
        return;
    const int end = std::min<int>(int(m_listIssues.size()), m_listShown + cardsPerPage);
    // count() - 1 is the position of the closing stretch, so the cards keep the order of the list.
    for (int i = m_listShown; i < end; ++i)
        m_list->insertWidget(m_list->count() - 1, buildCard(m_listIssues.at(i)));
    m_listShown = end;
}

QWidget *DataQualityRepairDialog::buildLoading()
{
    QWidget *spinner = new BusyIndicator(40, 3, QColor(0xC5, 0xA0, 0x59), true);
    return centred({spinner, label(u"Skanowanie bazy danych pod kątem spójności..."_s, u"font-weight: 700;"_s),
                    label(u"Weryfikacja ksiąg metrykalnych, intencji, ofiar i kartotek"_s)});
}

QWidget *DataQualityRepairDialog::buildError(const QString &error)
{
    const QColor errorColor = themeOf(this).colors.error;
    auto *icon = new IconView(u"error_outline"_s, 48);
    icon->setStyleSheet(u"color: %1;"_s.arg(errorColor.name()));
    auto *text = label(error, {}, true);
    // A wrapped label gets the full width from centred(), so its lines have to be centred by the
    // label itself.
    text->setAlignment(Qt::AlignCenter);
    return centred({icon, label(u"Wystąpił błąd podczas analizy bazy danych"_s, u"font-weight: 700;"_s), text,
                    button(u"refresh"_s, u"Spróbuj ponownie"_s,
                           [this] {
                               // Nothing is redrawn here; the page changes when the notifier
                               // reports a new state.
                               if (m_notifier)
                                   m_notifier->invalidate();
                           },
                           std::nullopt, true)});
}

QWidget *DataQualityRepairDialog::buildClean(const DataQualityReport &report)
{
    auto *icon = new IconView(u"verified"_s, 64);
    icon->setStyleSheet(u"color: %1;"_s.arg(green.name()));
    auto *text = label(u"Przeanalizowano "_s + QString::number(report.totalRecords) +
                           u" wpisów w kartotekach, księgach metrykalnych, intencjach i ofiarach. Wszystkie dane są w "
                           u"pełni ustandaryzowane i spójne."_s,
                       {}, true);
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(96, 0, 96, 0); // a readable column under the heading
    return centred({icon, label(u"Baza danych w 100% uporządkowana!"_s, u"font-size: 18px; font-weight: 700;"_s), text,
                    button(u"refresh"_s, u"Przeskanuj ponownie"_s,
                           [this] {
                               // The next report should be shown in full, without marks left from
                               // corrections made under this one.
                               clearMarks();
                               if (m_notifier)
                                   m_notifier->invalidate();
                           },
                           std::nullopt, true)});
}

// Shows the score and two counts. The visible number follows the filters and the corrections made
// so far, while the number in brackets is the report's own: 12 cards left of 40 read as "12 (z
// 40)".
QWidget *DataQualityRepairDialog::buildSummary(const DataQualityReport &report, int visible)
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const QColor color = scoreColor(report.healthScore, themeOf(this).colors.error);
    auto *badge = new QWidget;
    badge->setObjectName(u"scoreBadge"_s);
    badge->setProperty("scoreColor", color);
    badge->setAttribute(Qt::WA_StyledBackground);
    // The background is limited to the badge by its name, while the QLabel rule is meant to reach
    // the text inside it.
    badge->setStyleSheet(u"#scoreBadge { background: %1; border-radius: 12px; } QLabel { color: %2; font-weight: 700; }"_s
                             .arg(cssColor(QColor(color.red(), color.green(), color.blue(), 40)), color.name()));
    auto *b = new QHBoxLayout(badge);
    b->setContentsMargins(10, 4, 10, 4);
    auto *icon = new IconView(report.healthScore >= 95 ? u"verified"_s : u"favorite_border"_s, 18);
    icon->setStyleSheet(u"color: %1;"_s.arg(color.name()));
    b->addWidget(icon);
    auto *score = new QLabel(fixedDecimal(report.healthScore, 1) + u"% spójności"_s);
    score->setObjectName(u"scoreText"_s);
    b->addWidget(score);
    row->addWidget(badge);
    auto *counts = oneLine(u"Przeanalizowano "_s + QString::number(report.totalRecords) + u" wpisów • Widoczne sugestie: "_s +
                           QString::number(visible) + u" (z "_s + QString::number(report.issues.size()) + u")"_s);
    counts->setObjectName(u"summaryCounts"_s);
    row->addWidget(counts, 1);
    return bar;
}

// Builds one row of chips that scrolls sideways when it is too wide. The numbers come from the
// whole report, so they do not drop when an issue is corrected or another filter is chosen.
QWidget *DataQualityRepairDialog::buildFilters(const DataQualityReport &report)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(46);
    scroll->horizontalScrollBar()->setStyleSheet(u"QScrollBar:horizontal { height: 4px; }"_s);
    auto *host = new QWidget;
    auto *row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    // The helper captures local variables by reference, which works because it is called just
    // within this method. The tap handler outlives the method and is therefore moved into the
    // connection.
    auto chip = [&](const QString &text, bool selected, std::function<void()> onTap, const QColor &tint = {}) {
        auto *c = new QPushButton(text);
        c->setObjectName(u"filterChip"_s);
        c->setCheckable(true);
        c->setChecked(selected);
        c->setCursor(Qt::PointingHandCursor);
        // An invalid colour, the default argument, selects the standard accent.
        const QColor accent = tint.isValid() ? tint : QColor(0xC5, 0xA0, 0x59);
        c->setStyleSheet(u"QPushButton { background: transparent; border: 1px solid %1; border-radius: 14px; padding: 5px 12px; }"
                         u" QPushButton:checked { background: %2; border-color: %3; }"_s
                             .arg(cssColor(themeOf(this).colors.divider),
                                  cssColor(QColor(accent.red(), accent.green(), accent.blue(), 45)), accent.name()));
        // clicked() is sent for the user's clicks but not for setChecked(), so building the row
        // cannot set off a filter change.
        connect(c, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
        row->addWidget(c);
    };
    chip(u"Wszystkie ("_s + QString::number(report.issues.size()) + u")"_s, !m_selectedCategory && !m_autoFixOnly,
         [this] { selectAll(); });
    chip(u"Szybkie autopoprawki ("_s + QString::number(report.autoFixableCount()) + u")"_s, m_autoFixOnly,
         [this] { toggleAutoFixOnly(); }, green);
    int counts[dataQualityCategoryCount] = {};
    for (const auto &i : report.issues)
        ++counts[int(i.category)];
    for (int k = 0; k < dataQualityCategoryCount; ++k) {
        // A category without issues gets no chip.
        if (!counts[k])
            continue;
        const auto category = DataQualityIssueCategory(k);
        // With no category chosen the optional is empty and compares unequal to each category, so
        // none of these chips is checked.
        chip(categoryLabel(category) + u" ("_s + QString::number(counts[k]) + u")"_s, m_selectedCategory == category,
             [this, category] { toggleCategory(category); });
    }
    row->addStretch();
    scroll->setWidget(host);
    return scroll;
}

// Resets both filters, which is also the condition for the first chip to appear checked.
void DataQualityRepairDialog::selectAll()
{
    m_selectedCategory.reset();
    m_autoFixOnly = false;
    rebuild();
}

// Leaves the category alone, so this filter narrows a chosen category instead of replacing it.
void DataQualityRepairDialog::toggleAutoFixOnly()
{
    m_autoFixOnly = !m_autoFixOnly;
    rebuild();
}

// A tap on the active category switches it off, and a tap on another one replaces it. At most one
// category is chosen at a time.
void DataQualityRepairDialog::toggleCategory(DataQualityIssueCategory category)
{
    if (m_selectedCategory == category)
        m_selectedCategory.reset();
    else
        m_selectedCategory = category;
    rebuild();
}

// Builds the card for one issue from its present marks. The card does not change later: a new mark
// becomes visible when rebuild() makes a new card, apart from the shrinking that markFixed()
// animates.
QWidget *DataQualityRepairDialog::buildCard(const DataQualityIssue &issue)
{
    const SorviaTheme theme = themeOf(this);
    const QColor errorColor = theme.colors.error;
    const bool fixed = m_justFixedIds.contains(issue.issueId);
    auto *card = new QFrame;
    // markFixed() finds the card by this name, so the prefix must be the same in both places.
    card->setObjectName(u"card:"_s + issue.issueId);
    card->setProperty("issueId", issue.issueId);
    const QColor border = fixed ? green : issue.autoFixable ? theme.colors.divider : QColor(errorColor.red(), errorColor.green(), errorColor.blue(), 110);
    const QColor fill = fixed ? QColor(0x10, 0xB9, 0x81, 30) : theme.colors.card;
    card->setStyleSheet(u"QFrame#%1 { background: %2; border: %3px solid %4; border-radius: 16px; }"_s.arg(
        card->objectName(), cssColor(fill), fixed ? u"2"_s : u"1"_s, cssColor(border)));
    // If a rebuild falls into the collapse, the new card starts out closed instead of jumping back
    // to full height.
    if (m_collapsingIds.contains(issue.issueId))
        card->setMaximumHeight(0);
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(8);

    const RegisterLook &look = registerLook(issue.targetType);
    auto *top = new QHBoxLayout;
    auto *regIcon = new IconView(QString::fromLatin1(look.icon), 16);
    regIcon->setStyleSheet(u"color: %1;"_s.arg(look.accent.name()));
    top->addWidget(regIcon);
    top->addWidget(label(registerLabel(issue.targetType), u"color: %1; font-weight: 600;"_s.arg(look.accent.name())));
    top->addWidget(oneLine(issue.recordLabel, u"font-weight: 700;"_s), 1);
    top->addWidget(issue.autoFixable ? label(u"Autopoprawka"_s, u"color: %1; font-weight: 600;"_s.arg(darkGreen.name()))
                                     : label(u"Wymaga uzupełnienia"_s, u"color: %1; font-weight: 600;"_s.arg(errorColor.name())));
    v->addLayout(top);

    auto *values = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(oneLine(u"Pole: "_s + issue.fieldLabel, u"font-size: 12px;"_s));
    // A missing value and an empty one look the same to the user: both show the placeholder,
    // without the strike-through meant for a real value.
    const bool noValue = !issue.storedValue || issue.storedValue->isEmpty();
    auto *stored = oneLine(noValue ? u"[Brak wartości w bazie]"_s : *issue.storedValue,
                           noValue ? u"font-style: italic;"_s
                                   : u"color: %1; text-decoration: line-through;"_s.arg(errorColor.name()));
    stored->setObjectName(u"storedValue"_s);
    left->addWidget(stored);
    values->addLayout(left, 1);
    auto *arrow = new IconView(u"arrow_forward"_s, 18);
    values->addWidget(arrow);
    auto *right = new QVBoxLayout;
    right->addWidget(oneLine(u"Sugerowana wartość:"_s, u"font-size: 12px;"_s));
    auto *proposed = oneLine(issue.proposedValue, u"color: %1; font-weight: 700;"_s.arg(darkGreen.name()));
    proposed->setObjectName(u"proposedValue"_s);
    right->addWidget(proposed);
    values->addLayout(right, 1);
    v->addLayout(values);

    if (issue.assistantNote && !issue.assistantNote->isEmpty())
        v->addWidget(label(u"Wskazówka Asystenta: "_s + *issue.assistantNote,
                           u"background: rgba(197,160,89,0.15); border-radius: 8px; padding: 6px;"_s, true));

    auto *bottom = new QHBoxLayout;
    auto *info = new IconView(u"info_outline"_s, 16);
    bottom->addWidget(info, 0, Qt::AlignTop);
    auto *description = label(issue.description, u"font-size: 12px;"_s, true);
    // Room for two lines of text and a small margin; a line spacing of 15 gives 34 pixels, and
    // longer descriptions are cut there.
    description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 4);
    bottom->addWidget(description, 1);
    // The order of these tests matters. A fixed issue is normally still autoFixable, so the badge
    // must be tested for first. While a save runs, the spinner takes the button's place, and the
    // same correction cannot be started again from the card.
    if (fixed) {
        bottom->addWidget(label(u"✓ Naprawiono!"_s, u"color: white; background: %1; border-radius: 10px; padding: 4px 10px;"_s
                                                         .arg(green.name())));
    } else if (m_savingIds.contains(issue.issueId)) {
        bottom->addWidget(new BusyIndicator(16, 2, green, true));
        bottom->addWidget(label(u"Zapis..."_s));
    } else if (issue.autoFixable) {
        // The issue is captured by value, because the report it came from may have been replaced
        // by the time of the click.
        bottom->addWidget(button(u"auto_awesome"_s, u"Popraw"_s, [this, issue] { fixSingle(issue); }, green, false, true,
                                 u"Automatycznie zastosuj proponowaną poprawkę"_s));
    } else {
        bottom->addWidget(button(u"edit"_s, u"Uzupełnij"_s, [this, issue] { openManualEntry(issue); },
                                 theme.colors.primary, false, true, u"Ręcznie wprowadź brakujące dane"_s));
    }
    v->addLayout(bottom);
    return card;
}

// The number on the button counts just the visible issues that can be corrected automatically:
// with 20 cards of which 8 qualify it says 8. fixAll() picks its batch by the same two tests, so
// the number and the batch agree.
QWidget *DataQualityRepairDialog::buildBottomBar(const QList<DataQualityIssue> &visible)
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(button(u"close"_s, u"Zamknij"_s, [this] { Q_EMIT closeRequested(); }));
    row->addStretch();
    int autoCount = 0;
    for (const auto &i : visible)
        autoCount += i.autoFixable ? 1 : 0;
    if (autoCount > 0) {
        // During a batch the button is replaced by one without an action, which shows the progress
        // and cannot be pressed to start another.
        if (m_isBatchFixing)
            row->addWidget(new LiquidHoverExpandButton({.icon = u"hourglass_empty"_s, .label = u"Trwa zapis..."_s,
                                                        .color = green, .backgroundColor = green,
                                                        .filled = true, .alwaysExpanded = true}));
        else
            row->addWidget(new LiquidHoverExpandButton(
                {.icon = u"cleaning"_s, .label = u"Napraw wszystkie ("_s + QString::number(autoCount) + u")"_s,
                 .onPressed = [this] { fixAll(); }, .color = green, .backgroundColor = green,
                 .filled = true, .alwaysExpanded = true}));
    } else {
        row->addWidget(label(u"Wszystkie bezpieczne autopoprawki zostały zastosowane."_s));
    }
    return bar;
}

// An error takes precedence over success, and a message with neither flag is plain. Errors also
// get the theme's error colour as background.
void DataQualityRepairDialog::showSnack(const QString &text, bool error, int ms, bool success)
{
    SnackBarMessenger::Message m;
    m.text = text;
    m.duration = std::chrono::milliseconds(ms);
    m.kind = error ? SnackBarMessenger::Kind::Failure : success ? SnackBarMessenger::Kind::Success
                                                                : SnackBarMessenger::Kind::Plain;
    if (error)
        m.background = themeOf(this).colors.error;
    snackBarMessengerProvider(m_container).show(m);
}

// Takes a corrected card off the list in steps. It shows the badge at once, starts to shrink after
// 380 ms and is marked as resolved 360 ms later, so "after" runs about 740 ms after the call. The
// timers are bound to the dialog and do not fire once it is destroyed.
void DataQualityRepairDialog::markFixed(const QString &issueId, std::function<void()> after)
{
    QPointer<DataQualityRepairDialog> self(this);
    m_justFixedIds.insert(issueId);
    rebuild();
    QTimer::singleShot(380, this, [self, issueId, after] {
        // Set before the animation starts, so that a rebuild in the meantime knows the card is
        // closing.
        self->m_collapsingIds.insert(issueId);
        // The card may be absent, for instance when a filter hides it or its page has not been
        // made yet. The shrinking is then left out, but the remaining steps still run.
        if (auto *card = self->findChild<QWidget *>(u"card:"_s + issueId)) {
            // The animation belongs to the card and goes with it if a rebuild replaces the card
            // halfway.
            auto *shrink = new QPropertyAnimation(card, "maximumHeight", card);
            shrink->setDuration(360);
            shrink->setEasingCurve(QEasingCurve::InOutCubic);
            // Starts from the real height. The default maximum is so large that an animation from
            // there would show no movement for most of its time.
            shrink->setStartValue(card->height());
            shrink->setEndValue(0);
            shrink->start(QAbstractAnimation::DeleteWhenStopped);
        }
        // The delay equals the duration of the animation; a shorter one would cut the movement
        // off.
        QTimer::singleShot(360, self, [self, issueId, after] {
            // The id becomes resolved before the rebuild, otherwise the card would be drawn once
            // more at full size.
            self->m_resolvedIds.insert(issueId);
            self->m_justFixedIds.remove(issueId);
            self->m_collapsingIds.remove(issueId);
            self->rebuild();
            if (after)
                after();
        });
    });
}

// Applies the proposed value of one issue. The card shows a spinner until the save ends; then it
// either goes through markFixed() or gets its button back along with an error message.
void DataQualityRepairDialog::fixSingle(const DataQualityIssue &issue)
{
    if (!m_notifier)
        return;
    m_savingIds.insert(issue.issueId);
    rebuild();
    QPointer<DataQualityRepairDialog> self(this);
    // The continuation runs in the dialog's thread. It takes the future itself rather than a plain
    // result, so that it is also called when the save has failed.
    m_notifier->applySingleFix(issue).then(this, [self, issue](QFuture<void> done) {
        if (!self)
            return;
        // Done before the outcome is known, so the spinner ends on success and on failure alike.
        self->m_savingIds.remove(issue.issueId);
        try {
            // The future is already finished, so this does not block; it is here to throw the
            // stored exception, if there is one.
            done.waitForFinished();
        } catch (const std::exception &e) {
            self->rebuild();
            self->showSnack(u"Błąd podczas zapisu: "_s + QString::fromUtf8(e.what()), true);
            return;
        }
        self->markFixed(issue.issueId);
    });
}

// Asks for a value in a second dialog. That dialog just sends signals, and the two connections
// turn them into closing the host with the text or without one.
void DataQualityRepairDialog::openManualEntry(const DataQualityIssue &issue)
{
    auto *entry = new DataQualityManualEntryDialog(issue);
    connect(entry, &DataQualityManualEntryDialog::saved, entry, [entry](const QString &text) {
        if (auto *host = ModalDialogHost::of(entry))
            host->finish(text);
    });
    connect(entry, &DataQualityManualEntryDialog::cancelled, entry, [entry] {
        if (auto *host = ModalDialogHost::of(entry))
            host->dismiss();
    });
    QPointer<DataQualityRepairDialog> self(this);
    showPremiumDialog<QString>(this, entry).then(this, [self, issue](const std::optional<QString> &text) {
        // An empty optional means that the user cancelled, and nothing is written.
        if (self && text)
            self->saveManual(issue, *text);
    });
}

// Writes the entered text and treats three outcomes differently: an exception shows an error,
// noDataColumn shows a hint, and otherwise the card is taken away. In the first two cases no mark
// is set, so the card stays on the list.
void DataQualityRepairDialog::saveManual(const DataQualityIssue &issue, const QString &text)
{
    if (!m_notifier)
        return;
    QPointer<DataQualityRepairDialog> self(this);
    m_notifier->applyManualFix(issue, text).then(this, [self, issue, text](QFuture<DataQualityFixOutcome> done) {
        if (!self)
            return;
        DataQualityFixOutcome outcome;
        try {
            // Throws if the write failed, which is why it stands inside the try block.
            outcome = done.result();
        } catch (const std::exception &e) {
            self->showSnack(u"Błąd podczas zapisu: "_s + QString::fromUtf8(e.what()), true);
            return;
        }
        if (outcome == DataQualityFixOutcome::noDataColumn) {
            // Dates and person duplicates are corrected in their own register.
            self->showSnack(u"Nie zmieniono danych – popraw ten wpis w jego księdze lub kartotece."_s, false);
            return;
        }
        const QString saved = text;
        // The message is passed along as the last step, so it appears after the card has gone and
        // not over the moving list.
        self->markFixed(issue.issueId, [self, issue, saved] {
            if (self)
                self->showSnack(u"✅ Uzupełniono: "_s + issue.fieldLabel + u" → "_s + saved, false, 3000);
        });
    });
}

// Corrects the visible issues that can be fixed automatically in one request. Active filters
// therefore limit the batch, and a second call while one is running does nothing.
void DataQualityRepairDialog::fixAll()
{
    if (!m_notifier || m_isBatchFixing)
        return;
    QList<DataQualityIssue> batch;
    for (const auto &i : visibleIssues())
        if (i.autoFixable)
            batch.append(i);
    // The flag is set before the rebuild so that the bottom bar already shows the waiting button.
    m_isBatchFixing = true;
    rebuild();
    QPointer<DataQualityRepairDialog> self(this);
    m_notifier->applyAllAutoFixes(batch).then(this, [self, batch](QFuture<int> done) {
        if (!self)
            return;
        try {
            const int count = done.result();
            // The batch leaves the list in one go, without the animation that markFixed() gives a
            // single card. After an exception this step is not reached and the cards remain.
            for (const auto &i : batch)
                self->m_resolvedIds.insert(i.issueId);
            self->showSnack(u"🎉 Pomyślnie uporządkowano "_s + QString::number(count) +
                                u" rekordów w lokalnej bazie danych!"_s,
                            false, 4000, true);
        } catch (const std::exception &e) {
            self->showSnack(u"Błąd podczas masowej naprawy: "_s + QString::fromUtf8(e.what()), true);
        }
        // Reached after success and after failure; left set, the flag would block each later
        // batch.
        self->m_isBatchFixing = false;
        self->rebuild();
    });
}

// ---------------------------------------------------------------------------------------------

DataQualityManualEntryDialog::DataQualityManualEntryDialog(const DataQualityIssue &issue, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"dataQualityManualEntry"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#dataQualityManualEntry { background: %1; border-radius: 20px; }"_s.arg(
        cssColor(themeOf(this).colors.dialog)));
    setFixedWidth(460);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(10);
    auto *title = new QHBoxLayout;
    title->addWidget(new IconView(u"edit"_s, 22));
    title->addWidget(label(u"Uzupełnij dane w bazie"_s, u"font-size: 16px; font-weight: 700;"_s), 1);
    v->addLayout(title);
    v->addWidget(oneLine(DataQualityRepairDialog::registerLabel(issue.targetType) + u" • "_s + issue.recordLabel));
    v->addWidget(label(issue.description, u"background: rgba(33,150,243,0.10); border-radius: 8px; padding: 8px;"_s, true));
    v->addWidget(label(issue.fieldLabel, u"font-weight: 600;"_s));
    // Starts with the stored value so that it can be corrected instead of typed anew. A missing
    // value leaves the field empty, and the hint shows.
    m_field = new QLineEdit(issue.storedValue.value_or(QString()));
    m_field->setPlaceholderText(DataQualityRepairDialog::hintFor(issue.columnKey));
    m_field->setClearButtonEnabled(true);
    m_field->addAction(QIcon(sorviaIcon(u"edit"_s, themeOf(this).colors.muted, 18)), QLineEdit::LeadingPosition);
    // The Enter key takes the same way as the save button, including the check for an empty text.
    connect(m_field, &QLineEdit::returnPressed, this, &DataQualityManualEntryDialog::trySave);
    v->addWidget(m_field);
    m_error = label({}, u"color: %1;"_s.arg(themeOf(this).colors.error.name()));
    m_error->setObjectName(u"fieldError"_s);
    // Hidden until trySave() has something to complain about, so it takes no room in the layout
    // before that.
    m_error->hide();
    v->addWidget(m_error);
    const QStringList picks = DataQualityRepairDialog::quickPicksFor(issue.columnKey);
    if (!picks.isEmpty()) {
        auto *chips = new QHBoxLayout;
        for (const QString &pick : picks) {
            auto *chip = new QPushButton(pick);
            chip->setObjectName(u"quickPick"_s);
            // A suggestion just fills the field; the user can still change it and has to save it.
            connect(chip, &QPushButton::clicked, this, [this, pick] { m_field->setText(pick); });
            chips->addWidget(chip);
        }
        chips->addStretch();
        v->addLayout(chips);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(u"close"_s, u"Anuluj"_s, [this] { Q_EMIT cancelled(); }));
    auto *save = button(u"save"_s, u"Zapisz"_s, [this] { trySave(); }, std::nullopt, true);
    buttons->addWidget(save);
    v->addLayout(buttons);
    // Focus is asked for once control is back in the event loop, after the caller has handed the
    // dialog over to be shown.
    QTimer::singleShot(0, m_field, [f = QPointer<QLineEdit>(m_field)] {
        if (f)
            f->setFocus();
    });
}

// The text alone says nothing, because hiding the label keeps its last message. isVisibleTo() asks
// whether the label is shown within the dialog, so the answer also holds while the dialog itself
// is not on screen.
QString DataQualityManualEntryDialog::errorText() const { return m_error->isVisibleTo(this) ? m_error->text() : QString(); }

// Emits saved() with the trimmed text, or shows the error and emits nothing when no text is left
// after trimming. It does not close the dialog; the receiver of the signal does that.
void DataQualityManualEntryDialog::trySave()
{
    const QString text = DataQualityNormalizers::trimmed(m_field->text());
    if (text.isEmpty()) {
        m_error->setText(u"Proszę podać wartość lub anulować"_s);
        m_error->show();
        return;
    }
    // Removes the message of an earlier failed attempt.
    m_error->hide();
    Q_EMIT saved(text);
}
