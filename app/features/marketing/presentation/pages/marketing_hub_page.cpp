/*
 * Builds the hub's widget tree once in the constructor and afterwards only adjusts it. One index
 * links the three segment buttons, the labels and the pages of the stack, so their order must
 * agree everywhere. A click goes through selectSegment, which switches the page and repaints the
 * buttons; the notifier's stateChanged repaints them too, because two labels carry counts.
 * Resizing and showing both run applyWidth, which picks the layout for the width and ends in
 * refreshLabels, since the button texts are cut to the buttons' current widths.
 */
#include "features/marketing/presentation/pages/marketing_hub_page.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/responsive.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/marketing/presentation/widgets/marketing_ai_chat_panel.h"
#include "features/marketing/presentation/widgets/marketing_campaigns_tab.h"
#include "features/marketing/presentation/widgets/marketing_canva_preview.h"
#include "features/marketing/presentation/widgets/marketing_subscribers_tab.h"
#include "features/marketing/presentation/widgets/marketing_template_picker.h"
#include "features/marketing/presentation/widgets/marketing_ui.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace marketing {

MarketingHubPage::MarketingHubPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_hub(marketingHubProvider(container))
{
    setObjectName(QStringLiteral("marketingHubPage"));
    const SorviaTheme theme = themeOf(this);
    auto *v = new QVBoxLayout(this);
    v->setSpacing(12);

    m_title = ui::plain(QStringLiteral("Newslettery"), 26, QFont::Bold, theme.colors.heading, false);
    m_title->setObjectName(QStringLiteral("hubTitle"));
    v->addWidget(m_title);
    m_subtitle = ui::plain(QStringLiteral("Twórz biuletyny, zbiórki celowe i wysyłaj wiadomości do parafian"), 13,
                           QFont::Normal, theme.colors.muted, false);
    m_subtitle->setObjectName(QStringLiteral("hubSubtitle"));
    m_subtitle->setMinimumWidth(40);
    v->addWidget(m_subtitle);

    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("segmentBar"));
    bar->setStyleSheet(QStringLiteral("#segmentBar { background: %1; border-radius: 14px; }").arg(cssColor(theme.colors.inputFill)));
    auto *bh = new QHBoxLayout(bar);
    bh->setContentsMargins(4, 4, 4, 4);
    bh->setSpacing(4);
    // Icons are listed in segment order: generator 0, subscribers 1, campaigns 2. The labels in
    // refreshLabels and the pages added to m_stack below follow the same order.
    const QStringList icons = {QStringLiteral("✎"), QStringLiteral("👥"), QStringLiteral("⟲")};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton;
        b->setObjectName(QStringLiteral("hubSegment"));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(40);
        // With the width hint ignored and an equal stretch, the buttons share the bar evenly
        // whatever their text; otherwise a growing count in a label would shift its neighbours.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        b->setProperty("segmentIcon", icons[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { selectSegment(i); });
        bh->addWidget(b, 1);
        m_segments << b;
    }
    v->addWidget(bar);

    m_stack = new QStackedWidget;
    auto *generator = new QWidget;
    auto *gv = new QVBoxLayout(generator);
    gv->setContentsMargins(0, 0, 0, 0);
    gv->setSpacing(12);
    m_picker = new MarketingTemplatePicker(container);
    gv->addWidget(m_picker);
    // A plain QBoxLayout, not a QHBoxLayout member, because applyWidth turns its direction when
    // the window changes width.
    m_pair = new QBoxLayout(QBoxLayout::LeftToRight);
    m_pair->setSpacing(12);
    m_chat = new MarketingAiChatPanel(container);
    m_preview = new MarketingCanvaPreview(container);
    m_pair->addWidget(m_chat, 44);
    m_pair->addWidget(m_preview, 56);
    gv->addLayout(m_pair, 1);
    m_stack->addWidget(generator);
    m_subscribers = new MarketingSubscribersTab(container);
    m_stack->addWidget(m_subscribers);
    m_campaigns = new MarketingCampaignsTab(container);
    m_stack->addWidget(m_campaigns);
    // The generator's panels stacked in a narrow window, or a low one, are taller than the window:
    // the segment's content scrolls instead of stretching the window past the screen.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("hubScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The scroll area takes ownership of the stack and, being resizable, stretches it to the
    // viewport when there is room to spare.
    scroll->setWidget(m_stack);
    v->addWidget(scroll, 1);

    connect(&m_hub, &MarketingHubNotifier::stateChanged, this, &MarketingHubPage::refreshLabels);
    // Both calls need the finished tree: selectSegment walks m_stack and m_segments, applyWidth
    // uses m_pair, m_subtitle and the page's layout.
    selectSegment(m_selected);
    applyWidth();
}

