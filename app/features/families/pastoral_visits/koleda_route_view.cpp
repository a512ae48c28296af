/*
 * Turns stops into list rows: a flat model holds them in the order given, and a delegate paints
 * each row as a card and turns mouse releases into signals. The status box, note button and card
 * button exist only as rectangles computed by partRect(), which painting and hit testing both use,
 * so a control is pressed where it is drawn. Row height depends on two things, whether the stop
 * has a note and whether the card is narrow, and rowHeight() alone works it out. The delegate
 * changes no data: its signals carry the family id, and the receiver decides what happens and
 * refills the model.
 */
#include "features/families/pastoral_visits/koleda_route_view.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/families/pastoral_visits/pastoral_visit_route.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace families {

// Swaps the whole list inside a model reset, so attached views drop their old indexes and ask for
// rows and sizes again. Assigning m_stops outside the begin/end pair would leave views with rows
// that no longer exist.
void KoledaRouteModel::setStops(const QList<KoledaStop> &stops)
{
    beginResetModel();
    m_stops = stops;
    endResetModel();
}

// A valid parent gives 0 because the list is flat: no stop has child rows.
int KoledaRouteModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_stops.size()); }

QVariant KoledaRouteModel::data(const QModelIndex &index, int role) const
{
    // An index kept from a longer list can point past the end, and at() must not be reached with
    // such a row.
    if (!index.isValid() || index.row() >= m_stops.size())
        return {};
    const KoledaStop &s = m_stops.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return s.label;
    case Qt::ToolTipRole: return s.street + QLatin1Char(' ') + s.houseNumber;
    // Counted from 1 within the rows held here. When the list is filtered, the first row left is 1
    // again, whatever its place in the day's plan.
    case PlaceRole: return index.row() + 1;
    case FamilyIdRole: return s.familyId;
    case StatusRole: return int(s.status);
    // A missing note and an empty one both come out as an empty string, which is what sizeHint()
    // tests to decide on the extra line.
    case NoteRole: return s.note.value_or(QString());
    default: return {};
    }
}

namespace {
// Pixel sizes shared by rowHeight() and partRect(). The height of a narrow row includes
// controlHeight, so a taller control makes room for itself there.
constexpr int margin = 6;
constexpr int controlHeight = 34;
constexpr int statusWidth = 168;
constexpr int noteWidth = 104;
constexpr int cardWidth = 118;
constexpr int gap = 8;

// The card inside its row: 2 px less on the left and right, 3 px less above and below, so
// neighbouring cards stand 6 px apart. The 4 px lost in width is the 4 that sizeHint() subtracts
// before it asks isNarrow().
QRect cardRect(const QRect &row) { return row.adjusted(2, margin / 2, -2, -margin / 2); }
} // namespace

// The text block takes 70 px, or 90 with a note. A wide row gives qMax(70, 62) + 6 = 76, or 96
// with a note; a narrow one puts the controls under the text and gives 70 + 34 + 8 + 6 = 118, or
// 138. A line added in paint() needs its height added here, or it runs out of the card.
int KoledaRouteDelegate::rowHeight(bool hasNote, bool narrow)
{
    const int text = 16 + 22 + 20 + (hasNote ? 20 : 0) + 12;
    return (narrow ? text + controlHeight + 8 : qMax(text, controlHeight + 28)) + margin;
}

// Lays the controls out from the right edge, centred vertically in a wide card and along the
// bottom in a narrow one. For a row 800 px wide starting at x = 0 the card ends at 797, so the
// card button covers 666 to 783, the note button 554 to 657 and the status box 378 to 545.
QRect KoledaRouteDelegate::partRect(const QRect &row, Part part)
{
    const QRect card = cardRect(row);
    const bool narrow = isNarrow(card.width());
    const int top = narrow ? card.bottom() - 12 - controlHeight : card.center().y() - controlHeight / 2;
    int right = card.right() - 14;
    // Each call hands out the next rectangle and moves `right` past it and the gap, so the order
    // of the three calls below is the order on screen, from right to left. The + 1 is there
    // because QRect's right edge is the last pixel inside the rectangle.
    const auto take = [&](int width) {
        const QRect r(right - width + 1, top, width, controlHeight);
        right -= width + gap;
        return r;
    };
    const QRect cardButton = take(cardWidth);
    const QRect noteButton = take(noteWidth);
    const QRect status = take(statusWidth);
    switch (part) {
    case Part::status: return status;
    case Part::note: return noteButton;
    case Part::card: return cardButton;
    case Part::none: break;
    }
    return {};
}

