/*
 * Shows a modal support form with contact cards, a ticket form and an optional diagnostic
 * snapshot. showSupportContactDialog() sizes the dialog and hands it to a modal host. Sending goes
 * through submitForm(), which locks the buttons, builds the snapshot and passes the ticket to the
 * ticket notifier; onTicketState() then unlocks them and either finishes the host or reports the
 * error. m_sending is the state that ties these steps together, and render() must follow each
 * change to it.
 */
#include "features/support/presentation/support_contact_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/session_state.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/page_parts.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/tap_scale.h"
#include "kit/widgets/widget_kit.h"
#include "features/support/presentation/support_ticket_notifiers.h"
#include "features/sync/presentation/providers/app_health_provider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace support {

using namespace page_parts;

namespace {

// Wraps a contact's icon, label and value in a TapScale that receives the tap callback. The result
// has no parent yet, so the caller has to put it into a layout.
QWidget *contactCard(const QString &icon, const QString &label, const QString &value, std::function<void()> tap)
{
    QVBoxLayout *column = nullptr;
    // The qualified name is required: the local variable is also called card and already hides the
    // function inside its own initializer.
    QFrame *card = page_parts::card(&column, 14);
    QHBoxLayout *row = iconRow(icon, 22, primary());
    auto *texts = new QVBoxLayout;
    texts->addWidget(text(label, 11, QFont::Normal, muted()));
    auto *shown = text(value, 14, QFont::Bold, page_parts::theme().colors.heading, true);
    shown->setObjectName(QStringLiteral("contactValue"));
    texts->addWidget(shown);
    row->addLayout(texts, 1);
    column->addLayout(row);
    auto *scaled = new TapScale(card, std::move(tap));
    scaled->setObjectName(QStringLiteral("contactCard"));
    scaled->setCursor(Qt::PointingHandCursor);
    return scaled;
}

} // namespace

// Uses a fixed 720 once there is room for it, otherwise 95 percent of the width, cut to a whole
// number. A width of 720 gives 720, while 719 gives 683.05 and so 683.
int SupportContactDialog::dialogWidth(int screenWidth) { return screenWidth >= 720 ? 720 : int(screenWidth * 0.95); }

// A separate list from the one on the help page, with partly different labels. The chosen text
// itself becomes the ticket's category, and SupportTicketsDialog groups by exact text, so "Inne"
// and "Inne zapytanie" count as two categories.
const QStringList &SupportContactDialog::categories()
{
    static const QStringList list{QStringLiteral("Zgłoś błąd"), QStringLiteral("Nowa funkcja"),
                                  QStringLiteral("Problem z synchronizacją"), QStringLiteral("Inne zapytanie")};
    return list;
}

