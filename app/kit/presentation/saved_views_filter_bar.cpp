/*
 * Offers a list of presets either as a row of chips or as one drop-down pill, and switches between
 * the two by screen width and by whether the chips fit. rebuild() makes the chips anew from
 * m_presets and m_selectedId and refreshes the pill; updateMode() then decides which look is
 * visible, and runs again when the bar is shown or when it or the watched window is resized. Chip
 * taps and menu entries both end in choose(), which calls the callback and leaves the selection
 * alone. The highlight moves when setPresets brings the new id.
 */
#include "kit/presentation/saved_views_filter_bar.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "base/utils/test_env.h"
#include "kit/widgets/menu_entry.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/tap_scale.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using widget_kit::withAlpha;

namespace {
// Together with the shadow margins this gives 32 + 2 * 3 = 38, the same as chipRowHeight, so the
// two must be changed together.
constexpr int chipHeight = 32;
// Empty margin on each side of a chip's pill, in which the soft shadow is painted. It counts
// towards the widget's size, so the layout spacing has to allow for it.
constexpr int chipShadow = 3;

// The bold face of a selected chip usually has a different width, so measuring and painting must
// both ask for the font with the same flag.
QFont chipFont(bool selected) { return widget_kit::font(11.5, selected ? QFont::Bold : QFont::Medium); }
QFont badgeFont() { return widget_kit::font(10, QFont::Bold); }

// A small rounded count.
void paintBadge(QPainter &p, const QRectF &box, const QString &text, const QColor &fill, const QColor &ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    p.setPen(ink);
    p.setFont(badgeFont());
    p.drawText(box, Qt::AlignCenter, text);
}

// The minimum width equals the height, so a short count sits in a circle: an advance of 5 gives
// max(18, 17) = 18, while an advance of 20 gives 32.
QSizeF badgeSize(const QString &text)
{
    const qreal w = QFontMetricsF(badgeFont()).horizontalAdvance(text);
    return {qMax(18.0, w + 12), 18};
}
} // namespace

PresetChip::PresetChip(const SavedViewPreset &preset, bool selected, QWidget *parent)
    : QWidget(parent), m_preset(preset), m_selected(selected)
{
    setObjectName(QStringLiteral("presetChip"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(preset.label);
    // The size is fixed for good here. A chip has no setter for its preset or selection; a change
    // means a new chip, made by rebuild().
    setFixedSize(sizeHint());
}

QString PresetChip::badgeText() const { return m_preset.count ? QString::number(*m_preset.count) : QString(); }

QSize PresetChip::sizeHint() const
{
    // A label 60.4 wide without a badge gives 88.4, rounded up to 89, plus 6 for the shadow
    // margins: 95. A badge 18 wide adds just its own 18, because the gap of 6 before it is taken
    // out of the right padding.
    qreal w = 14 + QFontMetricsF(chipFont(m_selected)).horizontalAdvance(m_preset.label) + 14;
    if (showsBadge())
        w += 6 + badgeSize(badgeText()).width() - 6;
    return {int(std::ceil(w)) + 2 * chipShadow, chipHeight + 2 * chipShadow};
}

void PresetChip::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void PresetChip::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void PresetChip::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(chipShadow, chipShadow, -chipShadow, -chipShadow);
    if (m_selected) {
        widget_kit::paintSoftShadow(p, pill, 16, withAlpha(primary, 0.25), 6, 2);
        p.setBrush(primary);
        p.setPen(QPen(primary, 1.5));
    } else {
        const QColor base = theme.dark ? theme.colors.card : QColor(Qt::white);
        p.setBrush(withAlpha(m_hovered ? primary : base, m_hovered ? 0.08 : 0.6));
        p.setPen(QPen(withAlpha(primary, m_hovered ? 0.35 : 0.18), 1));
    }
    // The half-unit inset keeps the 1-wide outline of an unselected chip within the pill.
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    const QColor ink = m_selected ? theme.colors.onPrimary : theme.colors.body;
    p.setFont(chipFont(m_selected));
    p.setPen(ink);
    const qreal labelW = QFontMetricsF(chipFont(m_selected)).horizontalAdvance(m_preset.label);
    const QRectF labelBox(pill.left() + 14, pill.top(), labelW + 1, pill.height());
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, m_preset.label);
    if (showsBadge()) {
        const QSizeF s = badgeSize(badgeText());
        const QRectF box(labelBox.right() + 6, pill.center().y() - s.height() / 2, s.width(), s.height());
        paintBadge(p, box, badgeText(), m_selected ? withAlpha(theme.colors.onPrimary, 0.22) : withAlpha(primary, 0.10),
                   m_selected ? theme.colors.onPrimary : primary);
    }
}

