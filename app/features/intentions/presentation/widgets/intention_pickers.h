#pragma once

#include "base/providers/async_value.h"

#include <QDate>
#include <QPointer>
#include <QSet>
#include <QWidget>

class ProviderContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace intentions {

class IntentionCollisionBanner;
class IntentionFormStateNotifier;

// The intention form's choice of Mass time for its day: the day's Mass times with the taken
// ones marked " (zajęta)" and not choosable, the collision banner below.
class MassTimeDropdown : public QWidget {
    Q_OBJECT
public:
    MassTimeDropdown(ProviderContainer &container, const QDate &day, const QString &presetTime, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }
    IntentionCollisionBanner *banner() const { return m_banner; }
    QWidget *emptyRow() const { return m_emptyRow; }
    QLabel *errorLabel() const { return m_error; }
    // The options now offered: (time, label, choosable).
    struct Option {
        QString time;
        QString label;
        bool enabled;
    };
    const QList<Option> &options() const { return m_options; }

private:
    void render();
    // The day's taken times, without those of the intention being edited.
    AsyncValue<QSet<QString>> &occupied();

    ProviderContainer &m_container;
    IntentionFormStateNotifier &m_form;
    QDate m_day;
    QString m_preset;
    // Held weakly: a save invalidates the day's value, which is then made anew.
    QPointer<AsyncValue<QSet<QString>>> m_occupied;
    QString m_editedId;
    QMetaObject::Connection m_occupiedConnection;
    QComboBox *m_combo;
    QProgressBar *m_progress;
    QLabel *m_error;
    IntentionCollisionBanner *m_banner;
    QWidget *m_emptyRow;
    QList<Option> m_options;
    bool m_preselected = false;
};

// The intention type: none, the parish's types, or "Inne" to name a new one on the spot.
class IntentionTypeDropdown : public QWidget {
    Q_OBJECT
public:
    explicit IntentionTypeDropdown(ProviderContainer &container, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }
    QLineEdit *customField() const { return m_custom; }
    QLabel *customError() const { return m_customError; }
    bool isCustomOpen() const { return m_customOpen; }
    // The custom entry's save ("Zapisz rodzaj" or Enter).
    void saveCustom();

private:
    void render();
    void picked(int index);

    ProviderContainer &m_container;
    IntentionFormStateNotifier &m_form;
    QComboBox *m_combo;
    QProgressBar *m_progress;
    QLabel *m_error;
    QWidget *m_customBox;
    QLineEdit *m_custom;
    QLabel *m_customError;
    bool m_customOpen = false;
    bool m_rendering = false;
};

// The celebrating priest: none, or one of the parish's priests (the main priest first).
class PriestDropdown : public QWidget {
    Q_OBJECT
public:
    explicit PriestDropdown(ProviderContainer &container, QWidget *parent = nullptr);
    QComboBox *comboBox() const { return m_combo; }

private:
    void render();

    ProviderContainer &m_container;
    IntentionFormStateNotifier &m_form;
    QComboBox *m_combo;
    bool m_rendering = false;
};

} // namespace intentions
