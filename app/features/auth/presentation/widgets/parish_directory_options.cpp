/*
 * Turns directory entries into list rows and paints them. The model composes the display texts in
 * data, and the delegate reads them back through the model's roles, so wording lives in the model
 * and geometry in the delegate. sizeHint and paint share fixed pixel offsets and must be changed
 * together.
 */
#include "features/auth/presentation/widgets/parish_directory_options.h"

#include "kit/theme/icon_view.h"

#include <QPainter>

void ParishDirectoryOptionsModel::setEntries(const QList<ParishDirectorySearch::Entry> &entries)
{
    // The reset brackets the swap, so attached views drop their old indexes before rows are read
    // again.
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int ParishDirectoryOptionsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ParishDirectoryOptionsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const ParishDirectorySearch::Entry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case EntryNameRole: return e.name;
    case PlaceLineRole: return e.city + QStringLiteral(", ") + e.address + QStringLiteral(" • ") + e.diocese;
    case ContactLineRole: {
        QStringList parts;
        if (e.phone && !e.phone->isEmpty())
            parts << QStringLiteral("Tel: ") + *e.phone;
        if (e.email && !e.email->isEmpty())
            parts << QStringLiteral("Email: ") + *e.email;
        // join adds the bullet only between two present parts: a phone alone gives "Tel: …" with
        // no separator, and neither gives an empty string, which the delegate takes as "no third
        // line".
        return parts.join(QStringLiteral(" • "));
    }
    case BadgeRole: return e.isSorviaActive ? QStringLiteral("W Sorvia") : QStringLiteral("Dostępna");
    case ActiveRole: return e.isSorviaActive;
    case Qt::EditRole:
    // The edit role shares the choice text, so code asking with the standard role also gets "name
    // (city)".
    case ChoiceTextRole: return e.name + QStringLiteral(" (") + e.city + QLatin1Char(')');
    default: return {};
    }
}

QSize ParishDirectoryOptionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // In paint the place line ends at 30 + 18 = 48 and the contact line at 50 + 18 = 68, so the
    // heights 58 and 76 leave 10 and 8 pixels below the last line.
    const bool contact = !index.data(ParishDirectoryOptionsModel::ContactLineRole).toString().isEmpty();
    return {option.rect.width(), contact ? 76 : 58};
}

void ParishDirectoryOptionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    // The painter is shared between rows, so pen, brush, font and hints are put back at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const QPalette &pal = option.palette;
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        painter->fillRect(r, pal.color(QPalette::Highlight).lighter(185));
    painter->setPen(pal.color(QPalette::Mid));
    painter->drawLine(r.bottomLeft(), r.bottomRight());

    const QColor text = pal.color(QPalette::Text);
    painter->drawPixmap(r.left() + 12, r.top() + 12, sorviaIcon(QStringLiteral("church"), text, 22));

    const bool active = index.data(ParishDirectoryOptionsModel::ActiveRole).toBool();
    const QString badge = index.data(ParishDirectoryOptionsModel::BadgeRole).toString();
    QFont badgeFont = option.font;
    badgeFont.setPixelSize(11);
    badgeFont.setBold(true);
    // The badge is measured before the name, which gets the space left of it. In a row from 0 to
    // 399 with a 50-pixel badge text, the badge is 66 wide and starts at 323, and the name gets
    // 323 - 46 - 8 = 269 pixels.
    const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 16;
    const QRect badgeRect(r.right() - badgeWidth - 10, r.top() + 12, badgeWidth, 20);
    painter->setPen(Qt::NoPen);
    painter->setBrush(active ? QColor(0xE8, 0xF5, 0xE9) : QColor(0xEE, 0xF1, 0xF5));
    painter->drawRoundedRect(badgeRect, 10, 10);
    painter->setFont(badgeFont);
    painter->setPen(active ? QColor(0x2E, 0x7D, 0x32) : QColor(0x64, 0x74, 0x8B));
    painter->drawText(badgeRect, Qt::AlignCenter, badge);

    const int left = r.left() + 46;
    const int width = badgeRect.left() - left - 8;
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(text);
    const QFontMetrics boldMetrics(bold);
    painter->drawText(QRect(left, r.top() + 8, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      boldMetrics.elidedText(index.data(ParishDirectoryOptionsModel::EntryNameRole).toString(),
                                             Qt::ElideRight, width));
    QFont small = option.font;
    small.setPixelSize(12);
    painter->setFont(small);
    painter->setPen(pal.color(QPalette::PlaceholderText));
    const QFontMetrics smallMetrics(small);
    // These lines run below the badge and may use the full width: 399 - 46 - 10 = 343 in the same
    // row.
    const int lineWidth = r.right() - left - 10;
    painter->drawText(QRect(left, r.top() + 30, lineWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(index.data(ParishDirectoryOptionsModel::PlaceLineRole).toString(),
                                              Qt::ElideRight, lineWidth));
    const QString contact = index.data(ParishDirectoryOptionsModel::ContactLineRole).toString();
    if (!contact.isEmpty())
        painter->drawText(QRect(left, r.top() + 50, lineWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          smallMetrics.elidedText(contact, Qt::ElideRight, lineWidth));
    painter->restore();
}
