#pragma once

#include "core/providers/provider_container.h"

#include <QString>

#include <memory>

class QWidget;

namespace spotlight {

// Where the palette's entries lead. Forms of other areas are opened by the program's own
// subclass; here a form that has not arrived yet gets the shell's short note.
class SpotlightOpeners {
public:
    enum class Form { baptism, firstCommunion, confirmation, marriage, funeral, family, intention, dataQuality };

    virtual ~SpotlightOpeners() = default;
    virtual void openForm(Form form, QWidget *context, ProviderContainer &container, const QString &parishId);
    // Replaces the page under the palette with the named route.
    virtual void goToRoute(const QString &routeName, ProviderContainer &container);
};

extern const Provider<std::shared_ptr<SpotlightOpeners>> spotlightOpenersProvider;

} // namespace spotlight
