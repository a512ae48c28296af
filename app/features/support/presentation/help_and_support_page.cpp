/*
 * Builds the help page, with a ticket form, contact rows and a FAQ, and the dialog that lists
 * tickets. The send button runs submitTicket(), which checks the fields and hands the ticket to
 * the ticket notifier; the outcome comes back through onTicketState(), not through the call
 * itself. A success refreshes the ticket list provider, and an open SupportTicketsDialog redraws
 * from that provider's state. The e-mail field follows the session's account until the user edits
 * it. Widgets touched by arrange(), applyEmail() and render() must exist before the constructors
 * first call them.
 */
#include "features/support/presentation/help_and_support_page.h"

#include "core/providers/session_state.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/widget_kit.h"
#include "features/dashboard/presentation/widgets/parish_id_chip.h"
#include "features/support/domain/support_contact.h"
#include "features/support/presentation/support_ticket_notifiers.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace support {

using namespace page_parts;

namespace {

// Both pointers refer to string literals, so nothing here is owned or freed. The text must be
// UTF-8, because the page decodes it with QString::fromUtf8().
struct Faq {
    const char *question;
    const char *answer;
};

// The page walks this array in order and makes a question button and a hidden answer for each
// entry, so a new pair added here appears without further changes.
constexpr Faq faqs[] = {
    {"Jak wydać odpis lub świadectwo chrztu i małżeństwa?",
     "Wejdź w odpowiednią kartotekę (Kancelaria -> Chrzty lub Małżeństwa), odszukaj osobę i w karcie podglądu naciśnij "
     "„Drukuj / Zaświadczenie”. Oficjalny wydruk powstaje według wzoru Konferencji Episkopatu Polski, z danymi parafii "
     "i podpisem proboszcza."},
    {"W jaki sposób działa system w przypadku braku połączenia z internetem?",
     "Sorvia działa w architekturze Local-First. Każdy wpis do ksiąg, intencja i ofiara zapisuje się od razu w lokalnej "
     "bazie danych, szyfrowanej AES-GCM, a po powrocie połączenia jest synchronizowany z chmurą parafii."},
    {"W jaki sposób wysyłać ogłoszenia i biuletyny do parafian?",
     "W module Komunikacja skorzystaj z Systemu mailingowego Sorvia. Wybierz szablon duszpasterski („Ogłoszenia "
     "Niedzielne” lub „Apel Inwestycyjny”), dopasuj go z asystentem kancelarii i zaplanuj wysyłkę do parafian, którzy "
     "się zapisali."},
    {"Jak wykonać i zabezpieczyć kopię zapasową bazy danych?",
     "W zakładce Ustawienia -> Kopia Zapasowa w każdej chwili pobierzesz zaszyfrowany plik JSON z pełnym zrzutem ksiąg "
     "i konfiguracji. Dodatkowo w chmurze powstają odizolowane kopie dzienne, przechowywane przez 7 dni."},
    {"Gdzie generowane są raporty statystyczne KPK 535 dla Kurii Diecezjalnej?",
     "W module Analityka oraz w widoku podsumowań kancelarii znajdziesz automatyczny generator rocznego sprawozdania "
     "duszpasterskiego i metrykalnego. Raport jest gotowy do druku lub eksportu dla kurii diecezjalnej."},
};

// Builds a clickable contact row by placing a layout inside a flat button. The tap callback must
// not be empty, since a click calls it unconditionally and calling an empty std::function throws.
// The row is returned without a parent; adding it to a layout gives it one.
QWidget *infoRow(const QString &icon, const QString &label, const QString &value, std::function<void()> tap)
{
    auto *row = new QPushButton;
    row->setObjectName(QStringLiteral("infoRow"));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    // The button has no text of its own, only child labels, so assistive tools need this name.
    row->setAccessibleName(label);
    auto *line = iconRow(icon, 22, primary());
    auto *texts = new QVBoxLayout;
    texts->addWidget(text(label, 11, QFont::Normal, muted()));
    texts->addWidget(text(value, 14, QFont::Bold, page_parts::theme().colors.heading, true));
    line->addLayout(texts, 1);
    auto *holder = new QWidget;
    // The labels cover the button's face. Making their holder transparent to the mouse, children
    // included, lets hover and clicks reach the button below.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    holder->setLayout(line);
    auto *box = new QVBoxLayout(row);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(holder);
    // A push button computes its size hint from its own text and icon, not from a layout placed
    // inside it. Without this minimum the two text lines could be squeezed.
    row->setMinimumHeight(54);
    // The row is also the context object, so the stored callback goes away together with the row.
    QObject::connect(row, &QPushButton::clicked, row, std::move(tap));
    return row;
}

} // namespace

