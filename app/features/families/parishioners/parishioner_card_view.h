#pragma once

#include "features/families/parishioners/registered_parishioners.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace families {

// The shown households of the registered parishioners page.
class ParishionerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, VerifiedRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<RegisteredParishionerModel> &rows);
    const RegisteredParishionerModel &row(int i) const { return m_rows.at(i); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<RegisteredParishionerModel> m_rows;
};

// Draws a household as a card, wide (two columns and the button on the right) or narrow (one
// column, the button last), and reports presses on its button.
class ParishionerCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static bool isWide(int width) { return width >= 650; }
    // The card's height at that width.
    static int cardHeight(const RegisteredParishionerModel &row, int width);
    static QRect buttonRect(const RegisteredParishionerModel &row, const QRect &rect);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void verifyPressed(const QString &id);
    void cardFilePressed(const QString &id);
};

} // namespace families
