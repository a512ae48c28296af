// The dioceses, parishes, accounts and finances tabs of the console page.
#include "features/superadmin/presentation/pages/superadmin_dashboard_page.h"

#include "base/platform/clipboard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/polish_address.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/superadmin/presentation/dialogs/assign_parishes_dialog.h"
#include "features/superadmin/presentation/dialogs/manual_account_creation_dialog.h"
#include "features/superadmin/presentation/dialogs/parish_data_transfer_dialog.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace console;

namespace {

// The button has no parent yet; the layout it is added to takes it over. Being checkable, it flips
// its own mark on a click. The status and role chips therefore rely on the refresh that follows to
// set the mark again from m_state, while the diocese chip lets its own mark be the state.
QPushButton *chip(const QString &text)
{
    auto *b = new QPushButton(text);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setObjectName(QStringLiteral("consoleChip"));
    // The rule is bound to the object name, so it must stay equal to the name set just above; with
    // another name the chip falls back to the plain button look. The arguments are border, checked
    // fill and checked border, in that order.
    b->setStyleSheet(QStringLiteral("#consoleChip { border: 1px solid %1; border-radius: 14px; padding: 4px 12px; }"
                                    "#consoleChip:checked { background: %2; border-color: %3; font-weight: 600; }")
                         .arg(cssColor(widget_kit::withAlpha(grey, 0.5)), cssColor(widget_kit::withAlpha(gold, 0.25)),
                              cssColor(gold)));
    return b;
}

// Merges "no value" and "empty text" into one case, so that callers need a single isEmpty() test
// before they show or search a field.
QString orEmpty(const std::optional<QString> &text) { return text.value_or(QString()); }

// The match is exact and case-sensitive. An unknown status is not an error: it gets grey here, and
// rowStatusLabel shows its raw text.
QColor statusColour(const QString &status)
{
    if (status == QLatin1String("active"))
        return green;
    if (status == QLatin1String("onboarding"))
        return QColor(0x3B, 0x82, 0xF6);
    return grey;
}

// Turns the fraction into whole percent, halves rounded away from zero: 0.125 gives 12.5 and so
// 13. Nothing is clamped here, so 1.2 gives 120; the progress bar in parishRow clamps its own
// value.
int onboardingPercent(const SuperadminParishOverview &p) { return int(std::lround(p.onboardingProgress * 100)); }

// Falls back to the stored status text when the parish is neither active nor onboarding, so a new
// status still shows up in the row.
QString rowStatusLabel(const SuperadminParishOverview &p)
{
    if (p.isActive())
        return QStringLiteral("Aktywna");
    if (p.isOnboarding())
        return QStringLiteral("Wdrażanie");
    return p.registrationStatus;
}

// Looks for a word inside the role text, ignoring case, and the first hit wins. The order
// therefore matters: a role such as "Kuria admin" gets the curia colour, because that test comes
// before the one for "admin". A role that matches nothing gets a slate tone that depends on the
// theme.
QColor roleColour(const QString &role, bool dark)
{
    const QString r = role.toLower();
    if (r.contains(QLatin1String("kuria")))
        return dark ? QColor(0xF4, 0x72, 0xB6) : wine;
    if (r.contains(QLatin1String("proboszcz")))
        return dark ? lightGold : navy;
    if (r.contains(QLatin1String("wikariusz")))
        return green;
    if (r.contains(QLatin1String("superadmin")) || r.contains(QLatin1String("admin")))
        return gold;
    return dark ? QColor(0x94, 0xA3, 0xB8) : QColor(0x47, 0x55, 0x69);
}

const QStringList &diocesesReportHeader()
{
    // The list holds one string, the whole header line with its semicolons already in place;
    // episcopateReport writes first() as it stands. The ten column names must keep the order in
    // which that method appends its values.
    static const QStringList h{QStringLiteral("Diecezja;Liczba Zarejestrowanych Parafii;Aktywne;Wdrażanie;Chrzty;"
                                              "Bierzmowania;Śluby;Zgony;Intencje;Rodziny")};
    return h;
}

} // namespace

// ---- Dioceses ----

QWidget *SuperadminDashboardPage::buildDiocesesTab()
{
    // Builds only the lasting parts: title, filters and an empty list area. The rows come from
    // refreshDioceses, which can run again and again without touching the search field, so the
    // typed text and the focus survive a refresh.
    auto *page = new QWidget;
    auto *column = tabColumn(page);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    // Wrapped, the title and its line under it: on one line they held the page wider than a
    // narrow window.
    QLabel *title = label(QStringLiteral("Rejestr diecezji w Polsce (41)"), 18, true);
    title->setWordWrap(true);
    titles->addWidget(title);
    QLabel *subtitle = colouredLabel(
        QStringLiteral("Rzeczywista agregacja wdrożeń, kont kurialnych i statystyk sakramentalnych KPK."), grey, 12);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    head->addLayout(titles, 1);
    // The export takes the loaded parishes as they are; the search and the chip on this tab do not
    // narrow the report.
    head->addWidget(button(QStringLiteral("download"), QStringLiteral("Eksport raportu"),
                           QStringLiteral("Eksportuj rzeczywisty raport diecezjalny do CSV"),
                           [this] { handleExportEpiscopateReport(); }, std::nullopt, true));
    column->addLayout(head);

    auto *filters = new QWidget;
    auto *filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    m_dioceseSearch = searchField(QStringLiteral("Szukaj diecezji po nazwie..."));
    // The field does no filtering itself. It stores the text in m_state and asks for a refresh,
    // and refreshDioceses then reads the state, not the field.
    connect(m_dioceseSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.dioceseQuery = text;
        scheduleRefresh();
    });
    filterRow->addWidget(m_dioceseSearch, 1);
    m_dioceseChip = chip(QStringLiteral("Tylko diecezje z parafiami w Sorvia"));
    // Listens to toggled and takes the new value from it, since the chip is a plain on/off switch.
    // refreshDioceses does not set this chip's mark, so no signal comes back from the refresh.
    connect(m_dioceseChip, &QPushButton::toggled, this, [this](bool on) {
        m_state.onlyDiocesesWithParishes = on;
        scheduleRefresh();
    });
    filterRow->addWidget(m_dioceseChip);
    column->addWidget(new GlassCard(filters));

    // This layout is the part that refreshDioceses empties and fills. The stretch after it takes
    // the spare height, so that a short list stays at the top of the page.
    m_dioceseList = refreshedPart(column);
    column->addStretch(1);
    return page;
}

