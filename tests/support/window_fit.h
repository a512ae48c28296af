#pragma once

#include "kit/theme/readable_color.h"
#include "kit/widgets/elided_label.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <cmath>

// What of `root` does not fit its size, or empty: its layout asks for more room than it has,
// or a shown widget outside any scroll area reaches past its edge (it would be cut off rather
// than scrolled into view).
inline QString overflowIn(QWidget *root)
{
    QSize needed = root->minimumSizeHint();
    // Lines that wrap (a row of buttons) ask for their least width's height at the least; at
    // the width they have, their height there is what they need.
    if (root->hasHeightForWidth())
        needed.setHeight(qMin(needed.height(), root->heightForWidth(root->width())));
    if (needed.width() > root->width() || needed.height() > root->height())
        return QStringLiteral("%1 needs %2×%3 in %4×%5")
            .arg(QString::fromLatin1(root->metaObject()->className()))
            .arg(needed.width())
            .arg(needed.height())
            .arg(root->width())
            .arg(root->height());
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || w->size().isEmpty())
            continue;
        bool scrolled = false;
        for (QWidget *p = w->parentWidget(); p && p != root && !scrolled; p = p->parentWidget())
            scrolled = qobject_cast<QAbstractScrollArea *>(p) != nullptr;
        if (scrolled)
            continue;
        const QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
        if (!root->rect().contains(r))
            return QStringLiteral("%1 \"%2\" at %3,%4 %5×%6 outside %7×%8")
                .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(root->width())
                .arg(root->height());
    }
    return {};
}

namespace window_fit_detail {

// The text a widget shows and the palette role it is drawn in; empty when it shows none.
inline QString shownText(QWidget *w, QPalette::ColorRole &role)
{
    if (auto *label = qobject_cast<QLabel *>(w)) {
        role = QPalette::WindowText;
        // Rich text carries its own colours.
        return label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
                   ? QString()
                   : label->text();
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        role = QPalette::ButtonText;
        return button->text();
    }
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
        role = QPalette::Text;
        return line->text();
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
        role = QPalette::Text;
        return plain->toPlainText().left(200);
    }
    return {};
}

// The colour most of the area shows: the background behind a text.
inline QColor dominantColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    const int step = r.width() * r.height() > 40000 ? 3 : 1;
    for (int y = r.top(); y <= r.bottom(); y += step)
        for (int x = r.left(); x <= r.right(); x += step)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// The ink of a text over `background`: the colour within the area that stands out most from
// it, among those painted on a few pixels at least (a stray pixel of an edge does not count).
inline QColor inkColour(const QImage &image, const QRect &area, const QColor &background)
{
    QHash<QRgb, int> counts;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QColor best = background;
    qreal most = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 3)
            continue;
        const qreal ratio = contrastRatio(QColor::fromRgb(it.key()), background);
        if (ratio > most) {
            most = ratio;
            best = QColor::fromRgb(it.key());
        }
    }
    return best;
}

} // namespace window_fit_detail

// Texts of `root` as painted (one grab of it) whose ink is within a 3:1 contrast of the
// background behind them, one line each; empty when every shown text reads. With `scope`
// only the texts under it count (a dialog's content in its host).
inline QStringList lowContrastIn(QWidget *root, QWidget *scope = nullptr)
{
    using namespace window_fit_detail;
    const QImage image = root->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    QStringList faults;
    for (QWidget *w : (scope ? scope : root)->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || !w->isEnabled() || w->size().isEmpty())
            continue;
        QPalette::ColorRole role = QPalette::WindowText;
        const QString text = shownText(w, role).trimmed();
        if (text.isEmpty())
            continue;
        const QRect seen = w->visibleRegion().boundingRect();
        if (seen.isEmpty())
            continue;
        // A text scrolled out of sight but for a strip lower than one of its lines (a button's
        // top edge at the foot of a list) shows no letter to read: the office scrolls to it.
        if (seen.height() < w->fontMetrics().height())
            continue;
        // A text under another widget (a closed drawer under the page) is not seen at all.
        if (QWidget *top = root->childAt(w->mapTo(root, seen.center())); top && top != w && !w->isAncestorOf(top) && !top->isAncestorOf(w))
            continue;
        const QRect area(w->mapTo(root, seen.topLeft()) * scale, seen.size() * scale);
        const QColor background = dominantColour(image, area);
        const QColor foreground = inkColour(image, area, background);
        // No ink at all where the text lies: it is painted elsewhere (under a closed drawer,
        // on a page not raised), not faintly here.
        if (foreground == background)
            continue;
        const qreal ratio = contrastRatio(foreground, background);
        if (ratio < 3.0)
            faults << QStringLiteral("%1 \"%2\" %3 on %4 (%5:1)")
                          .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40), foreground.name(),
                               background.name())
                          .arg(ratio, 0, 'f', 2);
    }
    return faults;
}

