#pragma once

#include "base/error/exceptions.h"
#include "base/providers/provider_container.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The machine has no printer: the message the print facility reports, "Nie znaleziono drukarki".
class NoPrinterException : public SorviaException {
public:
    NoPrinterException() : SorviaException(QStringLiteral("Nie znaleziono drukarki")) {}
};

// The one way a finished PDF reaches a printer: the system's print dialog, then the document's
// pages drawn onto the chosen printer as they are, whatever paper the dialog offers. The
// document name is the print job's name.
class PrintService {
public:
    virtual ~PrintService() = default;
    // Completes when the dialog is done: true when the pages went to the printer, false when
    // the user cancelled. Bytes that are no readable PDF fail the future.
    virtual QFuture<bool> printPdf(QWidget *context, const QByteArray &pdf, const QString &documentName) = 0;
};

// Prints nothing and keeps every job; answers as told (printed, by default) or fails.
class RecordingPrintService : public PrintService {
public:
    struct Job {
        QByteArray pdf;
        QString documentName;
    };

    QFuture<bool> printPdf(QWidget *context, const QByteArray &pdf, const QString &documentName) override;

    const QList<Job> &jobs() const { return m_jobs; }
    void answer(bool printed) { m_answer = printed; }
    // The next jobs fail with this message (none: they succeed again).
    void failWith(std::optional<QString> message) { m_failure = std::move(message); }

private:
    QList<Job> m_jobs;
    bool m_answer = true;
    std::optional<QString> m_failure;
};

// The recording service until the program installs the dialog.
extern const Provider<PrintService> printServiceProvider;

// How every print button ends, whatever the document. Without a printer the snack bar says
// "Nie znaleziono drukarki" and offers "Zapisz PDF": `save` where the page saves its own way,
// else the save dialog with `documentName`; the future then completes. Any other failure fails
// the future for the caller to report (reportPrintFailure says it as "Błąd drukowania: …").
QFuture<void> printOrOfferSave(ProviderContainer &container, QWidget *context, const QByteArray &pdf,
                               const QString &documentName, std::function<void()> save = {});
// The failure of a print already under way, said as printOrOfferSave says it.
void reportPrintFailure(ProviderContainer &container, const std::exception &error, std::function<void()> save);
// The save dialog for a finished PDF, its outcome in the snack bar ("Zapisano: " and the path).
void savePdfWithDialog(ProviderContainer &container, const QByteArray &pdf, const QString &fileName);
