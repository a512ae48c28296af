#pragma once

#include "base/providers/provider_container.h"

#include <QString>

#include <memory>

class QWidget;

namespace spotlight {

// Where the palette's entries lead: the registers', the family file's, the intentions' and the
// data check's forms, and the pages by route name. Tests put recording openers in its place.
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
