/*
 * Builds the parish registration form and carries it from typing to a created account. A directory
 * search can fill the parish fields in one step, and the validators of the single fields store the
 * accepted e-mail and phone for later use. A second layer compares the repeated e-mail and
 * password on every change and drives the mismatch lines and check icons. Submitting runs the
 * field validators first, then the terms and match flags, and only then hands the data to the auth
 * notifier. One submitting flag, shared by the buttons, the error reporting and the submit path,
 * keeps a second sign-up from starting while one is running.
 */
#include "features/auth/presentation/pages/sign_up_page.h"

#include "base/platform/platform_facilities.h"
#include "base/platform/url_launcher.h"
#include "core/providers/test_switch.h"
#include "kit/router/router.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/logging/secure_logger.h"
#include "base/utils/validators.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/widget_kit.h"
#include "features/auth/data/auth_links.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/auth/presentation/widgets/auth_message_bar.h"
#include "features/auth/presentation/widgets/auth_styles.h"
#include "features/auth/presentation/widgets/parish_directory_options.h"
#include "features/auth/presentation/widgets/password_visibility_button.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

using Keyboard = AuthTextField::Keyboard;

// Bundles the settings most fields share, so each field below is one call. Both callables are
// taken by value and moved in. With onChanged left out, the field gets an empty function and so no
// change action.
AuthTextField::Options options(const QString &label, const QString &hint, Keyboard keyboard, Validator validator,
                               std::function<void(const QString &)> onChanged = {})
{
    AuthTextField::Options o;
    o.label = label;
    o.hint = hint;
    o.keyboard = keyboard;
    o.validator = std::move(validator);
    o.onChanged = std::move(onChanged);
    return o;
}

// The name is captured by value because the returned validator outlives this call: it is stored in
// the field and runs on later validations, when the argument is long gone.
Validator required(const QString &name)
{
    return [name](const QString &text) { return Validators::validateRequired(text, name); };
}

