#pragma once

#include "kit/capture/scan_ports.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFuture>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QVBoxLayout;
class LiquidHoverExpandButton;
class BatchOcrReviewDialog;

// The review's table: one row per visible entry.
class BatchOcrReviewTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { choice, actNumber, person, sacramentDate, birthDate, related, confidence, actions, columnTotal };
    explicit BatchOcrReviewTableModel(const BatchOcrReviewDialog &dialog, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_dialog(dialog)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : Column::columnTotal; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The entry's position in the batch behind a row.
    int positionAt(int row) const;
    void reload();

    // Texts of the cells, also for tests.
    static QString personCell(const ParishRecordDto &entry, int position);
    static QString relatedCell(const ParishRecordDto &entry);

private:
    const BatchOcrReviewDialog &m_dialog;
    QList<int> m_rows;
};

// Where the recognised entries of a batch are checked before anything is stored: filtered,
// searched, corrected, discarded, extended with further scans, exported, and finally handed
// to the register's save.
class BatchOcrReviewDialog : public QWidget {
    Q_OBJECT
public:
    using OnSave = BatchScanCapture::OnSave;
    // Picks and processes further pages over the given review; nothing when none were picked.
    using ScanMore = std::function<QFuture<std::optional<QList<ParishRecordDto>>>(QWidget *review)>;

    BatchOcrReviewDialog(ProviderContainer &container, QString sacramentType, QList<ParishRecordDto> records,
                         OnSave onSave, ScanMore onScanMore, QWidget *parent = nullptr);

    // Shows the review over the context's window: true after a successful save, false when closed.
    QFuture<bool> present(QWidget *context);

    const QString &sacramentType() const { return m_sacramentType; }
    const QList<ParishRecordDto> &records() const { return m_records; }
    const QList<int> &selectedIndices() const { return m_selected; }
    bool isSelected(int position) const { return m_selected.contains(position); }
    bool isSaving() const { return m_saving; }
    bool showTable() const { return m_showTable; }
    int reviewFilter() const { return m_reviewFilter; }
    const QString &searchQuery() const { return m_searchQuery; }

    int warningsCount() const;
    double averageConfidence() const;
    static QString sacramentTitle(const QString &sacramentType);
    // Positions of the entries the filter and the search leave, in batch order.
    QList<int> visiblePositions() const;
    QList<ParishRecordDto> selectedRecords() const;

    void toggle(int position);
    void toggleAll();
    void selectHighConfidence();
    void deleteRecord(int position);
    void setReviewFilter(int filter);
    void setSearchQuery(const QString &text);
    void setShowTable(bool table);
    QFuture<void> scanMore();
    QFuture<void> exportToCsv();
    QFuture<void> handleSave();
    QFuture<void> editRecord(int position);
    QFuture<void> openBulkFormulaWizard();
    // Closes with the result (the close button: false).
    void closeWith(bool saved);

    // The export's text: header and one row per entry, ";" between fields, CR LF between rows.
    static QString buildCsv(const QList<ParishRecordDto> &entries);
    static QString exportFileName(const QString &sacramentType, const QDateTime &localNow);

    // As large as the window allows, up to 1100 × 820.
    QSize sizeHint() const override { return {1100, 780}; }

    QTableView *table() const { return m_table; }
    BatchOcrReviewTableModel *model() const { return m_model; }

private:
    void refresh();
    void rebuildCards();
    QWidget *card(int position);
    void message(const QString &text, int kind, int ms = 4000);
    bool isOpen() const;

    ProviderContainer &m_container;
    QString m_sacramentType;
    QList<ParishRecordDto> m_records;
    QList<int> m_selected;
    OnSave m_onSave;
    ScanMore m_onScanMore;
    bool m_saving = false;
    bool m_showTable = true;
    int m_reviewFilter = 0;
    QString m_searchQuery;
    bool m_closed = false;

    QLabel *m_subtitle;
    QLabel *m_average;
    QLabel *m_selection;
    QButtonGroup *m_filters;
    QLineEdit *m_search;
    QButtonGroup *m_views;
    QStackedWidget *m_body;
    QLabel *m_empty;
    QTableView *m_table;
    BatchOcrReviewTableModel *m_model;
    QScrollArea *m_cardsArea;
    QCheckBox *m_all;
    LiquidHoverExpandButton *m_bulk;
    LiquidHoverExpandButton *m_save;
};
