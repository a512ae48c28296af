/*
 * Declares the form widget that gathers a role, a diocese, a parish and the text fields of a new
 * account, and reports its outcome through a future. The chosen role, diocese and parish are kept
 * as values of their own beside the combo boxes, so callers can read the selection without going
 * through the widgets. The future carries an optional bool: callers must compare it with true,
 * because an optional that holds false still converts to true in a condition.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QWidget>

#include <optional>

// Forward declarations are enough while the header only stores and returns pointers; code that
// calls into a returned widget has to include its Qt header itself.
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace console {
class BusyPushButton;
}

// Creates an account of the hosted service by hand: a pastor with his parish, a vicar, a
// clerk, a curia account, a parishioner or a technical administrator.
class ManualAccountCreationDialog : public QWidget {
    Q_OBJECT
public:
    // The container is kept by reference, so it must outlive the dialog. std::nullopt for either
    // initial value means the caller makes no preselection.
    ManualAccountCreationDialog(ProviderContainer &container, std::optional<QString> initialDiocese,
                                std::optional<QString> initialRole, QWidget *parent = nullptr);

    // True after an account was created, false after "Anuluj".
    static QFuture<std::optional<bool>> show(QWidget *context, ProviderContainer &container,
                                             std::optional<QString> initialDiocese = std::nullopt,
                                             std::optional<QString> initialRole = std::nullopt);

    QString selectedRole() const { return m_role; }
    std::optional<QString> selectedDiocese() const { return m_diocese; }
    // std::nullopt means no parish is chosen, which is distinct from an optional holding an empty
    // string.
    std::optional<QString> selectedParishId() const { return m_parishId; }
    QComboBox *roleBox() const { return m_roleBox; }
    QComboBox *parishBox() const { return m_parishBox; }
    QComboBox *dioceseBox() const { return m_dioceseBox; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *institutionField() const { return m_institution; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *phoneField() const { return m_phone; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *institutionLabel() const { return m_institutionLabel; }
    QWidget *parishSection() const { return m_parishSection; }
    QWidget *institutionSection() const { return m_institutionSection; }
    QLabel *errorBox() const { return m_error; }
    console::BusyPushButton *submitButton() const { return m_submit; }
    QAbstractButton *cancelButton() const;
    // The validation text shown under a field, empty when none.
    QString fieldError(const QString &field) const;

    void chooseRole(const QString &value);
    void chooseParish(const QString &parishId);
    void submit();

private:
    void fillParishes();
    void relabel();
    bool validate();

    ProviderContainer &m_container;
    QString m_role;
    std::optional<QString> m_diocese;
    std::optional<QString> m_parishId;
    bool m_submitting = false;

    // These pointers have no initialisers, so the accessors above may be used only once the
    // constructor has set them.
    QComboBox *m_roleBox;
    QComboBox *m_parishBox;
    QComboBox *m_dioceseBox;
    QLineEdit *m_name;
    QLineEdit *m_institution;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QLineEdit *m_phone;
    QLabel *m_nameLabel;
    QLabel *m_institutionLabel;
    QWidget *m_parishSection;
    QWidget *m_institutionSection;
    QLabel *m_error;
    QMap<QString, QLabel *> m_fieldErrors;
    console::BusyPushButton *m_submit;
    QAbstractButton *m_cancel;
};