// Controls don't overlap, so the first hit is the only one. A position on the card outside the
// three controls gives Part::none.
KoledaRouteDelegate::Part KoledaRouteDelegate::partAt(const QRect &row, const QPoint &pos)
{
    for (Part p : {Part::status, Part::note, Part::card})
        if (partRect(row, p).contains(pos))
            return p;
    return Part::none;
}

QSize KoledaRouteDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool hasNote = !index.data(KoledaRouteModel::NoteRole).toString().isEmpty();
    // The viewport's width is preferred because it is the width rows are laid out in; option.rect
    // is the fallback for a widget that isn't an item view.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, rowHeight(hasNote, isNarrow(width - 4))};
}

void KoledaRouteDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Reads the stop itself rather than its roles, so the view must show a KoledaRouteModel
    // directly. Through a proxy model the cast gives null and the row stays blank.
    const auto *model = qobject_cast<const KoledaRouteModel *>(index.model());
    if (!model)
        return;
    const KoledaStop &stop = model->stop(index.row());
    const SorviaTheme theme = themeOf(option.widget);
    const SorviaColors &c = theme.colors;
    const QRect card = cardRect(option.rect);
    const bool narrow = isNarrow(card.width());
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool accepted = stop.status == KoledaVisitStatus::accepted;
    painter->setPen(QPen(accepted ? koledaStatusColor(KoledaVisitStatus::accepted) : c.divider, accepted ? 2 : 1));
    painter->setBrush(option.state & QStyle::State_MouseOver ? c.hover : c.card);
    // Half a pixel inwards puts a 1 px pen line on whole pixels, which keeps the antialiased
    // border sharp.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // The place among the shown rows.
    const QRect badge(card.left() + 14, card.top() + 16, 32, 32);
    painter->setPen(Qt::NoPen);
    painter->setBrush(c.primary);
    painter->drawEllipse(badge);
    painter->setPen(c.onPrimary);
    painter->setFont(themeFont(13, QFont::Bold));
    painter->drawText(badge, Qt::AlignCenter, QString::number(index.row() + 1));

    const int textLeft = badge.right() + 14;
    // Beside the controls, text stops 12 px before the status box. In a narrow card they lie
    // below, so the text may run to the card's inner edge.
    const int textRight = narrow ? card.right() - 14 : partRect(option.rect, Part::status).left() - 12;
    // At least 40 px are kept, so eliding never works with a zero or negative width.
    const int textWidth = qMax(40, textRight - textLeft);
    int y = card.top() + 14;

    QFont bold = themeFont(15, QFont::Bold);
    const QString number = QFontMetrics(bold).elidedText(koledaStopNumber(stop), Qt::ElideRight, textWidth);
    const int numberWidth = QFontMetrics(bold).horizontalAdvance(number);
    painter->setFont(bold);
    painter->setPen(c.heading);
    painter->drawText(QRect(textLeft, y, numberWidth + 4, 22), Qt::AlignLeft | Qt::AlignVCenter, number);
    QFont body = themeFont(14, QFont::Medium);
    painter->setFont(body);
    painter->setPen(c.body);
    const int labelLeft = textLeft + numberWidth + 8;
    // The family label gets what the house number left over. A long number can use up the line,
    // hence the lower limit of 0.
    painter->drawText(QRect(labelLeft, y, qMax(0, textLeft + textWidth - labelLeft), 22), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(body).elidedText(QStringLiteral("•  ") + stop.label, Qt::ElideRight,
                                                    qMax(0, textLeft + textWidth - labelLeft)));
    y += 24;

    QString streetLine = stop.street + QLatin1Char(' ') + stop.houseNumber;
    if (stop.apartment && !stop.apartment->isEmpty())
        streetLine += QLatin1Char('/') + *stop.apartment;
    QFont small = themeFont(12);
    painter->setFont(small);
    painter->setPen(c.muted);
    painter->drawText(QRect(textLeft, y, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(small).elidedText(streetLine, Qt::ElideRight, textWidth));
    y += 20;

    if (stop.note && !stop.note->isEmpty()) {
        QFont italic = small;
        italic.setItalic(true);
        painter->setFont(italic);
        painter->setPen(c.smallBody);
        QString note = QStringLiteral("Notatka: ") + *stop.note;
        // The row has height for one note line only, so line breaks become spaces before the text
        // is elided.
        note.replace(QLatin1Char('\n'), QLatin1Char(' '));
        painter->drawText(QRect(textLeft, y, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(italic).elidedText(note, Qt::ElideRight, textWidth));
    }

    // The status choice: a dot of the status colour, its text and a drop mark.
    const QRect status = partRect(option.rect, Part::status);
    const QColor statusColor = koledaStatusColor(stop.status);
    painter->setPen(QPen(QColor(statusColor.red(), statusColor.green(), statusColor.blue(), 110), 1));
    painter->setBrush(QColor(statusColor.red(), statusColor.green(), statusColor.blue(), 24));
    painter->drawRoundedRect(QRectF(status).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter->setPen(Qt::NoPen);
    painter->setBrush(statusColor);
    painter->drawEllipse(QRect(status.left() + 12, status.center().y() - 4, 9, 9));
    painter->setFont(themeFont(13, QFont::DemiBold));
    painter->setPen(c.heading);
    painter->drawText(status.adjusted(28, 0, -26, 0), Qt::AlignLeft | Qt::AlignVCenter, koledaStatusLabel(stop.status));
    painter->drawPixmap(status.right() - 22, status.center().y() - 9, sorviaIcon(QStringLiteral("arrow_drop_down"), c.muted, 18, dpr));

    // Draws one of the two outlined buttons. The rectangle comes from partRect(), so no position
    // is repeated here.
    const auto button = [&](Part part, const QString &icon, const QColor &iconColor, const QString &text) {
        const QRect r = partRect(option.rect, part);
        painter->setPen(QPen(c.divider, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter->drawPixmap(r.left() + 10, r.center().y() - 9, sorviaIcon(icon, iconColor, 18, dpr));
        painter->setFont(themeFont(13, QFont::Medium));
        painter->setPen(c.body);
        painter->drawText(r.adjusted(34, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    const bool hasNote = stop.note && !stop.note->isEmpty();
    button(Part::note, hasNote ? QStringLiteral("description") : QStringLiteral("edit"),
           hasNote ? QColor(0xC5, 0xA0, 0x59) : c.muted, QStringLiteral("Notatka"));
    button(Part::card, QStringLiteral("family_restroom"), c.primary, QStringLiteral("Kartoteka"));
    painter->restore();
}

// Acts on release of the left button only; releases of other buttons are left unhandled. Returning
// true marks the event as used, while a release beside the controls returns false and leaves it to
// the view.
bool KoledaRouteDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QString id = index.data(KoledaRouteModel::FamilyIdRole).toString();
    const QPoint pos = mouse->position().toPoint();
    switch (partAt(option.rect, pos)) {
    case Part::status: {
        const QRect r = partRect(option.rect, Part::status);
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        // The status menu should open under its box, so the box's corner is mapped from the
        // viewport to the screen. Without a view the pointer's own position serves.
        const QPoint global = view ? view->viewport()->mapToGlobal(r.bottomLeft()) : mouse->globalPosition().toPoint();
        Q_EMIT statusPressed(id, global);
        return true;
    }
    case Part::note: Q_EMIT notePressed(id); return true;
    case Part::card: Q_EMIT cardPressed(id); return true;
    case Part::none: break;
    }
    return false;
}

} // namespace families
