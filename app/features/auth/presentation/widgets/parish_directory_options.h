#pragma once

#include "features/auth/presentation/providers/parish_directory_search.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The directory's answers for the sign-up search, one row per parish.
class ParishDirectoryOptionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        EntryNameRole = Qt::UserRole + 1,
        PlaceLineRole,   // "city, street • diocese"
        ContactLineRole, // "Tel: … • Email: …", empty without either
        BadgeRole,       // "W Sorvia" or "Dostępna"
        ActiveRole,
        ChoiceTextRole, // what the search field shows once chosen: "name (city)"
    };

    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QList<ParishDirectorySearch::Entry> &entries);
    const QList<ParishDirectorySearch::Entry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ParishDirectorySearch::Entry> m_entries;
};

// Draws one option: a church icon, the name in bold, the place and contact lines and the badge.
class ParishDirectoryOptionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
