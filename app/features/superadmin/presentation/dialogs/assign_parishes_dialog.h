/*
 * Declares the dialog that edits the parish list of one diocese. Callers use show and wait for its
 * future; the public methods do what the controls do, and the accessors expose the widgets and the
 * current selection.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/superadmin/domain/superadmin_records.h"

#include <QFuture>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace console {
class BusyPushButton;
}

// Chooses which parishes belong to one diocese; the diocese's curia account sees only those.
class AssignParishesToDioceseDialog : public QWidget {
    Q_OBJECT
public:
    AssignParishesToDioceseDialog(ProviderContainer &container, QList<SuperadminParishOverview> parishes,
                                  QString diocese, QWidget *parent = nullptr);

    // The future gives true after a successful save and false after the cancel button.
    static QFuture<std::optional<bool>> show(QWidget *context, ProviderContainer &container,
                                             const QList<SuperadminParishOverview> &parishes, const QString &diocese);

    // The parishes that pass the current search, which are also the ones selectVisible and
    // deselectVisible act on.
    QList<SuperadminParishOverview> filteredParishes() const;
    const QStringList &selectedIds() const { return m_selected; }
    void setSearch(const QString &text);
    void toggle(const QString &parishId, bool on);
    void selectVisible();
    void deselectVisible();
    void save();

    QLineEdit *searchField() const { return m_search; }
    QLabel *counter() const { return m_counter; }
    console::BusyPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorBox() const { return m_error; }
    QString badgeOf(const QString &parishId) const;

private:
    bool belongs(const SuperadminParishOverview &p) const;
    void refresh();

    // Held by reference, so the container must outlive the dialog.
    ProviderContainer &m_container;
    // The dialog's own list, fixed at construction; a later reload of the overview does not change
    // the rows.
    QList<SuperadminParishOverview> m_parishes;
    QString m_diocese;
    QString m_query;
    QStringList m_selected; // in the order of choosing
    // True from the start of a save until it fails; after a success it stays true while the dialog
    // closes.
    bool m_saving = false;

    QLineEdit *m_search;
    QLabel *m_counter;
    QVBoxLayout *m_list;
    QLabel *m_error;
    QPushButton *m_cancel;
    console::BusyPushButton *m_save;
};