// A red line under a pair of fields that fades in and out over 200 ms.
class MismatchLine : public QWidget {
public:
    // The line starts hidden and at opacity 0, which matches m_shown being false. If the three
    // disagreed, the first setShown(true) would either be skipped or have nothing to fade.
    explicit MismatchLine(const QString &text)
    {
        setObjectName(QStringLiteral("authMismatchLine"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(2, 0, 2, 4);
        row->setSpacing(6);
        auto *icon = new IconView(QStringLiteral("error_outline"), 16);
        icon->setStyleSheet(QStringLiteral("color: #C62828;"));
        row->addWidget(icon);
        auto *label = new QLabel(text);
        label->setStyleSheet(QStringLiteral("color: #C62828; font-size: 13px;"));
        row->addWidget(label, 1);
        m_effect = new QGraphicsOpacityEffect(this);
        m_effect->setOpacity(0);
        setGraphicsEffect(m_effect);
        hide();
    }

    // Called on each change of the compared fields, mostly with an unchanged value, so equal
    // requests return early and do not restart the fade. With animations off, opacity and
    // visibility are set at once and no animation object is made.
    void setShown(bool shown)
    {
        if (shown == m_shown)
            return;
        m_shown = shown;
        if (!widget_kit::animationsEnabled()) {
            m_effect->setOpacity(shown ? 1 : 0);
            setVisible(shown);
            return;
        }
        // Needed before a fade-in, since a hidden widget paints nothing however its opacity
        // changes. Before a fade-out the line is still visible and this has no effect.
        show();
        // No start value is set, so the fade begins at the current opacity. A line hidden again
        // halfway through its fade-in goes from about 0.5 down to 0 instead of jumping to 1 first.
        auto *fade = new QPropertyAnimation(m_effect, "opacity", this);
        fade->setDuration(200);
        fade->setEndValue(shown ? 1.0 : 0.0);
        // Reads m_shown when the fade ends, not the value it was started with, so the visibility
        // follows the latest request. After a fade-out this takes the line out of the layout, and
        // its space closes up.
        connect(fade, &QPropertyAnimation::finished, this, [this] { setVisible(m_shown); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

private:
    // Owned by the widget once setGraphicsEffect has taken it, so it is not deleted here.
    QGraphicsOpacityEffect *m_effect;
    // The state last asked for, not what is on screen: during a fade-out it is already false while
    // the line is still visible.
    bool m_shown = false;
};

// Both halves get stretch 1, so they share the width equally. Adding them to the layout makes the
// new pair widget their parent, and the caller must in turn place the pair in a layout to give it
// an owner.
QWidget *row(QWidget *left, QWidget *right)
{
    auto *pair = new QWidget;
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return pair;
}

// Hidden explicitly, so showing the page does not reveal it; handleMatchValidation switches it on
// once the two e-mails agree.
QWidget *checkIcon()
{
    auto *icon = new IconView(QStringLiteral("check_circle"), 20);
    icon->setObjectName(QStringLiteral("authSuccessIcon"));
    icon->hide();
    return icon;
}

} // namespace

// Gives the type a readable form for the log line in submit(). The switch has no default, which
// lets the compiler warn when a new enumerator is not handled; a value outside the enum yields an
// empty string.
QString registrationTypeText(RegistrationType type)
{
    switch (type) {
    case RegistrationType::parish: return QStringLiteral("RegistrationType.parish");
    }
    return {};
}

// Returns the first broken rule as the message, or nullopt when the password is accepted. The
// rules run from cheap to specific, so the user sees one message at a time. For example
// "Kancelaria7" passes: 11 characters, a capital, small letters, a digit and none of the common
// words.
std::optional<QString> SignUpPage::validatePassword(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Proszę wprowadzić hasło");
    if (text.size() < 8)
        return QStringLiteral("Hasło musi mieć co najmniej 8 znaków");
    // Compares plain ASCII ranges, so Polish letters do not count towards the letter rules:
    // "Żółw2024" has no character between A and Z and is refused for its missing capital letter.
    auto has = [&text](char from, char to) {
        return std::any_of(text.begin(), text.end(), [from, to](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
    };
    if (!has('A', 'Z'))
        return QStringLiteral("Hasło musi zawierać co najmniej jedną wielką literę");
    if (!has('a', 'z'))
        return QStringLiteral("Hasło musi zawierać co najmniej jedną małą literę");
    if (!has('0', '9'))
        return QStringLiteral("Hasło musi zawierać co najmniej jedną cyfrę");
    // The common words are looked for anywhere in the text and without regard to case.
    // "Password2024" meets the length, letter and digit rules, yet becomes "password2024" here and
    // is refused because it contains "password".
    const QString lower = text.toLower();
    for (const char *common : {"password", "password123", "12345678", "qwerty", "abc123"})
        if (lower.contains(QLatin1String(common)))
            return QStringLiteral("To hasło jest zbyt popularne. Użyj bezpieczniejszego hasła.");
    return std::nullopt;
}

// The field has no parent yet. It gets one when it, or the row holding it, is added to the page's
// layout, so each created field must be placed.
AuthTextField *SignUpPage::addField(AuthTextField::Options o) { return new AuthTextField(std::move(o)); }

// Builds the card from top to bottom, then wires the signals that touch several widgets at once.
// The lambdas capture this and read members such as m_city or m_password only when they run, after
// the members have been assigned.
SignUpPage::SignUpPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_auth(&authNotifierProvider(container))
{
    setObjectName(QStringLiteral("signUpPage"));
    // A QWidget subclass does not paint a background from a style sheet by itself; without this
    // attribute the gradient set below would not appear.
    setAttribute(Qt::WA_StyledBackground);
    const SorviaTheme theme = themeOf(parent);
    setStyleSheet(authPageStyleSheet(theme)
                  + QStringLiteral("#signUpPage { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #F4F1EA, "
                                   "stop:1 #E3EAF6); }"));

    QVBoxLayout *column = addCardPage(this, 580, 4, false);

    // 1. Heading.
    auto *buildingIcon = new IconView(QStringLiteral("church"), 48);
    buildingIcon->setObjectName(QStringLiteral("authIcon"));
    column->addWidget(buildingIcon, 0, Qt::AlignHCenter);
    auto *title = new QLabel(QStringLiteral("Rejestracja Parafii"));
    title->setObjectName(QStringLiteral("authTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("Zarejestruj parafię i utwórz konto kancelarii Sorvia"));
    subtitle->setObjectName(QStringLiteral("authSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(16);

    // 2. The directory search.
    auto *directory = new QWidget;
    directory->setObjectName(QStringLiteral("authInfoBox"));
    directory->setAttribute(Qt::WA_StyledBackground);
    auto *directoryColumn = new QVBoxLayout(directory);
    directoryColumn->setContentsMargins(14, 12, 14, 14);
    directoryColumn->setSpacing(8);
    auto *assistantRow = new QHBoxLayout;
    assistantRow->addWidget(new IconView(QStringLiteral("auto_awesome"), 16));
    auto *assistant = new QLabel(QStringLiteral("Inteligentny Asystent Kancelarii (10 240+ parafii)"));
    assistant->setStyleSheet(QStringLiteral("font-weight: 700;"));
    assistantRow->addWidget(assistant, 1);
    directoryColumn->addLayout(assistantRow);
    auto *directoryHint =
        new QLabel(QStringLiteral("Wpisz nazwę, miasto lub adres, aby automatycznie uzupełnić wszystkie dane kancelaryjne:"));
    directoryHint->setWordWrap(true);
    directoryColumn->addWidget(directoryHint);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("directorySearch"));
    m_search->setPlaceholderText(QStringLiteral("np. Kraków Mariacki, Częstochowa Jasna Góra, Warszawa Świętego Krzyża"));
    m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), theme.colors.muted, 18, devicePixelRatioF())),
                        QLineEdit::LeadingPosition);
    m_search->setMinimumHeight(44);
    directoryColumn->addWidget(m_search);
    m_options = new ParishDirectoryOptionsModel(this);
    m_completer = new QCompleter(m_options, this);
    // The model already holds just the results of the search, so the completer must show them all.
    // Its usual prefix filter would drop entries found by city or address whose text does not
    // start with the query.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionRole(ParishDirectoryOptionsModel::ChoiceTextRole);
    m_completer->setMaxVisibleItems(4);
    m_completer->popup()->setItemDelegate(new ParishDirectoryOptionDelegate(m_completer->popup()));
    m_completer->popup()->setMaximumSize(520, 320);
    // Uses setWidget rather than the line edit's own setCompleter, so the line edit neither opens
    // the popup nor inserts text. updateDirectoryOptions decides when the popup opens, and
    // chooseDirectoryEntry writes the chosen text.
    m_completer->setWidget(m_search);
    // textEdited fires for typing only, not for setText, so writing the chosen entry into the box
    // does not start another search.
    connect(m_search, &QLineEdit::textEdited, this, &SignUpPage::updateDirectoryOptions);
    // The chosen row is used as an index into the entry list, so model rows and entries() must
    // keep the same order. The check covers an invalid index and a row beyond the list.
    connect(m_completer, qOverload<const QModelIndex &>(&QCompleter::activated), this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_options->entries().size())
            chooseDirectoryEntry(m_options->entries().at(index.row()));
    });
    m_filledNote = new QWidget;
    m_filledNote->setObjectName(QStringLiteral("authNoteBox"));
    m_filledNote->setAttribute(Qt::WA_StyledBackground);
    auto *noteRow = new QHBoxLayout(m_filledNote);
    noteRow->setContentsMargins(10, 8, 10, 8);
    noteRow->addWidget(new IconView(QStringLiteral("check_circle"), 18));
    auto *noteText = new QLabel(QStringLiteral("Dane kancelaryjne uzupełnione przez Inteligentnego Asystenta."));
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText, 1);
    m_filledNote->hide();
    directoryColumn->addWidget(m_filledNote);
    column->addWidget(directory);
    column->addSpacing(8);

    // 3. The parish.
    m_parishName = addField(options("Pełna oficjalna nazwa parafii", "np. Rzymskokatolicka Parafia pw. Świętego Krzyża",
                                    Keyboard::text, required("Nazwa parafii")));
    column->addWidget(m_parishName);
    m_shortName = addField(options("Skrócona nazwa", "np. Parafia św. Krzyża", Keyboard::text, required("Nazwa skrócona")));
    m_city = addField(options("Miejscowość", "np. Warszawa", Keyboard::text, required("Miejscowość")));
    column->addWidget(row(m_shortName, m_city));
    m_postalCode = addField(options("Kod pocztowy", "00-000", Keyboard::text,
                                    [](const QString &t) { return Validators::validatePostalCode(t); },
                                    [this](const QString &text) {
                                        // Only an empty city is ever guessed.
                                        if (!m_city->text().isEmpty())
                                            return;
                                        if (auto city = parishDirectorySearchProvider(m_container).guessCityByPostalCode(text))
                                            m_city->setText(*city);
                                    }));
    m_street = addField(options("Ulica i numer", "np. ul. Krakowskie Przedmieście 3", Keyboard::text, required("Ulica i numer")));
    column->addWidget(row(m_postalCode, m_street));
    m_diocese = addField(options("Diecezja / Archidiecezja", "np. Archidiecezja Warszawska", Keyboard::text, required("Diecezja")));
    // The empty Validator means this page sets no rule for the deanery, unlike the required
    // diocese beside it.
    m_deanery = addField(options("Dekanat", "np. Dekanat Śródmiejski", Keyboard::text, {}));
    column->addWidget(row(m_diocese, m_deanery));
    m_nip = addField(options("NIP parafii (opcjonalnie)", "10 cyfr", Keyboard::number, {}));
    m_regon = addField(options("REGON parafii (opcjonalnie)", "9 lub 14 cyfr", Keyboard::number, {}));
    column->addWidget(row(m_nip, m_regon));
    m_bankAccount = addField(options("Numer konta bankowego parafii (NRB 26 cyfr)", "np. 12 1020 1026 0000 1234 5678 9012",
                                     Keyboard::number, [](const QString &t) { return Validators::validateNrb(t); }));
    column->addWidget(m_bankAccount);
    column->addSpacing(8);

    // 4. The office's e-mail and phone.
    m_email = addField(options("Oficjalny email kancelarii", "np. kancelaria@parafia.pl lub parafia@diecezja.pl", Keyboard::email,
                               [this](const QString &text) -> std::optional<QString> {
                                   const Result<QString> email = InputValidator::validateEmail(text);
                                   if (!email) {
                                       m_validatedEmail.reset();
                                       return email.error().message();
                                   }
                                   m_validatedEmail = *email;
                                   return std::nullopt;
                               },
                               [this](const QString &) { m_validatedEmail.reset(); }));
    m_emailConfirmation = addField(options("Powtórz email", "Wpisz ponownie adres email", Keyboard::email,
                                           [this](const QString &text) -> std::optional<QString> {
                                               if (text.isEmpty())
                                                   return QStringLiteral("Proszę powtórzyć adres email");
                                               const Result<QString> email = InputValidator::validateEmail(text);
                                               if (!email)
                                                   return email.error().message();
                                               // Compares the validator's output on both sides, so
                                               // differences it evens out do not count. If the
                                               // first address was refused, m_validatedEmail is
                                               // empty and the comparison is skipped: the user sees
                                               // that field's error and no second one about a
                                               // mismatch.
                                               if (m_validatedEmail && *m_validatedEmail != *email)
                                                   return QStringLiteral("Adresy email nie są identyczne");
                                               return std::nullopt;
                                           }));
    for (AuthTextField *field : {m_email, m_emailConfirmation}) {
        QWidget *check = checkIcon();
        m_emailChecks << check;
        field->setTrailing(check);
    }
    column->addWidget(m_email);
    column->addWidget(m_emailConfirmation);
    m_emailMismatch = new MismatchLine(QStringLiteral("Adresy email muszą być identyczne."));
    column->addWidget(m_emailMismatch);
    m_phone = addField(options("Numer telefonu (do weryfikacji)", "+48 600 700 800", Keyboard::phone,
                               [this](const QString &text) -> std::optional<QString> {
                                   const Result<QString> phone = InputValidator::validatePhoneNumber(text);
                                   if (!phone)
                                       return phone.error().message();
                                   // An empty result from the validator means no number was given,
                                   // and it is stored as nullopt rather than as an empty string.
                                   m_validatedPhone = phone->isEmpty() ? std::nullopt : std::optional<QString>(*phone);
                                   return std::nullopt;
                               }));
    column->addWidget(m_phone);
    column->addSpacing(8);

    // 5. The password rules.
    auto *rules = new QWidget;
    rules->setObjectName(QStringLiteral("authInfoBox"));
    rules->setAttribute(Qt::WA_StyledBackground);
    auto *rulesColumn = new QVBoxLayout(rules);
    rulesColumn->setContentsMargins(14, 12, 14, 12);
    rulesColumn->setSpacing(4);
    auto *rulesTitleRow = new QHBoxLayout;
    rulesTitleRow->addWidget(new IconView(QStringLiteral("lock_outline"), 16));
    auto *rulesTitle = new QLabel(QStringLiteral("Wymogi bezpieczeństwa hasła:"));
    rulesTitle->setStyleSheet(QStringLiteral("font-weight: 700;"));
    rulesTitleRow->addWidget(rulesTitle, 1);
    rulesColumn->addLayout(rulesTitleRow);
    for (const char *rule : {"✓ Minimum 8 znaków", "✓ Wielka i mała litera (A-Z, a-z)", "✓ Przynajmniej 1 cyfra (0-9)"}) {
        auto *line = new QHBoxLayout;
        line->addWidget(new IconView(QStringLiteral("check_circle_outline"), 14));
        line->addWidget(new QLabel(QString::fromUtf8(rule)), 1);
        rulesColumn->addLayout(line);
    }
    column->addWidget(rules);

    // 6. The password.
    AuthTextField::Options password = options("Hasło", "Hasło dostępu do konta", Keyboard::text, &SignUpPage::validatePassword);
    password.obscureText = true;
    m_password = addField(password);
    m_password->setTrailing(new PasswordVisibilityButton(m_password));
    column->addWidget(m_password);
    AuthTextField::Options confirmation =
        options("Potwierdź hasło", "Powtórz hasło", Keyboard::text, [this](const QString &text) -> std::optional<QString> {
            if (text.isEmpty())
                return QStringLiteral("Proszę potwierdzić hasło");
            if (text != m_password->text())
                return QStringLiteral("Hasła nie pasują do siebie");
            return std::nullopt;
        });
    confirmation.obscureText = true;
    confirmation.submitsOnEnter = true;
    m_passwordConfirmation = addField(confirmation);
    m_passwordConfirmation->setTrailing(new PasswordVisibilityButton(m_passwordConfirmation));
    column->addWidget(m_passwordConfirmation);
    m_passwordMismatch = new MismatchLine(QStringLiteral("Hasła muszą być identyczne."));
    column->addWidget(m_passwordMismatch);
    connect(m_passwordConfirmation, &AuthTextField::submitted, this, [this] { submit(); });

    // 7. The terms.
    auto *termsRow = new QHBoxLayout;
    m_terms = new QCheckBox;
    m_terms->setObjectName(QStringLiteral("termsCheckBox"));
    termsRow->addWidget(m_terms, 0, Qt::AlignTop);
    // The href values are short keys, not addresses. QLabel passes them on through linkActivated,
    // and openLink turns them into pages, so the two places must use the same words.
    m_termsLabel = new QLabel(QStringLiteral("Akceptuję <a href=\"terms\">Regulamin Sorvia</a> oraz politykę ochrony danych "
                                             "(<a href=\"privacy\">RODO i KIOD</a>)"));
    m_termsLabel->setWordWrap(true);
    m_termsLabel->setTextFormat(Qt::RichText);
    connect(m_termsLabel, &QLabel::linkActivated, this, &SignUpPage::openLink);
    termsRow->addWidget(m_termsLabel, 1);
    column->addSpacing(6);
    column->addLayout(termsRow);
    column->addSpacing(10);

    // 8. to 11. The actions.
    m_submit = new AuthButton(QStringLiteral("Zarejestruj się"));
    connect(m_submit, &QPushButton::clicked, this, [this] { submit(); });
    column->addWidget(m_submit);
    column->addWidget(makeCaptionDivider(QStringLiteral("LUB")));
    m_google = new QPushButton(QIcon(googleMark(20, devicePixelRatioF())), QStringLiteral("Zaloguj przez Google"));
    m_google->setObjectName(QStringLiteral("authOutlinedButton"));
    m_google->setCursor(Qt::PointingHandCursor);
    connect(m_google, &QPushButton::clicked, this, [this] {
        if (m_auth)
            m_auth->signInWithGoogle();
    });
    column->addWidget(m_google);
    m_toSignIn = new QPushButton(QStringLiteral("Masz już konto? Zaloguj się"));
    m_toSignIn->setObjectName(QStringLiteral("authLinkButton"));
    m_toSignIn->setCursor(Qt::PointingHandCursor);
    connect(m_toSignIn, &QPushButton::clicked, this, [this] { m_router.goNamed(QStringLiteral("login")); });
    column->addWidget(m_toSignIn, 0, Qt::AlignHCenter);

    m_messages = new AuthMessageBar(!isTestModeOrEnv(container), this);

    // Connected only now because handleMatchValidation uses the mismatch lines and check icons,
    // which must exist by then. textChanged, unlike textEdited, is also emitted when the text is
    // set from code.
    for (AuthTextField *field : {m_email, m_emailConfirmation, m_password, m_passwordConfirmation})
        connect(field->input(), &QLineEdit::textChanged, this, &SignUpPage::handleMatchValidation);
    if (m_auth) {
        connect(m_auth, &AuthNotifier::stateChanged, this, [this] {
            refreshBusy();
            // A sign-up's own failure is reported from its outcome; this covers Google.
            if (!m_submitting && m_auth->state().hasError())
                reportError(AuthRepositoryImpl::translateAuthError(m_auth->state().error));
        });
    }
    // The notifier may already be loading when the page opens, and no stateChanged would announce
    // that, so the buttons are set once by hand.
    refreshBusy();
}

// The fields in form order, which is also the order submit() validates them in. The e-mail must
// stay before its confirmation, whose validator relies on the address accepted just before. A new
// field has to be added here, or submit() will not check it.
QList<AuthTextField *> SignUpPage::fields() const
{
    return {m_parishName, m_shortName, m_city,  m_postalCode, m_street, m_diocese, m_deanery, m_nip,
            m_regon,      m_bankAccount, m_email, m_emailConfirmation, m_phone, m_password, m_passwordConfirmation};
}

// The sign-up button shows loading for any auth work as well as for this page's own submission,
// while the Google button follows the auth state alone. Without a notifier, loading counts as
// false.
void SignUpPage::refreshBusy()
{
    const bool loading = m_auth && m_auth->state().isLoading();
    m_submit->setLoading(loading || m_submitting);
    m_google->setEnabled(!loading);
}

// Searches from two characters on, counted after trimming: " K " leaves one character, so the list
// is emptied and the popup closes, while "Kr" is looked up. An empty result closes the popup too,
// so no stale choices stay open.
void SignUpPage::updateDirectoryOptions(const QString &text)
{
    const QString query = text.trimmed();
    m_options->setEntries(query.size() >= 2 ? parishDirectorySearchProvider(m_container).search(query)
                                            : QList<ParishDirectorySearch::Entry>{});
    if (m_options->rowCount() > 0)
        m_completer->complete();
    else
        m_completer->popup()->hide();
}

void SignUpPage::chooseDirectoryEntry(const ParishDirectorySearch::Entry &entry)
{
    m_search->setText(entry.name + QStringLiteral(" (") + entry.city + QLatin1Char(')'));
    m_completer->popup()->hide();
    fillParishFromDirectory(entry);
}

// Phone and e-mail are treated more carefully than the parish data: they are filled only when the
// entry has a value and the field is empty, so contact details already typed survive.
void SignUpPage::fillParishFromDirectory(const ParishDirectorySearch::Entry &entry)
{
    // The parish fields are always overwritten, without their change actions.
    m_parishName->setText(entry.name);
    m_shortName->setText(entry.shortName);
    m_diocese->setText(entry.diocese);
    m_deanery->setText(entry.deanery);
    m_city->setText(entry.city);
    m_postalCode->setText(entry.postalCode);
    m_street->setText(entry.address);
    if (entry.phone && !entry.phone->isEmpty() && m_phone->text().isEmpty())
        m_phone->setText(*entry.phone);
    if (entry.email && !entry.email->isEmpty() && m_email->text().isEmpty()) {
        m_email->setText(*entry.email);
        // The confirmation is filled along with the address, replacing anything in it, so the pair
        // agrees without the user retyping an address that came from the directory.
        m_emailConfirmation->setText(*entry.email);
    }
    m_filledFromDirectory = true;
    m_filledNote->show();
}

// Runs on each change in any of the four e-mail and password inputs and recomputes both pairs. The
// stored e-mail is dropped as well, even for a password change; submit() validates every field
// again and so restores it.
void SignUpPage::handleMatchValidation()
{
    m_validatedEmail.reset();
    const QString confirmation = m_emailConfirmation->text().trimmed();
    m_emailsMatch = confirmation.isEmpty() || m_email->text().trimmed().toLower() == confirmation.toLower();
    m_passwordsMatch = m_passwordConfirmation->text().isEmpty() || m_password->text() == m_passwordConfirmation->text();
    // MismatchLine is local to this source, so the member holds it under a wider type and it is
    // cast back here. The member must therefore point to nothing but a MismatchLine.
    static_cast<MismatchLine *>(m_emailMismatch)->setShown(!m_emailsMatch && !m_emailConfirmation->text().isEmpty());
    static_cast<MismatchLine *>(m_passwordMismatch)->setShown(!m_passwordsMatch && !m_passwordConfirmation->text().isEmpty());
    const bool checks = m_emailsMatch && !m_emailConfirmation->text().isEmpty();
    for (QWidget *check : m_emailChecks)
        check->setVisible(checks);
}

// The parish data that travels with the account; e-mail, password and phone are passed to signUp
// separately. Values are trimmed, and an optional field left blank is sent as an empty string, not
// left out. The keys are part of the data sent, so renaming one changes what the receiver gets.
QJsonObject SignUpPage::signUpMetadata() const
{
    auto text = [](const AuthTextField *field) { return field->text().trimmed(); };
    return {{"account_type", "parish"},
            {"role", "pastor"},
            {"parish_name", text(m_parishName)},
            {"parish_short_name", text(m_shortName)},
            {"diocese", text(m_diocese)},
            {"deanery", text(m_deanery)},
            {"city", text(m_city)},
            {"postal_code", text(m_postalCode)},
            {"street", text(m_street)},
            {"nip", text(m_nip)},
            {"regon", text(m_regon)},
            {"bank_account_nrb", text(m_bankAccount)}};
}

void SignUpPage::reportError(const QString &text)
{
    m_messages->showMessage(AuthMessageBar::Kind::error, QStringLiteral("Błąd rejestracji"), text, 8s);
}

// The returned future only marks the end of the attempt. Each early exit gives a finished one too,
// so a caller cannot tell success from refusal by it; the outcome appears in the fields and the
// message bar.
QFuture<void> SignUpPage::submit()
{
    // The button and the Enter key of the last field both lead here, so a second call during a
    // running sign-up is ignored.
    if (m_submitting)
        return QtFuture::makeReadyFuture();
    bool valid = true;
    for (AuthTextField *field : fields())
        valid = !field->validate() && valid;
    if (!valid) {
        // The form is longer than the window: the first refused field comes into view.
        revealFirstFault(this);
        return QtFuture::makeReadyFuture();
    }
    // The validators have just run, so the stored address is normally present; the fallback puts
    // the typed text into the same trimmed, lower-case form that the match check uses.
    const QString email = m_validatedEmail.value_or(m_email->text().trimmed().toLower());
    auto refuse = [this](const QString &message) {
        m_messages->showMessage(AuthMessageBar::Kind::error, {}, message, 4s);
        return QtFuture::makeReadyFuture();
    };
    if (!m_terms->isChecked())
        return refuse(QStringLiteral("Musisz zaakceptować regulamin oraz zgodę RODO."));
    if (!m_emailsMatch)
        return refuse(QStringLiteral("Adresy email muszą być identyczne."));
    if (!m_passwordsMatch)
        return refuse(QStringLiteral("Hasła muszą być identyczne."));
    QString phone = m_validatedPhone.value_or(m_phone->text().trimmed());
    // A blank phone is sent as no value instead of an empty string: the validator stored nullopt,
    // value_or falls back to the trimmed text "", and that becomes nullopt here.
    const std::optional<QString> phoneToSend = phone.isEmpty() ? std::nullopt : std::optional<QString>(phone);
    SecureLoggerImpl::write(QStringLiteral("[SignUpPage] Starting sign up for: ") + email + QStringLiteral(", type: ")
                            + registrationTypeText(m_registrationType));
    // m_auth is a QPointer and turns null if the notifier is destroyed before the page.
    if (!m_auth)
        return QtFuture::makeReadyFuture();
    // Set before signUp is called, because that call can change the auth state, and the
    // stateChanged handler must already know that this page reports the failure itself. Otherwise
    // the same error could be shown twice.
    m_submitting = true;
    refreshBusy();
    QPointer<SignUpPage> self(this);
    return finishedHere(m_auth->signUp(email, m_password->text(), phoneToSend, signUpMetadata()))
        .then(this, [self](const Result<Unit> &outcome) {
            if (!self)
                return;
            // Cleared before refreshBusy, which reads it; in the other order the button would stay
            // in its loading state. This happens for failure and success alike, so the form can be
            // sent again after an error.
            self->m_submitting = false;
            self->refreshBusy();
            if (!outcome) {
                self->reportError(AuthRepositoryImpl::translateAuthError(outcome.error()));
                return;
            }
            self->m_messages->showMessage(AuthMessageBar::Kind::success, {},
                                          QStringLiteral("✅ Rejestracja parafii pomyślna!\nSprawdź skrzynkę email i potwierdź "
                                                         "adres kancelarii."),
                                          7s);
            // The page object is the timer's context, so nothing runs if it is destroyed within
            // the two seconds. The visibility check covers a user who has already moved on, who
            // would otherwise be pulled to the sign-in page.
            QTimer::singleShot(2000, self, [self] {
                if (self && self->isVisible())
                    self->m_router.goNamed(QStringLiteral("login"));
            });
        });
}

// Any key other than "terms" opens the privacy page, so a third link in the label would need its
// own case here. When the platform offers no launcher, or it cannot open the address, the click
// does nothing.
void SignUpPage::openLink(const QString &link)
{
    const QUrl url = link == QLatin1String("terms") ? AuthLinks::termsPage() : AuthLinks::privacyPage();
    auto launcher = PlatformFacilities::instance().get<UrlLauncher>();
    if (launcher && launcher->canLaunch(url))
        launcher->launch(url);
}
