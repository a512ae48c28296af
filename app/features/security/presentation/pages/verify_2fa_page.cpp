/*
 * Holds a signed-in account at a code prompt until the service accepts a one-time code or a backup
 * code. One field serves both kinds: setBackupMode() changes its limits and texts, and verify()
 * reads it, shows any error in the row beneath, or sets the session flag and goes to the start
 * page. The other way out is backToSignIn(), which signs the account out first.
 * securityAccountId() also serves the setup page, so codes are saved and checked under the same
 * id.
 */
#include "features/security/presentation/pages/verify_2fa_page.h"

#include "kit/router/router.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/auth/presentation/widgets/auth_styles.h"
#include "features/security/presentation/providers/two_factor_providers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

// The state is read anew on each call, so the result follows a sign-in or sign-out. Saving and
// checking both depend on this id; changing the fallback would part them from what was stored
// under it.
QString securityAccountId(ProviderContainer &container)
{
    const AuthState &state = authNotifierProvider(container).state();
    return state.hasUser() ? state.user->id : QStringLiteral("default_user");
}

Verify2FAPage::Verify2FAPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router)
{
    setObjectName(QStringLiteral("verify2FAPage"));
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = themeOf(parent);
    // arg() applies only to the literal, so the shared sheet is joined on unchanged. The 36px
    // radius is half of the 72 pixel shield set below, which makes it a circle.
    setStyleSheet(authPageStyleSheet(theme) + QStringLiteral("#verify2FAPage { background: %1; }"
                                                             "#shieldCircle { background: %2; border-radius: 36px; }"
                                                             "#shieldCircle IconView { color: white; }"
                                                             "QLineEdit#codeField { font-size: 28px; font-weight: 700; "
                                                             "letter-spacing: 8px; min-height: 56px; }")
                                                  .arg(cssColor(theme.colors.surface), cssColor(theme.colors.primary)));

    QVBoxLayout *column = addCardPage(this, 440, 10, true, 24);

    auto *shield = new QWidget;
    shield->setObjectName(QStringLiteral("shieldCircle"));
    shield->setAttribute(Qt::WA_StyledBackground);
    shield->setFixedSize(72, 72);
    auto *shieldLayout = new QVBoxLayout(shield);
    shieldLayout->addWidget(new IconView(QStringLiteral("verified_user"), 36), 0, Qt::AlignCenter);
    column->addWidget(shield, 0, Qt::AlignHCenter);

    auto *title = new QLabel(QStringLiteral("Weryfikacja dwuskładnikowa"));
    title->setObjectName(QStringLiteral("authTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    m_subtitle = new QLabel;
    m_subtitle->setObjectName(QStringLiteral("authSubtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);

    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setAlignment(Qt::AlignCenter);
    column->addWidget(m_code);
    connect(m_code, &QLineEdit::returnPressed, this, &Verify2FAPage::verify);

    m_errorRow = new QWidget;
    m_errorRow->setObjectName(QStringLiteral("authErrorBox"));
    m_errorRow->setAttribute(Qt::WA_StyledBackground);
    auto *errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(10, 8, 10, 8);
    errorLayout->addWidget(new IconView(QStringLiteral("error_outline"), 18));
    m_errorLabel = new QLabel;
    m_errorLabel->setWordWrap(true);
    errorLayout->addWidget(m_errorLabel, 1);
    // A hidden widget takes no room in the layout, so the button sits right under the field until
    // the first error.
    m_errorRow->hide();
    column->addWidget(m_errorRow);

    m_confirm = new AuthButton(QStringLiteral("Potwierdź i wejdź"));
    connect(m_confirm, &QPushButton::clicked, this, &Verify2FAPage::verify);
    column->addWidget(m_confirm);

    m_mode = new QPushButton;
    m_mode->setObjectName(QStringLiteral("authSmallLinkButton"));
    m_mode->setCursor(Qt::PointingHandCursor);
    // The mode is read at the time of the click, so the one button switches both ways.
    connect(m_mode, &QPushButton::clicked, this, [this] { setBackupMode(!m_backupMode); });
    column->addWidget(m_mode, 0, Qt::AlignHCenter);

    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("authDividerLine"));
    column->addWidget(line);
    m_back = new QPushButton(QIcon(sorviaIcon(QStringLiteral("logout"), theme.colors.primary, 18, devicePixelRatioF())),
                             QStringLiteral("Wróć do logowania"));
    m_back->setObjectName(QStringLiteral("authLinkButton"));
    m_back->setCursor(Qt::PointingHandCursor);
    connect(m_back, &QPushButton::clicked, this, &Verify2FAPage::backToSignIn);
    column->addWidget(m_back, 0, Qt::AlignHCenter);


    m_backupMode = true; // so that the first call below sets everything up
    // This has to stay after the widgets are made, because it writes to the subtitle, the field,
    // the error row and the mode button.
    setBackupMode(false);
}

QString Verify2FAPage::userId() const { return securityAccountId(m_container); }

// The label keeps its old text after the row is hidden, so the row decides. isHidden() is used
// because isVisible() is also false while a parent is not shown, which would lose an error set
// before the page appears.
QString Verify2FAPage::errorText() const { return m_errorRow->isHidden() ? QString() : m_errorLabel->text(); }

// Focus goes to the field on the first show only; when the page is shown again later, it stays
// where the user left it.
void Verify2FAPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_focused) {
        m_focused = true;
        m_code->setFocus();
    }
}

void Verify2FAPage::setBackupMode(bool backup)
{
    // Asking for the current mode changes nothing, so a half-typed code is kept.
    if (backup == m_backupMode)
        return;
    m_backupMode = backup;
    // The field is emptied before the new limits apply, so a backup code such as "ABCD1234" is
    // neither cut to six characters nor left under a digits-only validator.
    m_code->clear();
    m_errorRow->hide();
    if (backup) {
        m_subtitle->setText(QStringLiteral("Wprowadź 8-znakowy kod zapasowy"));
        m_code->setPlaceholderText(QStringLiteral("ABCD1234"));
        m_code->setMaxLength(10);
        // The star also accepts an empty field. QLineEdit sends returnPressed only for acceptable
        // input, so with a plus sign Enter in an empty field would do nothing instead of bringing
        // up the message from verify(). The field is the validator's parent because setValidator()
        // does not take ownership.
        m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), m_code));
        m_code->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
        m_mode->setText(QStringLiteral("Użyj kodu z aplikacji TOTP"));
    } else {
        m_subtitle->setText(
            QStringLiteral("Wprowadź 6-cyfrowy kod z aplikacji uwierzytelniającej (Google Authenticator, Authy)"));
        m_code->setPlaceholderText(QStringLiteral("000000"));
        m_code->setMaxLength(6);
        m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_code));
        m_code->setInputMethodHints(Qt::ImhDigitsOnly);
        m_mode->setText(QStringLiteral("Nie masz dostępu do telefonu? Użyj kodu zapasowego"));
    }
}