void MarketingHubPage::selectSegment(int index)
{
    m_selected = index;
    // The segments not shown ask for no room: a wide one would hold a narrow window's page
    // wide behind a sideways scroll.
    for (int i = 0; i < m_stack->count(); ++i) {
        // A stacked layout sizes itself by the largest of its pages, hidden ones included, but
        // counts an ignored direction as zero. The policy has to be set again at each switch, so
        // that the page coming into view asks for its room once more.
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        m_stack->widget(i)->setSizePolicy(policy, policy);
    }
    m_stack->setCurrentIndex(index);
    refreshLabels();
}

bool MarketingHubPage::isSideBySide() const { return m_pair->direction() == QBoxLayout::LeftToRight; }

void MarketingHubPage::refreshLabels()
{
    const MarketingHubState &s = m_hub.state();
    const QStringList labels = {QStringLiteral("Biuletyn & Generator"),
                                QStringLiteral("Odbiorcy (%1)").arg(s.subscribers.size()),
                                QStringLiteral("Historia & Zbiórki (%1)").arg(s.sentCampaigns.size())};
    const SorviaTheme theme = themeOf(this);
    for (int i = 0; i < m_segments.size(); ++i) {
        QPushButton *b = m_segments[i];
        const bool on = i == m_selected;
        const QString text = b->property("segmentIcon").toString() + QLatin1Char(' ') + labels[i];
        // The full label stays in a property and in the tooltip, because the visible text may be
        // elided. For a 200 pixel button the text gets 200 - 16 = 184 pixels, the 16 being the 8
        // pixel padding on both sides; a button not yet laid out gets at least 30. Ampersands are
        // doubled after eliding, so the extra signs are neither measured nor cut apart.
        b->setProperty("label", labels[i]);
        // "&" would mark a shortcut letter on a button.
        b->setText(b->fontMetrics().elidedText(text, Qt::ElideRight, std::max(30, b->width() - 16)).replace(QLatin1Char('&'), QStringLiteral("&&")));
        b->setToolTip(labels[i]);
        b->setStyleSheet(on ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border: none; border-radius: 10px; padding: 8px; }")
                                  .arg(cssColor(theme.colors.surface), cssColor(theme.colors.primary))
                            : QStringLiteral("QPushButton { background: transparent; color: %1; border: none; border-radius: 10px; padding: 8px; }")
                                  .arg(cssColor(theme.colors.muted)));
    }
}

void MarketingHubPage::applyWidth()
{
    const qreal width = screenWidth(this);
    m_subtitle->setVisible(!isMobile(width));
    if (isDesktop(width)) {
        m_pair->setDirection(QBoxLayout::LeftToRight);
        // Side by side the chat gets 44 parts and the preview 56; stacked, they share the height
        // equally. The stretches belong to the layout's items and survive a change of direction,
        // so each branch sets its own pair.
        m_pair->setStretch(0, 44);
        m_pair->setStretch(1, 56);
    } else {
        m_pair->setDirection(QBoxLayout::TopToBottom);
        m_pair->setStretch(0, 1);
        m_pair->setStretch(1, 1);
    }
    const QMargins padding = responsivePagePadding(this);
    layout()->setContentsMargins(padding);
    refreshLabels();
}

void MarketingHubPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void MarketingHubPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The constructor's pass ran before the page was laid out in its window, so widths and elided
    // labels are worked out again once it is shown.
    applyWidth();
}

} // namespace marketing
