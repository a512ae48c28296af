#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"

#include <QString>

#include <any>
#include <optional>

class QWidget;
class QPushButton;
class QButtonGroup;

namespace intentions {

// The parish the printouts are made for: the current one, else the one being set up.
std::optional<ParishConfiguration> printParish(ProviderContainer &c);
// Opens the preview of the held PDF above the current page (no router: nothing to open).
void openPdfPreview(ProviderContainer &c);
// Closes the dialog that shows the widget; false when it is not shown in one.
bool closeHostingDialog(QWidget *content, std::any result = {});
// A row of exclusive, checkable buttons; the first is checked.
QWidget *segmentedChoice(const QStringList &labels, QButtonGroup *group, QWidget *parent = nullptr);

} // namespace intentions
