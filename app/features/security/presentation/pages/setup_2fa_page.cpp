/*
 * Pairs an authenticator with the account and turns the second factor on. The constructor makes
 * one secret, a URI built from it and a set of backup codes, and spreads them over three numbered
 * cards; those values then stay the same for the life of the page. verifyAndEnable() tests the
 * typed code against the secret in memory, then saves the backup codes, saves the secret and sets
 * the enabled flag, stopping at the first step that fails. After a failure the page stays open,
 * and another try works with the same secret and codes.
 */
#include "features/security/presentation/pages/setup_2fa_page.h"

#include "kit/router/router.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/sorvia_toast.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/auth/presentation/widgets/auth_styles.h"
#include "features/security/presentation/pages/verify_2fa_page.h"
#include "features/security/presentation/providers/two_factor_providers.h"
#include "features/security/presentation/widgets/qr_code_view.h"
#include "features/security/presentation/widgets/titled_page.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// A card of one step: its number in a filled circle and a bold title over the content.
QWidget *stepCard(int number, const QString &title, QWidget *content)
{
    // The card is made without a parent and belongs to the caller until a layout takes it. Adding
    // the content to the column makes it a child of the card, so it is deleted with it.
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("authCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(14);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *circle = new QLabel(QString::number(number));
    circle->setObjectName(QStringLiteral("stepNumber"));
    circle->setAlignment(Qt::AlignCenter);
    // The fixed 32 by 32 size goes with the 16px border radius of #stepNumber in the page's style
    // sheet: half the side gives a full circle, so the two have to change together.
    circle->setFixedSize(32, 32);
    header->addWidget(circle);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("stepTitle"));
    header->addWidget(label, 1);
    column->addLayout(header);
    column->addWidget(content);
    return card;
}
} // namespace

