#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class LiquidHoverExpandButton;
class PriestCardDelegate;
class PriestListModel;

// The parish's priests: a form that adds a priest or edits one, and the list in the user's
// order (drag to reorder), with edit and delete on every card. Adding, deleting and making a
// priest the pastor send a notification e-mail to the signed-in user once the change is done.
class PriestsManagementDialog : public AppDialog {
    Q_OBJECT
public:
    explicit PriestsManagementDialog(ProviderContainer &container, QWidget *parent = nullptr);

    QLineEdit *titleField() const { return m_title; }
    QLineEdit *firstNameField() const { return m_firstName; }
    QLineEdit *lastNameField() const { return m_lastName; }
    QLabel *firstNameError() const { return m_firstNameError; }
    QLabel *lastNameError() const { return m_lastNameError; }
    QCheckBox *pastorCheck() const { return m_pastor; }
    QPushButton *cancelEditButton() const { return m_cancelEdit; }
    QLabel *formHeading() const { return m_heading; }
    QLabel *listHeader() const { return m_listHeader; }
    QListView *listView() const { return m_list; }
    PriestListModel *model() const { return m_model; }
    QStackedWidget *listArea() const { return m_area; }
    QLabel *errorText() const { return m_errorText; }
    const std::optional<QString> &editedId() const { return m_editedId; }

    // Saves the form; the e-mails (when any) go out once the save succeeded.
    QFuture<void> submitForm();
    void editPriest(const Priest &priest);
    void clearForm();
    // By value: the list the priest came from is replaced while the coroutine waits.
    QFuture<void> confirmDelete(Priest priest);

    // The confirmation text of a deletion.
    static QString deleteQuestion(const Priest &priest);

private:
    QString text(const QString &pl, const QString &it, const QString &en) const;
    void refresh();
    std::optional<QString> parishId() const;

    ProviderContainer &m_container;
    QLabel *m_heading;
    QLineEdit *m_title;
    QLineEdit *m_firstName;
    QLineEdit *m_lastName;
    QLabel *m_firstNameError;
    QLabel *m_lastNameError;
    QCheckBox *m_pastor;
    LiquidHoverExpandButton *m_submit;
    QPushButton *m_cancelEdit;
    QLabel *m_listHeader;
    QStackedWidget *m_area;
    QLabel *m_errorText;
    QListView *m_list;
    PriestListModel *m_model;
    PriestCardDelegate *m_delegate;
    std::optional<QString> m_editedId;
    QPointer<QWidget> m_languageContext;
};

// Shows the dialog (a tap outside does not close it); completes when it closes.
QFuture<void> showPriestsManagementDialog(ProviderContainer &container, QWidget *context);