PresetDropdownButton::PresetDropdownButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("presetDropdown"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Wybierz widok"));
}

void PresetDropdownButton::setPreset(const SavedViewPreset &preset)
{
    m_preset = preset;
    setAccessibleName(caption());
    // The caption sets the preferred width, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

QString PresetDropdownButton::caption() const
{
    if (m_preset.count)
        return m_preset.label + QStringLiteral(" (") + QString::number(*m_preset.count) + QLatin1Char(')');
    return m_preset.label;
}

QSize PresetDropdownButton::sizeHint() const
{
    const int text = QFontMetrics(widget_kit::font(12.5, QFont::DemiBold)).horizontalAdvance(caption());
    // The parts around the text add up to 68, and 8 more is the margin of 4 on each side for the
    // shadow. A text 100 wide gives 168 + 8 = 176; a text 300 wide would need 368 and is held at
    // 280 + 8 = 288.
    return {qMin(280, 12 + 16 + 6 + text + 6 + 18 + 10) + 8, 34 + 8};
}

void PresetDropdownButton::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(4, 4, -4, -4);
    widget_kit::paintSoftShadow(p, pill, 16, withAlpha(theme.colors.primary, 0.25), 8, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(underMouse() ? theme.colors.primary.lighter(115) : theme.colors.primary);
    p.drawRoundedRect(pill, 16, 16);
    const QColor ink = theme.colors.onPrimary;
    const qreal dpr = devicePixelRatioF();
    p.drawPixmap(QPointF(pill.left() + 12, pill.center().y() - 8), sorviaIcon(QStringLiteral("filter_alt"), ink, 16, dpr));
    p.drawPixmap(QPointF(pill.right() - 10 - 18, pill.center().y() - 9),
                 sorviaIcon(QStringLiteral("expand_more"), ink, 18, dpr));
    // The text gets what lies between the two icons, 34 taken off at either end. At the widest
    // pill of 280 that leaves 212, and a longer caption is elided.
    const QRectF textBox(pill.left() + 12 + 16 + 6, pill.top(), pill.width() - (12 + 16 + 6) - (6 + 18 + 10), pill.height());
    p.setFont(widget_kit::font(12.5, QFont::DemiBold));
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(p.font()).elidedText(caption(), Qt::ElideRight, int(textBox.width())));
}

