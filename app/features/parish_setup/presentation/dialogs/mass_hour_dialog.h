#pragma once

#include "core/providers/provider_container.h"
#include "core/widgets/app_dialog.h"
#include "features/parish_setup/presentation/providers/mass_hour_editor.h"

#include <QFuture>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One weekly Mass hour of the current parish: its time, an optional name and its weekdays.
// It writes the local row itself (queued for the backend) and shows its own errors.
class MassHourDialog : public AppDialog {
    Q_OBJECT
public:
    MassHourDialog(ProviderContainer &container, const std::optional<QString> &scheduleId, QWidget *parent = nullptr);

    QFuture<bool> save();
    bool saved() const { return m_saved; }

    QLineEdit *timeField() const { return m_time; }
    QLineEdit *nameField() const { return m_name; }
    QCheckBox *dayBox(int day) const { return m_days.value(day); }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *saveButton() const { return m_save; }

Q_SIGNALS:
    void savedChanged();

private:
    struct Parts;
    MassHourDialog(ProviderContainer &container, const std::optional<QString> &scheduleId, Parts parts, QWidget *parent);
    void load();
    void showError(const QString &message);

    ProviderContainer &m_container;
    std::optional<QString> m_scheduleId;
    QLineEdit *m_time;
    QLineEdit *m_name;
    QList<QCheckBox *> m_days;
    QLabel *m_error;
    QPushButton *m_save;
    bool m_saved = false;
};

// The stand-in editor: the dialog above, shown over the context.
class MassHourDialogEditor : public MassHourEditor {
public:
    explicit MassHourDialogEditor(ProviderContainer &container) : m_container(container) {}
    QFuture<bool> edit(QWidget *context, const std::optional<QString> &scheduleId) override;

private:
    ProviderContainer &m_container;
};
