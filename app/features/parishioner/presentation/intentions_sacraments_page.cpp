/*
 * Lets a parishioner order a Mass intention and file a certificate request, each in its own tab
 * with a list of the entries made. Both actions run the same way: a button opens a dialog, the
 * dialog's future delivers an optional result, a continuation puts a new entry at the front of the
 * page's list, and a render method rebuilds that list's widgets. An empty result changes nothing.
 * The lists are held by the page itself, and since nothing watches them, each change has to be
 * followed by a render call.
 */
#include "features/parishioner/presentation/intentions_sacraments_page.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "features/auth/presentation/providers/role_providers.h"
#include "features/parishioner/presentation/parishioner_navigation.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace parishioner {

using namespace page_parts;

namespace {

// Stands in for a list without entries: an icon, a heading and a line of detail, all centred. The
// caller adds the returned box to a layout, which then gives it a parent.
QWidget *placeholder(const QString &icon, const QString &title, const QString &detail)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("emptyPlaceholder"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 32, 24, 32);
    QHBoxLayout *row = iconRow(icon, 40, muted());
    // One stretch before the icon and one after it share the spare width equally, which centres
    // the icon. The first must be inserted at index 0, because the icon is already in the row.
    row->insertStretch(0, 1);
    row->addStretch(1);
    column->addLayout(row);
    auto *heading = text(title, 15, QFont::Bold, page_parts::theme().colors.heading);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto *line = text(detail, 13, QFont::Normal, muted());
    line->setAlignment(Qt::AlignCenter);
    column->addWidget(line);
    return box;
}

} // namespace

// Each pair holds the text shown in the combo box and then the text stored in the request. They
// may differ: the first kind is offered as "Zaświadczenie dla chrzestnego" but recorded as
// "Zaświadczenie dla rodzica chrzestnego". The other two use the same text twice.
const QList<std::pair<QString, QString>> &ParishionerIntentionsAndSacramentsPage::certificateKinds()
{
    // A function-local static is built once, on the first call, so the returned reference stays
    // valid for later callers.
    static const QList<std::pair<QString, QString>> kinds{
        {QStringLiteral("Zaświadczenie dla chrzestnego"), QStringLiteral("Zaświadczenie dla rodzica chrzestnego")},
        {QStringLiteral("Zaświadczenie dla świadka bierzmowania"), QStringLiteral("Zaświadczenie dla świadka bierzmowania")},
        {QStringLiteral("Odpis aktu chrztu świętego"), QStringLiteral("Odpis aktu chrztu świętego")},
    };
    return kinds;
}

// Nothing leaves this screen: the notice must not promise that the office will act.
QString ParishionerIntentionsAndSacramentsPage::requestNotice()
{
    return QStringLiteral("Wniosek zapisano tylko na tym ekranie – nie został wysłany do kancelarii.");
}