// The members are initialised in the order the header declares them, and m_chipLayout is built on
// m_chipRow, so m_chipRow must stay declared before it.
SavedViewsFilterBar::SavedViewsFilterBar(const QString &selectedId, const QList<SavedViewPreset> &presets,
                                         OnSelected onSelected, QWidget *parent)
    : QWidget(parent), m_selectedId(selectedId), m_presets(presets), m_onSelected(std::move(onSelected)),
      m_scroll(new QScrollArea), m_chipRow(new QWidget), m_chipLayout(new QHBoxLayout(m_chipRow)),
      m_dropdown(new PresetDropdownButton)
{
    setObjectName(QStringLiteral("savedViewsFilterBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    // This comes to 0: the shadow margins of two neighbouring chips, 3 each, already make the
    // visible gap of 6.
    m_chipLayout->setSpacing(6 - 2 * chipShadow);
    m_chipRow->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setWidget(m_chipRow);
    // The row keeps its own width rather than being squeezed to the viewport, which is what makes
    // it scrollable. In return rebuild() has to size it by hand.
    m_scroll->setWidgetResizable(false);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden scroll bar still keeps its range and value, and eventFilter moves the row through
    // it.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFixedHeight(chipRowHeight);
    m_scroll->setMinimumWidth(0);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    layout->addWidget(m_scroll);
    layout->addWidget(m_dropdown, 0, Qt::AlignCenter);
    connect(m_dropdown, &QAbstractButton::clicked, this, &SavedViewsFilterBar::openMenu);
    // Wheel turns scroll the chip row sideways.
    m_scroll->viewport()->installEventFilter(this);
    // The first guess goes by screen width alone, as the bar has no laid-out width yet. It must
    // come before rebuild(), which reads m_chipMode.
    m_chipMode = chipsFor(int(screenWidth(this)));
    rebuild();
}

QSize SavedViewsFilterBar::sizeHint() const
{
    // On a wide screen the bar asks for its chips' room in either look: given less, it shows
    // the drop-down, and it takes the chips back once the room is there again.
    if (!chipsFor(int(screenWidth(this))))
        return m_dropdown->sizeHint();
    if (!m_chipMode)
        return {qMax(m_chipRow->sizeHint().width(), m_dropdown->sizeHint().width()), m_dropdown->sizeHint().height()};
    return {m_chipRow->sizeHint().width(), chipRowHeight};
}

QSize SavedViewsFilterBar::minimumSizeHint() const
{
    const QSize wanted = sizeHint();
    // A minimum of at most 120 lets a layout make the bar narrower than its chips; chipsFit() then
    // notices and the drop-down takes over.
    return {qMin(120, wanted.width()), wanted.height()};
}

void SavedViewsFilterBar::setPresets(const QString &selectedId, const QList<SavedViewPreset> &presets)
{
    // The same input again keeps the existing chips, together with their hover state.
    if (selectedId == m_selectedId && presets == m_presets)
        return;
    m_selectedId = selectedId;
    m_presets = presets;
    rebuild();
}

QList<PresetChip *> SavedViewsFilterBar::chips() const
{
    QList<PresetChip *> out;
    for (int i = 0; i < m_chipLayout->count(); ++i)
        if (auto *wrapper = qobject_cast<TapScale *>(m_chipLayout->itemAt(i)->widget()))
            out << static_cast<PresetChip *>(wrapper->child());
    return out;
}

SavedViewPreset SavedViewsFilterBar::dropdownPreset() const
{
    for (const SavedViewPreset &preset : m_presets)
        if (preset.id == m_selectedId)
            return preset;
    // An id that matches no preset falls back to the first one, and an empty list gives a blank
    // preset, so the pill can always be filled.
    return m_presets.isEmpty() ? SavedViewPreset{} : m_presets.first();
}

void SavedViewsFilterBar::choose(const SavedViewPreset &preset)
{
    if (m_onSelected)
        m_onSelected(preset);
}

void SavedViewsFilterBar::rebuild()
{
    // The callback behind a chip's tap may call setPresets and so end up here while that chip is
    // still handling the tap. Hence deleteLater() rather than delete; hiding the old chips keeps
    // them off the screen until then.
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (item->widget()) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    for (const SavedViewPreset &preset : m_presets) {
        auto *chip = new PresetChip(preset, preset.id == m_selectedId);
        // The lambda holds its own copy of the preset, so it stays valid after m_presets is
        // replaced.
        auto *wrapper = new TapScale(chip, [this, preset] { choose(preset); }, 0.97);
        m_chipLayout->addWidget(wrapper);
        // Chips added while the bar is on screen would count as hidden until the layout shows
        // them later, and the row would be sized without them.
        wrapper->show();
    }
    // The scroll area does not resize its widget, so without this the row would keep the width of
    // the previous chips.
    m_chipRow->adjustSize();
    m_dropdown->setPreset(dropdownPreset());
    // The current mode is applied here in full, because updateMode() returns early when the mode
    // has not changed and would leave this undone.
    m_scroll->setVisible(m_chipMode);
    m_dropdown->setVisible(!m_chipMode);
    setFixedHeight(m_chipMode ? chipRowHeight : m_dropdown->sizeHint().height());
    updateGeometry();
    // New presets may no longer fit, or fit again.
    updateMode();
}

// The chips' wanted width does not depend on which look is showing, so switching looks cannot by
// itself change the answer. Chips that want 700 in a bar 650 wide do not fit.
bool SavedViewsFilterBar::chipsFit() const
{
    // Before it is laid out the bar has no width of its own to go by.
    return !testAttribute(Qt::WA_WState_Visible) || width() >= m_chipRow->sizeHint().width();
}

void SavedViewsFilterBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMode();
}

void SavedViewsFilterBar::updateMode()
{
    // Chips cut off at the bar's end would be reached only by a sideways scroll.
    const bool chipMode = chipsFor(int(screenWidth(this))) && chipsFit();
    if (chipMode == m_chipMode)
        return;
    // Stored before the height changes: setFixedHeight can send a resize that leads back here, and
    // the nested call then finds the mode unchanged and returns.
    m_chipMode = chipMode;
    m_scroll->setVisible(m_chipMode);
    m_dropdown->setVisible(!m_chipMode);
    setFixedHeight(m_chipMode ? chipRowHeight : m_dropdown->sizeHint().height());
    updateGeometry();
}

void SavedViewsFilterBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    widget_kit::watchWindow(this, m_watchedWindow);
    updateMode();
    if (m_entered)
        return;
    // Set before the checks below, so a first showing without a fade also rules one out for later
    // showings.
    m_entered = true;
    // A gentle fade on first appearance; none under the test runner or with reduced motion.
    if (isTestEnvImpl() || !widget_kit::animationsEnabled())
        return;
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(220);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // Removing the effect also deletes it, and the bar is painted directly again instead of
    // through an opacity effect.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SavedViewsFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        updateMode();
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = m_scroll->horizontalScrollBar();
        // One usual wheel notch is 120 units and moves the row by 60 pixels, towards the start
        // when the wheel turns up. The scroll bar clamps the value at both ends.
        bar->setValue(bar->value() - wheel->angleDelta().y() / 2 - wheel->angleDelta().x() / 2);
        // The wheel event ends here, so the viewport does not handle it a second time.
        return true;
    }
    return false;
}

