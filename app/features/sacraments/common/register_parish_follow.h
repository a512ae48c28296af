#pragma once

#include <QString>

#include <functional>
#include <optional>

class ProviderContainer;
class QObject;

// The id of the current parish; none without one or with an empty id.
std::optional<QString> registerCurrentParishId(ProviderContainer &container);

// Calls `parishMaybeChanged` now and whenever the current parish changes, also after a
// sign-out makes the current parish's notifier again. `owner` ends the following.
void followCurrentParish(ProviderContainer &container, QObject *owner, std::function<void()> parishMaybeChanged);