void SuperadminDashboardPage::refreshDioceses(const QList<SuperadminParishOverview> &parishes)
{
    // Rebuilds the list from nothing on each call and ends in one of three ways: a loading line, a
    // "nothing found" card, or one card with all the rows. The figures come ready-made from the
    // dioceses provider; the parishes argument is not read.
    const bool dark = isDark(this);
    // Must run before the early returns below, or the loading line and the "nothing found" card
    // would be added under the old rows.
    clearLayout(m_dioceseList);
    const auto &dioceses = superadminDiocesesOverviewProvider(m_container);
    // The loading line stands in for the list only while no error is set. With an error, control
    // goes on with whatever value the provider holds, or with an empty list.
    if (dioceses.isLoading() && !dioceses.error()) {
        auto *l = new QLabel(QStringLiteral("Ładowanie…"));
        l->setAlignment(Qt::AlignCenter);
        m_dioceseList->addWidget(l);
        return;
    }
    QList<SuperadminDioceseOverview> shown;
    // value_or hands back a list by value, and the range loop keeps that temporary alive until it
    // ends. A missing value simply gives no turns.
    for (const auto &d : dioceses.value().value_or(QList<SuperadminDioceseOverview>{})) {
        // Both filters have to let a diocese through; a filter that is switched off or empty lets
        // everything pass.
        if (m_state.onlyDiocesesWithParishes && d.registeredParishesCount == 0)
            continue;
        // Both sides are lowered, so case does not matter. The query is used as typed: a space at
        // its end is part of the text to be found.
        if (!m_state.dioceseQuery.isEmpty() && !d.dioceseName.toLower().contains(m_state.dioceseQuery.toLower()))
            continue;
        shown << d;
    }
    if (shown.isEmpty()) {
        m_dioceseList->addWidget(new GlassCard(label(QStringLiteral("Nie znaleziono diecezji spełniających kryteria."))));
        return;
    }
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    // All rows share one card. A line is put before each row but the first, so three dioceses get
    // two lines and none at the edges.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const SuperadminDioceseOverview d = shown.at(i);
        if (i > 0) {
            auto *line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(widget_kit::withAlpha(grey, 0.3))));
            column->addWidget(line);
        }
        auto *facts = new QWidget;
        auto *h = new QHBoxLayout(facts);
        h->setContentsMargins(0, 0, 0, 0);
        auto *badge = new IconView(QStringLiteral("account_balance"), 20);
        badge->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(d.isArchdiocese ? gold : accent(dark))));
        h->addWidget(badge);
        auto *texts = new QVBoxLayout;
        auto *titleRow = new QHBoxLayout;
        titleRow->addWidget(label(d.dioceseName, 14, true));
        // The curia pill appears only when there is at least one such account; a zero is left out
        // rather than shown.
        if (d.curiaAccountsCount > 0)
            titleRow->addWidget(pill(QStringLiteral("Kuria: ") + QString::number(d.curiaAccountsCount), wine));
        titleRow->addStretch(1);
        texts->addLayout(titleRow);
        QLabel *figures = colouredLabel(QString::number(d.registeredParishesCount) + QStringLiteral(" parafii w Sorvia (") +
                                           QString::number(d.activeParishesCount) + QStringLiteral(" aktywnych, ") +
                                           QString::number(d.onboardingParishesCount) +
                                           QStringLiteral(" wdrożenie) • Sakramenty: ") +
                                           QString::number(d.totalSacramentsCount) + QStringLiteral(" • Rodziny: ") +
                                           QString::number(d.familiesCount),
                                       grey, 12);
        figures->setWordWrap(true);
        texts->addWidget(figures);
        // The backup share is shown only where there is a registered parish to take a share of.
        // The fraction becomes whole percent with halves going up: 0.875 gives 87.5, plus 0.5 is
        // 88.0, and floor yields 88.
        if (d.registeredParishesCount >= 1) {
            QLabel *backups = colouredLabel(QStringLiteral("Kopie 7D: ") +
                                                QString::number(qint64(std::floor(d.backupHealthRate() * 100 + 0.5))) +
                                                QStringLiteral("% parafii zabezpieczonych"),
                                            green, 12);
            backups->setWordWrap(true);
            texts->addWidget(backups);
        }
        h->addLayout(texts, 1);
        h->addWidget(pill(QString::number(d.registeredParishesCount) + QStringLiteral(" parafii"),
                          d.registeredParishesCount >= 1 ? green : grey));
        // The button handlers run long after this loop turn, when d no longer exists, so each of
        // them captures its own copy of the name.
        const QString name = d.dioceseName;
        // The actions stand beside the facts, or under them where the row is short of room,
        // rather than off its end.
        auto *actions = new WrapRow(6, 6, Qt::AlignRight);
        actions->addWidget(button(QStringLiteral("playlist_add_check"), QStringLiteral("Przypisz"),
                            QStringLiteral("Przypisywanie parafii do diecezji"), [this, name] {
                                // The parish list is fetched at the click, not when the row is
                                // built, so the dialog starts from what is loaded at that moment.
                                AssignParishesToDioceseDialog::show(this, m_container, loadedParishes(), name);
                            }));
        actions->addWidget(button(QStringLiteral("person_add"), QStringLiteral("Nowe konto"), QStringLiteral("Nowe konto dla Kurii"),
                            [this, name] {
                                ManualAccountCreationDialog::show(this, m_container, name, QStringLiteral("curia"));
                            },
                            wine));
        actions->addWidget(button(QStringLiteral("church"), QStringLiteral("Parafie"), QStringLiteral("Pokaż parafie z tej diecezji"),
                            [this, name] {
                                // The filter goes into the state before the tab changes, and
                                // refreshParishes later moves the diocese selector to match. The
                                // search text and the status filter stay as they were, so the list
                                // can be narrower than the whole diocese.
                                m_state.parishDioceseFilter = name;
                                // The index is the position of the parishes tab in m_tabs; it has
                                // to change along with the order of the tabs.
                                m_tabs->setCurrentIndex(2);
                                scheduleRefresh();
                            }));
        auto *row = new SideOrUnderRow(facts, 1, actions, 0);
        row->setObjectName(QStringLiteral("dioceseRow"));
        // Keeps the plain diocese name on the row widget, where it can be read without taking the
        // labels apart.
        row->setProperty("dioceseName", d.dioceseName);
        row->setContentsMargins(4, 6, 4, 6);
        column->addWidget(row);
    }
    m_dioceseList->addWidget(new GlassCard(rows));
    Q_UNUSED(parishes);
}

