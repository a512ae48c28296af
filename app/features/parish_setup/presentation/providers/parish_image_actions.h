#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>

#include <memory>

// What the logo and signature steps need of the settings' image handling: let the user pick
// an image and make it the parish's, or remove it; the outcome shows in the settings' logo and
// signature states. The program's actions are those of the logo and signature notifiers.
class ParishImageActions {
public:
    enum class Kind { Logo, Signature };
    virtual ~ParishImageActions() = default;
    virtual QFuture<void> pickAndSave(Kind kind) = 0;
    virtual QFuture<void> remove(Kind kind) = 0;
};

extern const Provider<std::shared_ptr<ParishImageActions>> parishImageActionsProvider;
