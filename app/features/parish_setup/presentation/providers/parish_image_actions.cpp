/*
 * Forwards the image actions of the parish setup to the logo and signature notifiers of the
 * settings feature, so both features go through the same notifiers.
 */
#include "features/parish_setup/presentation/providers/parish_image_actions.h"

#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/signature_notifier.h"

namespace {

class NotifierImageActions : public ParishImageActions {
public:
    explicit NotifierImageActions(ProviderContainer &container) : m_container(container) {}
    QFuture<void> pickAndSave(Kind kind) override
    {
        // The notifier is looked up on each call and not kept. Anything other than Logo goes to
        // the signature, so a new Kind needs its own branch here and in remove().
        return kind == Kind::Logo ? logoNotifierProvider(m_container).pickAndSaveLogo()
                                  : signatureNotifierProvider(m_container).pickAndSaveSignature();
    }
    QFuture<void> remove(Kind kind) override
    {
        return kind == Kind::Logo ? logoNotifierProvider(m_container).removeLogo()
                                  : signatureNotifierProvider(m_container).removeSignature();
    }

private:
    // Held by reference, so the container must outlive this object.
    ProviderContainer &m_container;
};

} // namespace

const Provider<std::shared_ptr<ParishImageActions>> parishImageActionsProvider{
    "parishImageActionsProvider", [](ProviderContainer &c) {
        // The inner pointer is the provider's value and carries the interface type, so users do
        // not depend on the class above.
        return std::make_shared<std::shared_ptr<ParishImageActions>>(std::make_shared<NotifierImageActions>(c));
    }};
