#pragma once

#include "base/providers/provider_container.h"
#include "data/local/tables/mass_schedules.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class LiquidHoverExpandButton;

namespace intentions {
class MassSchedulesWatch;
}

// The current parish's weekly Mass hours: by time, an enabled hour before a disabled one.
class MassSchedulesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SubtitleRole, EnabledRole, IdRole };
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<db::MassSchedule> &rows);
    const QList<db::MassSchedule> &rows() const { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "18:00 (Suma)  •  Pn, Nd"
    static QString title(const db::MassSchedule &schedule);
    // "Od 1 sty 2024", with " do …" when it ends.
    static QString subtitle(const db::MassSchedule &schedule);

protected:
    // The texts a row shows; other lists of the same rows word them their own way.
    virtual QString titleOf(const db::MassSchedule &schedule) const { return title(schedule); }
    virtual QString subtitleOf(const db::MassSchedule &schedule) const { return subtitle(schedule); }

private:
    QList<db::MassSchedule> m_rows;
};

// The parish's fixed weekly Mass hours: a live list of the local table, added and edited
// through the Mass hour form, switched on and off and deleted from each row's menu.
class MassesStep : public QWidget {
    Q_OBJECT
public:
    explicit MassesStep(ProviderContainer &container, QWidget *parent = nullptr);

    QFuture<void> addMass();
    QFuture<void> editMass(const QString &scheduleId);
    // Turns the hour of that id on or off (the local row only).
    void toggleMass(const QString &scheduleId, bool enable);
    // Deletes the hour at once, without asking (the local row only).
    QFuture<void> deleteMass(const QString &scheduleId);
    // The menu of a row: "Edytuj", "Wyłącz" or "Włącz", "Usuń".
    QMenu *menuFor(const db::MassSchedule &schedule);

    MassSchedulesModel *model() const { return m_model; }
    QLabel *noParishLabel() const { return m_noParish; }
    LiquidHoverExpandButton *addButton() const { return m_add; }
    // Which view shows: "noParish", "loading", "empty" or "list".
    QString shownView() const;

private:
    void reattach();
    void refresh();

    ProviderContainer &m_container;
    QStackedWidget *m_pages;
    QLabel *m_noParish;
    QListView *m_list;
    MassSchedulesModel *m_model;
    LiquidHoverExpandButton *m_add;
    intentions::MassSchedulesWatch *m_watch;
};