QMenu *SavedViewsFilterBar::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("presetMenu"));
    const SorviaTheme theme = themeOf(this);
    // Taken from dropdownPreset() and not from m_selectedId, so that with an unknown id the menu
    // marks the same first preset that the pill names.
    const QString selected = dropdownPreset().id;
    for (const SavedViewPreset &preset : m_presets) {
        const bool isSelected = preset.id == selected;
        QLabel *badge = nullptr;
        if (preset.count) {
            badge = new QLabel(QString::number(*preset.count));
            badge->setObjectName(QStringLiteral("presetMenuCount"));
            badge->setFont(badgeFont());
            badge->setAlignment(Qt::AlignCenter);
            badge->setMinimumWidth(24);
            badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 2px 7px;")
                                     .arg(cssColor(theme.colors.primary), cssColor(withAlpha(theme.colors.primary, 0.10))));
        }
        addMenuEntry(menu,
                     {.label = preset.label,
                      .labelColor = isSelected ? theme.colors.primary : QColor(),
                      .bold = isSelected,
                      .trailing = badge,
                      .value = preset.id},
                     [this, preset] { choose(preset); });
    }
    return menu;
}

void SavedViewsFilterBar::openMenu()
{
    QMenu *menu = buildMenu();
    // A new menu is built at each opening as a child of the bar; without this the closed ones
    // would pile up until the bar goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    widget_kit::popupMenu(menu, m_dropdown->mapToGlobal(QPoint(0, m_dropdown->height())));
}