Setup2FAPage::Setup2FAPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router)
{
    // The name has to match the #setup2FAPage selector below, or the page loses its background
    // colour.
    setObjectName(QStringLiteral("setup2FAPage"));
    // A QWidget subclass without a paintEvent() of its own paints a style sheet background only
    // when this attribute is set.
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = themeOf(parent);
    // arg() binds to the literal alone, not to the joined string, so a percent sign in the shared
    // sheet is never taken for a place marker. The colours fill %1 surface, %2 primary and %3
    // heading, the last one used for both titles.
    setStyleSheet(authPageStyleSheet(theme)
                  + QStringLiteral("#setup2FAPage { background: %1; }"
                                   "QLabel#stepNumber { background: %2; color: white; border-radius: 16px; font-weight: 700; }"
                                   "QLabel#stepTitle { color: %3; font-size: 17px; font-weight: 700; }"
                                   "QLabel#pageBarTitle { color: %3; font-size: 20px; font-weight: 700; }")
                        .arg(cssColor(theme.colors.surface), cssColor(theme.colors.primary), cssColor(theme.colors.heading)));

    // Everything is made at once; nothing is stored yet.
    const AuthState &auth = authNotifierProvider(container).state();
    // The label falls back to placeholderAccount in two cases: nobody is signed in, or the user's
    // e-mail is empty. hasUser() has to be tested first, because the user is dereferenced right
    // after it.
    const QString account = auth.hasUser() && !auth.user->email.isEmpty() ? auth.user->email : placeholderAccount;
    // The secret comes before the URI, which is built from it, and all three values come before
    // the cards that show them. Opening the page again makes a new secret, so an authenticator
    // entry scanned on an earlier visit does not belong to this one.
    m_secret = TwoFactorAuthService::generateSecret();
    m_uri = TwoFactorAuthService::generateQRCodeUrl(m_secret, account);
    m_backupCodes = TwoFactorAuthService::generateBackupCodes();

    QVBoxLayout *column = addTitledPage(this, QStringLiteral("Konfiguracja 2FA"), 640);

    auto *heading = new QLabel(QStringLiteral("Dwuskładnikowa autoryzacja"));
    heading->setObjectName(QStringLiteral("authTitle"));
    column->addWidget(heading);
    auto *intro = new QLabel(QStringLiteral("Zwiększ bezpieczeństwo swojego konta dodając drugi czynnik autoryzacji"));
    intro->setObjectName(QStringLiteral("authSubtitle"));
    intro->setWordWrap(true);
    column->addWidget(intro);

    // 1. The QR code.
    auto *scan = new QWidget;
    auto *scanColumn = new QVBoxLayout(scan);
    scanColumn->setContentsMargins(0, 0, 0, 0);
    m_qr = new QrCodeView(200);
    m_qr->setText(m_uri);
    scanColumn->addWidget(m_qr, 0, Qt::AlignHCenter);
    auto *scanHint = new QLabel(QStringLiteral("Użyj aplikacji Google Authenticator lub podobnej"));
    scanHint->setObjectName(QStringLiteral("authSubtitle"));
    scanHint->setAlignment(Qt::AlignCenter);
    scanColumn->addWidget(scanHint);
    column->addWidget(stepCard(1, QStringLiteral("Zeskanuj kod QR"), scan));

    // 2. One code to prove the pairing.
    auto *check = new QWidget;
    auto *checkColumn = new QVBoxLayout(check);
    checkColumn->setContentsMargins(0, 0, 0, 0);
    checkColumn->setSpacing(10);
    auto *codeLabel = new QLabel(QStringLiteral("Kod 6-cyfrowy"));
    codeLabel->setObjectName(QStringLiteral("authFieldLabel"));
    checkColumn->addWidget(codeLabel);
    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("setupCodeField"));
    m_code->setPlaceholderText(QStringLiteral("000000"));
    // Longer input is cut, so a pasted "1234567" becomes "123456". The size test in
    // verifyAndEnable() therefore turns away only codes that are too short.
    m_code->setMaxLength(6);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code->setMinimumHeight(44);
    m_code->addAction(QIcon(sorviaIcon(QStringLiteral("security"), theme.colors.muted, 18, devicePixelRatioF())),
                      QLineEdit::LeadingPosition);
    codeLabel->setBuddy(m_code);
    checkColumn->addWidget(m_code);
    // Enter in the field and the button below run the same method, so both get the same checks and
    // messages.
    connect(m_code, &QLineEdit::returnPressed, this, &Setup2FAPage::verifyAndEnable);
    m_verify = new AuthButton(QStringLiteral("Weryfikuj i włącz 2FA"));
    connect(m_verify, &QPushButton::clicked, this, &Setup2FAPage::verifyAndEnable);
    checkColumn->addWidget(m_verify);
    column->addWidget(stepCard(2, QStringLiteral("Wprowadź kod weryfikacyjny"), check));

    // 3. The backup codes.
    auto *codes = new QWidget;
    auto *codesColumn = new QVBoxLayout(codes);
    codesColumn->setContentsMargins(0, 0, 0, 0);
    codesColumn->setSpacing(12);
    auto *warning = new QWidget;
    warning->setObjectName(QStringLiteral("authWarningBox"));
    warning->setAttribute(Qt::WA_StyledBackground);
    auto *warningRow = new QHBoxLayout(warning);
    warningRow->setContentsMargins(12, 10, 12, 10);
    warningRow->addWidget(new IconView(QStringLiteral("warning_amber"), 20), 0, Qt::AlignTop);
    auto *warningText = new QLabel(
        QStringLiteral("Zapisz te kody w bezpiecznym miejscu. Użyjesz ich gdy stracisz dostęp do aplikacji 2FA."));
    warningText->setWordWrap(true);
    warningRow->addWidget(warningText, 1);
    codesColumn->addWidget(warning);
    // The codes are shown one per line, joined as in copyCodes(), so the clipboard gets the very
    // text that is on the screen.
    m_codesLabel = new QLabel(m_backupCodes.join(QLatin1Char('\n')));
    m_codesLabel->setObjectName(QStringLiteral("authMonospace"));
    // Selecting by mouse lets the user take a single code, while the button copies the whole list.
    m_codesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    codesColumn->addWidget(m_codesLabel);
    m_copy = new QPushButton(QIcon(sorviaIcon(QStringLiteral("content_copy"), theme.colors.heading, 18, devicePixelRatioF())),
                             QStringLiteral("Kopiuj kody"));
    m_copy->setObjectName(QStringLiteral("authOutlinedButton"));
    m_copy->setCursor(Qt::PointingHandCursor);
    connect(m_copy, &QPushButton::clicked, this, &Setup2FAPage::copyCodes);
    codesColumn->addWidget(m_copy, 0, Qt::AlignLeft);
    column->addWidget(stepCard(3, QStringLiteral("Zapisz kody zapasowe"), codes));
    column->addStretch(1);
}

