/*
 * Lays out a list page from ready-made widgets handed over in slots, either compact (one toolbar
 * row and a sideways strip) or wide (centred title, wrapping toolbar, bulk bar beside the
 * presets). m_compact picks the arrangement and must be set before arrange(), which takes the old
 * one apart and builds the new. The mode is chosen in the constructor, on show and when the window
 * resizes. The setters swap one view and return the replaced one: a new body leaves the
 * arrangement alone, a new filter bar rebuilds it, and a bulk bar either rebuilds it or slides
 * inside m_bulkSlot.
 */
#include "features/sacraments/presentation/sacrament_list_page_template.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/undo_redo_bar.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// One factory shared by all pages, created empty on first use. The constructor is the only reader,
// so a factory set later does not reach pages that already exist.
std::function<QWidget *(ProviderContainer &)> &pdfFactory()
{
    static std::function<QWidget *(ProviderContainer &)> factory;
    return factory;
}

constexpr int bulkMs = 220;
} // namespace

void SacramentListPageTemplate::setPdfProgressIndicatorFactory(std::function<QWidget *(ProviderContainer &)> factory)
{
    pdfFactory() = std::move(factory);
}

// The labels and the undo bar read m_slots rather than views, which has been moved from by then.
// This needs m_slots to be declared before them in the class, since members are initialised in
// declaration order.
SacramentListPageTemplate::SacramentListPageTemplate(ProviderContainer &container, Slots views, QWidget *parent)
    : QWidget(parent), m_slots(std::move(views)), m_column(new QWidget(this)),
      m_title(new QLabel(m_slots.title, m_column)), m_subtitle(new QLabel(m_slots.subtitle, m_column)),
      m_undoRedo(new UndoRedoBar(container, m_slots.onUndoRedo, m_column)), m_pdfSlot(new QWidget(m_column)),
      m_bodyHolder(new QWidget), m_strip(new QScrollArea(m_column)), m_bulkSlot(new QWidget(m_column)),
      m_bulkAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("sacramentListPage"));
    m_title->setObjectName(QStringLiteral("listPageTitle"));
    m_subtitle->setObjectName(QStringLiteral("listPageSubtitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle->setAlignment(Qt::AlignCenter);

    auto *pdfLayout = new QVBoxLayout(m_pdfSlot);
    pdfLayout->setContentsMargins(0, 0, 0, 0);
    // Both an unset factory and a factory that returns null are allowed; the slot then stays an
    // empty widget.
    if (pdfFactory())
        if (QWidget *indicator = pdfFactory()(container))
            pdfLayout->addWidget(indicator);

    // The body has a holder of its own inside the panel, so setBody can exchange it without
    // touching the rest of the page.
    auto *bodyLayout = new QVBoxLayout(m_bodyHolder);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_panel = new GlassContainer(m_bodyHolder, GlassStyle{18, 0, 0.5, QMargins(2, 2, 2, 2), QMargins()}, m_column);

    m_strip->setFrameShape(QFrame::NoFrame);
    // The content keeps the size that arrange() gives it, so it can be wider than the strip and
    // scroll sideways.
    m_strip->setWidgetResizable(false);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    m_strip->viewport()->setAutoFillBackground(false);

    m_bulkSlot->setObjectName(QStringLiteral("bulkSlot"));
    m_bulkAnimation->setDuration(bulkMs);
    m_bulkAnimation->setStartValue(0.0);
    m_bulkAnimation->setEndValue(1.0);

    for (QWidget *w : {m_slots.searchField, m_slots.filterButton, m_slots.addButton, m_slots.filterBar,
                       m_slots.bulkActionsBar})
        if (w)
            w->setParent(m_column);
    // Unlike the single slots above, entries of this list must not be null: they are used
    // unchecked here and in detachAll.
    for (QWidget *w : m_slots.actions)
        w->setParent(m_column);
    if (m_slots.body)
        bodyLayout->addWidget(m_slots.body);

    // A first choice, made before the page has been shown; showEvent measures again and rebuilds
    // if the answer differs.
    m_compact = compactFor(int(screenWidth(this)));
    arrange();
}

void SacramentListPageTemplate::detachAll()
{
    // Takes every view out of the old arrangement; the views themselves stay.
    QList<QWidget *> keep{m_title, m_subtitle, m_undoRedo, m_pdfSlot, m_panel, m_bulkSlot};
    for (QWidget *w : {m_slots.searchField, m_slots.filterButton, m_slots.addButton, m_slots.filterBar,
                       m_slots.bulkActionsBar})
        if (w)
            keep << w;
    keep << m_slots.actions;
    // QScrollArea deletes its current widget when it is given another, so the bar must be taken
    // out before arrange() puts one in.
    if (m_strip->widget())
        m_strip->takeWidget();
    // Moving the views up to m_column gets them out of the row holders, which would otherwise
    // destroy them when they are deleted below. Hiding matters too: arrange() shows only what it
    // places, so in compact mode the subtitle, the bulk slot and a filter bar displaced by the
    // bulk bar stay hidden.
    for (QWidget *w : keep) {
        w->hide();
        w->setParent(m_column);
    }
    // A widget accepts no second layout while it has one. Deleting a layout leaves its widgets
    // alive, and on the first run there is none to delete.
    delete m_column->layout();
    // Deletion is deferred because deleting a holder at once would change the child list during
    // the loop.
    for (QObject *child : m_column->children())
        if (auto *holder = qobject_cast<QWidget *>(child);
            holder && holder->objectName() == QLatin1String("templateRow"))
            holder->deleteLater();
}

void SacramentListPageTemplate::arrange()
{
    detachAll();
    m_arranged = true;
    // The column is placed by hand: inset, at most the widest content, centred at the top.
    placeColumn();

    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Wraps a layout in a holder widget, which takes over the layout and the widgets in it. The
    // object name is how detachAll finds the holder; without it old rows would pile up in
    // m_column.
    auto row = [this](QLayout *layout) {
        auto *holder = new QWidget(m_column);
        holder->setObjectName(QStringLiteral("templateRow"));
        holder->setLayout(layout);
        layout->setContentsMargins(0, 0, 0, 0);
        return holder;
    };
    auto showIn = [](QWidget *w) {
        if (w)
            w->show();
    };
    // Comes after placeColumn because the compact title is cut to the width of m_column.
    styleHeader();

    if (m_compact) {
        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        header->addWidget(m_title, 1);
        header->addWidget(m_undoRedo);
        column->addWidget(row(header));
        showIn(m_title);
        showIn(m_undoRedo);
        column->addSpacing(6);

        auto *toolbar = new QHBoxLayout;
        toolbar->setSpacing(4);
        if (m_slots.searchField)
            toolbar->addWidget(m_slots.searchField, 1, Qt::AlignLeft | Qt::AlignVCenter);
        // The filter comes first, then the page's actions in their own order, and the add button
        // last; the wide toolbar keeps the same order.
        for (QWidget *w : QList<QWidget *>{m_slots.filterButton} + m_slots.actions + QList<QWidget *>{m_slots.addButton})
            if (w)
                toolbar->addWidget(w, 0, Qt::AlignVCenter);
        for (QWidget *w : QList<QWidget *>{m_slots.searchField, m_slots.filterButton, m_slots.addButton} + m_slots.actions)
            showIn(w);
        column->addWidget(row(toolbar));

        column->addSpacing(5);
        // One sideways-scrolling strip: the bulk bar while rows are selected, else presets.
        QWidget *stripContent = m_slots.bulkActionsBar ? m_slots.bulkActionsBar : m_slots.filterBar;
        m_strip->setFixedHeight(m_slots.bulkActionsBar ? 40 : 38);
        if (stripContent) {
            // The strip does not resize its widget, so the bar must get its size here. With
            // neither bar present the strip stays empty at 38 pixels.
            stripContent->adjustSize();
            m_strip->setWidget(stripContent);
            stripContent->show();
        }
        column->addWidget(m_strip);
        m_strip->show();
    } else {
        m_title->setAlignment(Qt::AlignCenter);
        column->addWidget(m_title);
        column->addSpacing(2);
        column->addWidget(m_subtitle);
        column->addSpacing(10);
        showIn(m_title);
        showIn(m_subtitle);

        auto *toolbar = new WrapRow(10, 6, Qt::AlignHCenter, m_column);
        // Carries the same name as the holders made by row(), so detachAll removes it with them.
        toolbar->setObjectName(QStringLiteral("templateRow"));
        if (m_slots.searchField) {
            m_slots.searchField->setMaximumWidth(250);
            toolbar->addWidget(m_slots.searchField);
        }
        for (QWidget *w : QList<QWidget *>{m_slots.filterButton} + m_slots.actions + QList<QWidget *>{m_slots.addButton})
            if (w)
                toolbar->addWidget(w);
        column->addWidget(toolbar);

        column->addSpacing(6);
        auto *bar = new QHBoxLayout;
        bar->setSpacing(0);
        auto *bulkLayout = new QHBoxLayout(m_bulkSlot);
        bulkLayout->setContentsMargins(0, 0, 0, 0);
        if (m_slots.bulkActionsBar) {
            m_slots.bulkActionsBar->setParent(m_bulkSlot);
            m_slots.bulkActionsBar->show();
            m_slots.bulkActionsBar->adjustSize();
            // The slot is 8 pixels wider than the bar, as a gap before the presets, and the bar is
            // centred in the 42 pixel row. A bar of 200 by 30 gives a slot of 208 and a top of 6.
            // This is the same resting place that the slide in showBulkInSlot ends at.
            m_bulkSlot->setFixedWidth(m_slots.bulkActionsBar->sizeHint().width() + 8);
            m_slots.bulkActionsBar->move(0, (42 - m_slots.bulkActionsBar->sizeHint().height()) / 2);
        } else {
            m_bulkSlot->setFixedWidth(0);
        }
        delete bulkLayout; // the bar is placed by hand while it slides
        bar->addWidget(m_bulkSlot);
        m_bulkSlot->setFixedHeight(42);
        m_bulkSlot->show();
        // Here the presets stay beside the bulk bar, where compact mode shows one or the other.
        // Without presets the stretch keeps the undo bar at the right edge.
        if (m_slots.filterBar) {
            bar->addWidget(m_slots.filterBar, 1, Qt::AlignCenter);
            m_slots.filterBar->show();
        } else {
            bar->addStretch(1);
        }
        bar->addSpacing(8);
        bar->addWidget(m_undoRedo);
        m_undoRedo->show();
        auto *barRow = row(bar);
        // Fixed to the height of the bulk slot, so the table below does not move when a bulk bar
        // comes or goes. The centring sums here and in showBulkInSlot use the same 42.
        barRow->setFixedHeight(42);
        column->addWidget(barRow);
    }

    column->addSpacing(4);
    column->addWidget(m_pdfSlot);
    m_pdfSlot->show();
    column->addSpacing(2);
    column->addWidget(m_panel, 1);
    m_panel->show();
    if (m_slots.body)
        m_slots.body->show();
}

void SacramentListPageTemplate::styleHeader()
{
    const SorviaTheme theme = themeOf(this);
    if (m_compact) {
        m_title->setFont(widget_kit::font(18, QFont::Bold));
    } else {
        QFont f = theme.font(TextRole::headlineMedium);
        f.setWeight(QFont::Bold);
        m_title->setFont(f);
    }
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.primary)));
    m_subtitle->setFont(theme.font(TextRole::bodyMedium));
    m_subtitle->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                  .arg(cssColor(widget_kit::withAlpha(theme.colors.body, 0.7))));
    // The compact title stays on one line, cut with an ellipsis.
    m_title->setWordWrap(!m_compact);
    // Cut from the full title in the slots, not from the label's text, so a wider column can bring
    // words back. The font is set above because the cut is measured with it. A column of 360
    // leaves 270 for the title; one of 150 would leave 60, so the minimum of 80 applies.
    m_title->setText(m_compact ? m_title->fontMetrics().elidedText(m_slots.title, Qt::ElideRight,
                                                                    qMax(80, m_column->width() - 90))
                               : m_slots.title);
}