// Builds both tabs first and fills their lists last. The container is kept by reference for
// orderMass(), so it has to outlive the page.
ParishionerIntentionsAndSacramentsPage::ParishionerIntentionsAndSacramentsPage(ProviderContainer &container,
                                                                               QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("parishionerSacramentsPage"));
    const SorviaTheme theme = page_parts::theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ProviderContainer *c = &container;
    outer->addWidget(titleBar(QStringLiteral("Moje Intencje i Sakramenty"), [c] { goBack(*c); }));
    m_tabs = new QTabWidget;
    m_tabs->setDocumentMode(true);
    outer->addWidget(m_tabs, 1);

    // Intentions.
    QVBoxLayout *column = nullptr;
    QScrollArea *intentions = scrollingColumn(nullptr, &column, 20, 16);
    QVBoxLayout *order = nullptr;
    QFrame *orderCard = card(&order);
    orderCard->setObjectName(QStringLiteral("orderCard"));
    QHBoxLayout *row = iconRow(QStringLiteral("calendar_today"), 24, primary());
    auto *titles = new QVBoxLayout;
    titles->addWidget(text(QStringLiteral("Zamów intencję w parafii"), 15, QFont::Bold, theme.colors.heading));
    // The parish name is read once, when the page is built.
    titles->addWidget(text(activeVisitedParishProvider(container).state().name, 13, QFont::Normal, muted(), true));
    row->addLayout(titles, 1);
    // The braces use designated initialisers, which must follow the order in which the fields are
    // declared. The future returned by orderMass() can be dropped here: destroying a QFuture
    // neither cancels the work nor waits for it, and the continuation still runs.
    auto *orderButton = new LiquidHoverExpandButton({.icon = QStringLiteral("add"), .label = QStringLiteral("Zamów Mszę"),
                                                     .onPressed = [this] { (void)orderMass(); },
                                                     .tooltip = QStringLiteral("Zamów intencję mszalną w tej parafii"),
                                                     .filled = true});
    orderButton->setObjectName(QStringLiteral("orderMassButton"));
    row->addWidget(orderButton, 0, Qt::AlignVCenter);
    order->addLayout(row);
    column->addWidget(orderCard);
    column->addWidget(text(QStringLiteral("Historia Twoich intencji mszalnych"), 16, QFont::Bold, theme.colors.heading));
    // The entries get a layout of their own, so that renderHistory() can clear it without touching
    // the order card and the heading above it.
    m_historyList = new QVBoxLayout;
    m_historyList->setSpacing(10);
    column->addLayout(m_historyList);
    column->addStretch(1);
    m_tabs->addTab(intentions, QStringLiteral("Zamówione intencje"));

    // Certificates.
    QVBoxLayout *certColumn = nullptr;
    QScrollArea *certificates = scrollingColumn(nullptr, &certColumn, 20, 16);
    QVBoxLayout *info = nullptr;
    QFrame *infoCard = card(&info);
    QHBoxLayout *infoRow = iconRow(QStringLiteral("description"), 24, primary());
    infoRow->addWidget(text(QStringLiteral("Wnioski o zaświadczenia sakramentalne"), 15, QFont::Bold, theme.colors.heading), 1);
    info->addLayout(infoRow);
    info->addWidget(text(QStringLiteral("Złóż wniosek o zaświadczenie do chrztu lub bierzmowania bez stania w kolejce w "
                                        "kancelarii. Dokument zostanie przygotowany przez kancelarię."),
                         13, QFont::Normal, theme.colors.body));
    auto *requestButton = new LiquidHoverExpandButton(
        {.icon = QStringLiteral("add"), .label = QStringLiteral("Złóż nowy wniosek"),
         .onPressed = [this] { (void)openRequestDialog(); },
         .tooltip = QStringLiteral("Złóż wniosek o zaświadczenie sakramentalne"), .filled = true});
    requestButton->setObjectName(QStringLiteral("newRequestButton"));
    info->addWidget(requestButton, 0, Qt::AlignLeft);
    certColumn->addWidget(infoCard);
    // Holds the heading of the list as well as its entries, because the heading carries a count
    // that changes with them.
    m_requestList = new QVBoxLayout;
    m_requestList->setSpacing(10);
    certColumn->addLayout(m_requestList);
    certColumn->addStretch(1);
    m_tabs->addTab(certificates, QStringLiteral("Zaświadczenia kancelaryjne"));

    // Both list layouts must exist by now, since the render methods clear and fill them. These
    // first calls also put up the placeholders when there are no entries.
    renderHistory();
    renderRequests();
}

// Rebuilds the whole list from m_history, in the order of its entries. Clearing first keeps a
// second call from showing each entry twice.
void ParishionerIntentionsAndSacramentsPage::renderHistory()
{
    clearLayout(m_historyList);
    // With no entries, the placeholder is the only thing in the layout.
    if (m_history.isEmpty()) {
        m_historyList->addWidget(placeholder(QStringLiteral("event_available"),
                                             QStringLiteral("Brak zamówionych intencji w tej parafii"),
                                             QStringLiteral("Twoje zamówione i opłacone intencje mszalne pojawią się tutaj "
                                                            "wraz ze statusem ich zatwierdzenia przez kancelarię.")));
        return;
    }
    for (const QVariantMap &entry : m_history) {
        QVBoxLayout *box = nullptr;
        QFrame *item = card(&box, 14);
        item->setObjectName(QStringLiteral("historyEntry"));
        QHBoxLayout *top = iconRow(QStringLiteral("calendar_today"), 18, primary());
        // A key missing from the map yields an invalid QVariant, which toString() turns into an
        // empty string, so an incomplete entry gives a blank label and no error.
        top->addWidget(text(entry.value(QStringLiteral("dateText")).toString(), 14, QFont::Bold,
                            page_parts::theme().colors.heading), 1);
        // A missing isConfirmed also reads as false, so an entry counts as pending until it says
        // otherwise. Entries added by orderMass() store false and therefore carry the badge.
        if (!entry.value(QStringLiteral("isConfirmed")).toBool()) {
            auto *pending = badge(QStringLiteral("Weryfikacja"), amber());
            pending->setObjectName(QStringLiteral("pendingBadge"));
            top->addWidget(pending);
        }
        box->addLayout(top);
        box->addWidget(text(entry.value(QStringLiteral("intentionText")).toString(), 14, QFont::Normal,
                            page_parts::theme().colors.body));
        box->addWidget(text(QStringLiteral("Status: ") + entry.value(QStringLiteral("statusText")).toString(), 11,
                            QFont::Normal, muted()));
        m_historyList->addWidget(item);
    }
}