QString SuperadminDashboardPage::episcopateReport(const QList<SuperadminParishOverview> &parishes, const QDateTime &now,
                                                  const QString &portal)
{
    // Works from its arguments and polishDioceses() alone and touches no page state, which is why
    // it can be static and be called with a fixed time. The result is three preamble lines, a
    // blank one, the header, then one line per listed diocese, including those whose figures are
    // all zero.
    QString out;
    // Puts a line feed after every line, the last one included.
    const auto line = [&out](const QString &text) { out += text + QLatin1Char('\n'); };
    line(QStringLiteral("Raport Statystyczny Diecezji i Parafii Sorvia"));
    line(QStringLiteral("Data wygenerowania: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    line(QStringLiteral("Portal: ") + portal);
    line(QString());
    line(diocesesReportHeader().first());
    // The list of dioceses drives the output, not the parishes. A parish with no diocese, or with
    // a name that is not in that list, is therefore counted in no line, and the column sums can be
    // lower than the totals shown elsewhere.
    for (const QString &name : polishDioceses()) {
        qint64 count = 0, active = 0, onboarding = 0, baptisms = 0, confirmations = 0, marriages = 0, funerals = 0,
               intentions = 0, families = 0;
        for (const auto &p : parishes) {
            // The parish's diocese is optional, and an absent value is unequal to any name, so
            // such a parish is skipped without a separate test. Names are compared exactly, case
            // included.
            if (p.diocese != name)
                continue;
            ++count;
            // A bool adds 1 or 0. A parish that is neither active nor onboarding raises only the
            // count, so the two status columns need not add up to it.
            active += p.isActive();
            onboarding += p.isOnboarding();
            baptisms += p.baptismsCount;
            confirmations += p.confirmationsCount;
            marriages += p.marriagesCount;
            funerals += p.funeralsCount;
            intentions += p.intentionsCount;
            families += p.familiesCount;
        }
        // Nothing is quoted or escaped when the fields are joined, so the names must not contain a
        // semicolon; one would shift all the columns after it.
        QStringList fields{name};
        // The order has to follow diocesesReportHeader(). For a diocese X with two parishes, one
        // active and one onboarding, with 3 and 4 baptisms and nothing else, the line is
        // "X;2;1;1;7;0;0;0;0;0".
        for (qint64 v : {count, active, onboarding, baptisms, confirmations, marriages, funerals, intentions, families})
            fields << QString::number(v);
        line(fields.join(QLatin1Char(';')));
    }
    return out;
}

void SuperadminDashboardPage::handleExportEpiscopateReport()
{
    // The text is built in full before the clipboard is touched. With no parishes loaded it still
    // holds the header and a line of zeros for each diocese.
    const QString report = episcopateReport(loadedParishes(), QDateTime::currentDateTime(), productWebAddress());
    // The success message stands after this block, so it appears only when the text was handed
    // over without an exception; any exception ends the method here.
    try {
        clipboardProvider(m_container).setText(report);
    } catch (...) {
        return;
    }
    snackBarMessengerProvider(m_container)
        .showSuccess(QStringLiteral("Rzeczywisty raport diecezjalny wygenerowany w formacie CSV i skopiowany do schowka."));
}

// ---- Parishes ----

QWidget *SuperadminDashboardPage::buildParishesTab()
{
    // Sets up the filters, the heading and an empty list. The chips and the heading get their
    // text, and the selector its position, in refreshParishes, so the tab is complete only after a
    // first refresh.
    auto *page = new QWidget;
    auto *column = tabColumn(page);

    auto *filters = new QWidget;
    auto *filterColumn = new QVBoxLayout(filters);
    filterColumn->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    m_parishSearch = searchField(
        QStringLiteral("Szukaj parafii po nazwie, proboszczu, mieście, ulicy, telefonie lub e-mailu..."));
    connect(m_parishSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.parishQuery = text;
        scheduleRefresh();
    });
    top->addWidget(m_parishSearch, 1);
    m_parishDioceseBox = new QComboBox;
    // As wide as its longest diocese: squeezed beside the search it showed a cut name.
    m_parishDioceseBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The filter works on the item data, not on the visible text. The key "all" must stay the same
    // as the default in ConsolePageState and as the value that refreshParishes tests for.
    m_parishDioceseBox->addItem(QStringLiteral("Wszystkie diecezje (41)"), QStringLiteral("all"));
    for (const QString &d : polishDioceses())
        m_parishDioceseBox->addItem(d, d);
    // activated is sent for a choice by the user and not for setCurrentIndex. That matters because
    // refreshParishes moves the selector itself: with a signal that follows every index change, an
    // index of -1 would write an empty text over the filter in the state.
    connect(m_parishDioceseBox, &QComboBox::activated, this, [this](int index) {
        m_state.parishDioceseFilter = m_parishDioceseBox->itemData(index).toString();
        scheduleRefresh();
    });
    top->addWidget(m_parishDioceseBox);
    filterColumn->addLayout(top);
    auto *chips = new QHBoxLayout;
    // The order of these values is tied to the counts array in refreshParishes, which gives the
    // chips their text by position.
    for (const char *value : {"all", "active", "onboarding"}) {
        auto *c = chip({});
        c->setProperty("statusValue", QString::fromLatin1(value));
        // Uses clicked rather than toggled, because refreshParishes calls setChecked on these
        // chips and that would send toggled again. The captured pointer refers to a string
        // literal, so it stays valid after the loop.
        connect(c, &QPushButton::clicked, this, [this, value] {
            m_state.parishStatusFilter = QString::fromLatin1(value);
            scheduleRefresh();
        });
        m_statusChips << c;
        chips->addWidget(c);
    }
    chips->addStretch(1);
    m_clearFilters = new QPushButton(QIcon(sorviaIcon(QStringLiteral("close"), grey, 16)), QStringLiteral("Wyczyść filtry"));
    m_clearFilters->setFlat(true);
    connect(m_clearFilters, &QPushButton::clicked, this, [this] {
        // Clearing the field would otherwise run its textChanged handler. With the signal held
        // back, the query in the state has to be emptied by hand below, and the three resets end
        // in a single request for a refresh. The selector and the chips are not touched here; they
        // follow from the state.
        const QSignalBlocker block(m_parishSearch);
        m_parishSearch->clear();
        m_state.parishQuery.clear();
        m_state.parishDioceseFilter = QStringLiteral("all");
        m_state.parishStatusFilter = QStringLiteral("all");
        scheduleRefresh();
    });
    chips->addWidget(m_clearFilters);
    filterColumn->addLayout(chips);
    column->addWidget(new GlassCard(filters));

    auto *head = new QHBoxLayout;
    m_parishHeading = label({}, 15, true);
    m_parishHeading->setWordWrap(true);
    head->addWidget(m_parishHeading, 1);
    // The two buttons go under one another where the heading leaves them too little room.
    auto *headActions = new WrapRow(8, 6, Qt::AlignRight);
    auto cleanup = [this] { handleCleanupEmptyParishes(); };
    auto *tidy = button(QStringLiteral("delete"), QStringLiteral("Porządki"),
                        QStringLiteral("Porządki na parafiach (usuń puste instancje)"), cleanup, gold);
    // The same callable serves the click and the entry in this list. The list keeps the button
    // through a QPointer, so the entry reads as null once the button has been destroyed and must
    // be tested before use.
    m_operationButtons.append({tidy, cleanup});
    headActions->addWidget(tidy);
    // Passes false for withMessage, whereas the same button on the accounts tab passes true.
    headActions->addWidget(button(QStringLiteral("person_add"), QStringLiteral("Nowe konto"),
                                  QStringLiteral("Utwórz konto w systemie"), [this] { openNewAccount(false); }, std::nullopt,
                                  true));
    head->addWidget(headActions);
    column->addLayout(head);
    m_parishList = refreshedPart(column);
    m_parishList->setSpacing(10);
    column->addStretch(1);
    return page;
}

void SuperadminDashboardPage::refreshParishes(const QList<SuperadminParishOverview> &parishes)
{
    // These counts run over all parishes before any filter, so the chips keep showing the full
    // numbers while the list gets shorter; the heading gives the filtered number beside the total.
    qint64 active = 0, onboarding = 0;
    for (const auto &p : parishes) {
        active += p.isActive();
        onboarding += p.isOnboarding();
    }
    // One text per status chip, matched by position, so there must be exactly as many entries as
    // chips. With 12 parishes, 7 active and 3 onboarding, the chips read 12, 7 and 3; the other
    // two parishes show only in the first.
    const QString counts[] = {QStringLiteral("Wszystkie (") + QString::number(parishes.size()) + QLatin1Char(')'),
                              QStringLiteral("Aktywne (") + QString::number(active) + QLatin1Char(')'),
                              QStringLiteral("Wdrażanie (") + QString::number(onboarding) + QLatin1Char(')')};
    for (int i = 0; i < m_statusChips.size(); ++i) {
        m_statusChips[i]->setText(counts[i]);
        // The state decides which chip is marked, which makes the three act as a choice of one. A
        // click on the chip that is already chosen unchecks it and leaves the state as it was;
        // this line puts the mark back.
        m_statusChips[i]->setChecked(m_statusChips[i]->property("statusValue").toString() == m_state.parishStatusFilter);
    }
    // A name that is not among the items gives -1, and the selector then shows no choice although
    // the list below is still filtered by that name.
    m_parishDioceseBox->setCurrentIndex(m_parishDioceseBox->findData(m_state.parishDioceseFilter));
    // The button appears as soon as one of the three filters differs from its resting value, the
    // same values that its click handler restores.
    m_clearFilters->setVisible(m_state.parishDioceseFilter != QLatin1String("all") || !m_state.parishQuery.isEmpty() ||
                               m_state.parishStatusFilter != QLatin1String("all"));

    // Lowered once before the loop, since it is compared with eight fields of every parish.
    const QString query = m_state.parishQuery.toLower();
    QList<SuperadminParishOverview> shown;
    for (const auto &p : parishes) {
        // An absent diocese is unequal to any chosen name, so a parish without one can be listed
        // only under "all".
        if (m_state.parishDioceseFilter != QLatin1String("all") && p.diocese != m_state.parishDioceseFilter)
            continue;
        // Compares the raw status text, while the numbers on the chips come from isActive() and
        // isOnboarding(). The two must agree for a chip's number to match the list it opens.
        if (m_state.parishStatusFilter != QLatin1String("all") && p.registrationStatus != m_state.parishStatusFilter)
            continue;
        if (!query.isEmpty()) {
            // The whole query has to lie within one field. A parish "Św. Anny" in "Kraków" is
            // found by "anny" and by "krak", but not by "anny krak". Missing fields become empty
            // texts, which cannot contain a query that is not empty.
            const QString fields[] = {p.parishName, orEmpty(p.city),       orEmpty(p.street), orEmpty(p.postalCode),
                                      orEmpty(p.phone), orEmpty(p.priestName), p.userEmail,     orEmpty(p.diocese)};
            bool hit = false;
            for (const QString &f : fields)
                hit = hit || f.toLower().contains(query);
            if (!hit)
                continue;
        }
        shown << p;
    }
    // Written before the empty case returns, so the heading also says "0 z 12" when nothing fits.
    m_parishHeading->setText(QStringLiteral("Zarejestrowane parafie: ") + QString::number(shown.size()) +
                             QStringLiteral(" z ") + QString::number(parishes.size()));
    clearLayout(m_parishList);
    if (shown.isEmpty()) {
        m_parishList->addWidget(new GlassCard(
            label(QStringLiteral("Nie znaleziono zarejestrowanych parafii spełniających podane kryteria."))));
        return;
    }
    for (const auto &p : shown)
        m_parishList->addWidget(parishRow(p));
}

QWidget *SuperadminDashboardPage::parishRow(const SuperadminParishOverview &p)
{
    // Puts the row together from a block of facts and a block of actions and wraps them in a card.
    // The card comes back without a parent; refreshParishes adds it to the list, whose next
    // clearing removes it.
    auto *facts = new QWidget;
    auto *row = new QHBoxLayout(facts);
    row->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QFrame;
    bar->setFixedWidth(4);
    // Uses the same colour function as the status pill, so the bar and the pill cannot differ.
    bar->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(cssColor(statusColour(p.registrationStatus))));
    row->addWidget(bar);

    auto *desc = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    QLabel *name = label(p.parishName, 15, true);
    name->setWordWrap(true);
    nameRow->addWidget(name, 1);
    nameRow->addWidget(pill(rowStatusLabel(p), statusColour(p.registrationStatus)));
    desc->addLayout(nameRow);
    // The two empty arguments leave out the parts of the address that are not passed separately
    // here. Street, postal code and city may each be missing.
    QString address = polish_address::full(p.street, {}, {}, p.postalCode, p.city);
    // The dot is put in only when there is an address before it. Without one the line starts
    // directly with the diocese, or with the text for a missing diocese.
    address += (address.isEmpty() ? QString() : QStringLiteral(" • ")) + p.diocese.value_or(QStringLiteral("Brak diecezji"));
    if (const QString deanery = polish_address::deanery(orEmpty(p.deanery)); !deanery.isEmpty())
        address += QStringLiteral(" (") + deanery + QLatin1Char(')');
    // The address and the contacts wrap: at full length they pushed the row's buttons out.
    QLabel *addressLine = colouredLabel(address, grey, 12);
    addressLine->setWordWrap(true);
    desc->addWidget(addressLine);
    QStringList contacts;
    // A text that is not empty proves that the optional holds a value, which is what makes the
    // dereference on the next line valid. The same goes for the phone; the e-mail address is added
    // without a test.
    if (!orEmpty(p.priestName).isEmpty())
        contacts << QStringLiteral("👤 ") + *p.priestName;
    if (!orEmpty(p.phone).isEmpty())
        contacts << QStringLiteral("📞 ") + *p.phone;
    contacts << QStringLiteral("@ ") + p.userEmail;
    QLabel *contactLine = colouredLabel(contacts.join(QStringLiteral("   ")), grey, 12);
    contactLine->setWordWrap(true);
    desc->addWidget(contactLine);
    row->addLayout(desc, 4);

    auto *progress = new QVBoxLayout;
    // The two scores go under one another where the row is short of room.
    auto *scores = new WrapRow(8, 2, Qt::AlignLeft);
    const int percent = onboardingPercent(p);
    scores->addWidget(label(QStringLiteral("Wdrożenie: ") + QString::number(percent) + QLatin1Char('%'), 12));
    // The limit itself counts as good: a score of 79 is amber, 80 is green.
    scores->addWidget(colouredLabel(QStringLiteral("KPK 535: ") + QString::number(p.canon535Score) + QLatin1Char('%'),
                                    p.canon535Score < 80 ? amber : green, 12, true));
    progress->addWidget(scores);
    auto *meter = new QProgressBar;
    meter->setObjectName(QStringLiteral("onboardingBar"));
    // A thousand steps let the bar move in tenths of a percent, finer than the label beside it:
    // 0.456 sets the bar to 456 while the label says 46%.
    meter->setRange(0, 1000);
    // The clamp is needed because QProgressBar ignores a value outside its range. A progress of
    // 1.2 would leave the bar unset instead of full.
    meter->setValue(int(std::lround(std::clamp(p.onboardingProgress, 0.0, 1.0) * 1000)));
    meter->setTextVisible(false);
    meter->setFixedHeight(5);
    // The colour follows the rounded percent and not the bar's own value, so a progress of 0.996
    // already counts as 100 and turns the bar green at 996 of 1000.
    meter->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; border-radius: 2px; }"
                                        "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                             .arg(cssColor(widget_kit::withAlpha(grey, 0.25)),
                                  cssColor(percent >= 100 ? green : QColor(0x3B, 0x82, 0xF6))));
    progress->addWidget(meter);
    QLabel *records = colouredLabel(number(p.totalRecords) + QStringLiteral(" rekordów • Kopie: ") +
                                        QString::number(p.backupCount7d) + QStringLiteral("/7 dni"),
                                    grey, 12);
    records->setWordWrap(true);
    progress->addWidget(records);
    row->addLayout(progress, 3);

    // p refers to an element of a list that is local to refreshParishes, so the handlers capture
    // copies. The dialogs they open therefore show the parish as it was when the row was built.
    const SuperadminParishOverview parish = p;
    // The actions go under one another where the row is short of room, rather than off its end.
    auto *actions = new WrapRow(6, 6, Qt::AlignRight);
    actions->addWidget(button(QStringLiteral("info_outline"), QStringLiteral("Szczegóły"), QStringLiteral("Szczegóły parafii"),
                              [this, parish] { showParishDetails(parish); }));
    actions->addWidget(button(QStringLiteral("cloud_download"), QStringLiteral("Transfer"), QStringLiteral("Eksport / import danych"),
                              [this, parish] { ParishDataTransferDialog::show(this, m_container, parish); }, gold));
    // Captures just the id, since openParish needs nothing else from the record.
    actions->addWidget(button(QStringLiteral("refresh"), QStringLiteral("Kopie 7D"), QStringLiteral("Kopie 7D"),
                              [this, id = p.parishId] { openParish(id); }, std::nullopt, true));
    // In a narrow window the actions go under the facts rather than past the card's edge.
    auto *inner = new SideOrUnderRow(facts, 7, actions, 2);
    inner->setObjectName(QStringLiteral("parishRow"));
    inner->setProperty("parishId", p.parishId);
    return new GlassCard(inner, 14);
}