// Returns the replaced body, hidden but still a child of the holder. Passing the body already on
// show returns null, so a caller that deletes the result cannot delete the one in use.
QWidget *SacramentListPageTemplate::setBody(QWidget *body)
{
    QWidget *previous = m_slots.body;
    if (body == previous)
        return nullptr;
    if (previous)
        previous->hide();
    m_slots.body = body;
    if (body) {
        m_bodyHolder->layout()->addWidget(body);
        body->show();
    }
    return previous;
}

QWidget *SacramentListPageTemplate::setFilterBar(QWidget *bar)
{
    QWidget *previous = m_slots.filterBar;
    if (bar == previous)
        return nullptr;
    if (previous)
        previous->hide();
    m_slots.filterBar = bar;
    if (bar)
        bar->setParent(m_column);
    arrange();
    return previous;
}

// Returns the replaced bar, or null when nothing changes. On the animated path that bar is still
// visible on return and is used until the slide ends.
QWidget *SacramentListPageTemplate::setBulkActionsBar(QWidget *bar)
{
    QWidget *previous = m_slots.bulkActionsBar;
    if (bar == previous)
        return nullptr;
    m_slots.bulkActionsBar = bar;
    if (bar)
        bar->setParent(m_column);
    // Only a change between shown and hidden animates; a bar swapped for another does not.
    if (m_compact || !widget_kit::animationsEnabled() || !isVisible() || (bar && previous)) {
        // Hidden only on this path; for the slide the old bar has to stay visible. Past this block
        // exactly one of the two bars is null.
        if (previous)
            previous->hide();
        arrange();
        return previous;
    }
    showBulkInSlot(bar, previous);
    return previous;
}

