#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QWidget>

// What of `root` does not fit its size, or empty: its layout asks for more room than it has,
// or a shown widget outside any scroll area reaches past its edge (it would be cut off rather
// than scrolled into view).
inline QString overflowIn(QWidget *root)
{
    const QSize needed = root->minimumSizeHint();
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