void SuperadminDashboardPage::showParishDetails(const SuperadminParishOverview &p)
{
    // Builds the whole sheet first and hands it to showModal at the end. What the buttons need
    // later is copied into their handlers, because p belongs to the caller and may be gone by the
    // time of a click.
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("parishDetailsSheet"));
    card->setMaximumWidth(680);
    card->setMinimumWidth(560);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(24, 20, 24, 20);
    const int percent = onboardingPercent(p);
    // An active parish gets the fixed text with 100%, whatever its progress value says; the
    // metrics below print the computed percent. While onboarding, a progress of 0.42 gives
    // "Wdrażanie (42%)", and another status appears as stored.
    QString sheetPill = p.isActive()       ? QStringLiteral("Aktywna (100%)")
                        : p.isOnboarding() ? QStringLiteral("Wdrażanie (") + QString::number(percent) + QStringLiteral("%)")
                                           : p.registrationStatus;
    auto *head = new QHBoxLayout;
    auto *icon = new IconView(QStringLiteral("church"), 24);
    head->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->addWidget(label(p.parishName, 17, true));
    // These defaults step in only when the value is absent. A city that is present but empty stays
    // empty here, unlike in the places that go through orEmpty.
    QString where = p.city.value_or(QStringLiteral("Miejscowość")) + QStringLiteral(" • ") +
                    p.diocese.value_or(QStringLiteral("Brak diecezji"));
    if (const QString deanery = polish_address::deanery(orEmpty(p.deanery)); !deanery.isEmpty())
        where += QStringLiteral(" (") + deanery + QLatin1Char(')');
    titles->addWidget(colouredLabel(where, grey, 12));
    head->addLayout(titles, 1);
    head->addWidget(pill(sheetPill, statusColour(p.registrationStatus)));
    column->addLayout(head);

    // Appends one line of icon, name and value to the sheet on each call, so the order of the
    // calls below is the order on screen. It runs only while the sheet is being built, which is
    // why column can be captured as a plain pointer.
    auto detail = [this, column](const QString &iconName, const QString &name, const QString &value, bool canCopy) {
        auto *row = new QHBoxLayout;
        auto *i = new IconView(iconName, 18);
        row->addWidget(i);
        auto *n = colouredLabel(name, grey, 12);
        // The fixed width makes the values of all lines start at the same place.
        n->setFixedWidth(120);
        row->addWidget(n);
        auto *v = label(value, 13, true);
        v->setObjectName(QStringLiteral("detailValue"));
        row->addWidget(v, 1);
        // Callers pass true only when value is real data. For a missing phone or account number
        // the line shows a placeholder text, and a copy button would put that placeholder on the
        // clipboard.
        if (canCopy) {
            auto *copy = new QPushButton(QIcon(sorviaIcon(QStringLiteral("content_copy"), grey, 16)), QString());
            copy->setToolTip(QStringLiteral("Kopiuj"));
            copy->setObjectName(QStringLiteral("copyButton"));
            copy->setFlat(true);
            // value is a reference parameter, so the handler takes a copy. With the page as
            // context object the connection ends when the page is destroyed, which protects the
            // use of m_container inside.
            connect(copy, &QPushButton::clicked, this, [this, value] {
                clipboardProvider(m_container).setText(value);
                snackBarMessengerProvider(m_container).showSuccess(QStringLiteral("Skopiowano: ") + value,
                                                                   std::chrono::milliseconds(2000));
            });
            row->addWidget(copy);
        }
        column->addLayout(row);
    };
    const QString address = polish_address::full(p.street, {}, {}, p.postalCode, p.city);
    QString jurisdiction = p.diocese.value_or(QStringLiteral("Brak diecezji"));
    if (const QString deanery = polish_address::deanery(orEmpty(p.deanery)); !deanery.isEmpty())
        jurisdiction += QStringLiteral(", ") + deanery;
    const QString priest = orEmpty(p.priestName), phone = orEmpty(p.phone), account = orEmpty(p.accountNumber);
    detail(QStringLiteral("location_on"), QStringLiteral("Adres"), address, false);
    detail(QStringLiteral("account_balance"), QStringLiteral("Jurysdykcja"), jurisdiction, false);
    detail(QStringLiteral("person"), QStringLiteral("Proboszcz"),
           priest.isEmpty() ? QStringLiteral("Brak przypisanego proboszcza") : priest, false);
    // The same test picks the placeholder and switches the copy button off, so the two must be
    // changed together; the bank account line follows the same pattern.
    detail(QStringLiteral("phone"), QStringLiteral("Telefon"), phone.isEmpty() ? QStringLiteral("Brak telefonu") : phone,
           !phone.isEmpty());
    detail(QStringLiteral("mail"), QStringLiteral("Konto administratora"), p.userEmail, true);
    detail(QStringLiteral("credit_card"), QStringLiteral("Konto bankowe"),
           account.isEmpty() ? QStringLiteral("Nie skonfigurowano") : account, !account.isEmpty());

    auto *metrics = new QWidget;
    auto *mc = new QVBoxLayout(metrics);
    mc->addWidget(colouredLabel(QStringLiteral("Stan instancji i metryki bazy danych"), green, 13, true));
    // The date of the last snapshot is optional: it is read only in the branch where it exists,
    // and the text for "none" takes its place otherwise.
    const QStringList lines{
        QStringLiteral("Postęp wdrożenia systemu: ") + QString::number(percent) +
            QStringLiteral("% • Zgodność KPK Kan. 535: ") + QString::number(p.canon535Score) + QLatin1Char('%'),
        QStringLiteral("Łącznie rekordów w bazie: ") + number(p.totalRecords),
        QStringLiteral("Księgi: Chrzty (") + QString::number(p.baptismsCount) + QStringLiteral("), Bierzmowania (") +
            QString::number(p.confirmationsCount) + QStringLiteral("), Śluby (") + QString::number(p.marriagesCount) +
            QStringLiteral("), Zgony (") + QString::number(p.funeralsCount) + QLatin1Char(')'),
        QStringLiteral("Kartoteki rodzin: ") + QString::number(p.familiesCount) + QStringLiteral(" • Rezerwacje intencji: ") +
            QString::number(p.intentionsCount),
        QStringLiteral("Dostępne punkty przywracania 7D: ") + QString::number(p.backupCount7d) +
            QStringLiteral("/7 dni • Ostatni snapshot: ") +
            (p.latestBackupDate ? p.latestBackupDate->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("Brak")),
    };
    for (const QString &l : lines) {
        auto *t = label(l, 12);
        t->setObjectName(QStringLiteral("metricLine"));
        mc->addWidget(t);
    }
    column->addWidget(new GlassCard(metrics, 12));

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    close->setFlat(true);
    // The host is looked up at the click because the card is not in one yet at this point;
    // showModal comes last. The result is tested, so a click without a host does nothing.
    connect(close, &QPushButton::clicked, card, [card] {
        if (auto *host = ModalDialogHost::of(card))
            host->dismiss();
    });
    actions->addWidget(close);
    const SuperadminParishOverview parish = p;
    // The handlers of the next two buttons use the page after the sheet has been dismissed. The
    // QPointer turns null if the page has been destroyed in the meantime, and the action is then
    // dropped.
    QPointer<SuperadminDashboardPage> self(this);
    actions->addWidget(button(QStringLiteral("compare_arrows"), QStringLiteral("Transfer"),
                              QStringLiteral("Eksportuj lub importuj dane"), [card, self, parish] {
                                  // Dismisses this sheet before the next dialog opens, so that
                                  // they do not lie on top of each other. After that the handler
                                  // works with its captured copies and no longer touches the card.
                                  if (auto *host = ModalDialogHost::of(card))
                                      host->dismiss();
                                  if (self)
                                      ParishDataTransferDialog::show(self, self->m_container, parish);
                              }));
    actions->addWidget(button(QStringLiteral("refresh"), QStringLiteral("Kopie 7D"), QStringLiteral("Zarządzaj kopiami zapasowymi"),
                              [card, self, id = p.parishId] {
                                  if (auto *host = ModalDialogHost::of(card))
                                      host->dismiss();
                                  if (self)
                                      self->openParish(id);
                              },
                              std::nullopt, true));
    column->addLayout(actions);
    // A plain child QWidget does not paint its background by default, so without this the page
    // underneath would show between the labels.
    card->setAutoFillBackground(true);
    showModal(this, card);
}