// Works like renderHistory(), except that the heading is rebuilt too and stays above the
// placeholder when the list is empty.
void ParishionerIntentionsAndSacramentsPage::renderRequests()
{
    clearLayout(m_requestList);
    // The count is taken at each redraw: no requests give "Złożone wnioski (0)", and after two
    // calls of addRequest() on an empty list it reads "Złożone wnioski (2)".
    auto *heading = text(QStringLiteral("Złożone wnioski (%1)").arg(m_requests.size()), 16, QFont::Bold,
                         page_parts::theme().colors.heading);
    heading->setObjectName(QStringLiteral("requestsHeading"));
    m_requestList->addWidget(heading);
    if (m_requests.isEmpty()) {
        m_requestList->addWidget(placeholder(
            QStringLiteral("description"), QStringLiteral("Brak złożonych wniosków"),
            QStringLiteral("Złożone przez Ciebie wnioski o odpisy aktów i zaświadczenia do chrztu/bierzmowania pojawią "
                           "się na tej liście.")));
        return;
    }
    for (const QVariantMap &r : m_requests) {
        QVBoxLayout *box = nullptr;
        QFrame *item = card(&box, 14);
        item->setObjectName(QStringLiteral("requestEntry"));
        auto *top = new QHBoxLayout;
        top->addWidget(text(r.value(QStringLiteral("type")).toString(), 14, QFont::Bold, page_parts::theme().colors.heading), 1);
        top->addWidget(badge(r.value(QStringLiteral("status")).toString(), success()));
        box->addLayout(top);
        box->addWidget(text(QStringLiteral("Dla: ") + r.value(QStringLiteral("candidateName")).toString() +
                                QStringLiteral(" • Złożono: ") + r.value(QStringLiteral("date")).toString(),
                            12, QFont::Normal, muted()));
        m_requestList->addWidget(item);
    }
}

// Starts the ordering dialogue and records its outcome. The returned future finishes only after
// the continuation has run, so a caller that waits on it finds the history already updated.
QFuture<void> ParishionerIntentionsAndSacramentsPage::orderMass()
{
    QPointer<ParishionerIntentionsAndSacramentsPage> self(this);
    // Passing this as context runs the continuation in the page's thread, where widgets may be
    // touched. The wait can be long and the page may be closed meanwhile, so the lambda goes
    // through the QPointer, which turns null when the page is destroyed.
    return orderIntention(m_container, this).then(this, [self](const std::optional<QString> &booked) {
        // Stops when the page is gone or when no text came back; in both cases there is nothing to
        // record.
        if (!self || !booked)
            return;
        // A fixed Polish locale keeps day and month names Polish whatever the system language is.
        // In the pattern below, the quotes make the "o" a literal letter, and HH pads the hour, so
        // five past nine ends as "o 09:05".
        const QLocale polish(QLocale::Polish);
        // Prepending keeps the newest entry at the top, as renderHistory() does no sorting. The
        // keys must match the ones read there, because a misspelt key would only show up as a
        // blank label.
        self->m_history.prepend(QVariantMap{
            {QStringLiteral("dateText"),
             polish.toString(QDateTime::currentDateTime(), QStringLiteral("dddd, d MMMM yyyy 'o' HH:mm"))},
            {QStringLiteral("intentionText"), *booked},
            {QStringLiteral("statusText"), QStringLiteral("Oczekuje na weryfikację w kancelarii")},
            {QStringLiteral("isConfirmed"), false},
        });
        self->renderHistory();
    });
}

