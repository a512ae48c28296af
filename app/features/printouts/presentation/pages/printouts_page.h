#pragma once

#include "base/providers/provider_container.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <memory>

class LiquidHoverExpandButton;
class LiquidSearchField;
class PrintoutHandlers;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QVariantAnimation;
class Router;

// One card of the catalogue and the handler it starts.
struct PrintoutItem {
    QString title;
    QString description;
    QString icon; // empty with the IHS monogram
    bool ihs = false;
    QString formatLabel;
    QString handler;
};

struct PrintoutSection {
    QString heading;
    QString icon;
    QString category;
    QList<PrintoutItem> items;
};

namespace printouts_catalogue {
inline const QString allCategories = QStringLiteral("Wszystkie");
QStringList categories();
QString categoryIcon(const QString &category);
// Every section with every card, in catalogue order.
QList<PrintoutSection> sections();
// The sections shown for the search text (trimmed, lower-cased; titles, descriptions and
// format labels) and the category, each with its cards that match, empty ones left out.
QList<PrintoutSection> visible(const QString &search, const QString &category);

struct CardLayout {
    int columns;
    int cardWidth;
};
// How a section lays out its cards in a window of that width.
CardLayout cardLayout(int windowWidth, int sectionWidth);
} // namespace printouts_catalogue

// A catalogue card: icon box, title with its paper badge, description, arrow; gold on hover.
class PrintoutCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit PrintoutCard(const PrintoutItem &item, QWidget *parent = nullptr);
    const PrintoutItem &item() const { return m_item; }
    bool isHovered() const { return m_hovered; }
    QSize sizeHint() const override { return {312, 140}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    PrintoutItem m_item;
    bool m_hovered = false;
    qreal m_level = 0;
    QVariantAnimation *m_animation;
    QWidget *m_ihs = nullptr;
};

// The cards of one section, placed in the grid the window and the section's width allow.
class PrintoutCardGrid : public QWidget {
    Q_OBJECT
public:
    explicit PrintoutCardGrid(QWidget *parent = nullptr);
    void addCard(PrintoutCard *card);
    QList<PrintoutCard *> cards() const { return m_cards; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    printouts_catalogue::CardLayout layoutFor(int width) const;
    QList<PrintoutCard *> m_cards;
};

// "Wydruki": every document the office prints, by sacrament and the office books, with a
// search box and category chips. A card starts its document's handler.
class PrintoutsPage : public QWidget {
    Q_OBJECT
public:
    PrintoutsPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);
    ~PrintoutsPage() override;

    QString selectedCategory() const { return m_category; }
    void selectCategory(const QString &category);
    void setSearch(const QString &text);
    void reset();

    bool showsPlaceholder() const;
    bool showsEmptyState() const;
    LiquidSearchField *searchField() const { return m_search; }
    LiquidHoverExpandButton *resetButton() const { return m_reset; }
    QAbstractButton *chip(const QString &category) const;
    // Shown sections: heading and the number of cards.
    QList<QPair<QString, int>> shownSections() const;
    QList<PrintoutCardGrid *> grids() const;
    PrintoutCard *card(const QString &title) const;
    PrintoutHandlers &handlers() { return *m_handlers; }

private:
    void refreshParish();
    void rebuild();

    ProviderContainer &m_container;
    QPointer<Router> m_router;
    std::unique_ptr<PrintoutHandlers> m_handlers;
    QString m_category = printouts_catalogue::allCategories;
    QString m_searchText;
    QStackedWidget *m_modes;
    QWidget *m_placeholder;
    QScrollArea *m_scroll;
    QWidget *m_body;
    LiquidSearchField *m_search;
    QList<QAbstractButton *> m_chips;
    LiquidHoverExpandButton *m_reset;
    QWidget *m_sections;
    QVBoxLayout *m_sectionsLayout;
    QWidget *m_empty;
};