void SacramentListPageTemplate::showBulkInSlot(QWidget *incoming, QWidget *outgoing)
{
    // Keyed switch: the bar fades in while sliding from 12 % of its width to the left into
    // place (ease-out cubic), and leaves the same way (ease-in cubic).
    m_bulkAnimation->stop();
    // Every run connects lambdas holding its own bars. Left connected, those of an earlier run
    // would go on moving its bar as well.
    m_bulkAnimation->disconnect(this);
    // Stopping a run midway skips its finished handler, so a bar still on its way out is hidden
    // here, unless it is the very bar now coming back.
    if (m_leavingBulk && m_leavingBulk != incoming)
        m_leavingBulk->hide();
    m_leavingBulk = outgoing;
    // Puts a bar at stage t, from 0 (shifted left and transparent) to 1 (at rest and opaque). A
    // bar 200 wide starts at x = -24 and is at -12 when t is 0.5. The opacity effect is made on
    // first use and then reused for the run.
    auto place = [](QWidget *bar, qreal t) {
        if (!bar)
            return;
        const int w = bar->sizeHint().width();
        bar->move(int(-0.12 * w * (1.0 - t)), (42 - bar->sizeHint().height()) / 2);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(bar->graphicsEffect());
        if (!effect) {
            effect = new QGraphicsOpacityEffect(bar);
            bar->setGraphicsEffect(effect);
        }
        effect->setOpacity(t);
    };
    if (incoming) {
        incoming->setParent(m_bulkSlot);
        incoming->adjustSize();
        incoming->resize(incoming->sizeHint());
        incoming->show();
        // The full width is reserved at the start, so the presets move over once rather than on
        // every step.
        m_bulkSlot->setFixedWidth(incoming->sizeHint().width() + 8);
        place(incoming, 0.0);
    }
    if (outgoing)
        outgoing->raise();
    // Static, so the lambda below can use them after this function has returned. Halfway through,
    // the entering bar is at 0.875 and the leaving one at 1 - 0.125, also 0.875: the first slows
    // into place, the second starts slowly.
    static const QEasingCurve in(QEasingCurve::OutCubic), out(QEasingCurve::InCubic);
    connect(m_bulkAnimation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant &v) {
        const qreal t = v.toReal();
        place(incoming, in.valueForProgress(t));
        if (m_leavingBulk)
            place(m_leavingBulk, 1.0 - out.valueForProgress(t));
    });
    // Dropping the effect deletes it and lets the bar paint directly again; place makes a new one
    // for the next run.
    connect(m_bulkAnimation, &QVariantAnimation::finished, this, [this, incoming] {
        if (incoming)
            incoming->setGraphicsEffect(nullptr);
        if (m_leavingBulk) {
            m_leavingBulk->hide();
            m_leavingBulk->setGraphicsEffect(nullptr);
            m_leavingBulk = nullptr;
        }
        // After a bar has left, the slot closes only now, because narrowing it earlier would clip
        // the bar while it slides.
        if (!incoming)
            m_bulkSlot->setFixedWidth(0);
    });
    m_bulkAnimation->start();
}

