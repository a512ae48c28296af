/*
 * Runs a dialog of two pages: page 0 asks for an e-mail address, page 1 confirms the request. The
 * send button and Enter in the field both end in send, which validates, hands the trimmed address
 * to the callback, then switches the page and hides the button. m_sent turns true there and is not
 * reset, so later calls to send return at once.
 */
#include "features/auth/presentation/widgets/forgot_password_dialog.h"

#include "kit/widgets/modal_dialog_host.h"
#include "features/auth/presentation/widgets/auth_text_field.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QPushButton *actionButton(const QString &text, const QString &variant)
{
    auto *button = new QPushButton(text);
    button->setProperty("variant", variant);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

// Looks only for an '@': "a@" passes, "a.pl" gets the message.
std::optional<QString> ForgotPasswordDialog::validateEmail(const QString &text)
{
    if (!text.contains(QLatin1Char('@')))
        return QStringLiteral("Podaj prawidłowy email");
    return std::nullopt;
}

// The widgets are made before the dialog, because the AppDialog constructor already takes the
// pages and buttons as arguments. The order of the addWidget calls sets the page numbers that send
// relies on: the field is 0, the confirmation 1.
ForgotPasswordDialog::Parts ForgotPasswordDialog::makeParts()
{
    Parts parts;
    parts.pages = new QStackedWidget;
    AuthTextField::Options options;
    options.label = QStringLiteral("Email");
    options.keyboard = AuthTextField::Keyboard::email;
    options.validator = &ForgotPasswordDialog::validateEmail;
    options.submitsOnEnter = true;
    parts.email = new AuthTextField(options);
    parts.pages->addWidget(parts.email);
    auto *sent = new QLabel(QStringLiteral("Instrukcje resetowania hasła zostały wysłane na podany email."));
    sent->setObjectName(QStringLiteral("forgotPasswordSent"));
    sent->setWordWrap(true);
    parts.pages->addWidget(sent);
    parts.closeAction = actionButton(QStringLiteral("Zamknij"), QStringLiteral("text"));
    parts.send = actionButton(QStringLiteral("Wyślij"), QStringLiteral("filled"));
    return parts;
}

ForgotPasswordDialog::ForgotPasswordDialog(SendReset sendReset, QWidget *parent)
    : ForgotPasswordDialog(std::move(sendReset), makeParts(), parent)
{
}

ForgotPasswordDialog::ForgotPasswordDialog(SendReset sendReset, Parts parts, QWidget *parent)
    : AppDialog(QStringLiteral("Resetuj hasło"), parts.pages, {parts.closeAction, parts.send}, 420, std::nullopt, parent),
      m_sendReset(std::move(sendReset)), m_email(parts.email), m_pages(parts.pages), m_send(parts.send),
      m_closeAction(parts.closeAction)
{
    connect(m_closeAction, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(m_send, &QPushButton::clicked, this, &ForgotPasswordDialog::send);
    connect(m_email, &AuthTextField::submitted, this, &ForgotPasswordDialog::send);
}

void ForgotPasswordDialog::send()
{
    // m_sent is tested first, so a repeated call does not validate again. A message from validate
    // means failure, and by then it is already on show under the field.
    if (m_sent || m_email->validate())
        return;
    if (m_sendReset)
        m_sendReset(m_email->text().trimmed());
    m_sent = true;
    m_pages->setCurrentIndex(1);
    m_send->hide();
    // The confirmation stays until read: from the next key on, Enter closes it (the Enter that
    // sent may still be on its way to the dialog).
    QTimer::singleShot(0, m_closeAction, [close = m_closeAction] { ModalDialogHost::setMainAction(close); });
}
