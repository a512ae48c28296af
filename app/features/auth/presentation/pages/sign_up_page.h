/*
 * Declares the page that collects a parish's data, checks it and starts a sign-up. Typed fields
 * and a chosen directory entry both end in the same text fields, which signUpMetadata() reads when
 * submit() runs. The results of the pair checks are kept as flags that the page and its callers
 * share. The accessors hand out the page's own widgets, so a caller must not delete them or keep
 * them longer than the page.
 */
#pragma once

#include "features/auth/presentation/providers/parish_directory_search.h"
#include "features/auth/presentation/widgets/auth_text_field.h"

#include <QFuture>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

// Forward declarations are enough here because these types appear only as pointers, references or
// template arguments. AuthTextField is included in full instead, since addField() names its nested
// Options type.
class AuthButton;
class AuthMessageBar;
class AuthNotifier;
class ParishDirectoryOptionsModel;
class ProviderContainer;
class QCheckBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class Router;

// The kinds of account the sign-up page registers.
enum class RegistrationType { parish };
// A scoped enum has no text form of its own, so a new RegistrationType value needs its text here
// as well.
QString registrationTypeText(RegistrationType type);

// "/auth/sign-up": a parish office creates its account. The parish data travel only as the
// new account's metadata; the directory of Polish parishes fills them in one step.
class SignUpPage : public QWidget {
    Q_OBJECT
public:
    // The container and the router are kept as references, so both must outlive the page.
    SignUpPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

    // The fields, in the order of the screen.
    AuthTextField *parishNameField() const { return m_parishName; }
    AuthTextField *shortNameField() const { return m_shortName; }
    AuthTextField *cityField() const { return m_city; }
    AuthTextField *postalCodeField() const { return m_postalCode; }
    AuthTextField *streetField() const { return m_street; }
    AuthTextField *dioceseField() const { return m_diocese; }
    AuthTextField *deaneryField() const { return m_deanery; }
    AuthTextField *nipField() const { return m_nip; }
    AuthTextField *regonField() const { return m_regon; }
    AuthTextField *bankAccountField() const { return m_bankAccount; }
    AuthTextField *emailField() const { return m_email; }
    AuthTextField *emailConfirmationField() const { return m_emailConfirmation; }
    AuthTextField *phoneField() const { return m_phone; }
    AuthTextField *passwordField() const { return m_password; }
    AuthTextField *passwordConfirmationField() const { return m_passwordConfirmation; }
    QList<AuthTextField *> fields() const;

    QLineEdit *directorySearch() const { return m_search; }
    ParishDirectoryOptionsModel *directoryOptions() const { return m_options; }
    QWidget *directoryNote() const { return m_filledNote; }
    QWidget *emailMismatchLine() const { return m_emailMismatch; }
    QWidget *passwordMismatchLine() const { return m_passwordMismatch; }
    QCheckBox *termsCheckBox() const { return m_terms; }
    QLabel *termsLabel() const { return m_termsLabel; }
    AuthButton *signUpButton() const { return m_submit; }
    QPushButton *googleButton() const { return m_google; }
    QPushButton *signInButton() const { return m_toSignIn; }
    AuthMessageBar *messageBar() const { return m_messages; }

    // These return stored flags and compare nothing themselves, so they are only as fresh as the
    // last update of the flag.
    bool emailsMatch() const { return m_emailsMatch; }
    bool passwordsMatch() const { return m_passwordsMatch; }
    bool filledFromDirectory() const { return m_filledFromDirectory; }

    // The metadata of the new account, from the fields as they stand.
    QJsonObject signUpMetadata() const;
    // Validates, checks the terms and the two pairs, then signs up.
    QFuture<void> submit();
    // Chooses a directory entry, as a tap on its option does.
    void chooseDirectoryEntry(const ParishDirectorySearch::Entry &entry);

    // Static, so it cannot read the page's fields: the caller passes the text to check.
    static std::optional<QString> validatePassword(const QString &text);

private:
    AuthTextField *addField(AuthTextField::Options options);
    void fillParishFromDirectory(const ParishDirectorySearch::Entry &entry);
    void handleMatchValidation();
    void updateDirectoryOptions(const QString &text);
    void refreshBusy();
    void reportError(const QString &text);
    void openLink(const QString &link);

    ProviderContainer &m_container;
    Router &m_router;
    // A QPointer turns null when the notifier is destroyed, so test it before use, above all in
    // code that runs after an asynchronous step.
    QPointer<AuthNotifier> m_auth;
    RegistrationType m_registrationType = RegistrationType::parish;

    // These raw pointers have no initial value. The constructor must set them before an accessor
    // or a slot reads one.
    QLineEdit *m_search;
    ParishDirectoryOptionsModel *m_options;
    QCompleter *m_completer;
    QWidget *m_filledNote;
    AuthTextField *m_parishName, *m_shortName, *m_city, *m_postalCode, *m_street, *m_diocese, *m_deanery;
    AuthTextField *m_nip, *m_regon, *m_bankAccount;
    AuthTextField *m_email, *m_emailConfirmation, *m_phone, *m_password, *m_passwordConfirmation;
    QWidget *m_emailMismatch;
    QWidget *m_passwordMismatch;
    QCheckBox *m_terms;
    QLabel *m_termsLabel;
    AuthButton *m_submit;
    QPushButton *m_google;
    QPushButton *m_toSignIn;
    AuthMessageBar *m_messages;
    QList<QWidget *> m_emailChecks;

    // The optional keeps "no value yet" apart from an empty string.
    std::optional<QString> m_validatedEmail;
    std::optional<QString> m_validatedPhone;
    // Both flags start true, so a new page reports matching pairs until a check says otherwise.
    bool m_emailsMatch = true;
    bool m_passwordsMatch = true;
    bool m_filledFromDirectory = false;
    bool m_submitting = false;
};
