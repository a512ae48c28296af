/*
 * Draws the round action buttons and lines them up in a bar for the selected rows. The bar wraps
 * each callback it is given in a button and hands it over as that button's action. It also keeps
 * each tooltip's text without the number, so that a changed selection rewrites the tooltips in
 * place and the buttons stay as they are. This relies on the list of texts and the child buttons
 * having the same order.
 */
#include "kit/presentation/records_bulk_actions_bar.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QPainter>

using widget_kit::withAlpha;

CircularBulkButton::CircularBulkButton(const QString &icon, const QString &tooltip, const QColor &color,
                                       bool destructive, QWidget *parent)
    : BusyActionButton(parent), m_icon(icon), m_color(color), m_destructive(destructive)
{
    setObjectName(QStringLiteral("circularBulkButton"));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(36, 36);
}

void CircularBulkButton::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is taken off each side so that the 1-pixel outline, centred on the edge from
    // 0.5 to 35.5, fits inside the 36-pixel widget and is not cut off.
    const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isHovered()) {
        widget_kit::paintSoftShadow(p, circle.adjusted(2, 2, -2, -2), 16, withAlpha(m_color, 0.25), 6, 2);
        p.setBrush(m_destructive ? withAlpha(theme.colors.errorContainer, 0.8) : withAlpha(theme.colors.primary, 0.12));
        p.setPen(QPen(withAlpha(m_color, 0.6), 1));
    } else {
        p.setBrush(withAlpha(theme.dark ? theme.colors.card : QColor(Qt::white), 0.7));
        p.setPen(QPen(withAlpha(m_color, 0.3), 1));
    }
    p.drawEllipse(circle);
    // The icon is centred: 9 + 18 + 9 = 36. It is left out while busy, which keeps the middle
    // clear for the spinner.
    if (!isBusy())
        p.drawPixmap(QPointF(9, 9), sorviaIcon(m_icon, m_color, 18, devicePixelRatioF()));
}

RecordsBulkActionsBar::RecordsBulkActionsBar(int selectedCount, Action onPrint, Action onEdit, Action onDelete,
                                             Action onExport, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("recordsBulkActionsBar"));
    const SorviaTheme theme = themeOf(parent);
    // On-surface-variant has no token of its own here: the muted text colour stands for it.
    const QColor neutral = theme.colors.muted.isValid() ? theme.colors.muted : theme.colors.onSurface;
    const QString count = QString::number(selectedCount) + QLatin1Char(')');
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Stores the text up to the opening bracket; with 3 rows the button shows "Drukuj zaznaczone
    // rekordy (3)". Text and button are added together so that their indices match.
    auto add = [&](const QString &icon, const QString &text, const QColor &color, bool destructive, Action action) {
        m_tooltips << text;
        auto *button = new CircularBulkButton(icon, text + count, color, destructive);
        button->setAction(std::move(action));
        row->addWidget(button);
    };
    add(QStringLiteral("print"), QStringLiteral("Drukuj zaznaczone rekordy ("), neutral, false, std::move(onPrint));
    // Without an edit callback both the button and its text are skipped, so the later indices
    // still agree.
    if (onEdit)
        add(QStringLiteral("edit"), QStringLiteral("Edytuj zaznaczone rekordy ("), neutral, false, std::move(onEdit));
    add(QStringLiteral("download"), QStringLiteral("Eksportuj zaznaczone rekordy ("), neutral, false,
        std::move(onExport));
    add(QStringLiteral("delete"), QStringLiteral("Usuń zaznaczone rekordy ("), theme.colors.error, true,
        std::move(onDelete));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RecordsBulkActionsBar::setSelectedCount(int count)
{
    const QList<CircularBulkButton *> all = buttons();
    for (int i = 0; i < all.size() && i < m_tooltips.size(); ++i) {
        const QString tip = m_tooltips.at(i) + QString::number(count) + QLatin1Char(')');
        all.at(i)->setToolTip(tip);
        all.at(i)->setAccessibleName(tip);
    }
}

QList<CircularBulkButton *> RecordsBulkActionsBar::buttons() const
{
    // Children come back in the order they were added. Raising or lowering a button would change
    // that order and break the pairing with the texts.
    return findChildren<CircularBulkButton *>(QString(), Qt::FindDirectChildrenOnly);
}