// Copies the list held in memory, whether or not the factor has been turned on yet; nothing is
// saved here.
void Setup2FAPage::copyCodes()
{
    QApplication::clipboard()->setText(m_backupCodes.join(QLatin1Char('\n')));
    snackBarMessengerProvider(m_container).show(QStringLiteral("Kody zapasowe skopiowane do schowka"), 2s);
}

void Setup2FAPage::verifyAndEnable()
{
    if (m_verifying)
        return;
    // With "12345" the size is 5, so the warning appears and neither the service nor the busy
    // state is touched.
    if (m_secret.isEmpty() || m_code->text().size() != 6) {
        SorviaToast::warning(this, QStringLiteral("Wprowadź 6-cyfrowy kod"));
        return;
    }
    m_verifying = true;
    m_verify->setLoading(true);
    TwoFactorAuthService &service = twoFactorAuthServiceProvider(m_container);
    // The code is checked against the secret held by this page, not a stored one, since this setup
    // has saved nothing yet. A wrong code leaves the secret as it is, so the user can type the
    // next code without scanning again.
    const bool right = service.verifyTOTP(m_secret, m_code->text());
    m_verifying = false;
    m_verify->setLoading(false);
    if (!right) {
        SorviaToast::error(this, QStringLiteral("Nieprawidłowy kod. Spróbuj ponownie."));
        return;
    }
    // The id is read once, so the backup codes and the secret are saved under the same account.
    const QString userId = securityAccountId(m_container);
    // The new codes go first: a failure in between leaves the factor off, never on with
    // the codes of an earlier setup.
    if (!m_backupCodes.isEmpty()) {
        const Result<Unit> codesSaved = service.saveBackupCodes(userId, m_backupCodes);
        if (!codesSaved) {
            SorviaToast::error(this, QStringLiteral("Nie udało się zapisać kodów zapasowych: ") + codesSaved.error().message());
            return;
        }
    }
    // A failure here returns with the backup codes already saved but the enabled flag untouched.
    // The next successful check saves the same codes again and then retries the secret.
    const Result<Unit> secretSaved = service.saveSecret(userId, m_secret);
    if (!secretSaved) {
        SorviaToast::error(this, QStringLiteral("Nie udało się włączyć 2FA: ") + secretSaved.error().message());
        return;
    }
    // Setting the flag below can make the router move on and delete this page. Both pointers are
    // taken beforehand: the toast is shown on the window, which can outlive the page, and self
    // tells whether members may still be used.
    QPointer<Setup2FAPage> self(this);
    QPointer<QWidget> window = this->window();
    // The session flag stays false: the router asks for a code at once.
    is2FAEnabledProvider(m_container).set(true);
    if (window)
        SorviaToast::success(window, QStringLiteral("2FA zostało włączone pomyślnie!"));
    // self is tested first because m_router is a member. The location test keeps pop() for the
    // case where this page is still the current one; had the router already gone to the code page,
    // pop() would act on that page instead.
    if (self && m_router.canPop() && locationPath(m_router.currentLocation()) == QLatin1String("/security/setup-2fa"))
        m_router.pop();
}
