#include "features/intentions/presentation/widgets/mass_schedule_tile_delegate.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"

#include <QPainter>

namespace intentions {

void MassScheduleTileDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const SorviaColors colors = themeOf(option.widget).colors;
    const QVariant enabled = index.data(EnabledRole);
    if (enabled.isValid() && !enabled.toBool())
        p->setOpacity(0.55);
    const QRect r = option.rect.marginsRemoved(m_metrics.inset);
    p->setPen(QPen(colors.divider, 1));
    p->setBrush(colors.card);
    p->drawRoundedRect(r, m_metrics.radius, m_metrics.radius);
    const qreal dpr = p->device()->devicePixelRatioF();
    p->drawPixmap(QRect(r.left() + 12, r.center().y() - 11, 22, 22), sorviaIcon(QStringLiteral("access_time"), colors.primary, 22, dpr));
    p->drawPixmap(QRect(r.right() - 32, r.center().y() - 11, 22, 22), sorviaIcon(QStringLiteral("more_vert"), colors.muted, 22, dpr));
    const QRect text(r.left() + 46, r.top() + 6, r.width() - 90, r.height() - 12);
    QFont bold = option.font;
    bold.setBold(true);
    p->setFont(bold);
    p->setPen(colors.heading);
    p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(bold).elidedText(index.data(TitleRole).toString(), Qt::ElideRight, text.width()));
    p->setFont(option.font);
    p->setPen(colors.muted);
    p->drawText(QRect(text.left(), text.center().y(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                index.data(SubtitleRole).toString());
    p->restore();
}

} // namespace intentions