// Centres the column between the page margins. With 1400 pixels inside them and a limit of 1200,
// it starts 100 further right; without a limit it fills the width. The sizes are held at zero or
// more for a page smaller than its margins.
void SacramentListPageTemplate::placeColumn()
{
    const QMargins page = responsivePagePadding(this);
    const QRect inner = rect().marginsRemoved(page);
    int width = inner.width();
    if (const auto max = maxContentWidth(this))
        width = qMin(width, *max);
    m_column->setGeometry(inner.left() + (inner.width() - width) / 2, inner.top(), qMax(0, width), qMax(0, inner.height()));
}

void SacramentListPageTemplate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}

// Fills the whole page, since the column may cover only the middle of it.
void SacramentListPageTemplate::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), themeOf(this).colors.surface);
}

void SacramentListPageTemplate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    widget_kit::watchWindow(this, m_watchedWindow);
    const bool compact = compactFor(int(screenWidth(this)));
    // With the mode unchanged only the header is styled again, which picks up the current theme
    // and column width without a rebuild.
    if (compact != m_compact || !m_arranged) {
        m_compact = compact;
        arrange();
    } else {
        styleHeader();
    }
}

bool SacramentListPageTemplate::eventFilter(QObject *watched, QEvent *event)
{
    // The mode depends on the screen width, not on the page's own size, so it is checked here
    // rather than in resizeEvent. A rebuild happens only when the mode flips; otherwise only the
    // compact title depends on the width.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) {
        const bool compact = compactFor(int(screenWidth(this)));
        if (compact != m_compact) {
            m_compact = compact;
            arrange();
        } else if (m_compact) {
            styleHeader();
        }
    }
    return QWidget::eventFilter(watched, event);
}
