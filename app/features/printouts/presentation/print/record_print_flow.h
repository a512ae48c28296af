#pragma once

#include "core/providers/current_parish_provider.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/safe_pdf_font_helper.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/sacraments/common/presentation/register_print_ports.h"

#include <QHash>
#include <QString>

// What the print flow of a register asks of the program: the parish configuration, a record
// when none was given, the notes question, and the preview. Tests replace each.
struct PrintFlowHooks {
    std::function<std::optional<ParishConfiguration>(ProviderContainer &)> configuration;
    std::function<QFuture<bool>(const PrintContext &)> askIncludeNotes;
    std::function<void(const PrintContext &)> openPreview;
    // The words of the two messages, and preview titles by document id where a caller names
    // the documents its own way (the printouts catalogue).
    QString notConfigured = QStringLiteral("Brak konfiguracji parafii. Uzupełnij dane w ustawieniach.");
    QString failurePrefix = QStringLiteral("Błąd generowania: ");
    QHash<QString, QString> previewTitles = {};

    // The current parish, the notes dialog, and the preview route after 20 ms.
    static PrintFlowHooks program();
};

namespace print_flow {
QFuture<void> delay(int ms);
// "Błąd generowania: " with the failure's text (a prefix before ": " dropped).
QString failureText(const std::exception_ptr &error);
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor red{0xF4, 0x43, 0x36};
void notify(const PrintContext &context, const QString &message, QColor colour);
} // namespace print_flow

// The documents of one register behind its print menu: check the parish, get the record,
// ask about notes where the document shows them, generate, hand the bytes to the one holder
// with a language switch, and open the preview.
template <typename T>
class RecordPrintFlow : public RecordPrintActions<T> {
public:
    using Generate = std::function<QFuture<QByteArray>(const T &, const ParishConfiguration &, const QString &language,
                                                       bool includeNotes)>;
    struct Document {
        QString id;
        bool asksNotes = false;
        QString previewTitle;
        std::function<QString(const T &)> subtitle;
        Generate generate;
    };
    // A record when the menu was opened without one; nothing ends the flow.
    using Chooser = std::function<QFuture<std::optional<T>>(const PrintContext &)>;

    RecordPrintFlow(QList<SacramentPrintDefinition<T>> definitions, QList<Document> documents, Chooser chooser,
                    PrintFlowHooks hooks = PrintFlowHooks::program())
        : m_definitions(std::move(definitions)), m_chooser(std::move(chooser)), m_hooks(std::move(hooks))
    {
        for (const Document &d : documents)
            m_documents.insert(d.id, d);
    }

    QList<SacramentPrintDefinition<T>> definitions() const override { return m_definitions; }

    QFuture<void> generate(const QString &definitionId, const PrintContext &context, const std::optional<T> &record) override
    {
        return run(m_documents.value(definitionId), context, record, m_chooser, m_hooks);
    }

private:
    static QFuture<void> run(Document doc, PrintContext context, std::optional<T> record, Chooser chooser,
                             PrintFlowHooks hooks)
    {
        SafePdfFontHelper::instance().preloadFonts();
        if (!doc.generate || !context.container)
            co_return;
        const std::optional<ParishConfiguration> configuration = hooks.configuration(*context.container);
        if (!configuration) {
            print_flow::notify(context, hooks.notConfigured, print_flow::orange);
            co_return;
        }
        if (!record) {
            if (!chooser)
                co_return;
            auto choosing = chooser(context);
            record = co_await choosing;
            if (!record || !context.page)
                co_return;
        }
        bool includeNotes = true;
        if (doc.asksNotes) {
            auto asking = hooks.askIncludeNotes(context);
            includeNotes = co_await asking;
            if (!context.page)
                co_return;
        }
        QByteArray bytes;
        std::exception_ptr failure;
        try {
            auto generating = doc.generate(*record, *configuration, QStringLiteral("pl"), includeNotes);
            bytes = co_await generating;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!context.page)
            co_return;
        if (failure) {
            print_flow::notify(context, hooks.failurePrefix + print_flow::failureText(failure), print_flow::red);
            co_return;
        }
        const T kept = *record;
        const ParishConfiguration keptConfiguration = *configuration;
        const Generate generator = doc.generate;
        pdfGeneratorNotifierProvider(*context.container)
            .setPdfBytes(QByteArray(bytes.constData(), bytes.size()), doc.subtitle(kept),
                         hooks.previewTitles.value(doc.id, doc.previewTitle), true,
                         [generator, kept, keptConfiguration, includeNotes](const QString &language) {
                             return generator(kept, keptConfiguration, language, includeNotes);
                         });
        auto waiting = print_flow::delay(20);
        co_await waiting;
        if (!context.page)
            co_return;
        hooks.openPreview(context);
    }

    QList<SacramentPrintDefinition<T>> m_definitions;
    QHash<QString, Document> m_documents;
    Chooser m_chooser;
    PrintFlowHooks m_hooks;
};