// The labels double as data: submitTicket() sends the chosen text itself, not an index. Rewording
// an entry therefore changes the category that new tickets are filed under.
const QStringList &HelpAndSupportPage::categories()
{
    static const QStringList list{QStringLiteral("Zgłoś błąd"), QStringLiteral("Nowa funkcja"), QStringLiteral("Inne")};
    return list;
}

bool HelpAndSupportPage::isValidEmail(const QString &email)
{
    // Any ending of two or more characters after the last dot: long domain endings exist.
    static const QRegularExpression pattern(QStringLiteral("^[\\w.-]+@([\\w-]+\\.)+[\\w-]{2,}$"));
    return pattern.match(email).hasMatch();
}

// The container is kept by reference and read again on submit and on ticket state changes, so it
// must outlive the page.
HelpAndSupportPage::HelpAndSupportPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("helpAndSupportPage"));
    const SorviaTheme theme = page_parts::theme();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Filled in by scrollingColumn(); the sections below are added to this layout, so it must be
    // set before the first addWidget().
    QVBoxLayout *column = nullptr;
    outer->addWidget(scrollingColumn(this, &column, 24, 24));
    column->addWidget(text(QStringLiteral("Wsparcie IT"), 26, QFont::Bold, theme.colors.heading));
    column->addWidget(text(QStringLiteral("Masz pytania lub potrzebujesz pomocy? Wypełnij formularz, a my skontaktujemy się "
                                          "z Tobą najszybciej, jak to możliwe."),
                           14, QFont::Normal, theme.colors.body));
    column->addWidget(new ParishIdChip(container), 0, Qt::AlignLeft);

    // Ticket form.
    QVBoxLayout *form = nullptr;
    QFrame *formCard = card(&form, 20);
    formCard->setObjectName(QStringLiteral("ticketForm"));
    // Kept as a member because arrange() addresses the card's place in m_split by its widget
    // pointer.
    m_form = formCard;
    m_name = lineField(QStringLiteral("Imię i nazwisko"), QStringLiteral("person"));
    m_name.line->setObjectName(QStringLiteral("nameField"));
    m_email = lineField(QStringLiteral("Adres e-mail"), QStringLiteral("mail"));
    m_email.line->setObjectName(QStringLiteral("emailField"));
    form->addWidget(m_name.box);
    form->addWidget(m_email.box);
    form->addWidget(text(QStringLiteral("Kategoria"), 12, QFont::Medium, muted()));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("categoryField"));
    // Filling an empty combo box selects its first entry, so a category is chosen from the start
    // and submitTicket() has no check for it.
    m_category->addItems(categories());
    form->addWidget(m_category);
    m_subject = lineField(QStringLiteral("Temat"), QStringLiteral("short_text"));
    m_subject.line->setObjectName(QStringLiteral("subjectField"));
    form->addWidget(m_subject.box);
    m_message = multiLineField(QStringLiteral("Wiadomość"), QString(), QString(), 5);
    m_message.multi->setObjectName(QStringLiteral("messageField"));
    form->addWidget(m_message.box);
    m_send = new QPushButton(QStringLiteral("Wyślij wiadomość"));
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setToolTip(QStringLiteral("Wyślij zgłoszenie do zespołu wsparcia Sorvia"));
    m_send->setIcon(QIcon(sorviaIcon(QStringLiteral("send"), primary(), 18, 2.0)));
    connect(m_send, &QPushButton::clicked, this, &HelpAndSupportPage::submitTicket);
    form->addWidget(m_send, 0, Qt::AlignLeft);

    // Contact panel.
    QVBoxLayout *contact = nullptr;
    QFrame *contactCard = card(&contact, 20);
    contactCard->setObjectName(QStringLiteral("contactPanel"));
    m_contact = contactCard;
    contact->addWidget(text(QStringLiteral("Informacje kontaktowe"), 16, QFont::Bold, theme.colors.heading));
    // Read once while the page is built. The link callbacks below capture copies, since this local
    // is gone by the time a row is clicked.
    const SupportContact channels = SupportContact::fromSettings();
    contact->addWidget(infoRow(QStringLiteral("mail"), QStringLiteral("Email"), channels.email,
                               [this, channels] { openLink(channels.mailLink()); }));
    contact->addWidget(infoRow(QStringLiteral("phone"), QStringLiteral("Telefon"), channels.phone,
                               [this, channels] { openLink(channels.phoneLink()); }));
    auto *tickets = new LiquidHoverExpandButton({.icon = QStringLiteral("support_agent"),
                                                 .label = QStringLiteral("Twoje zgłoszenia"),
                                                 .onPressed = [this] { (void)openTicketsDialog(); },
                                                 .tooltip = QStringLiteral("Przeglądaj historię zgłoszeń serwisowych"),
                                                 .alwaysExpanded = true});
    tickets->setObjectName(QStringLiteral("ticketsButton"));
    contact->addWidget(tickets, 0, Qt::AlignLeft);
    contact->addStretch(1);

    auto *split = new QWidget;
    // A plain QBoxLayout rather than a horizontal or vertical one: arrange() can turn its
    // direction in place, without taking the cards out.
    m_split = new QBoxLayout(QBoxLayout::TopToBottom, split);
    m_split->setContentsMargins(0, 0, 0, 0);
    m_split->addWidget(m_form);
    m_split->addWidget(m_contact);
    column->addWidget(split);
    // Must come after both cards are in m_split, because stretch and alignment are set by looking
    // up a widget already in the layout.
    arrange();

    // Knowledge base.
    column->addSpacing(24);
    QVBoxLayout *faq = nullptr;
    QFrame *faqCard = card(&faq, 20);
    faqCard->setObjectName(QStringLiteral("faqSection"));
    QHBoxLayout *faqHead = iconRow(QStringLiteral("help_outline"), 24, primary());
    auto *faqTitles = new QVBoxLayout;
    faqTitles->addWidget(text(QStringLiteral("Baza Wiedzy & Najczęstsze Pytania (FAQ)"), 17, QFont::Bold,
                              theme.colors.heading));
    faqTitles->addWidget(text(QStringLiteral("Szybkie odpowiedzi na codzienne pytania dotyczące prowadzenia kancelarii"),
                              12, QFont::Normal, muted()));
    faqHead->addLayout(faqTitles, 1);
    faq->addLayout(faqHead);
    for (const Faq &entry : faqs) {
        // The question wraps in a narrow window: a tool button's one line would widen the page.
        auto *question = new QToolButton;
        question->setObjectName(QStringLiteral("faqQuestion"));
        question->setCheckable(true);
        question->setAutoRaise(true);
        question->setAccessibleName(QString::fromUtf8(entry.question));
        // Expanding lets the question take the full width of the card instead of the width of a
        // bare tool button.
        question->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *questionRow = new QHBoxLayout(question);
        questionRow->setContentsMargins(6, 6, 6, 6);
        questionRow->setSpacing(8);
        auto *questionIcon = new QLabel;
        questionIcon->setPixmap(sorviaIcon(QStringLiteral("description"), primary(), 18, 2.0));
        // Without this the icon, and likewise the text label below, would lie between the pointer
        // and the button that has to toggle.
        questionIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
        questionRow->addWidget(questionIcon, 0, Qt::AlignTop);
        auto *questionText = new QLabel(QString::fromUtf8(entry.question));
        questionText->setObjectName(QStringLiteral("faqQuestionText"));
        questionText->setFont(widget_kit::font(14, QFont::DemiBold));
        // Wrapping gives the button's layout a height that depends on its width, so the row grows
        // taller when the question breaks into more lines.
        questionText->setWordWrap(true);
        questionText->setAttribute(Qt::WA_TransparentForMouseEvents);
        questionRow->addWidget(questionText, 1);
        faq->addWidget(question);
        auto *answer = text(QString::fromUtf8(entry.answer), 13, QFont::Normal, theme.colors.body);
        // Hidden explicitly, so showing the page does not reveal the answer with its siblings.
        // This matches the unchecked state the question button starts in.
        answer->setVisible(false);
        faq->addWidget(answer);
        // The checked state drives visibility directly: checking shows the answer, unchecking
        // hides it. Questions are not in an exclusive group, so several answers can be open at
        // once.
        connect(question, &QToolButton::toggled, answer, &QWidget::setVisible);
    }
    column->addWidget(faqCard);
    column->addStretch(1);

    // E-mail prefill: the account's address until the user types their own.
    connect(m_email.line, &QLineEdit::textChanged, this, [this] {
        // textChanged also fires for setText(), so the flag separates the page's own prefill from
        // typing. Clearing the field counts as an edit as well.
        if (!m_settingEmail)
            m_userEditedEmail = true;
    });
    SessionState &session = sessionStateProvider(container);
    // Takes the address only when the session holds data and a user. During loading or after
    // sign-out the field keeps what it has.
    auto apply = [this, &session] {
        const AuthState &auth = session.auth();
        if (auth.status == AuthState::Status::data && auth.user)
            applyEmail(auth.user->email);
    };
    // The session may already be signed in, and the signal reports only later changes, so the
    // current state is applied once by hand.
    apply();
    connect(&session, &SessionState::authChanged, this, apply);
    connect(&supportTicketNotifierProvider(container), &SupportTicketNotifier::stateChanged, this,
            &HelpAndSupportPage::onTicketState);
}