// ---- Accounts ----

QString SuperadminDashboardPage::secondFactorShare(const QList<UserAccountEntry> &accounts)
{
    // Keeps the division below away from zero. The text has no decimal here, so an empty directory
    // can be told apart from a full share, which reads "100.0%".
    if (accounts.isEmpty())
        return QStringLiteral("100%");
    qint64 on = 0;
    for (const auto &a : accounts)
        on += a.is2fa;
    // Both numbers become double before they are divided, since whole-number division would give 0
    // for any share below one. With 1 of 8 accounts the result is "12.5%".
    return QString::number(double(on) / double(accounts.size()) * 100.0, 'f', 1) + QLatin1Char('%');
}

QWidget *SuperadminDashboardPage::buildAccountsTab()
{
    // Lays out the figures, the filters, the heading, the list and a fixed note on roles, from top
    // to bottom. refreshAccounts fills the first and the fourth and writes the heading; the note
    // is built once, here.
    auto *page = new QWidget;
    auto *column = tabColumn(page);
    m_accountFigures = refreshedPart(column);

    auto *filters = new QWidget;
    auto *fc = new QVBoxLayout(filters);
    fc->setContentsMargins(0, 0, 0, 0);
    m_accountSearch = searchField(QStringLiteral("Szukaj konta po nazwisku, e-mailu lub parafii..."));
    connect(m_accountSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.accountQuery = text;
        scheduleRefresh();
    });
    fc->addWidget(m_accountSearch);
    // The chips and the button flow onto a further line where the card is narrow.
    auto *chips = new WrapRow(6, 6, Qt::AlignLeft);
    // Each pair is the visible text and the key for the filter. refreshAccounts looks for the key
    // inside the role text, so a key has to be a part of the roles it should select, not a full
    // role name.
    const QPair<const char *, const char *> roles[] = {
        {"Wszystkie", "all"}, {"Kuria", "kuria"}, {"Proboszcz", "proboszcz"}, {"Wikariusz", "wikariusz"}, {"Admin", "superadmin"}};
    for (const auto &[text, key] : roles) {
        auto *c = chip(QString::fromUtf8(text));
        c->setProperty("roleKey", QString::fromLatin1(key));
        // The key points to a string literal, so it outlives the local array it was read from.
        // Only the state changes here; the marks on the chips are set in the refresh.
        connect(c, &QPushButton::clicked, this, [this, key] {
            m_state.accountRoleFilter = QString::fromLatin1(key);
            scheduleRefresh();
        });
        m_roleChips << c;
        chips->addWidget(c);
    }
    chips->addWidget(button(QStringLiteral("person_add"), QStringLiteral("Nowe konto"),
                            QStringLiteral("Utwórz nowe konto kancelaryjne"), [this] { openNewAccount(true); }));
    fc->addWidget(chips);
    column->addWidget(new GlassCard(filters));

    m_accountHeading = label({}, 15, true);
    column->addWidget(m_accountHeading);
    m_accountList = refreshedPart(column);
    m_accountList->setSpacing(8);

    const bool dark = isDark(this);
    // noteCard stores the layout of its panel in this pointer; the role lines further down are
    // added through it and thus land inside the card.
    QVBoxLayout *pc = nullptr;
    GlassCard *panel = noteCard(QStringLiteral("🛡 Model uprawnień kancelaryjnych Sorvia"),
                                QStringLiteral("Struktura ról w Sorvia została dostosowana do Kodeksu Prawa Kanonicznego "
                                               "(KPK) i wytycznych KEP w zakresie ochrony danych w Kościele (Dekret KEP o "
                                               "ochronie danych osób fizycznych):"),
                                16, &pc);
    // The colours are chosen to match the role pills in accountRow: two come from roleColour
    // itself, and the fixed green is what that function returns for "wikariusz". They are taken
    // from the theme at the time the tab is built.
    const struct {
        const char *title, *text;
        QColor colour;
    } roleLines[] = {
        {"Kuria Diecezjalna / Biskup",
         "Wgląd w statystyki sakramentalne diecezji, nadzór nad wizytacjami dziekańskimi, powiadomienia kurialne.",
         roleColour(QStringLiteral("kuria"), dark)},
        {"Proboszcz (Administrator Parafii)",
         "Zarządca dóbr i ksiąg metrykalnych, dysponent subkonta Stripe Connect, pełny eksport/import i zatwierdzanie "
         "intencji.",
         roleColour(QStringLiteral("proboszcz"), dark)},
        {"Wikariusz / Duszpasterz",
         "Prowadzenie ksiąg metrykalnych (chrzty, śluby, pogrzeby), wprowadzanie intencji i kartoteki rodzin bez "
         "uprawnień finansowych Stripe.",
         green},
        {"Wierny / Parafianin",
         "Aplikacja mobilna i portal wiernego: rezerwacja intencji, ofiary online, podgląd ogłoszeń i transmisji parafii "
         "domowej.",
         dark ? QColor(0xFB, 0xBF, 0x24) : QColor(0xD9, 0x77, 0x06)},
    };
    for (const auto &r : roleLines) {
        // The label shows rich text, so title and text are escaped before they go into the markup.
        // All three arguments are filled in by one call, which keeps a percent sign in a text from
        // being taken for a placeholder.
        auto *l = new QLabel(QStringLiteral("<span style='color:%1'>●</span> <b style='color:%1'>%2: </b>%3")
                                 .arg(r.colour.name(), QString::fromUtf8(r.title).toHtmlEscaped(),
                                      QString::fromUtf8(r.text).toHtmlEscaped()));
        l->setWordWrap(true);
        pc->addWidget(l);
    }
    column->addWidget(panel);
    column->addStretch(1);
    return page;
}