// The contact data is read from the settings once, in the initializer list, so the cards and the
// footer note show the same address. The container is kept by reference and must outlive the
// dialog.
SupportContactDialog::SupportContactDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_contact(SupportContact::fromSettings())
{
    setObjectName(QStringLiteral("supportContactDialog"));
    // The card is painted in the program's theme: its title and close mark follow it.
    const SorviaTheme theme = themeOf(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);

    // Header.
    auto *header = new QHBoxLayout;
    header->addWidget(new SorviaCircleLogo(48));
    auto *titles = new QVBoxLayout;
    titles->addWidget(text(QStringLiteral("Wsparcie Techniczne Sorvia"), 19, QFont::Bold, theme.colors.heading));
    titles->addWidget(text(QStringLiteral("Bezpośredni kontakt z inżynierami i dyżurnym administratorem systemu"), 12,
                           QFont::Normal, muted()));
    header->addLayout(titles, 1);
    QToolButton *closeButton = widget_kit::dialogCloseButton(QStringLiteral("closeButton"), theme.colors.heading,
                                                            theme.colors.hover, devicePixelRatioF());
    closeButton->setToolTip(QStringLiteral("Zamknij"));
    connect(closeButton, &QToolButton::clicked, this, &SupportContactDialog::close);
    header->addWidget(closeButton, 0, Qt::AlignTop);
    outer->addLayout(header);

    // Body.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *cards = new QHBoxLayout;
    // A local copy lets the callbacks below capture the contact by value, without holding a
    // pointer to the dialog.
    const SupportContact contact = m_contact;
    cards->addWidget(contactCard(QStringLiteral("mail"), QStringLiteral("Oficjalny E-mail"), contact.email,
                                 [contact] { (void)launchLink(contact.mailLink()); }), 1);
    cards->addWidget(contactCard(QStringLiteral("phone"), QStringLiteral("Infolinia Techniczna"), contact.phone,
                                 [contact] { (void)launchLink(contact.phoneLink()); }), 1);
    column->addLayout(cards);
    auto *caption = text(QStringLiteral("LUB WYŚLIJ ZGŁOSZENIE Z APLIKACJI"), 11, QFont::Bold, muted());
    caption->setAlignment(Qt::AlignCenter);
    column->addWidget(caption);

    auto *firstRow = new QHBoxLayout;
    m_name = lineField(QStringLiteral("Imię i nazwisko osoby zgłaszającej"), QStringLiteral("person"),
                       QStringLiteral("np. ks. Jan Kowalski"));
    m_name.line->setObjectName(QStringLiteral("nameField"));
    firstRow->addWidget(m_name.box, 1);
    auto *categoryBox = new QWidget;
    auto *categoryColumn = new QVBoxLayout(categoryBox);
    categoryColumn->setContentsMargins(0, 0, 0, 0);
    categoryColumn->setSpacing(4);
    categoryColumn->addWidget(text(QStringLiteral("Kategoria zgłoszenia"), 12, QFont::Medium, muted()));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("categoryField"));
    m_category->addItems(categories());
    categoryColumn->addWidget(m_category);
    categoryColumn->addStretch(1);
    firstRow->addWidget(categoryBox, 1);
    column->addLayout(firstRow);
    m_subject = lineField(QStringLiteral("Temat zgłoszenia"), QStringLiteral("short_text"),
                          QStringLiteral("Krótki opis, np. Pytanie o eksport do Kurii"));
    m_subject.line->setObjectName(QStringLiteral("subjectField"));
    column->addWidget(m_subject.box);
    m_message = multiLineField(QStringLiteral("Treść wiadomości / opis problemu"), QString(),
                               QStringLiteral("Opisz szczegółowo sytuację lub pytanie..."), 4);
    m_message.multi->setObjectName(QStringLiteral("messageField"));
    column->addWidget(m_message.box);
    QVBoxLayout *option = nullptr;
    QFrame *optionFrame = card(&option, 12);
    m_attach = new QCheckBox(QStringLiteral("Dołącz bezpieczny zrzut diagnostyczny konfiguracji"));
    m_attach->setObjectName(QStringLiteral("snapshotBox"));
    // Attached unless the user opts out; submitForm() reads the box at the moment of sending.
    m_attach->setChecked(true);
    option->addWidget(m_attach);
    option->addWidget(text(QStringLiteral("Do wiadomości zostanie dołączony stan techniczny aplikacji (wersja, status bazy "
                                          "lokalnej, nazwa parafii), co pozwala inżynierom błyskawicznie rozwiązać problem."),
                           11, QFont::Normal, muted()));
    column->addWidget(optionFrame);
    column->addStretch(1);
    auto *scroll = widget_kit::transparentScrollArea(body);
    // Only the body scrolls. When the height limit is smaller than the content, the header and the
    // footer with its buttons stay in view.
    outer->addWidget(scroll, 1);

    // Footer.
    auto *footer = new QHBoxLayout;
    QHBoxLayout *note = iconRow(QStringLiteral("verified_user"), 18, success());
    note->addWidget(text(QStringLiteral("Zgłoszenie trafi bezpośrednio do dyżurnego zespołu Sorvia (%1).").arg(contact.email),
                         11, QFont::Normal, muted()), 1);
    footer->addLayout(note, 1);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &SupportContactDialog::close);
    footer->addWidget(m_cancel);
    m_send = new QPushButton(QStringLiteral("Wyślij zgłoszenie"));
    m_send->setObjectName(QStringLiteral("sendButton"));
    connect(m_send, &QPushButton::clicked, this, &SupportContactDialog::submitForm);
    footer->addWidget(m_send);
    AppDialog::styleActions({m_cancel, m_send});
    outer->addLayout(footer);

    // The dialog is the context object, so a result that arrives after its destruction calls
    // nothing.
    connect(&supportTicketNotifierProvider(container), &SupportTicketNotifier::stateChanged, this,
            &SupportContactDialog::onTicketState);
    // Sets the send button's text and icon for the first time; before this call the button has its
    // text but no icon.
    render();
}

// A plain QWidget subclass draws no card of its own, so the background is painted here, below the
// child widgets.
void SupportContactDialog::paintEvent(QPaintEvent *)
{
    widget_kit::paintDialogCard(this);
}

// Dismisses the modal host around the dialog, and does nothing without one. It hides
// QWidget::close(), which is not virtual, so a call through a QWidget pointer would run the base
// version and bypass the host.
void SupportContactDialog::close()
{
    if (auto *host = ModalDialogHost::of(this))
        host->dismiss();
}

