#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

// What the Mass-hours step needs of the Mass schedule form: add one weekly Mass hour, or edit
// the one of an id, answering true when it saved. The Mass intentions feature brings the full
// form (the schedule dialog).
class MassHourEditor {
public:
    virtual ~MassHourEditor() = default;
    virtual QFuture<bool> edit(QWidget *context, const std::optional<QString> &scheduleId) = 0;
};

extern const Provider<std::shared_ptr<MassHourEditor>> massHourEditorProvider;
