/*
 * Presents the notifier's priests as list rows, draws each as a card and turns drags and clicks
 * into requests. The model works on its own copy of the list, which is replaced as a whole
 * whenever the notifier reports a change. A drop does not touch that copy: it calls the notifier,
 * and the new order comes back through reset(). The delegate changes no data either and only emits
 * the row whose icon was hit.
 */
#include "features/settings/presentation/widgets/priest_list_model.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"

#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Marks drags that start in this kind of list. The payload is the dragged row number as decimal
// text.
const QString rowMime = QStringLiteral("application/x-sorvia-priest-row");
}

PriestListModel::PriestListModel(PriestListNotifier &notifier, QObject *parent)
    : QAbstractListModel(parent), m_notifier(&notifier), m_priests(notifier.state().priests)
{
    connect(&notifier, &PriestListNotifier::stateChanged, this, &PriestListModel::reset);
}

void PriestListModel::reset()
{
    beginResetModel();
    // The notifier is held weakly, so once it is destroyed a reset gives an empty list. The copy
    // must change between the begin and end calls, because views drop their old indexes there.
    // m_editedId survives, being an id and not a row.
    m_priests = m_notifier ? m_notifier->state().priests : QList<Priest>();
    endResetModel();
}

// A flat list: a row has no children, so a valid parent counts zero.
int PriestListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_priests.size()); }

// The row must exist, and the reference holds only until the next reset().
const Priest &PriestListModel::priest(int row) const { return m_priests.at(row); }

// Trimming matters for a title that is set but empty: it would leave a leading space, and " Jan
// Kowalski" becomes "Jan Kowalski".
QString PriestListModel::displayName(const Priest &p)
{
    return (p.title.value_or(QStringLiteral("ks.")) + QLatin1Char(' ') + p.firstName + QLatin1Char(' ') + p.lastName).trimmed();
}

// An empty name adds no letter, so the result can be one letter or none.
QString PriestListModel::initials(const Priest &p) { return p.firstName.left(1) + p.lastName.left(1); }

QVariant PriestListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_priests.size())
        return {};
    const Priest &p = m_priests.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayName(p);
    case IdRole:
        return p.id;
    case InitialsRole:
        return initials(p);
    case IsMainRole:
        return p.isMain;
    case EditedRole:
        // With no edited id this is false for every row.
        return m_editedId == p.id;
    default:
        return {};
    }
}

Qt::ItemFlags PriestListModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the list itself. Only it accepts drops, so a priest lands
    // between cards and not on one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList PriestListModel::mimeTypes() const { return {rowMime}; }

QMimeData *PriestListModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Just the first index is carried, so one priest moves per drag.
    data->setData(rowMime, QByteArray::number(indexes.first().row()));
    return data;
}

bool PriestListModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    return data && data->hasFormat(rowMime);
}

bool PriestListModel::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent)
{
    if (!data || !data->hasFormat(rowMime) || !m_notifier)
        return false;
    bool ok = false;
    const int from = data->data(rowMime).toInt(&ok);
    // The list may have become shorter since the drag began, so the row is checked against the
    // present size.
    if (!ok || from < 0 || from >= m_priests.size())
        return false;
    // The place in the whole list where it was dropped: on a card means before it.
    int at = row >= 0 ? row : (parent.isValid() ? parent.row() : int(m_priests.size()));
    // The size itself is allowed: it means the place after the last card.
    at = std::clamp(at, 0, int(m_priests.size()));
    // Places are counted with the dragged priest still in the list. For row 1 of A, B, C, place 1
    // is right before B and place 2 right after it, so both leave the order as it is; place 3 is
    // the end.
    if (at == from || at == from + 1)
        return false;
    m_notifier->reorderPriests(from, at);
    return false;
}

void PriestListModel::setEditedId(const std::optional<QString> &id)
{
    m_editedId = id;
    // All rows are announced, since the previously edited card has to lose its outline as well as
    // the new one gain it. An empty list has no last index to report.
    if (!m_priests.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_priests.size()) - 1), {EditedRole});
}

