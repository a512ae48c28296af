/*
 * Supplies the parts of the print flow that do not depend on the record type: the default hooks,
 * the short wait, the failure text and the message display. The flow template calls them in order:
 * configuration, notes question, then either failure text and message, or wait and preview. The
 * functions keep no state between calls.
 */
#include "features/printouts/presentation/print/record_print_flow.h"

#include "core/providers/test_switch.h"
#include "kit/router/router_provider.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QTimer>

namespace {

QFuture<bool> askNotes(const PrintContext &context)
{
    // With no page to show a dialog on, or in test mode, the answer is an immediate yes, so the
    // flow never waits for a click.
    if (!context.page || (context.container && isTestModeOrEnv(*context.container)))
        return QtFuture::makeReadyFuture(true);
    auto *content = new QWidget;
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto *icon = new QLabel(QStringLiteral("📝"));
    icon->setStyleSheet(QStringLiteral("font-size: 22px; padding: 8px; border-radius: 12px; background: rgba(16,44,87,0.12);"));
    auto *question = new QLabel(
        QStringLiteral("Czy chcesz dołączyć dodatkowe uwagi (notatki) zapisane w bazie danych do generowanego wydruku?"));
    question->setWordWrap(true);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(question, 1);
    auto *no = new QPushButton(QStringLiteral("Nie dołączaj"));
    no->setFlat(true);
    auto *yes = new QPushButton(QStringLiteral("Dołącz uwagi"));
    yes->setDefault(true);
    auto *dialog = new AppDialog(QStringLiteral("Czy dołączyć uwagi?"), content, {no, yes}, 460);
    QObject::connect(no, &QPushButton::clicked, dialog, [dialog] {
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(false);
    });
    QObject::connect(yes, &QPushButton::clicked, dialog, [dialog] {
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(true);
    });
    // Closing the question in any other way keeps the notes.
    return showPremiumDialog<bool>(context.page, dialog).then([](const std::optional<bool> &answer) {
        return answer.value_or(true);
    });
}

} // namespace

PrintFlowHooks PrintFlowHooks::program()
{
    PrintFlowHooks hooks;
    hooks.configuration = [](ProviderContainer &c) { return currentParishProvider(c).state(); };
    hooks.askIncludeNotes = &askNotes;
    // The program builds its router at start; without one (a page shown alone) there is no preview to open.
    hooks.openPreview = [](const PrintContext &context) {
        if (context.container && context.container->exists(routerProvider))
            routerProvider(*context.container).pushNamed(QStringLiteral("pdfPreview"));
    };
    return hooks;
}

namespace print_flow {

// Completes on a timer, so the calling thread needs a running event loop. The lambda's shared
// pointer keeps the promise alive after return; a QPromise destroyed unfinished would cancel its
// future.
QFuture<void> delay(int ms)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QTimer::singleShot(ms, [promise] { promise->finish(); });
    return promise->future();
}

// Expects a non-null pointer, as rethrowing a null one is undefined. A PdfGeneratorException keeps
// its whole message; only other exceptions lose their prefix.
QString failureText(const std::exception_ptr &error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const PdfGeneratorException &e) {
        return e.message();
    } catch (const std::exception &e) {
        text = QString::fromStdString(e.what());
    } catch (...) {
        text = QStringLiteral("nieznany błąd");
    }
    const qsizetype at = text.indexOf(QStringLiteral(": "));
    // Cuts at the first separator only: "A: b: c" gives "b: c". With nothing after it, as in "A:
    // ", the text stays whole rather than becoming empty.
    if (at >= 0 && at + 2 < text.size())
        return text.mid(at + 2);
    return text;
}

// The context's own feedback callback takes precedence over the snack bar. Without it, a missing
// page or container means the message is dropped.
void notify(const PrintContext &context, const QString &message, QColor colour)
{
    if (context.feedback) {
        context.feedback(message, colour);
        return;
    }
    if (context.page && context.container) {
        SnackBarMessenger::Message m;
        m.text = message;
        m.background = colour;
        snackBarMessengerProvider(*context.container).show(m);
    }
}

} // namespace print_flow
