#pragma once

#include "base/providers/async_value.h"
#include "features/spotlight/domain/spotlight_item.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <memory>

class ProviderContainer;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace spotlight {

// The rows of the palette's result list.
class SpotlightResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { SubtitleRole = Qt::UserRole + 1, IconRole, BadgeRole, ColorRole, SelectedRole };
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<SpotlightItem> items);
    const QList<SpotlightItem> &items() const { return m_items; }
    void setSelected(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<SpotlightItem> m_items;
    int m_selected = 0;
};

// The search palette: a search field, the category chips, the result list and key hints.
// Only the newest search's outcome is shown.
class SpotlightDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;

    explicit SpotlightDialog(ProviderContainer &container, QWidget *parent = nullptr);
    ~SpotlightDialog() override;

    // ---- what the user does (the controls call these; tests too) ----
    void onQueryChanged(const QString &text);
    void onCategorySelected(std::optional<SpotlightCategory> category);
    void cycleCategory();
    void executeItem(const SpotlightItem &item);

    int selectedIndex() const { return m_selected; }
    const QList<SpotlightItem> &items() const { return m_model.items(); }
    QLineEdit *searchField() const { return m_field; }
    QListView *resultList() const { return m_list; }
    // "loading", "error", "empty" or "results".
    QString stateName() const;
    QString errorText() const;
    // The chip drawn selected, or none ("Wszystko" is a chip too).
    QString selectedChipLabel() const;
    QList<QPushButton *> chips() const { return m_chips; }

    // Called once with the item to run after the palette has closed (none when closed otherwise).
    void setOnClose(std::function<void(std::optional<SpotlightItem>)> onClose) { m_onClose = std::move(onClose); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    void showResults();
    void select(int row);
    void close(std::optional<SpotlightItem> item);
    void updateClearButton();
    void updateChips();

    ProviderContainer &m_container;
    std::unique_ptr<AsyncValue<QList<SpotlightItem>>> m_results;
    SpotlightResultsModel m_model;
    int m_selected = 0;
    bool m_closed = false;
    std::function<void(std::optional<SpotlightItem>)> m_onClose;

    QLineEdit *m_field = nullptr;
    QToolButton *m_clear = nullptr;
    QLabel *m_shortcut = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_resultsPage = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_error = nullptr;
    QList<QPushButton *> m_chips;
    QList<std::optional<SpotlightCategory>> m_chipFilters;
};

// Opens the palette over the context's window; the future finishes when it has closed (and
// a picked item has run).
QFuture<void> showSorviaSpotlight(ProviderContainer &container, QWidget *context);

} // namespace spotlight