QSize PriestCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The 64 pixels include the 3 that paint() leaves free above and below, so the card is 58
    // high.
    return {option.rect.width(), 64};
}

// Shared by paint() and editorEvent(), so the icon and its click area move together. With
// card.right() at 297, edit covers x 219 to 246 and delete 253 to 280.
QRect PriestCardDelegate::editRect(const QRect &card) { return {card.right() - 78, card.center().y() - 14, 28, 28}; }

QRect PriestCardDelegate::deleteRect(const QRect &card) { return {card.right() - 44, card.center().y() - 14, 28, 28}; }

void PriestCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SorviaColors colors = themeOf(option.widget).colors;
    const bool main = index.data(PriestListModel::IsMainRole).toBool();
    const bool edited = index.data(PriestListModel::EditedRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // These insets must equal those in editorEvent(). An option rect of 300 by 64 at the origin
    // gives a card of 296 by 58 at (2, 3).
    const QRectF card = QRectF(option.rect).adjusted(2, 3, -2, -3);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter->fillPath(path, colors.card);
    painter->setPen(QPen(edited ? colors.primary : colors.divider, edited ? 2 : 1));
    painter->drawPath(path);

    const QRectF avatar(card.left() + 12, card.center().y() - 18, 36, 36);
    painter->setPen(Qt::NoPen);
    painter->setBrush(main ? colors.primaryContainer : colors.surface);
    painter->drawEllipse(avatar);
    painter->setPen(main ? colors.onPrimaryContainer : colors.onSurface);
    painter->setFont(themeFont(14, QFont::DemiBold));
    painter->drawText(avatar, Qt::AlignCenter, index.data(PriestListModel::InitialsRole).toString());

    // The 120 reserves the margins and the icons. For a card 296 wide starting at x 2, the text
    // runs from 62 to 202 and the edit area begins at 219.
    QRectF text(avatar.right() + 12, card.top(), card.width() - avatar.width() - 120, card.height());
    painter->setPen(colors.heading);
    painter->setFont(themeFont(14, QFont::DemiBold));
    const QString name = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
    if (main) {
        // Measured before the font changes, because the name was drawn in the larger one. The
        // badge width below needs the smaller font, with 16 added for 8 pixels on either side.
        const qreal nameWidth = QFontMetricsF(painter->font()).horizontalAdvance(name);
        painter->setFont(themeFont(11, QFont::DemiBold));
        const qreal badgeWidth = QFontMetricsF(painter->font()).horizontalAdvance(pastorLabel) + 16;
        const QRectF badge(text.left() + nameWidth + 10, card.center().y() - 10, badgeWidth, 20);
        QPainterPath pill;
        pill.addRoundedRect(badge, 10, 10);
        painter->fillPath(pill, colors.primaryContainer);
        painter->setPen(colors.onPrimaryContainer);
        painter->drawText(badge, Qt::AlignCenter, pastorLabel);
    }
    const QRect bounds = card.toRect();
    // The icon is drawn 20 pixels wide inside a 28 pixel area, so a click slightly beside it still
    // counts.
    painter->drawPixmap(editRect(bounds).adjusted(4, 4, -4, -4), sorviaIcon(QStringLiteral("edit"), colors.muted, 20));
    painter->drawPixmap(deleteRect(bounds).adjusted(4, 4, -4, -4), sorviaIcon(QStringLiteral("delete"), colors.error, 20));
    // Only a drawn hint: editorEvent() has no area for it.
    painter->drawPixmap(QRect(bounds.right() - 12, bounds.center().y() - 10, 10, 20),
                        sorviaIcon(QStringLiteral("unfold_more"), colors.muted, 20));
    painter->restore();
}

bool PriestCardDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QRect card = option.rect.adjusted(2, 3, -2, -3);
        if (editRect(card).contains(at)) {
            // The receiver may change the list at once, which resets the model, so the index is
            // not used after the signal.
            Q_EMIT editRequested(index.row());
            return true;
        }
        if (deleteRect(card).contains(at)) {
            Q_EMIT deleteRequested(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
