#include "features/printouts/presentation/dialogs/record_chooser_dialog.h"

#include "core/providers/test_switch.h"
#include "core/widgets/app_dialog.h"
#include "core/widgets/modal_dialog_host.h"
#include "core/widgets/premium_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

QFuture<std::optional<int>> chooseRecordLine(const PrintContext &context, const QString &title, const QStringList &lines)
{
    if (!context.page || (context.container && isTestModeOrEnv(*context.container)))
        return QtFuture::makeReadyFuture(std::optional<int>());
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *search = new QLineEdit;
    search->setPlaceholderText(QStringLiteral("Szukaj po nazwisku, dacie lub numerze aktu"));
    search->setClearButtonEnabled(true);
    auto *list = new QListWidget;
    list->setMinimumHeight(320);
    for (int i = 0; i < lines.size(); ++i) {
        auto *item = new QListWidgetItem(lines[i], list);
        item->setData(Qt::UserRole, i);
    }
    if (lines.isEmpty())
        list->addItem(QStringLiteral("Brak wpisów w księdze."));
    layout->addWidget(search);
    layout->addWidget(list, 1);
    auto *dialog = new AppDialog(title, content, {}, 520);
    QObject::connect(search, &QLineEdit::textChanged, list, [list](const QString &text) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!list->item(i)->text().contains(text.trimmed(), Qt::CaseInsensitive));
    });
    QObject::connect(list, &QListWidget::itemActivated, dialog, [dialog](QListWidgetItem *item) {
        const QVariant index = item->data(Qt::UserRole);
        if (index.isValid())
            if (auto *host = ModalDialogHost::of(dialog))
                host->finish(index.toInt());
    });
    QObject::connect(list, &QListWidget::itemClicked, list, &QListWidget::itemActivated);
    return showPremiumDialog<int>(context.page, dialog).then([](const std::optional<int> &v) { return v; });
}
