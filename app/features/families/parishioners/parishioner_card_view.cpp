/*
 * Shows registered parishioners as painted cards in an item view, each with a single button. The
 * model hands over whole rows, and the delegate measures, paints and hit-tests a card from the
 * same row, constants and helpers. cardHeight adds up in advance the vertical steps that paint
 * later takes, so a change to one needs the same change in the other. buttonRect is shared by
 * painting, clicks and tooltips, which keeps the visible button and the active area together. A
 * click leaves the delegate as a signal carrying the row's id.
 */
#include "features/families/parishioners/parishioner_card_view.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace families {

// The reset tells attached views to drop their indexes and selection and to ask for rows and sizes
// again; the assignment has to stay between the two calls.
void ParishionerListModel::setRows(const QList<RegisteredParishionerModel> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

// A valid parent is a row, and rows of a flat list have no children.
int ParishionerListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ParishionerListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const RegisteredParishionerModel &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return r.displayName;
    case IdRole: return r.id;
    case VerifiedRole: return r.isVerified;
    default: return {};
    }
}

namespace {

// Taken off above and below each card, so two neighbouring cards stand 12 pixels apart.
constexpr int outer = 6;     // between cards
constexpr int pad = 16;      // inside a card
constexpr int avatar = 44;
constexpr int lineH = 20;
constexpr int badgeH = 24;
constexpr int buttonH = 36;
constexpr int buttonW = 132;
constexpr int countsW = 170;
const QColor green(0x10, 0xB9, 0x81);
const QColor amber(0xF5, 0x9E, 0x0B);

QFont font(int px, QFont::Weight w = QFont::Normal) { return themeFont(px, w); }

// Measured by cardHeight and drawn by paint; both must use this one text or the reserved lines no
// longer fit it.
QString householdLine(const RegisteredParishionerModel &r)
{
    return QStringLiteral("Domownicy (") + QString::number(r.householdCount) + QStringLiteral("): ") +
        r.householdNames.value_or(QString());
}

bool hasHousehold(const RegisteredParishionerModel &r) { return r.householdNames && !r.householdNames->isEmpty(); }

// Lines the text takes at that width (no cut).
int wrappedLines(const QString &text, const QFont &f, int width)
{
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int n = 0;
    // Each createLine goes on where the previous line ended and turns invalid once the text is
    // used up. The width has to be set before the next call, and it is kept at 1 or more so that a
    // column with no room still gets a valid width.
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1, width));
        ++n;
    }
    layout.endLayout();
    // Empty text still takes one line.
    return qMax(1, n);
}

// The width covers the whole pill: margins, icon, gap and text.
struct BadgeLook {
    QString text;
    QColor color;
    int width;
};

QList<BadgeLook> badges(const RegisteredParishionerModel &r)
{
    QList<BadgeLook> out;
    // Must be the font paint uses for badges, otherwise the measured widths and the row breaks
    // drift from what is drawn.
    const QFontMetrics fm(font(12, QFont::DemiBold));
    for (const QString &name : r.roleBadges) {
        const QString text = SacramentVisuals::badgeText(name, std::nullopt);
        // Left margin 8, icon 12, gap 5, the text, right margin 10. A text 60 pixels wide gives a
        // badge of 95.
        out.append({text, SacramentVisuals::getColor(name), 8 + 12 + 5 + fm.horizontalAdvance(text) + 10});
    }
    return out;
}

// Rows of badges at that width.
int badgeRows(const QList<BadgeLook> &list, int width)
{
    if (list.isEmpty())
        return 0;
    int rows = 1;
    int x = 0;
    for (const BadgeLook &b : list) {
        // The first badge of a row stays there even if it is wider than the column, so no empty
        // row is counted. Three badges of 90 in a width of 200: the second ends at 186, the third
        // would start at 192 and opens row two. paint breaks its rows by the same test.
        if (x > 0 && x + b.width > width) {
            ++rows;
            x = 0;
        }
        x += b.width + 6;
    }
    return rows;
}

// Padding, avatar and gap take 90 pixels. A wide card gives up another 326 for the counts, the
// button and a gap of 24. A card of 1000 pixels thus leaves 910 for text in the narrow layout and
// 584 in the wide one.
int textColumnWidth(int cardWidth)
{
    const int inner = cardWidth - 2 * pad - avatar - 14;
    return ParishionerCardDelegate::isWide(cardWidth) ? inner - countsW - buttonW - 24 : inner;
}

} // namespace