void SuperadminDashboardPage::refreshAccounts(const QList<SuperadminParishOverview> &parishes)
{
    // The cards describe the whole directory and all parishes; the search and the role filter
    // affect only the heading and the list below them.
    const auto &directory = superadminUsersDirectoryProvider(m_container);
    // Without a value the list is empty, and the code goes on: the cards then read zero accounts
    // and a share of "100%".
    const QList<UserAccountEntry> accounts = directory.value().value_or(QList<UserAccountEntry>{});
    qint64 families = 0, secured = 0;
    for (const auto &p : parishes)
        families += p.familiesCount;
    for (const auto &a : accounts)
        secured += a.is2fa;
    clearLayout(m_accountFigures);
    auto *row = new KpiRow;
    row->addCard(new KpiCard(QStringLiteral("family_restroom"), gold, QStringLiteral("Aktywne kartoteki parafialne"),
                               QStringLiteral("Zarejestrowane rodziny"), number(families)));
    row->addCard(new KpiCard(QStringLiteral("groups"), green, QStringLiteral("Kurie, proboszczowie, wikariusze"),
                               QStringLiteral("Personel kancelarii"), QString::number(accounts.size())));
    row->addCard(new KpiCard(QStringLiteral("lock"), accent(isDark(this)),
                               QString::number(secured) + QStringLiteral(" z ") + QString::number(accounts.size()) +
                                   QStringLiteral(" z aktywnym 2FA"),
                               QStringLiteral("Uwierzytelnienie 2FA"), secondFactorShare(accounts)));
    m_accountFigures->addWidget(row);
    // Marks the chip named by the state and unmarks the others, also after a click that unchecked
    // the chosen one. as_const keeps the loop from detaching the list.
    for (QPushButton *c : std::as_const(m_roleChips))
        c->setChecked(c->property("roleKey").toString() == m_state.accountRoleFilter);

    const QString query = m_state.accountQuery.toLower();
    const QString role = m_state.accountRoleFilter.toLower();
    QList<UserAccountEntry> shown;
    for (const auto &a : accounts) {
        if (!query.isEmpty()) {
            // One matching field is enough, but the query has to lie within that single field,
            // just as in the parish search.
            const QString fields[] = {a.name, a.email, a.parishName, a.role, a.diocese};
            bool hit = false;
            for (const QString &f : fields)
                hit = hit || f.toLower().contains(query);
            if (!hit)
                continue;
        }
        // A part of the role text is enough, so the key "proboszcz" also keeps a role such as
        // "Proboszcz (Administrator)". The query and the role must both fit.
        if (role != QLatin1String("all") && !a.role.toLower().contains(role))
            continue;
        shown << a;
    }
    m_accountHeading->setText(QStringLiteral("Zarządzanie kontami (") + QString::number(shown.size()) + QLatin1Char(')'));
    clearLayout(m_accountList);
    // Checked after the cards and the heading are up to date, and before the test for an empty
    // list, so that a directory still loading does not report that no accounts were found. Any
    // list already held is hidden meanwhile.
    if (directory.isLoading()) {
        auto *l = new QLabel(QStringLiteral("Ładowanie…"));
        l->setAlignment(Qt::AlignCenter);
        m_accountList->addWidget(l);
        return;
    }
    if (shown.isEmpty()) {
        auto *l = label(QStringLiteral("Nie znaleziono kont spełniających kryteria wyszukiwania."));
        l->setAlignment(Qt::AlignCenter);
        m_accountList->addWidget(new GlassCard(l));
        return;
    }
    for (const auto &a : shown)
        m_accountList->addWidget(accountRow(a, parishes));
}

