#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>

#include <optional>

class QCheckBox;
class QPushButton;
class ValidatedNameField;
class ValidatedTextField;

// Adds a priest or edits one. It saves nothing: "Zapisz" closes it with the edited priest,
// which the opener stores through the priest list.
class PriestFormDialog : public AppDialog {
    Q_OBJECT
public:
    PriestFormDialog(ProviderContainer &container, const std::optional<Priest> &priest, const QString &parishId,
                     QWidget *parent = nullptr);
    ~PriestFormDialog() override;

    // Shows the dialog over the context's window; the edited priest, or none when cancelled.
    static QFuture<std::optional<Priest>> open(ProviderContainer &container, QWidget *context,
                                               const std::optional<Priest> &priest, const QString &parishId);

    // Validates and, when the fields pass, builds the priest and closes.
    void save();
    const std::optional<Priest> &result() const { return m_result; }

    ValidatedNameField *firstNameField() const { return m_firstName; }
    ValidatedNameField *lastNameField() const { return m_lastName; }
    ValidatedTextField *titleField() const { return m_title; }
    QCheckBox *mainCheck() const { return m_main; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
    void saved(const Priest &priest);

private:
    struct Parts;
    PriestFormDialog(ProviderContainer &container, const std::optional<Priest> &priest, const QString &parishId, Parts parts,
                     QWidget *parent);
    static Parts makeParts(ProviderContainer &container, const std::optional<Priest> &priest);

    ProviderContainer &m_container;
    std::optional<Priest> m_priest;
    QString m_parishId;
    ValidatedNameField *m_firstName;
    ValidatedNameField *m_lastName;
    ValidatedTextField *m_title;
    QCheckBox *m_main;
    QPushButton *m_cancel;
    QPushButton *m_save;
    std::optional<Priest> m_result;
};
