#pragma once

#include "base/providers/provider_container.h"
#include "features/sacraments/presentation/sacrament_print_definition.h"

#include <QColor>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

// A message for the page that started a print: shown as a toast by its colour.
using PrintFeedback = std::function<void(const QString &message, std::optional<QColor> color)>;

struct PrintContext {
    QPointer<QWidget> page;
    ProviderContainer *container = nullptr;
    PrintFeedback feedback;
};

// The printable documents of one register. With a record the document is made for it;
// without one the document's own flow lets the user choose the record.
template <typename T>
class RecordPrintActions {
public:
    virtual ~RecordPrintActions() = default;
    virtual QList<SacramentPrintDefinition<T>> definitions() const = 0;
    virtual QFuture<void> generate(const QString &definitionId, const PrintContext &context,
                                   const std::optional<T> &record) = 0;
};

// Until the printouts are installed: the documents are listed and each says it is not
// available yet.
template <typename T>
class UnavailablePrintActions : public RecordPrintActions<T> {
public:
    explicit UnavailablePrintActions(QList<SacramentPrintDefinition<T>> definitions) : m_definitions(std::move(definitions)) {}
    QList<SacramentPrintDefinition<T>> definitions() const override { return m_definitions; }
    QFuture<void> generate(const QString &definitionId, const PrintContext &context, const std::optional<T> &) override
    {
        QString title = definitionId;
        for (const auto &d : m_definitions)
            if (d.id == definitionId)
                title = d.title;
        if (context.feedback)
            context.feedback(QStringLiteral("Wydruk „%1” nie jest jeszcze dostępny w tej wersji.").arg(title),
                             QColor(0xFF, 0x98, 0x00));
        return QtFuture::makeReadyFuture();
    }

private:
    QList<SacramentPrintDefinition<T>> m_definitions;
};

// Makes a register list as a PDF (a table of the rows under the headers) and holds it for the
// preview page; the subtitle defaults to "Lista <n> wpisów". Completes when the PDF is ready.
class ListPdfGenerator {
public:
    struct Request {
        QList<QStringList> rows;
        QStringList headers;
        QString title;
        std::optional<QString> subtitle;
    };
    virtual ~ListPdfGenerator() = default;
    virtual QFuture<void> generateSacramentListPdfGeneric(const Request &request) = 0;
    static QString defaultSubtitle(qsizetype rows)
    {
        return QStringLiteral("Lista ") + QString::number(rows) + QStringLiteral(" wpisów");
    }
};

// Until the document generation is installed: keeps the last request for the preview page.
class HeldListPdfRequest : public ListPdfGenerator {
public:
    QFuture<void> generateSacramentListPdfGeneric(const Request &request) override
    {
        m_last = request;
        if (!m_last->subtitle)
            m_last->subtitle = defaultSubtitle(request.rows.size());
        return QtFuture::makeReadyFuture();
    }
    const std::optional<Request> &last() const { return m_last; }

private:
    std::optional<Request> m_last;
};

extern const Provider<ListPdfGenerator> listPdfGeneratorProvider;