// Prefills the address unless the user has taken over the field. Once m_userEditedEmail is set,
// nothing in the page resets it, so later account changes leave the field alone.
void HelpAndSupportPage::applyEmail(const QString &email)
{
    if (email.isEmpty() || m_userEditedEmail || m_email.line->text() == email)
        return;
    // Raised only around setText(), whose textChanged handler runs before the call returns.
    // Without it the first prefill would be taken for a user edit and block the following ones.
    m_settingEmail = true;
    m_email.line->setText(email);
    m_settingEmail = false;
}

// Switches the form and contact cards between side by side and stacked. It runs on each resize, so
// it returns early unless the mode changes.
void HelpAndSupportPage::arrange()
{
    // The threshold applies to the width less 48: a page 808 wide leaves 760 and goes side by
    // side, while 807 leaves 759 and stays stacked.
    const int available = width() - 48;
    const bool side = available >= sideBySideWidth;
    // m_sideBySide starts as false, so a narrow first pass would look unchanged. m_arranged forces
    // that pass through, so spacing, stretch and alignment get set at least once.
    if (m_arranged && side == m_sideBySide)
        return;
    m_arranged = true;
    m_sideBySide = side;
    m_split->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_split->setSpacing(side ? 32 : 24);
    // Side by side, the form gets two parts of the width and the contact card one. Stacked, zero
    // removes that ratio so it does not divide the height.
    m_split->setStretchFactor(m_form, side ? 2 : 0);
    m_split->setStretchFactor(m_contact, side ? 1 : 0);
    // Top alignment keeps each card at its own height beside a taller neighbour. The empty
    // alignment takes this back, letting a stacked card fill its cell.
    m_split->setAlignment(m_form, side ? Qt::AlignTop : Qt::Alignment());
    m_split->setAlignment(m_contact, side ? Qt::AlignTop : Qt::Alignment());
}

void HelpAndSupportPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Validates each field, then starts the ticket. The returned value of createTicket() is dropped on
// purpose, as onTicketState() handles progress, success and failure.
void HelpAndSupportPage::submitTicket()
{
    // show() displays the message it gets, an empty one meaning no error, and its result tells
    // whether the field passed.
    bool ok = m_name.show(m_name.text().isEmpty() ? requiredFieldMessage : QString());
    const QString email = m_email.text();
    // show() stands left of "&& ok" so that it runs even after an earlier field failed. With the
    // operands swapped, an empty name would stop the later fields from updating their messages.
    ok = m_email.show(email.isEmpty()           ? requiredFieldMessage
                      : !isValidEmail(email)    ? QStringLiteral("Proszę podać poprawny adres e-mail")
                                                : QString()) &&
         ok;
    ok = m_subject.show(m_subject.text().isEmpty() ? requiredFieldMessage : QString()) && ok;
    ok = m_message.show(m_message.text().isEmpty() ? requiredFieldMessage : QString()) && ok;
    if (!ok)
        return;
    (void)supportTicketNotifierProvider(m_container)
        .createTicket(m_category->currentText(), m_subject.text(), m_message.text());
}

// Brings the form in line with the notifier's state. The button is reset on each change, so a
// state that is neither loading, success nor error simply makes it ready again.
void HelpAndSupportPage::onTicketState()
{
    const SupportTicketState &state = supportTicketNotifierProvider(m_container).state();
    const bool sending = state.kind == SupportTicketState::Kind::loading;
    // Disabled while a ticket is under way, so a second click cannot send the same form twice.
    m_send->setEnabled(!sending);
    m_send->setText(sending ? QStringLiteral("Wysyłanie...") : QStringLiteral("Wyślij wiadomość"));
    m_send->setIcon(QIcon(sorviaIcon(sending ? QStringLiteral("hourglass_empty") : QStringLiteral("send"), primary(), 18,
                                     2.0)));
    if (state.kind == SupportTicketState::Kind::success) {
        SorviaToast::success(this, QStringLiteral("Zgłoszenie zostało wysłane! Dziękujemy."));
        // Only a success empties the fields; after an error the text stays for another try. The
        // address and the category are left as they are for a next ticket.
        for (FormField *f : {&m_name, &m_subject, &m_message})
            f->clear();
        // Removes any message under the address without touching its text, which clear() is not
        // asked to do here.
        m_email.show({});
        (void)supportTicketsListProvider(m_container).refresh();
    } else if (state.kind == SupportTicketState::Kind::error) {
        SorviaToast::error(this, QStringLiteral("Błąd: ") + state.message);
    }
}

