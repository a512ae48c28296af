#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class GlassContainer;
class ProviderContainer;
class QLabel;
class QScrollArea;
class QVariantAnimation;
class UndoRedoBar;

// The one page layout of every register list: a header with title and subtitle, a toolbar
// (search, filter, further actions, add), a bar line (presets, the bulk bar while rows are
// selected, undo and redo), the progress of a PDF being made, and the list body on a
// translucent panel. Compact below a window width of 600 px. The page owns all state and
// hands the views in; the template only arranges them.
class SacramentListPageTemplate : public QWidget {
    Q_OBJECT
public:
    struct Slots {
        QString title = {};
        QString subtitle = {};
        QWidget *searchField = nullptr;
        QWidget *filterButton = nullptr;
        QList<QWidget *> actions = {};
        QWidget *addButton = nullptr;
        QWidget *body = nullptr;
        QWidget *filterBar = nullptr;
        QWidget *bulkActionsBar = nullptr; // given only while rows are selected
        std::function<void()> onUndoRedo = {};
    };

    SacramentListPageTemplate(ProviderContainer &container, Slots views, QWidget *parent = nullptr);

    static bool compactFor(int screenWidth) { return screenWidth < 600; }
    bool isCompact() const { return m_compact; }

    // The views handed in belong to the template. A replaced one stays hidden until the page
    // deletes it (the return value) or the template goes.
    QWidget *setBody(QWidget *body);
    QWidget *setBulkActionsBar(QWidget *bar);
    QWidget *setFilterBar(QWidget *bar);

    QWidget *body() const { return m_slots.body; }
    QWidget *bulkActionsBar() const { return m_slots.bulkActionsBar; }
    QWidget *filterBar() const { return m_slots.filterBar; }
    UndoRedoBar *undoRedoBar() const { return m_undoRedo; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *subtitleLabel() const { return m_subtitle; }
    QWidget *pdfProgressSlot() const { return m_pdfSlot; }
    GlassContainer *bodyPanel() const { return m_panel; }
    // "bulk_visible" or "bulk_hidden": the state of the wide bar line's bulk slot.
    QString bulkSlotKey() const { return m_slots.bulkActionsBar ? QStringLiteral("bulk_visible") : QStringLiteral("bulk_hidden"); }
    QWidget *bulkSlot() const { return m_bulkSlot; }

    // The printouts put their PDF progress card here; without one the slot takes no space.
    static void setPdfProgressIndicatorFactory(std::function<QWidget *(ProviderContainer &)> factory);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    void placeColumn();
    void detachAll();
    void styleHeader();
    void showBulkInSlot(QWidget *incoming, QWidget *outgoing);

    Slots m_slots;
    bool m_compact = false;
    bool m_arranged = false;
    QPointer<QWidget> m_watchedWindow;
    QWidget *m_column;
    QLabel *m_title;
    QLabel *m_subtitle;
    UndoRedoBar *m_undoRedo;
    QWidget *m_pdfSlot;
    GlassContainer *m_panel;
    QWidget *m_bodyHolder;
    QScrollArea *m_strip;
    QWidget *m_bulkSlot;
    QVariantAnimation *m_bulkAnimation;
    QPointer<QWidget> m_leavingBulk;
};
