#pragma once

#include "core/providers/provider_container.h"
#include "features/printouts/presentation/print/record_print_flow.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

// The documents behind the cards of the printouts catalogue: each asks for what it needs
// (a record, the data of a memento, a year), builds the PDF, hands it to the holder and
// opens the preview. Each reports its own failures; none keeps state between runs.
class PrintoutHandlers {
public:
    // How a message reaches the user: an error toast, or the red snack bar of the page.
    enum class Report { toast, snackBar };

    PrintoutHandlers(QWidget *page, ProviderContainer &container, PrintFlowHooks hooks = PrintFlowHooks::program());

    // Starts the handler of a card (ids as in the catalogue); unknown ids do nothing.
    QFuture<void> run(const QString &handler);

    static QStringList handlerIds();
    static void report(QWidget *page, ProviderContainer &container, Report how, const QString &message);

    // For tests: where the messages go instead of the toast and the snack bar.
    using Reporter = std::function<void(Report how, const QString &message)>;
    void setReporter(Reporter reporter) { m_reporter = std::move(reporter); }

private:
    template <typename T>
    QFuture<void> recordDocument(std::shared_ptr<RecordPrintActions<T>> (*make)(QList<SacramentPrintDefinition<T>>, PrintFlowHooks),
                                 const QString &documentId, Report notConfigured, Report failure,
                                 const QString &failurePrefix);
    QFuture<void> firstCommunionMemento();
    QFuture<void> notYetAvailable(const QString &what);

    QPointer<QWidget> m_page;
    ProviderContainer &m_container;
    PrintFlowHooks m_hooks;
    Reporter m_reporter;
};
