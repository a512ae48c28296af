#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "core/domain/parish_configuration.h"

#include <QFuture>
#include <QHash>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class LiquidHoverExpandButton;

// Adds a further parish (or a church of its own) to the account: the configuration with a
// fresh id, stored locally and on the backend; the backend's parish row and the user's owner
// grant; then the new parish becomes the current one.
class NewParishDialog : public AppDialog {
    Q_OBJECT
public:
    explicit NewParishDialog(ProviderContainer &container, QWidget *parent = nullptr);

    // Shows the dialog; true after a successful submit, none when dismissed.
    static QFuture<bool> open(ProviderContainer &container, QWidget *context);
    // The message for a postal code that is not empty and not "00-000", else empty.
    static QString postalCodeError(const QString &text);

    QFuture<void> handleSubmit();

    // The configuration a submit makes from the typed texts.
    static ParishConfiguration buildConfiguration(const QHash<QString, QString> &texts, const std::optional<QString> &userId,
                                                  const std::optional<QString> &userEmail, const QString &id,
                                                  const db::DateTime &now);

    QLineEdit *field(const QString &name) const { return m_fields.value(name); }
    QLabel *errorBox() const { return m_error; }
    QLabel *nameError() const { return m_nameError; }
    LiquidHoverExpandButton *submitButton() const { return m_submit; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool isSubmitting() const { return m_submitting; }
    bool succeeded() const { return m_succeeded; }

Q_SIGNALS:
    void submitted(const ParishConfiguration &configuration);

private:
    struct Parts;
    NewParishDialog(ProviderContainer &container, Parts parts, QWidget *parent);
    void setSubmitting(bool submitting);
    void showError(const std::optional<QString> &message);

    ProviderContainer &m_container;
    QHash<QString, QLineEdit *> m_fields;
    QLabel *m_error;
    QLabel *m_nameError;
    QPushButton *m_cancel;
    LiquidHoverExpandButton *m_submit;
    bool m_submitting = false;
    bool m_succeeded = false;
};

#include "kit/widgets/liquid_parish_selector.h"

// What the parish switcher's "Nowa parafia" opens.
class NewParishDialogLauncher : public NewParishDialogOpener {
public:
    explicit NewParishDialogLauncher(ProviderContainer &container) : m_container(container) {}
    void open(QWidget *context) override { NewParishDialog::open(m_container, context); }

private:
    ProviderContainer &m_container;
};
