#pragma once

#include "features/families/pastoral_visits/koleda_route_planner_service.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace families {

// The shown stops of the visits page, one row per stop in visiting order.
class KoledaRouteModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PlaceRole = Qt::UserRole + 1, FamilyIdRole, StatusRole, NoteRole };

    using QAbstractListModel::QAbstractListModel;

    void setStops(const QList<KoledaStop> &stops);
    const KoledaStop &stop(int row) const { return m_stops.at(row); }
    const QList<KoledaStop> &stops() const { return m_stops; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<KoledaStop> m_stops;
};

// Draws a stop as a card (place, number, family, street, note) with its status choice and its
// two buttons, and reports presses on them.
class KoledaRouteDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { none, status, note, card };

    using QStyledItemDelegate::QStyledItemDelegate;

    static int rowHeight(bool hasNote, bool narrow);
    static bool isNarrow(int width) { return width < 620; }
    // Where each control of a row lies.
    static QRect partRect(const QRect &row, Part part);
    static Part partAt(const QRect &row, const QPoint &pos);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void statusPressed(const QString &familyId, const QPoint &globalPos);
    void notePressed(const QString &familyId);
    void cardPressed(const QString &familyId);
};

} // namespace families