void HelpAndSupportPage::openLink(const QUrl &link)
{
    if (!launchLink(link))
        SorviaToast::error(this, QStringLiteral("Nie można otworzyć ") + link.toString());
}

// Opens the ticket list over the page. The future finishes after the dialog's own result arrives,
// so a caller can wait for the closing.
QFuture<void> HelpAndSupportPage::openTicketsDialog()
{
    auto *dialog = new SupportTicketsDialog(m_container);
    // The dialog yields an optional bool that carries no meaning for callers; the continuation
    // drops it and turns the future into QFuture<void>.
    return showPremiumDialog<bool>(this, dialog).then([](std::optional<bool>) {});
}

// Reads the list provider but requests no refresh of its own. The container is held by reference
// and used in each render(), so it must outlive the dialog.
SupportTicketsDialog::SupportTicketsDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("supportTicketsDialog"));
    setMaximumSize(720, 560);
    setMinimumWidth(520);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 18);
    QHBoxLayout *head = iconRow(QStringLiteral("support_agent"), 24, primary());
    head->addWidget(text(QStringLiteral("Twoje zgłoszenia"), 18, QFont::Bold, page_parts::theme().colors.heading), 1);
    QToolButton *close = widget_kit::dialogCloseButton(QStringLiteral("closeButton"), page_parts::theme().colors.heading,
                                                       page_parts::theme().colors.hover, devicePixelRatioF());
    close->setToolTip(QStringLiteral("Zamknij"));
    connect(close, &QToolButton::clicked, this, [this] {
        // The host is looked up at click time, since the dialog has none yet while it is being
        // constructed. Outside a host the button does nothing.
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
    head->addWidget(close);
    outer->addLayout(head);
    auto *content = new QWidget;
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(widget_kit::transparentScrollArea(content), 1);
    // A refresh that ends while the dialog is open arrives here and rebuilds the body; the header
    // stays as it is.
    connect(&supportTicketsListProvider(container), &SupportTicketsListNotifier::stateChanged, this,
            &SupportTicketsDialog::render);
    render();
}

// Rebuilds the body from scratch for the current state. The checks go in order: loading, error, no
// tickets, then the list, and the first three return early with a single line of text.
void SupportTicketsDialog::render()
{
    page_parts::clearLayout(m_body);
    // Cleared together with the widgets, so sectionOrder() is empty whenever no sections are on
    // screen.
    m_sections.clear();
    const SupportTicketsListState &state = supportTicketsListProvider(m_container).state();
    // Tested before the tickets, so an ongoing reload replaces the list with this line instead of
    // showing it as empty.
    if (state.kind == SupportTicketsListState::Kind::loading) {
        auto *loading = text(QStringLiteral("Wczytywanie..."), 13, QFont::Normal, muted());
        loading->setObjectName(QStringLiteral("ticketsLoading"));
        m_body->addWidget(loading);
        m_body->addStretch(1);
        return;
    }
    if (state.kind == SupportTicketsListState::Kind::error) {
        auto *error = text(QStringLiteral("Błąd wczytywania zgłoszeń: ") + state.error, 13, QFont::Normal,
                           page_parts::theme().colors.error);
        error->setObjectName(QStringLiteral("ticketsError"));
        m_body->addWidget(error);
        m_body->addStretch(1);
        return;
    }
    if (state.tickets.isEmpty()) {
        auto *empty = text(QStringLiteral("Brak zgłoszeń."), 13, QFont::Normal, muted());
        empty->setObjectName(QStringLiteral("ticketsEmpty"));
        m_body->addWidget(empty);
        m_body->addStretch(1);
        return;
    }
    // QMap keeps its keys sorted by character code, so sections follow neither ticket order nor
    // the form's combo box: "Inne" comes first, then "Nowa funkcja", then "Zgłoś błąd". Inside a
    // section the tickets keep the order they have in the state.
    QMap<QString, QList<SupportTicket>> byCategory;
    for (const SupportTicket &t : state.tickets)
        byCategory[t.category] << t;
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it) {
        m_sections << it.key();
        QVBoxLayout *box = nullptr;
        QFrame *section = card(&box, 14);
        section->setObjectName(QStringLiteral("categorySection"));
        auto *chips = new QHBoxLayout;
        chips->addWidget(badge(it.key(), primary()));
        // Counts this section only: two tickets in the category read "2 zgł.".
        chips->addWidget(badge(QString::number(it.value().size()) + QStringLiteral(" zgł."), muted()));
        chips->addStretch(1);
        box->addLayout(chips);
        for (const SupportTicket &t : it.value()) {
            auto *row = new QPushButton;
            row->setObjectName(QStringLiteral("ticketRow"));
            row->setFlat(true);
            row->setMinimumHeight(48);
            QHBoxLayout *line = iconRow(QStringLiteral("support_agent"), 18, muted());
            auto *texts = new QVBoxLayout;
            auto *subject = text(t.subject, 13, QFont::Bold, page_parts::theme().colors.heading, true);
            subject->setObjectName(QStringLiteral("ticketSubject"));
            texts->addWidget(subject);
            // Converted to the computer's time zone for display: a ticket created at 12:30 UTC
            // reads 14:30 in a zone two hours ahead.
            texts->addWidget(text(ticketStatusLabel(t.status) + QStringLiteral(" • ") +
                                      t.createdAt.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                  11, QFont::Normal, muted(), true));
            line->addLayout(texts, 1);
            auto *chevron = new IconView(QStringLiteral("chevron_right"), 18);
            line->addWidget(chevron);
            auto *holder = new QWidget;
            // As in infoRow(), clicks on the labels have to fall through to the row's button.
            holder->setAttribute(Qt::WA_TransparentForMouseEvents);
            holder->setLayout(line);
            auto *rowBox = new QVBoxLayout(row);
            rowBox->setContentsMargins(4, 2, 4, 2);
            rowBox->addWidget(holder);
            // Copied because t belongs to the local map, which is gone when render() returns, long
            // before a click.
            const QString title = t.subject;
            const QString message = t.message;
            connect(row, &QPushButton::clicked, this, [this, title, message] {
                auto *detail = new QWidget;
                detail->setObjectName(QStringLiteral("ticketDetail"));
                detail->setFixedWidth(520);
                auto *column = new QVBoxLayout(detail);
                column->setContentsMargins(22, 20, 22, 16);
                column->addWidget(text(title, 17, QFont::Bold, page_parts::theme().colors.heading));
                auto *body = text(message, 13, QFont::Normal, page_parts::theme().colors.body);
                // Lets the user select and copy parts of the message, which a label does not allow
                // by default.
                body->setTextInteractionFlags(Qt::TextSelectableByMouse);
                column->addWidget(body);
                auto *closeDetail = new QPushButton(QStringLiteral("Zamknij"));
                column->addWidget(closeDetail, 0, Qt::AlignRight);
                // Uses the detail widget as both context and lookup start, so this button closes
                // the detail's host and leaves the ticket list open.
                connect(closeDetail, &QPushButton::clicked, detail, [detail] {
                    if (auto *host = ModalDialogHost::of(detail))
                        host->dismiss();
                });
                (void)showPremiumDialog<bool>(this, detail);
            });
            box->addWidget(row);
        }
        m_body->addWidget(section);
    }
    // Takes up the spare height, so a few sections stay at the top instead of spreading out.
    m_body->addStretch(1);
}

} // namespace support