void Verify2FAPage::showError(const QString &message)
{
    m_errorLabel->setText(message);
    m_errorRow->show();
}

// The flag that blocks a second run and the button's loading look change together; each path in
// verify() that stays on the page has to switch them off again.
void Verify2FAPage::setVerifying(bool verifying)
{
    m_verifying = verifying;
    m_confirm->setLoading(verifying);
}

void Verify2FAPage::verify()
{
    if (m_verifying)
        return;
    QString code = m_code->text().trimmed();
    // Spaces inside the code go as well, so the checks below count only what is left: "12 34" has
    // 4 characters, and a field of spaces counts as empty.
    code.removeIf([](QChar c) { return c.isSpace(); });
    if (code.isEmpty()) {
        showError(QStringLiteral("Wprowadź kod uwierzytelniający"));
        return;
    }
    // Only the one-time code has its length tested here; a backup code of another length goes to
    // the service and is refused there if it does not match.
    if (!m_backupMode && code.size() != 6) {
        showError(QStringLiteral("Kod TOTP musi mieć 6 cyfr"));
        return;
    }
    setVerifying(true);
    m_errorRow->hide();
    // The service gets no word of the mode, which affects only the field, the length test and the
    // wording. An error result means the check could not be carried out; false means it was and
    // the code was refused.
    const Result<bool> accepted = twoFactorAuthServiceProvider(m_container).verifyCodeForUser(userId(), code);
    if (!accepted) {
        setVerifying(false);
        showError(QStringLiteral("Błąd podczas weryfikacji: ") + accepted.error().message());
        return;
    }
    if (!*accepted) {
        setVerifying(false);
        showError(m_backupMode ? QStringLiteral("Niepoprawny lub zużyty kod zapasowy")
                               : QStringLiteral("Niepoprawny kod 2FA. Spróbuj ponownie."));
        return;
    }
    // The page stays busy while the router replaces it.
    is2FAVerifiedInSessionProvider(m_container).set(true);
    // The session flag has to be set before this, as the router keeps the account on this page
    // until then.
    m_router.go(QStringLiteral("/"));
}

void Verify2FAPage::backToSignIn()
{
    // Signing out finishes later, when the page may be gone. The continuation therefore uses a
    // guarded pointer and its own copy of the router's address, and it goes to the sign-in page
    // only if this page is still showing, so it does not override a move made meanwhile.
    QPointer<Verify2FAPage> self(this);
    Router *router = &m_router;
    finishedHere(authNotifierProvider(m_container).signOut()).then(this, [self, router] {
        if (self && self->isVisible())
            router->go(QStringLiteral("/auth/sign-in"));
    });
}
