#pragma once

#include "base/providers/provider_container.h"
#include "features/printouts/presentation/notifiers/pdf_generator_state.h"
#include "features/printouts/presentation/notifiers/register_book_rows.h"

#include "core/domain/parish_configuration.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>

class QImage;
struct BaptismsListData;
namespace pdf {
class Document;
}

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

    // ---- the lists the holder lays out itself ----
    // Each is laid out and encoded on a one-shot worker that gets only values; every state
    // write stays on this thread. The future fails, after the state records it, when the
    // document cannot be built or saved.
    QFuture<void> generateSacramentListPdfGeneric(QList<QStringList> rows, QStringList headers, QString title,
                                                  std::optional<QString> subtitle = std::nullopt);
    QFuture<void> generateBaptismsListPdf(const BaptismsListData &data);

    // Where the lists read the current parish from; without a source there is none.
    void setConfigurationSource(std::function<std::optional<ParishConfiguration>()> source);
    // The folder of the fonts and the default logo (the program's assets by default).
    void setAssetsRoot(const QString &root) { m_assetsRoot = root; }

    // The lists' blocks, shared by every document the holder lays out.
    struct ListBuilders;

Q_SIGNALS:
    void stateChanged();

private:
    RegisterBookSources m_bookSources; // the register books' reads

    struct ListTheme;
    struct ListInputs;
    // Reads both font files on every call; throws when one cannot be read.
    ListTheme buildTheme() const;
    QByteArray loadFont(const QString &assetFile) const;
    std::optional<QImage> loadParishLogo(const std::optional<QString> &path) const;
    std::optional<QImage> loadParishSignature(const std::optional<QString> &path) const;
    std::optional<ParishConfiguration> currentConfiguration() const;
    // One list build: the starting state, the inputs read here, the layout on the worker,
    // then saved or previewed (or the failure recorded and passed on).
    struct ListRun {
        QString title, subtitle, previewSubtitle, baseName, errorPrefix;
        qsizetype records = 0;
        bool styleOfParish = false; // the parish's preferred style, else the selected one
        QDateTime started;
    };
    QFuture<void> runListBuild(ListRun run, std::function<pdf::Document(const ListInputs &, const PdfStyle &)> build);
    // The end of a list build: saved or previewed, with that run's own title, subtitle and
    // metadata in the same write as its bytes.
    QString finishListBuild(const QByteArray &bytes, const QString &baseName, const QString &title,
                            const QString &subtitle, const QString &previewSubtitle, const QVariantMap &metadata);
    QDateTime now() const { return m_target.now ? m_target.now() : QDateTime::currentDateTime(); }
    void failListBuild(const std::exception_ptr &error, const QString &prefix, const QString &title,
                       const QString &subtitle, const QVariantMap &metadata);

    std::function<std::optional<ParishConfiguration>()> m_configuration;
    QString m_assetsRoot;

    QString writeToDocuments(const QByteArray &bytes, const QString &fileName);

    PdfSaveTarget m_target;
    PdfGeneratorState m_state;
    RegenerateCallback m_regenerate;
    quint64 m_generation = 0;
};

extern const Provider<PdfGeneratorNotifier> pdfGeneratorNotifierProvider;
