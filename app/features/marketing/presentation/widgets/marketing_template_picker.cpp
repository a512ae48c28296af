/*
 * Shows the ready-made message templates as a wrapping set of cards, narrowed by category chips. A
 * chip press changes the category and rebuilds the cards; a card press hands its template to the
 * hub. Each state change of the hub rebuilds the cards too, which moves the highlight to the card
 * whose name equals the active draft's title. The cards are thrown away and made again each time,
 * while the header, the chips and the empty message are built once.
 */
#include "features/marketing/presentation/widgets/marketing_template_picker.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/tap_scale.h"
#include "kit/widgets/widget_kit.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/marketing/presentation/widgets/marketing_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace marketing {

// The first entry stands for no filter and is compared as literal text in rebuildCards, so both
// places must change together. The others must equal a template's category exactly, or their chip
// shows no cards. The list is built on the first call and shared afterwards.
const QStringList &MarketingTemplatePicker::templateCategories()
{
    static const QStringList categories = {"Wszystkie",      "Biuletyny",       "Zbiórki Celowe", "Inwestycje",
                                           "Duszpasterstwo", "Caritas i Pomoc", "Stałe Wsparcie"};
    return categories;
}

// Builds the fixed parts from top to bottom and fills in the cards last, because rebuildCards uses
// m_cardRow and m_empty, which must exist by then.
MarketingTemplatePicker::MarketingTemplatePicker(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_hub(marketingHubProvider(container))
{
    setObjectName(QStringLiteral("marketingTemplatePicker"));
    const SorviaTheme theme = themeOf(this);
    // The selector is the object name set above, which keeps the border and background off the
    // child widgets. Renaming the object means changing it here as well.
    setStyleSheet(QStringLiteral("#marketingTemplatePicker { background: %1; border: 1px solid %2; border-radius: 18px; }")
                      .arg(cssColor(theme.colors.card), cssColor(theme.colors.divider)));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(8);

    m_header = new QWidget;
    auto *h = new QHBoxLayout(m_header);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new IconView(QStringLiteral("dashboard"), 18));
    QLabel *heading = ui::plain(QStringLiteral("Krok 1: Wybierz Szablon Komunikatu"), 14, QFont::Bold, {}, false);
    // It wraps in a narrow window: its one line would hold the whole page wide.
    heading->setWordWrap(true);
    h->addWidget(heading, 1);
    // Counts the whole template list once, so the figure does not follow the chosen category.
    m_pill = ui::plain(QString::number(curatedMarketingTemplates().size()) + QStringLiteral(" gotowych wzorów"), 11,
                       QFont::DemiBold, theme.colors.primary, false);
    m_pill->setObjectName(QStringLiteral("templateCountPill"));
    m_pill->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 8px;")
                              .arg(cssColor(theme.colors.primary), cssColor(theme.colors.primaryContainer)));
    h->addWidget(m_pill);
    h->addStretch(1);
    m_hint = ui::plain(QStringLiteral("Kliknij wzór, aby załadować treść do edycji"), 11, QFont::Normal,
                       theme.colors.muted, false);
    m_hint->setObjectName(QStringLiteral("templateHint"));
    // An explicit minimum replaces the one QLabel derives from its text, so the layout may squeeze
    // the hint to 40 pixels instead of widening the page.
    m_hint->setMinimumWidth(40);
    h->addWidget(m_hint, 0);
    v->addWidget(m_header);

    // The categories wrap in a narrow window; the cards too, scrolling down past two lines.
    auto *ch = new WrapRow(8, 6, Qt::AlignLeft);
    for (const QString &category : templateCategories()) {
        QPushButton *b = ui::chip(category, category == m_category);
        b->setObjectName(QStringLiteral("templateCategoryChip"));
        connect(b, &QPushButton::clicked, this, [this, category] { selectCategory(category); });
        ch->addWidget(b);
        m_chips << b;
    }
    v->addWidget(ch);

    m_cardHolder = new QWidget;
    m_cardRow = new QVBoxLayout(m_cardHolder);
    m_cardRow->setContentsMargins(0, 0, 0, 4);
    m_empty = ui::plain(QStringLiteral("Brak szablonów w tej kategorii."), 12, QFont::Normal, theme.colors.muted, false);
    m_empty->setObjectName(QStringLiteral("templatesEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The message sits above the scroll area, which keeps its fixed height even when no card is
    // shown.
    v->addWidget(m_empty);
    QScrollArea *cardScroll = widget_kit::transparentScrollArea(m_cardHolder);
    // Two rows of cards at their minimum height of 100, the gap of 10 between them and the bottom
    // margin of 4 make 214 pixels. Cards made taller by a long name are reached by scrolling.
    cardScroll->setFixedHeight(2 * 100 + 10 + 4);
    v->addWidget(cardScroll);

    // Runs on every state change, whatever part of the state changed, since the draft's title may
    // be among it.
    connect(&m_hub, &MarketingHubNotifier::stateChanged, this, &MarketingTemplatePicker::rebuildCards);
    rebuildCards();
}

// Finds the selected chip by its text, so a chip's label has to stay identical to its category.
// The chips are restyled in place and survive; just the cards are rebuilt.
void MarketingTemplatePicker::selectCategory(const QString &category)
{
    m_category = category;
    for (QPushButton *b : m_chips)
        ui::styleChip(b, b->text() == category);
    rebuildCards();
}

// Empties the card row, then adds one new WrapRow with the cards that pass the category. m_cards
// is cleared first so that it never keeps pointers to cards about to be deleted.
void MarketingTemplatePicker::rebuildCards()
{
    m_cards.clear();
    while (QLayoutItem *item = m_cardRow->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion waits for the event loop, because a rebuild can start from a press on one
            // of these very cards. Hiding at once keeps the old row from showing beside the new
            // one meanwhile.
            w->hide();
            w->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it does not delete the widget it held.
        delete item;
    }
    auto *cards = new WrapRow(10, 10, Qt::AlignLeft);
    m_cardRow->addWidget(cards);
    const SorviaTheme theme = themeOf(this);
    const QString inUse = m_hub.state().activeDraft.title;
    for (const MarketingTemplate &t : curatedMarketingTemplates()) {
        if (m_category != QLatin1String("Wszystkie") && t.category != m_category)
            continue;
        // The link is by name, not by id: a draft whose title has been edited matches no card, and
        // templates sharing a name would light up together.
        const bool highlighted = t.name == inUse;
        auto *card = new QFrame;
        card->setObjectName(QStringLiteral("templateCard"));
        card->setProperty("templateId", t.id);
        card->setProperty("highlighted", highlighted);
        // The width is fixed but the height is just a minimum, so a name that wraps can make the
        // card taller.
        card->setFixedWidth(210);
        card->setMinimumHeight(100);
        // The first arg fills %1, and each later call fills the lowest marker left, so the order
        // of the calls matters. A highlighted card gets a 2px border in the primary colour, the
        // rest 1px in the divider colour.
        card->setStyleSheet(QStringLiteral("#templateCard { background: %1; border: %2px solid %3; border-radius: 14px; }")
                                .arg(cssColor(highlighted ? widget_kit::withAlpha(theme.colors.primary, 0.08) : theme.colors.card))
                                .arg(highlighted ? 2 : 1)
                                .arg(cssColor(highlighted ? theme.colors.primary : theme.colors.divider)));
        auto *cv = new QVBoxLayout(card);
        cv->setContentsMargins(10, 8, 10, 8);
        auto *top = new QHBoxLayout;
        auto *iconBox = new QFrame;
        iconBox->setFixedSize(28, 28);
        iconBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                                   .arg(cssColor(highlighted ? theme.colors.primary : theme.colors.inputFill)));
        auto *ib = new QHBoxLayout(iconBox);
        // The 28 pixel box less 6 on each side leaves exactly the 16 pixels of the icon.
        ib->setContentsMargins(6, 6, 6, 6);
        const QColor iconColor = highlighted ? theme.colors.onPrimary : theme.colors.primary;
        QWidget *icon = nullptr;
        // These two names are drawn by IhsIcon and bypass ui::templateIcon, so their widget
        // carries no iconName property.
        if (t.iconName == QLatin1String("first_communion") || t.iconName == QLatin1String("ihs")) {
            icon = new IhsIcon(16, iconColor);
            icon->setObjectName(QStringLiteral("templateIhsIcon"));
        } else {
            icon = ui::icon(ui::templateIcon(t.iconName), 16, iconColor);
            icon->setObjectName(QStringLiteral("templateIcon"));
            icon->setProperty("iconName", ui::templateIcon(t.iconName));
        }
        ib->addWidget(icon);
        top->addWidget(iconBox);
        top->addStretch();
        QLabel *tag = ui::plain(t.tag, 10, QFont::DemiBold, theme.colors.muted, false);
        tag->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %2; border-radius: 6px; padding: 1px 5px;")
                               .arg(cssColor(theme.colors.muted), cssColor(theme.colors.divider)));
        top->addWidget(tag);
        cv->addLayout(top);
        cv->addStretch();
        QLabel *name = ui::plain(t.name, 12, QFont::Bold, {}, false);
        name->setObjectName(QStringLiteral("templateName"));
        // A long name takes a second line of the card rather than being cut.
        name->setWordWrap(true);
        cv->addWidget(name);
        QLabel *category = ui::plain(t.category, 10, QFont::Normal, theme.colors.muted, false);
        auto *line = new QHBoxLayout;
        line->addWidget(category);
        // The amount is optional; the check must come before it is dereferenced, and a template
        // without one gets no goal label.
        if (t.suggestedGoalAmount) {
            // The hub's green as far as it reads on the card (as it stands it does not on the light one).
            QLabel *goal = ui::plain(wholeZloty(*t.suggestedGoalAmount) + QStringLiteral(" zł"), 10, QFont::Bold,
                                     readableOn(ui::green(), theme.colors.card), false);
            goal->setObjectName(QStringLiteral("templateGoal"));
            line->addWidget(goal);
        }
        line->addStretch();
        cv->addLayout(line);
        // The handler keeps its own copy of the template, so a later press does not depend on the
        // loop's reference.
        const MarketingTemplate chosen = t;
        MarketingHubNotifier *hub = &m_hub;
        // The TapScale wrapper is what goes into the row, while m_cards holds the inner frame with
        // the id and highlight properties.
        auto *tap = new TapScale(card, [hub, chosen] { hub->applyTemplate(chosen); }, 0.97);
        tap->setObjectName(QStringLiteral("templateCardTap"));
        cards->addWidget(tap);
        m_cards << card;
    }
    // Must follow the loop, since m_cards then holds just the cards that passed the filter.
    m_empty->setVisible(m_cards.isEmpty());
}

// The 32 is the left and right margin of 16 each, so the pill and hint show from a width of 672
// and vanish at 671. Hidden widgets take no room in the layout, which leaves the heading the whole
// row.
void MarketingTemplatePicker::updateHeader()
{
    // The row is the card less its inner margins.
    const bool wide = width() - 32 >= 640;
    m_pill->setVisible(wide);
    m_hint->setVisible(wide);
}

// The constructor does not call updateHeader, so the first resize event is what settles whether
// the pill and hint show.
void MarketingTemplatePicker::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateHeader();
}

} // namespace marketing
