/*
 * Reads the current parish id from the container and keeps a callback attached to the notifier
 * behind it, attaching again whenever that provider is invalidated.
 */
#include "features/sacraments/common/register_parish_follow.h"

#include "core/providers/current_parish_provider.h"
#include "base/providers/provider_container.h"

#include <QTimer>

#include <memory>

std::optional<QString> registerCurrentParishId(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    if (parish && !parish->id.isEmpty())
        return parish->id;
    return std::nullopt;
}

void followCurrentParish(ProviderContainer &c, QObject *owner, std::function<void()> parishMaybeChanged)
{
    ProviderContainer *container = &c;
    // Shared, since `follow` is copied into the handler below and the copies must cut the same
    // link.
    auto link = std::make_shared<QMetaObject::Connection>();
    auto follow = [container, owner, link, parishMaybeChanged] {
        QObject::disconnect(*link);
        *link = QObject::connect(&currentParishProvider(*container), &CurrentParishNotifier::stateChanged, owner,
                                 parishMaybeChanged);
        parishMaybeChanged();
    };
    follow();
    QObject::connect(container, &ProviderContainer::invalidated, owner, [owner, follow](const QString &name) {
        // Waits for the event loop, so the notifier is fetched after the invalidation has
        // returned; a destroyed `owner` cancels the call.
        if (name == QLatin1String(currentParishProvider.name))
            QTimer::singleShot(0, owner, follow);
    });
}
