/*
 * Shared helpers for the printing dialogs: they look up the parish, open the PDF preview, close
 * the hosting dialog and build a row of choices. They keep no state of their own and work on the
 * container or widget handed in.
 */
#include "features/intentions/presentation/dialogs/intention_print_support.h"

#include "core/providers/current_parish_provider.h"
#include "kit/router/router_provider.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>


namespace intentions {

std::optional<ParishConfiguration> printParish(ProviderContainer &c)
{
    if (const auto &current = currentParishProvider(c).state())
        return current;
    return parishSetupNotifierProvider(c).parishConfiguration();
}

void openPdfPreview(ProviderContainer &c)
{
    if (c.exists(routerProvider))
        routerProvider(c).pushNamed(QStringLiteral("pdfPreview"));
}

bool closeHostingDialog(QWidget *content, std::any result)
{
    if (auto *host = ModalDialogHost::of(content)) {
        host->finish(std::move(result));
        return true;
    }
    return false;
}

QWidget *segmentedChoice(const QStringList &labels, QButtonGroup *group, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    group->setExclusive(true);
    for (int i = 0; i < labels.size(); ++i) {
        auto *b = new QPushButton(labels[i], row);
        b->setCheckable(true);
        b->setChecked(i == 0);
        // The label's index becomes the button's id, so the group's checkedId() gives the position
        // in the list: with three labels the last one reports 2. A caller that casts the id to an
        // enum depends on the label order.
        group->addButton(b, i);
        layout->addWidget(b, 1);
    }
    return row;
}

} // namespace intentions