// The widest word of a text in those metrics: a wrapped label narrower than that breaks the
// word itself ("liquid_pro" / "gress").
inline int widestWord(const QString &text, const QFontMetrics &metrics)
{
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widest = qMax(widest, metrics.horizontalAdvance(word));
    return widest;
}

// Labels and buttons of `root` narrower than their text: the text is cut ("Wszyst", "Akcj"),
// or a wrapped label breaks inside a word. A picture does not count, nor the
// words of wrapped rich text (its markup is no word).
inline QStringList cutTextIn(QWidget *root)
{
    QStringList faults;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(root) || w->size().isEmpty())
            continue;
        QString text;
        int needed = 0;
        int has = w->width();
        // The kit's elided line shortens a record's text on purpose, the whole of it in its tooltip.
        if (qobject_cast<ElidedLabel *>(w))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            if (label->text().isEmpty() || !label->pixmap().isNull() || (rich && label->wordWrap()))
                continue;
            text = label->text();
            if (label->wordWrap()) {
                has = label->contentsRect().width() - 2 * label->margin();
                needed = widestWord(text, label->fontMetrics());
            } else {
                needed = label->minimumSizeHint().width();
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->text().isEmpty())
                continue;
            text = button->text();
            needed = button->sizeHint().width();
        } else {
            continue;
        }
        if (has + 2 < needed)
            faults << QStringLiteral("%1 \"%2\" %3 wide, needs %4")
                          .arg(QString::fromLatin1(w->metaObject()->className()), text.left(40))
                          .arg(has)
                          .arg(needed);
    }
    // A list's column titles: each needs its width and the header's margins in its column.
    for (QHeaderView *header : root->findChildren<QHeaderView *>()) {
        if (!header->isVisibleTo(root) || !header->model() || header->size().isEmpty())
            continue;
        const QFontMetricsF metrics(header->font());
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0)
                continue;
            const QString title = header->model()->headerData(i, header->orientation()).toString();
            if (title.isEmpty())
                continue;
            const int needed = int(std::ceil(metrics.horizontalAdvance(title))) + margins;
            if (header->sectionSize(i) < needed)
                faults << QStringLiteral("column \"%1\" %2 wide, needs %3").arg(title.left(40)).arg(header->sectionSize(i)).arg(needed);
        }
    }
    return faults;
}

// Scroll areas of `root` whose content is wider than they are: what lies past the edge (a
// "Wyślij" button, a chip) is reached only by scrolling sideways. A table or a text field may
// scroll its cells and lines, and a strip made to scroll sideways its items; a page or a row
// of controls may not.
inline QStringList sidewaysScrollIn(QWidget *root)
{
    QStringList faults;
    for (QScrollArea *area : root->findChildren<QScrollArea *>()) {
        if (!area->isVisibleTo(root) || !area->widget() || area->width() <= 0)
            continue;
        // A strip made to scroll sideways (one row that never scrolls down, its bar shown when
        // needed: the printouts' chips) shows that more lies past its edge.
        if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            continue;
        if (const int hidden = area->widget()->width() - area->viewport()->width(); hidden > 1)
            faults << QStringLiteral("QScrollArea \"%1\" hides %2 px sideways").arg(area->objectName()).arg(hidden);
    }
    return faults;
}

// The first message of a refused form (the topmost line named as a fault's: "fieldError",
// "formErrorBox", "amountError")
// when it is not wholly in view inside the scroll areas around it; empty when it is, or when
// none shows.
inline QString hiddenFaultMessageIn(QWidget *root)
{
    QLabel *first = nullptr;
    int firstY = 0;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        const QString name = label->objectName();
        if (!name.contains(QLatin1String("error"), Qt::CaseInsensitive))
            continue;
        if (!label->isVisibleTo(root) || label->text().trimmed().isEmpty() || label->size().isEmpty())
            continue;
        const int y = label->mapTo(root, QPoint(0, 0)).y();
        if (!first || y < firstY) {
            first = label;
            firstY = y;
        }
    }
    if (!first)
        return {};
    for (QWidget *p = first->parentWidget(); p && p != root; p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p);
        if (!area)
            continue;
        const QRect shown(first->mapTo(area->viewport(), QPoint(0, 0)), first->size());
        if (!area->viewport()->rect().contains(shown))
            return QStringLiteral("message \"%1\" at %2,%3 %4×%5 outside its scroll's %6×%7")
                .arg(first->text().left(40))
                .arg(shown.x())
                .arg(shown.y())
                .arg(shown.width())
                .arg(shown.height())
                .arg(area->viewport()->width())
                .arg(area->viewport()->height());
    }
    return {};
}
