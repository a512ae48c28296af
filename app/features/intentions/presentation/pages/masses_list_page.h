#pragma once

#include "data/local/tables/mass_schedules.h"

#include "features/parish_setup/presentation/widgets/steps/masses_step.h"
#include <QFuture>
#include <QWidget>

#include <optional>

class LiquidHoverExpandButton;
class ProviderContainer;
class QListView;
class QMenu;
class QStackedWidget;

namespace intentions {

class MassSchedulesWatch;

// The enabled weekly Mass hours of the parish, in storage order, without their names.
class MassScheduleTilesModel : public MassSchedulesModel {
    Q_OBJECT
public:
    using MassSchedulesModel::MassSchedulesModel;

    // "07:00  •  Pn, Śr, Pt"; "Od 1 sty 2024  do 30 cze 2024".
    static QString title(const db::MassSchedule &row);
    static QString subtitle(const db::MassSchedule &row);

protected:
    QString titleOf(const db::MassSchedule &row) const override { return title(row); }
    QString subtitleOf(const db::MassSchedule &row) const override { return subtitle(row); }
};

// "Godziny mszy świętych": add, edit, switch off and delete the parish's standing Masses.
class MassesListPage : public QWidget {
    Q_OBJECT
public:
    explicit MassesListPage(ProviderContainer &container, QWidget *parent = nullptr);

    // The parish whose Masses are listed; none while it is not known.
    std::optional<QString> parishId() const;
    // "noParish", "loading", "empty" or "list".
    QString shownView() const;
    MassScheduleTilesModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    LiquidHoverExpandButton *addButton() const { return m_add; }
    QMenu *menuFor(const QString &scheduleId);

    QFuture<void> openAddMassDialog();
    QFuture<void> editMass(const QString &scheduleId);
    QFuture<void> switchOff(const QString &scheduleId);
    QFuture<void> deleteMass(const QString &scheduleId);

private:
    void reattach();
    void refresh();
    bool quiet() const;

    ProviderContainer &m_container;
    QStackedWidget *m_pages;
    QListView *m_list;
    MassScheduleTilesModel *m_model;
    LiquidHoverExpandButton *m_add;
    MassSchedulesWatch *m_watch;
};

} // namespace intentions
