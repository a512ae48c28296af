#pragma once

#include "features/parish_setup/domain/entities/priest.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

class PriestListNotifier;

// The priest list notifier's priests as rows that can be dragged to a new place; a drop asks
// the notifier to reorder, which then publishes the new order.
class PriestListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, InitialsRole, IsMainRole, EditedRole };

    explicit PriestListModel(PriestListNotifier &notifier, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    // Always false: the notifier moves the priest, the view removes nothing.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;

    void setEditedId(const std::optional<QString> &id);
    const Priest &priest(int row) const;

    // "ks. Jan Kowalski": the title ("ks." without one), the first and the last name.
    static QString displayName(const Priest &priest);
    // First letters of the first and the last name, as written.
    static QString initials(const Priest &priest);

private:
    void reset();

    QPointer<PriestListNotifier> m_notifier;
    QList<Priest> m_priests;
    std::optional<QString> m_editedId;
};

// Paints a priest's card (avatar, name, the pastor's badge, edit and delete icons) and turns
// a click on an icon into a request.
class PriestCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override;
    static QRect editRect(const QRect &card);
    static QRect deleteRect(const QRect &card);
    QString pastorLabel = QStringLiteral("Główny proboszcz");

Q_SIGNALS:
    void editRequested(int row);
    void deleteRequested(int row);
};
