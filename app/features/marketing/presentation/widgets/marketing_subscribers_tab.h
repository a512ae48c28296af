/*
 * Declares the recipients list of the marketing hub as a model, a delegate and the widget that
 * holds both. Rows are plain variant maps kept by the model; the delegate draws them and reports a
 * press as a row number plus an action, the same pair that runRowAction takes. The tab keeps the
 * search text and the chosen group as its own state beside the hub it refers to.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;

namespace marketing {

class MarketingHubNotifier;

// The recipients that pass the search and the group chip.
class SubscriberListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Starts one above Qt::UserRole, so these roles cannot collide with Qt's built-in ones such as
    // Qt::DisplayRole.
    enum Role { EmailRole = Qt::UserRole + 1, GroupRole, SubtitleRole, AvatarRole, PendingRole };
    using QAbstractListModel::QAbstractListModel;

    void setRows(QList<QVariantMap> rows);
    // Needs 0 <= row < rowCount(), as QList::at does not recover from a bad index. The reference
    // points into m_rows, so copy the map before anything that may call setRows.
    const QVariantMap &at(int row) const { return m_rows.at(row); }
    // A valid parent has no children, which keeps the list flat.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QVariantMap> m_rows;
};

// Draws a recipient row and turns presses on its three buttons into actions.
class SubscriberRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Action { sendTest, edit, remove };
    using QStyledItemDelegate::QStyledItemDelegate;
    // Static and dependent only on the row's rectangle and the action, so a button's place can be
    // worked out without a delegate or a painter.
    static QRect actionRect(const QRect &row, Action action);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    // The row is a position, not an identity: it means the pressed recipient only until the
    // model's rows change.
    void actionTriggered(int row, SubscriberRowDelegate::Action action);
};

// The recipients segment of the hub: figures, search, group chips and the list.
class MarketingSubscribersTab : public QWidget {
    Q_OBJECT
public:
    explicit MarketingSubscribersTab(ProviderContainer &container, QWidget *parent = nullptr);

    static const QStringList &groupFilters();
    QLineEdit *searchField() const { return m_search; }
    QList<QPushButton *> groupChips() const { return m_chips; }
    void selectGroup(const QString &group);
    SubscriberListModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    // "Wszyscy odbiorcy", "Import z Kartoteki", "Zgody RODO".
    QList<QLabel *> figures() const { return m_figures; }
    // The empty view on show, or none while rows are listed.
    QWidget *emptyView() const;

    void exportCsv();
    void importFromParishioners();
    void showAddSubscriberDialog();
    void showEditSubscriberDialog(const QVariantMap &subscriber);
    void handleDeleteSubscriber(const QString &email, const QString &name);
    void handleSendTest(const QString &email);
    void runRowAction(int row, SubscriberRowDelegate::Action action);

private:
    void refresh();

    // Both references are held, not owned, so the container and the hub must outlive the tab.
    ProviderContainer &m_container;
    MarketingHubNotifier &m_hub;
    QString m_query;
    QString m_group = QStringLiteral("Wszystkie");
    // The pointers from here on have no initial value, so the constructor has to set each one
    // before anything reads it.
    QLineEdit *m_search;
    QList<QPushButton *> m_chips;
    QList<QLabel *> m_figures;
    SubscriberListModel *m_model;
    QListView *m_list;
    QStackedWidget *m_stack;
    QWidget *m_emptyBase;
    QWidget *m_emptySearch;
};

} // namespace marketing
