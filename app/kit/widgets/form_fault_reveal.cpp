#include "kit/widgets/form_fault_reveal.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>

#include <optional>

namespace {

struct Fault {
    QWidget *shown = nullptr; // what must be on screen
    QWidget *focus = nullptr; // the input that takes the focus, if any
    QPoint at;
    QWidget *message = nullptr; // the message line under a marked input
};

bool isMessageLine(const QWidget *w)
{
    const QString name = w->objectName();
    return name == QLatin1String("validatorError") || name == QLatin1String("fieldError");
}

bool takesFocus(const QWidget *w)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !qobject_cast<const QLabel *>(w);
}

// The first input of the field a message line belongs to.
QWidget *inputOf(QWidget *message, QWidget *form)
{
    for (QWidget *field = message->parentWidget(); field && field != form; field = field->parentWidget())
        for (QWidget *w : field->findChildren<QWidget *>())
            if (w != message && takesFocus(w) && w->isVisibleTo(form))
                return w;
    return nullptr;
}

// The input that takes the focus for a marked widget: itself, or the one it hands it to.
QWidget *focusOf(QWidget *marked)
{
    if (takesFocus(marked))
        return marked;
    for (QWidget *w : marked->findChildren<QWidget *>())
        if (takesFocus(w))
            return w;
    return nullptr;
}

std::optional<Fault> faultOf(QWidget *w, QWidget *form)
{
    if (w->property("hasError").toBool())
        return Fault{w, focusOf(w), {}};
    const QString name = w->objectName();
    if (name == QLatin1String("formErrorBox"))
        return Fault{w, nullptr, {}};
    if (isMessageLine(w)) {
        auto *label = qobject_cast<QLabel *>(w);
        if (label && !label->text().isEmpty())
            return Fault{w, inputOf(w, form), {}};
    }
    return std::nullopt;
}

} // namespace

bool revealFirstFault(QWidget *form)
{
    if (!form)
        return false;
    // A message shown a moment ago has no place yet until the layouts settle.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

    std::optional<Fault> first;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(form))
            continue;
        std::optional<Fault> fault = faultOf(w, form);
        if (!fault)
            continue;
        fault->at = w->mapTo(form, QPoint(0, 0));
        if (!first || fault->at.y() < first->at.y()
            || (fault->at.y() == first->at.y() && fault->at.x() < first->at.x()))
            first = fault;
    }
    if (!first)
        return false;
    // A marked input's message line must be on screen too, not only the input above it.
    if (first->focus && !isMessageLine(first->shown))
        for (QLabel *line : form->findChildren<QLabel *>())
            if (isMessageLine(line) && !line->text().isEmpty() && line->isVisibleTo(form) && inputOf(line, form) == first->focus) {
                first->message = line;
                break;
            }

    // Every scrolling area around it, innermost first, brings it (and its input) into view.
    for (QWidget *w = first->shown->parentWidget(); w && w != form->parentWidget(); w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(first->shown))
            continue;
        // The margin below leaves room for the field's message under it.
        if (first->focus && area->widget()->isAncestorOf(first->focus))
            area->ensureWidgetVisible(first->focus, 24, 64);
        if (first->message && area->widget()->isAncestorOf(first->message))
            area->ensureWidgetVisible(first->message, 24, 24);
        area->ensureWidgetVisible(first->shown, 24, 64);
    }
    if (first->focus)
        first->focus->setFocus(Qt::OtherFocusReason);
    return true;
}
