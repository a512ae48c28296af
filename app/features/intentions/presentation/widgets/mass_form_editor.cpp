/*
 * Lets code that knows only the MassHourEditor interface open the Mass schedule dialog, through an
 * object supplied by a provider.
 */
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/parish_setup/presentation/providers/mass_hour_editor.h"

namespace {

// The Mass step of the parish setup edits its hours with the schedule dialog.
class MassFormDialogEditor : public MassHourEditor {
public:
    explicit MassFormDialogEditor(ProviderContainer &container) : m_container(container) {}
    QFuture<bool> edit(QWidget *context, const std::optional<QString> &scheduleId) override
    {
        return intentions::showMassFormDialog(m_container, context, scheduleId);
    }

private:
    // A reference, not a copy: the container has to outlive the editor.
    ProviderContainer &m_container;
};

} // namespace

const Provider<std::shared_ptr<MassHourEditor>> massHourEditorProvider{
    "massHourEditorProvider", [](ProviderContainer &c) {
        // The outer pointer holds the provider's value, which is itself a shared pointer to the
        // editor.
        return std::make_shared<std::shared_ptr<MassHourEditor>>(std::make_shared<MassFormDialogEditor>(c));
    }};
