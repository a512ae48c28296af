#pragma once

#include "features/intentions/data/datasources/mass_schedule_store.h"

#include <QFuture>

#include <functional>
#include <QWidget>

#include <optional>

class ProviderContainer;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace intentions {

// The fields of a weekly Mass hour, shared by the schedule dialog and the schedule page:
// the hour, an optional name (dialog), the weekday chips, the validity dates and "Aktywna".
class MassScheduleFormFields : public QWidget {
    Q_OBJECT
public:
    enum class Style { Dialog, Page };
    MassScheduleFormFields(Style style, QWidget *parent = nullptr);

    static const QStringList &dayLabels();

    const MassScheduleForm &form() const { return m_form; }
    void setForm(const MassScheduleForm &form);
    void setTime(const QTime &time);
    void toggleDay(int day);
    // A new start moves an earlier end to the same day.
    void setValidFrom(const QDate &date);
    void setValidTo(const QDate &date);
    void setEnabled(bool enabled);
    // Clears the hour, name, days and both dates; the switch keeps its value.
    void clearForNext();

    QPushButton *timeButton() const { return m_timeButton; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *dayChip(int day) const { return m_chips.value(day); }
    QPushButton *fromButton() const { return m_from; }
    QPushButton *toButton() const { return m_to; }
    QCheckBox *enabledSwitch() const { return m_enabled; }

    // Fills the form from the stored row of the id (left empty when there is none); `busy`
    // shows instead of the fields meanwhile, and `done` runs after.
    void loadFrom(ProviderContainer &container, const QString &id, QWidget *busy, std::function<void()> done);

    // The pickers (modal).
    void pickTime();
    void pickDate(bool isFrom);

Q_SIGNALS:
    void changed();

private:
    void render();

    Style m_style;
    MassScheduleForm m_form;
    QPushButton *m_timeButton;
    QLabel *m_timeError = nullptr;
    QLineEdit *m_name = nullptr;
    QList<QPushButton *> m_chips;
    QPushButton *m_from;
    QPushButton *m_to;
    QCheckBox *m_enabled;
};

// Adds or edits one weekly Mass hour of the current parish; closes with true after a save.
class MassFormDialog : public QWidget {
    Q_OBJECT
public:
    MassFormDialog(ProviderContainer &container, const std::optional<QString> &id, QWidget *parent = nullptr);

    QFuture<bool> save(bool addNext = false);
    MassScheduleFormFields *fields() const { return m_fields; }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *saveAndNextButton() const { return m_saveNext; }
    bool isLoading() const { return m_loading; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadForEdit();
    void showError(const QString &message);
    void close(bool saved);

    ProviderContainer &m_container;
    std::optional<QString> m_id;
    MassScheduleFormFields *m_fields;
    QWidget *m_progress;
    QLabel *m_error;
    QPushButton *m_save;
    QPushButton *m_saveNext = nullptr;
    bool m_loading = false;
};

// The same as a full page, for the routes of adding and editing a Mass hour.
class MassFormPage : public QWidget {
    Q_OBJECT
public:
    MassFormPage(ProviderContainer &container, const std::optional<QString> &id, QWidget *parent = nullptr);

    QFuture<bool> save();
    MassScheduleFormFields *fields() const { return m_fields; }
    bool isLoading() const { return m_loading; }

Q_SIGNALS:
    // After a save: the route closes with true.
    void saved();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ProviderContainer &m_container;
    std::optional<QString> m_id;
    MassScheduleFormFields *m_fields;
    QWidget *m_progress;
    bool m_loading = false;
};

// Opens the dialog over the context: true when it saved (and closed).
QFuture<bool> showMassFormDialog(ProviderContainer &container, QWidget *context, const std::optional<QString> &id);

} // namespace intentions
