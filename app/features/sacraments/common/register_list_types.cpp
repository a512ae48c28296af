/*
 * Provides a delay backed by a single-shot QTimer and the setters of the search and filter
 * notifiers, which store the new value before they signal, so a slot that reads state() already
 * sees it.
 */
#include "features/sacraments/common/register_list_types.h"

#include <QTimer>

RegisterDelay registerTimerDelay()
{
    return [](int ms, std::function<void()> fire) -> std::shared_ptr<void> {
        // Stopped at once, freed later: the handle may be dropped from inside `fire`.
        std::shared_ptr<QTimer> timer(new QTimer, [](QTimer *t) {
            t->stop();
            t->deleteLater();
        });
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(fire));
        timer->start(ms);
        return timer;
    };
}

void RegisterSearchQueryNotifier::setState(const QString &text)
{
    m_state = text;
    // Emitted even when the text is unchanged.
    Q_EMIT stateChanged();
}

void RegisterFilterNotifier::setState(const std::optional<RegisterFilterParams> &filter)
{
    m_state = filter;
    Q_EMIT stateChanged();
}