QWidget *SuperadminDashboardPage::accountRow(const UserAccountEntry &a, const QList<SuperadminParishOverview> &parishes)
{
    // Builds one account card. The parish list is needed only to find the record behind the
    // account's parish id, which decides whether the row offers a transfer.
    const bool dark = isDark(this);
    const QColor colour = roleColour(a.role, dark);
    auto *facts = new QWidget;
    auto *row = new QHBoxLayout(facts);
    row->setContentsMargins(0, 0, 0, 0);
    // Shows the first letter of the name in upper case, so "kancelaria" gives "K"; an account
    // without a name gets "U".
    auto *avatar = new QLabel(a.name.isEmpty() ? QStringLiteral("U") : a.name.left(1).toUpper());
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    // The radius is half of the fixed 36 pixel side, which makes the square label a circle. Change
    // the two together.
    avatar->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 18px; font-weight: 700;")
                              .arg(cssColor(colour), cssColor(widget_kit::withAlpha(colour, 0.18))));
    row->addWidget(avatar, 0, Qt::AlignTop);
    // The names wrap: at full length they held the tab wider than a narrow window.
    const auto wrappedLine = [](QLabel *l) {
        // Gives back the label it was passed, so that the call fits inside addWidget.
        l->setWordWrap(true);
        return l;
    };
    auto *who = new QVBoxLayout;
    who->addWidget(wrappedLine(label(a.name, 14, true)));
    who->addWidget(colouredLabel(a.email, grey, 12));
    row->addLayout(who, 3);
    auto *where = new QVBoxLayout;
    where->addWidget(wrappedLine(label(a.parishName, 12)));
    where->addWidget(wrappedLine(colouredLabel(a.diocese, grey, 11)));
    row->addLayout(where, 3);
    // The role, the second factor and the transfer stand beside the names, or under them
    // where the row is short of room.
    auto *marks = new WrapRow(6, 6, Qt::AlignRight);
    auto *rolePill = pill(a.role, colour);
    rolePill->setObjectName(QStringLiteral("rolePill"));
    rolePill->setProperty("roleColour", colour);
    marks->addWidget(rolePill);
    marks->addWidget(a.is2fa ? pill(QStringLiteral("🔒 2FA włączone"), green) : pill(QStringLiteral("🔓 Brak 2FA"), amber));
    // Searches for the account's parish and stops at the first hit, so a row gets at most one
    // transfer button. An account with no parish id, or with one that is not in the loaded list,
    // gets none.
    for (const auto &p : parishes) {
        // The id is optional, so its presence is tested before it is dereferenced.
        if (a.parishId && p.parishId == *a.parishId) {
            // The handler outlives both the loop and the list it runs over, hence the copy.
            const SuperadminParishOverview parish = p;
            marks->addWidget(button(QStringLiteral("compare_arrows"), QStringLiteral("Transfer"),
                                    QStringLiteral("Eksport / Import danych"),
                                    [this, parish] { ParishDataTransferDialog::show(this, m_container, parish); }));
            break;
        }
    }
    auto *inner = new SideOrUnderRow(facts, 6, marks, 0);
    inner->setObjectName(QStringLiteral("accountRow"));
    inner->setProperty("email", a.email);
    return new GlassCard(inner, 12);
}