// Stores a request and redraws the list at once. The name is not checked here; the dialog has
// already trimmed it and refused an empty one.
void ParishionerIntentionsAndSacramentsPage::addRequest(const QString &type, const QString &candidateName)
{
    // The date is stored as finished text, so a redraw on a later day still shows the day of
    // filing. The newest request goes first.
    m_requests.prepend(QVariantMap{
        {QStringLiteral("id"), QStringLiteral("cert-") + QString::number(QDateTime::currentMSecsSinceEpoch())},
        {QStringLiteral("type"), type},
        {QStringLiteral("candidateName"), candidateName},
        {QStringLiteral("status"), QStringLiteral("Oczekuje na przygotowanie w kancelarii")},
        {QStringLiteral("date"), QLocale(QLocale::Polish).toString(QDate::currentDate(), QStringLiteral("d MMMM yyyy"))},
    });
    renderRequests();
}

// Shows the form and, if it returns a list, records the request. The list is a contract with
// CertificateRequestDialog: index 0 is the stored kind, index 1 the name. A change of order there
// has to be made here too.
QFuture<void> ParishionerIntentionsAndSacramentsPage::openRequestDialog()
{
    auto *dialog = new CertificateRequestDialog;
    QPointer<ParishionerIntentionsAndSacramentsPage> self(this);
    return showPremiumDialog<QStringList>(this, dialog).then(this, [self](const std::optional<QStringList> &request) {
        // An empty optional means the form gave no data, so neither an entry nor a notice appears.
        if (!self || !request)
            return;
        // value() gives an empty string for an index beyond the end, where operator[] would demand
        // a valid one.
        self->addRequest(request->value(0), request->value(1));
        // Shown after the entry is in the list, for four seconds, so the user reads the notice
        // with the new request already on the page.
        SorviaToast::info(self, requestNotice(), std::chrono::seconds(4));
    });
}

// A form for the kind of certificate and a name. It stores nothing itself: its result leaves
// through the surrounding ModalDialogHost, as the list that openRequestDialog() reads.
CertificateRequestDialog::CertificateRequestDialog(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("certificateRequestDialog"));
    // 480 for the content plus the left and right margins of 24 each, 528 in all. If the margins
    // below change, the 48 has to change with them.
    setFixedWidth(480 + 48);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 20);
    column->setSpacing(10);
    column->addWidget(text(QStringLiteral("Wniosek o zaświadczenie"), 19, QFont::Bold, page_parts::theme().colors.heading));
    column->addWidget(text(QStringLiteral("Rodzaj zaświadczenia"), 12, QFont::Medium, muted()));
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("certificateKind"));
    // The stored text travels as item data beside the visible one. The first item added to an
    // empty combo box becomes the current one, so a kind is selected from the start.
    for (const auto &[shown, stored] : ParishionerIntentionsAndSacramentsPage::certificateKinds())
        m_kind->addItem(shown, stored);
    column->addWidget(m_kind);
    column->addWidget(text(QStringLiteral("Imię i nazwisko osoby przyjmującej sakrament"), 12, QFont::Medium, muted()));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("candidateName"));
    m_name->setPlaceholderText(QStringLiteral("Na przykład: Jan Kowalski"));
    column->addWidget(m_name);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    m_submit = new QPushButton(QStringLiteral("Złóż wniosek"));
    m_submit->setObjectName(QStringLiteral("submitRequest"));
    m_submit->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_submit);
    column->addLayout(buttons);
    // The host is looked up at click time, because the dialog is constructed before
    // showPremiumDialog() receives it. Without a host the click does nothing.
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
    connect(m_submit, &QPushButton::clicked, this, [this] {
        // Trimming comes before the test, so a name of three spaces counts as empty and the form
        // stays open, while "  Jan " is passed on as "Jan".
        const QString name = m_name->text().trimmed();
        if (name.isEmpty())
            return;
        // currentData() returns the stored text and not the visible one, so choosing the first
        // kind sends "Zaświadczenie dla rodzica chrzestnego". The kind must come before the name,
        // since the receiver reads them by position.
        if (auto *host = ModalDialogHost::of(this))
            host->finish(QStringList{m_kind->currentData().toString(), name});
    });
}

} // namespace parishioner