// Derives both footer buttons from m_sending alone. It changes nothing else, so it can be called
// repeatedly.
void SupportContactDialog::render()
{
    m_send->setEnabled(!m_sending);
    m_cancel->setEnabled(!m_sending);
    m_send->setText(m_sending ? QStringLiteral("Wysyłanie...") : QStringLiteral("Wyślij zgłoszenie"));
    // White on the filled button; muted on its pale disabled face while sending.
    m_send->setIcon(QIcon(sorviaIcon(m_sending ? QStringLiteral("hourglass_empty") : QStringLiteral("send"),
                                     m_sending ? muted() : QColor(Qt::white), 18, 2.0)));
}

// Checks the three text fields, locks the footer and starts the ticket. The outcome is reported to
// onTicketState(), so the call's return value is dropped.
void SupportContactDialog::submitForm()
{
    bool ok = true;
    // show() runs before "&& ok", so each field updates its message even when an earlier one
    // failed. Text made up only of spaces counts as empty.
    for (const FormField *f : {&m_name, &m_subject, &m_message})
        ok = f->show(f->text().trimmed().isEmpty() ? requiredFieldMessage : QString()) && ok;
    if (!ok)
        return;
    // Set before createTicket(), so a result reported during that call is not overwritten. In the
    // reverse order the flag would be raised after the result and the buttons would stay locked.
    m_sending = true;
    render();
    // Collected at sending time, so the time, user, parish and health state are those of this
    // moment, not of the dialog's opening. With the box unchecked none of them is read.
    const QString snapshot =
        m_attach->isChecked()
            ? buildSystemSnapshot(QDateTime::currentDateTime(), sessionStateProvider(m_container).auth().user,
                                  currentParishProvider(m_container).state(), appHealthProvider(m_container).state())
            : QString();
    (void)supportTicketNotifierProvider(m_container)
        .createTicket(m_category->currentText(), m_subject.text().trimmed(),
                      composeSupportMessage(m_message.text(), snapshot));
}

// Handles the two final states and ignores the others, because submitForm() has already switched
// the buttons to sending.
void SupportContactDialog::onTicketState()
{
    const SupportTicketState &state = supportTicketNotifierProvider(m_container).state();
    if (state.kind == SupportTicketState::Kind::success) {
        m_sending = false;
        render();
        // Fallback for a dialog used without a host; it is null when there is no parent either.
        QWidget *context = parentWidget() ? parentWidget() : nullptr;
        if (auto *host = ModalDialogHost::of(this)) {
            // The host's parent has to be fetched before finish(), as the toast should appear on a
            // widget that remains after the dialog closes. From finish() on, only this local is
            // used and no member of the dialog.
            context = host->parentWidget();
            host->finish(true);
        }
        SorviaToast::success(context, QStringLiteral("Zgłoszenie zostało pomyślnie wysłane do zespołu technicznego "
                                                     "Sorvia! Dziękujemy."));
    } else if (state.kind == SupportTicketState::Kind::error) {
        m_sending = false;
        render();
        // The dialog stays open with its text in place and its buttons unlocked, so the user can
        // send again.
        SorviaToast::error(this, QStringLiteral("Błąd wysyłania: ") + state.message);
    }
}

// Creates the dialog, limits its size and shows it modally. The future finishes when the dialog
// has closed, whether by sending or by cancelling, and does not tell the two apart.
QFuture<void> showSupportContactDialog(ProviderContainer &container, QWidget *context)
{
    auto *dialog = new SupportContactDialog(container);
    const QWidget *window = context ? context->window() : nullptr;
    // Measures the window around the context, since the dialog should fit there and not just on
    // the screen. Without a context it takes the primary screen's available width, and without a
    // screen 1280, which gives a 720 wide dialog.
    const int screenWidth = window ? window->width() : (QGuiApplication::primaryScreen()
                                                            ? QGuiApplication::primaryScreen()->availableSize().width()
                                                            : 1280);
    // The fallback height of 800 leads to a limit of 736 below. The sizes are measured once, on
    // opening, and do not follow later window changes.
    const int screenHeight = window ? window->height() : 800;
    dialog->setFixedWidth(SupportContactDialog::dialogWidth(screenWidth));
    // Only an upper bound, so a shorter form keeps its natural height while the width above is
    // fixed.
    dialog->setMaximumHeight(int(screenHeight * 0.92));
    return showPremiumDialog<bool>(context, dialog).then([](std::optional<bool>) {});
}

} // namespace support