// ---- Finances ----

QWidget *SuperadminDashboardPage::buildFinancesTab()
{
    // Only the area for the figures changes later; the note on settlements is fixed text, added
    // once.
    auto *page = new QWidget;
    auto *column = tabColumn(page);
    m_financeFigures = refreshedPart(column);
    column->addWidget(noteCard(QStringLiteral("Rozliczenia i bezpieczeństwo płatności"),
                               QStringLiteral("Ofiary wpłacane online trafiają bezpośrednio na subkonta Stripe Connect "
                                              "poszczególnych parafii z zachowaniem zgodności z prawem kanonicznym i "
                                              "polskim prawem skarbowym. Platforma nie przetrzymuje środków ofiarodawców.")));
    column->addStretch(1);
    return page;
}

void SuperadminDashboardPage::refreshFinances(const QList<SuperadminParishOverview> &parishes)
{
    // Takes a copy of the summary, or a value-initialised one when the provider has no value. This
    // method shows no loading or error line of its own.
    const SuperadminFinancialSummary summary =
        superadminFinancialsProvider(m_container).value().value_or(SuperadminFinancialSummary{});
    const bool dark = isDark(this);
    // The row of cards is created anew on each refresh; without clearing first, another row would
    // be added under the old one every time.
    clearLayout(m_financeFigures);
    auto *row = new KpiRow;
    // The sum holds every offering the parishes recorded (cash and transfers too), not card payments alone.
    row->addCard(new KpiCard(QStringLiteral("credit_card"), green,
                               QStringLiteral("Ofiary zapisane w parafiach i wpłaty online"),
                               QStringLiteral("Wolumen ofiar"), money(summary.totalVolume)));
    row->addCard(new KpiCard(QStringLiteral("fact_check"), dark ? lightGold : navy,
                               QStringLiteral("Gotówka, przelew, karta, BLIK"), QStringLiteral("Średnia ofiara"),
                               money(summary.averageAmount)));
    // The parish list serves only as the second number here: 5 payout accounts among 12 parishes
    // read "5 / 12". The first number comes from the summary, so the two are loaded separately.
    row->addCard(new KpiCard(QStringLiteral("account_balance"), gold, QStringLiteral("Aktywne subkonta wypłat bankowych"),
                               QStringLiteral("Stripe Connect"),
                               QString::number(summary.payoutAccountsCount) + QStringLiteral(" / ") +
                                   QString::number(parishes.size())));
    m_financeFigures->addWidget(row);
}