// A card without household or badges comes to 84 above the bottom padding, so 100 when wide, and
// 112 with the outer margins. The narrow layout stacks counts and button below and adds 94, giving
// 206.
int ParishionerCardDelegate::cardHeight(const RegisteredParishionerModel &row, int width)
{
    // The 2 pixels that paint and buttonRect take off each side; a different value here would wrap
    // the text at another width than the one drawn.
    const int cardWidth = width - 4;
    const int text = textColumnWidth(cardWidth);
    const int rows = badgeRows(badges(row), text);
    int h = pad + 24 + 4 + lineH + lineH; // name, contacts, address
    if (hasHousehold(row)) {
        const int lines = wrappedLines(householdLine(row), font(13), text);
        // A wide card cuts the household to two lines, a narrow one grows to show it whole. paint
        // makes the same choice.
        h += lineH * (isWide(cardWidth) ? qMin(2, lines) : lines);
    }
    if (rows > 0)
        h += 6 + rows * (badgeH + 4);
    if (!isWide(cardWidth))
        h += 8 + 2 * lineH + 10 + buttonH; // counts, card number, button
    h += pad;
    return qMax(h, pad * 2 + avatar + 8) + 2 * outer;
}

// Expects the full item rectangle, not the card's, because it takes off the margins itself.
QRect ParishionerCardDelegate::buttonRect(const RegisteredParishionerModel &row, const QRect &rect)
{
    const QRect card = rect.adjusted(2, outer, -2, -outer);
    // QRect::right() and bottom() name the last pixel inside the rectangle; the added 1 makes up
    // for that, so the button ends exactly pad pixels from the edge.
    if (isWide(card.width()))
        return QRect(card.right() - pad - buttonW + 1, card.center().y() - buttonH / 2, buttonW, buttonH);
    Q_UNUSED(row);
    return QRect(card.left() + pad + avatar + 14, card.bottom() - pad - buttonH + 1, buttonW, buttonH);
}

QSize ParishionerCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ParishionerListModel *>(index.model());
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    // The height depends on how the text wraps, so it holds for this width only and has to be
    // asked for again after a resize. The option's rectangle serves only when there is no view.
    const int width = view ? view->viewport()->width() : option.rect.width();
    return {width, model ? cardHeight(model->row(index.row()), width) : 0};
}

void ParishionerCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cast needs the list model itself. Behind a proxy model it gives null: nothing is
    // painted, and sizeHint answers a height of 0.
    const auto *model = qobject_cast<const ParishionerListModel *>(index.model());
    if (!model)
        return;
    const RegisteredParishionerModel &r = model->row(index.row());
    const SorviaColors c = themeOf(option.widget).colors;
    const bool dark = themeOf(option.widget).dark;
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRect card = option.rect.adjusted(2, outer, -2, -outer);
    const bool wide = isWide(card.width());

    // The view goes on using this painter for other items, so the state is saved here and restored
    // at the end; a return added in between would have to restore it as well.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(r.isVerified ? c.divider : widget_kit::withAlpha(amber, 0.7), r.isVerified ? 1 : 1.5));
    painter->setBrush(c.card);
    // The half-pixel inset puts a one-pixel pen onto whole pixels, which keeps the antialiased
    // outline sharp.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);

    // The initial in a circle.
    const QRect circle(card.left() + pad, card.top() + pad, avatar, avatar);
    painter->setPen(Qt::NoPen);
    painter->setBrush(widget_kit::withAlpha(c.primary, 0.12));
    painter->drawEllipse(circle);
    painter->setPen(c.primary);
    painter->setFont(font(18, QFont::Bold));
    painter->drawText(circle, Qt::AlignCenter, r.displayName.isEmpty() ? QStringLiteral("P") : r.displayName.left(1).toUpper());

    const int left = circle.right() + 14;
    const int textW = textColumnWidth(card.width());
    int y = card.top() + pad;

    // Name and state.
    const QString state = r.isVerified ? QStringLiteral("Zweryfikowany") : QStringLiteral("Oczekuje na potwierdzenie");
    const QFont stateFont = font(11, QFont::DemiBold);
    const int stateW = QFontMetrics(stateFont).horizontalAdvance(state) + 16;
    const QFont nameFont = font(16, QFont::Bold);
    // The name gives way to the state pill, which follows it directly, but keeps at least 40
    // pixels however narrow the column is.
    const QString name = QFontMetrics(nameFont).elidedText(r.displayName, Qt::ElideRight, qMax(40, textW - stateW - 8));
    const int nameW = QFontMetrics(nameFont).horizontalAdvance(name);
    painter->setFont(nameFont);
    painter->setPen(c.heading);
    painter->drawText(QRect(left, y, nameW + 4, 24), Qt::AlignLeft | Qt::AlignVCenter, name);
    const QColor stateColor = r.isVerified ? green : amber;
    const QRect pill(left + nameW + 10, y + 2, stateW, 20);
    painter->setPen(Qt::NoPen);
    painter->setBrush(widget_kit::withAlpha(stateColor, 0.14));
    painter->drawRoundedRect(pill, 10, 10);
    painter->setPen(stateColor);
    painter->setFont(stateFont);
    painter->drawText(pill, Qt::AlignCenter, state);
    // The 24 of the name row and the 4 below it, as counted in cardHeight.
    y += 28;

    // Captures y by reference: every call draws one elided line and moves down by lineH. The two
    // calls below match the two lineH in cardHeight, so a third needs another one there.
    const auto line = [&](const QString &text, const QFont &f, const QColor &color) {
        painter->setFont(f);
        painter->setPen(color);
        painter->drawText(QRect(left, y, textW, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(f).elidedText(text, Qt::ElideRight, textW));
        y += lineH;
    };
    line(r.email + QStringLiteral(" • ") + r.phone, font(13), c.body);
    line(QStringLiteral("Adres: ") + r.address + QStringLiteral(" • Zarejestrowany: ") +
             r.registeredAt.toString(QStringLiteral("dd.MM.yyyy")),
         font(13), c.smallBody);
    if (hasHousehold(r)) {
        const QString text = householdLine(r);
        const QFont f = font(13);
        painter->setFont(f);
        painter->setPen(c.smallBody);
        if (wide) {
            const QString shown = widget_kit::elideLines(text, f, textW, 2);
            const int lines = qMin(2, wrappedLines(text, f, textW));
            painter->drawText(QRect(left, y, textW, lineH * lines), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                              shown);
            y += lineH * lines;
        } else {
            const int lines = wrappedLines(text, f, textW);
            painter->drawText(QRect(left, y, textW, lineH * lines), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                              text);
            y += lineH * lines;
        }
    }

    // The members' functions as badges, in the colours of the pastoral areas.
    const QList<BadgeLook> list = badges(r);
    if (!list.isEmpty()) {
        y += 6;
        int x = left;
        const QFont f = font(12, QFont::DemiBold);
        for (const BadgeLook &b : list) {
            // The same break as in badgeRows, with x counted from the column's left edge instead
            // of zero.
            if (x > left && x + b.width > left + textW) {
                x = left;
                y += badgeH + 4;
            }
            // A badge wider than the column is cut to it, and its text is elided to match.
            const QRect pillRect(x, y, qMin(b.width, textW), badgeH);
            // The outline is chosen by exact colour: one badge colour has an outline of its own,
            // and the rest share the second.
            painter->setPen(QPen(b.color == QColor(0x10, 0x2C, 0x57) ? QColor(0x1E, 0x3E, 0x6D) : QColor(0xC5, 0xA0, 0x59), 1));
            painter->setBrush(widget_kit::withAlpha(b.color, dark ? 0.22 : 0.10));
            painter->drawRoundedRect(QRectF(pillRect).adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
            const QColor ink = dark ? QColor(Qt::white) : b.color;
            painter->drawPixmap(pillRect.left() + 8, pillRect.center().y() - 6,
                                sorviaIcon(SacramentVisuals::getIcon(b.text), ink, 12, dpr));
            painter->setFont(f);
            painter->setPen(ink);
            // The text starts at 25, after margin, icon and gap. The 33 taken from the width are
            // those 25 and the 8 on the right, so a badge that was not cut shows its text whole.
            painter->drawText(pillRect.adjusted(25, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetrics(f).elidedText(b.text, Qt::ElideRight, pillRect.width() - 33));
            x += b.width + 6;
        }
        // Closes the last row; breaks inside the loop have already counted the earlier ones.
        y += badgeH + 4;
    }

    // Counts and card number: a second column when wide, else under the rest.
    const QString intentions = (wide ? QStringLiteral("Aktywne intencje: ") : QStringLiteral("Intencje: ")) +
        QString::number(r.activeIntentions);
    const QString cardNo = QStringLiteral("Kartoteka: ") + r.cardId;
    const QFont countFont = font(12, QFont::Medium);
    painter->setFont(countFont);
    painter->setPen(c.muted);
    const QFontMetrics cfm(countFont);
    if (wide) {
        // Mirrors the share textColumnWidth sets aside. On a wide card of 1000 pixels the text
        // column ends 657 from the card's left edge, and the counts begin at that same point.
        const int cx = card.right() - pad - buttonW - 24 - countsW;
        // One line height above the centre, so the two lines lie evenly around the middle, level
        // with the button.
        const int cy = card.center().y() - lineH;
        painter->drawText(QRect(cx, cy, countsW, lineH), Qt::AlignLeft | Qt::AlignVCenter, intentions);
        // Cutting in the middle keeps both the label and the end of the number readable.
        painter->drawText(QRect(cx, cy + lineH, countsW, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                          cfm.elidedText(cardNo, Qt::ElideMiddle, countsW));
    } else {
        // Here y must have moved exactly as cardHeight counted. The button is placed from the
        // card's bottom edge, and the 10 pixels between it and these two lines come only from that
        // sum.
        y += 8;
        painter->drawText(QRect(left, y, textW, lineH), Qt::AlignLeft | Qt::AlignVCenter, intentions);
        painter->drawText(QRect(left, y + lineH, textW, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                          cfm.elidedText(cardNo, Qt::ElideMiddle, textW));
    }

    // The one button.
    const QRect button = buttonRect(r, option.rect);
    const bool verify = !r.isVerified;
    painter->setPen(verify ? Qt::NoPen : QPen(c.divider, 1));
    painter->setBrush(verify ? c.primary : Qt::transparent);
    painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const QColor ink = verify ? c.onPrimary : c.body;
    painter->drawPixmap(button.left() + 12, button.center().y() - 9,
                        sorviaIcon(verify ? QStringLiteral("verified_user") : QStringLiteral("family_restroom"), ink, 18, dpr));
    painter->setFont(font(13, QFont::DemiBold));
    painter->setPen(ink);
    // The label begins at 36: margin 12, icon 18 and a gap of 6.
    painter->drawText(button.adjusted(36, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      verify ? QStringLiteral("Zweryfikuj") : QStringLiteral("Kartoteka"));
    painter->restore();
}

bool ParishionerCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                          const QModelIndex &index)
{
    const auto *list = qobject_cast<const ParishionerListModel *>(index.model());
    if (!list)
        return false;
    const RegisteredParishionerModel &r = list->row(index.row());
    // Only the release of a button is decided here; presses, moves and keys keep the standard
    // handling.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // False leaves the event unhandled, so a release elsewhere on the card or with another button
    // sends no signal. The position and option.rect share the viewport's coordinates, so they
    // compare directly.
    if (mouse->button() != Qt::LeftButton || !buttonRect(r, option.rect).contains(mouse->position().toPoint()))
        return false;
    // The state that picks the button's label in paint also picks the signal, so the two
    // conditions have to change together.
    if (r.isVerified)
        Q_EMIT cardFilePressed(r.id);
    else
        Q_EMIT verifyPressed(r.id);
    return true;
}

bool ParishionerCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    const auto *list = qobject_cast<const ParishionerListModel *>(index.model());
    if (list && event->type() == QEvent::ToolTip) {
        const RegisteredParishionerModel &r = list->row(index.row());
        if (buttonRect(r, option.rect).contains(event->pos())) {
            QToolTip::showText(event->globalPos(),
                               r.isVerified ? QStringLiteral("Przejdź do kartoteki rodziny")
                                            : QStringLiteral("Zweryfikuj status w kartotece"),
                               view);
            return true;
        }
        // Away from the button a tip still on display is taken down, and true keeps the base class
        // from showing one of its own.
        QToolTip::hideText();
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace families
