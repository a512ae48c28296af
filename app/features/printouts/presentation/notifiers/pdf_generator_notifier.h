#pragma once

#include "core/providers/provider_container.h"
#include "features/printouts/presentation/notifiers/pdf_generator_state.h"
#include "features/printouts/presentation/notifiers/register_book_rows.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>

#include <functional>

// Rebuilds the held document in another language ("pl" or "la").
using RegenerateCallback = std::function<QFuture<QByteArray>(const QString &language)>;

// Where saved PDFs go: the save dialog (a path, nothing when cancelled, an exception when it
// fails) and the application's documents folder (an exception when it cannot be had).
struct PdfSaveTarget {
    std::function<std::optional<QString>(const QString &suggestedName)> askSavePath;
    std::function<QString()> documentsFolder;
    std::function<QDateTime()> now;

    // The platform's file dialog and the documents folder of the program.
    static PdfSaveTarget platform();
};

// The one holder of the PDF that the preview shows. Features hand finished bytes over with
// setPdfBytes and then open the preview; the preview reads everything from the state.
class PdfGeneratorNotifier : public QObject {
    Q_OBJECT
public:
    explicit PdfGeneratorNotifier(PdfSaveTarget target = PdfSaveTarget::platform(), QObject *parent = nullptr);

    const PdfGeneratorState &state() const { return m_state; }

    void setPdfBytes(const QByteArray &bytes, const QString &subtitle, const QString &title,
                     bool isSacramentDocument = false, RegenerateCallback regenerateCallback = {});
    // Rebuilds the held document through its callback; nothing happens without one.
    QFuture<void> setDocumentLanguage(const QString &language);
    void enablePreviewMode();
    void disablePreviewMode();
    QFuture<void> confirmPreviewAndSave();
    void updateSelectedStyle(const PdfStyle &style);

    // For the holder's own builders: one replacement of the whole state.
    void update(const PdfGeneratorState::Patch &patch);

    // Saves under base name, "_", the local time and ".pdf": to the chosen path, else to the
    // documents folder. Throws PdfGeneratorException when neither can be written.
    QString saveToChosenPlace(const QByteArray &bytes, const QString &baseName);
    // The base name of a register book from the current title.
    QString bookFileName() const;
    static QString bookFileName(const std::optional<QString> &title, const QDate &date);
    static QString genericFileName(const QString &title, const QDate &date);

    // ---- Register books the holder builds itself (pdf_generator_notifier_books.cpp) ----
    // The start operations end once the records are read and the rendering is queued; the
    // state then ends in success with the bytes or in error with the message.
    void setRegisterBookSources(RegisterBookSources sources);
    QFuture<void> previewFuneralBook();
    QFuture<void> generateFuneralBookUI();
    QFuture<void> generateFuneralBook(const QList<FuneralCertificateData> &rows);
    QFuture<void> previewMarriageBook();
    QFuture<void> generateMarriageBookUI();
    QFuture<void> generateMarriageBook(const QList<MarriageCertificateData> &rows);
    QFuture<void> previewConfirmationBook();
    QFuture<void> generateConfirmationBookUI();
    QFuture<void> generateConfirmationBook(const QList<ConfirmationCertificateData> &rows);
    QFuture<void> previewBaptismBook();
    QFuture<void> generateBaptismBook();

Q_SIGNALS:
    void stateChanged();

private:
    RegisterBookSources m_bookSources; // the register books' reads

    QString writeToDocuments(const QByteArray &bytes, const QString &fileName);

    PdfSaveTarget m_target;
    PdfGeneratorState m_state;
    RegenerateCallback m_regenerate;
    quint64 m_generation = 0;
};

extern const Provider<PdfGeneratorNotifier> pdfGeneratorNotifierProvider;
