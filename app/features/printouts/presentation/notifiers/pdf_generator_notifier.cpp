/*
 * Holds the current PDF with its state and takes it through language changes, preview and saving.
 * Every change goes through update, which replaces the state and then emits stateChanged.
 * setPdfBytes stores finished bytes with an optional rebuild callback, setDocumentLanguage runs
 * that callback and drops its result if another document has come in since, and
 * confirmPreviewAndSave writes the previewed bytes. Saving tries the chosen path first and then
 * the documents folder, through the functions in PdfSaveTarget, which can be replaced to run
 * without a real dialog or clock.
 */
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"
#include "base/utils/polish_letters.h"
#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "data/local/app_database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Rethrows the stored exception to get its type back. The pointer must not be null, since
// rethrowing a null exception_ptr is undefined; the callers here pass std::current_exception()
// from inside a handler.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PdfGeneratorException &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed save leaves
    // an existing file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // A short write fails before commit is reached, and the destructor then discards the temporary
    // file.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

// Pads month and day to two digits without using the locale: 5 March 2024 gives "2024-03-05".
QString dateText(const QDate &d)
{
    return QString::number(d.year()) + QLatin1Char('-') + QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'))
           + QLatin1Char('-') + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
}

} // namespace

PdfSaveTarget PdfSaveTarget::platform()
{
    PdfSaveTarget t;
    t.askSavePath = [](const QString &suggested) -> std::optional<QString> {
        auto selector = PlatformFacilities::instance().get<FileSelector>();
        // This exception ends in the catch of saveToChosenPlace, which logs it and goes on to the
        // documents folder.
        if (!selector)
            throw std::runtime_error("brak okna zapisu pliku");
        FileSelectorOptions options;
        options.title = QStringLiteral("Zapisz plik PDF");
        options.suggestedName = suggested;
        options.types = {FileTypeGroup{QStringLiteral("PDF"), {QStringLiteral("pdf")}}};
        return selector->saveFile(options);
    };
    t.documentsFolder = [] {
        const QString dir = db::documentsDirectory();
        // mkpath also succeeds when the folder already exists, so only a folder that cannot be
        // created, or an empty path, throws.
        if (dir.isEmpty() || !QDir().mkpath(dir))
            throw std::runtime_error("brak folderu dokumentów");
        return dir;
    };
    t.now = [] { return QDateTime::currentDateTime(); };
    return t;
}

PdfGeneratorNotifier::PdfGeneratorNotifier(PdfSaveTarget target, QObject *parent)
    : QObject(parent), m_target(std::move(target))
{
}

void PdfGeneratorNotifier::update(const PdfGeneratorState::Patch &patch)
{
    // The state is replaced before the signal goes out, so a slot that calls state() sees the new
    // values.
    m_state = m_state.copyWith(patch);
    Q_EMIT stateChanged();
}

void PdfGeneratorNotifier::setPdfBytes(const QByteArray &bytes, const QString &subtitle, const QString &title,
                                       bool isSacramentDocument, RegenerateCallback regenerateCallback)
{
    // A new document: a language switch still running for the old one must not land on it.
    ++m_generation;
    // An empty callback also replaces the old one; otherwise setDocumentLanguage would rebuild the
    // previous document.
    m_regenerate = std::move(regenerateCallback);
    update({.status = PdfGenerationStatus::success,
            .pdfBytes = bytes,
            .title = title,
            .subtitle = subtitle,
            .documentLanguage = QStringLiteral("pl"),
            .isSacramentDocument = isSacramentDocument,
            .clearErrorMessage = true});
}

QFuture<void> PdfGeneratorNotifier::setDocumentLanguage(const QString &language)
{
    if (!m_regenerate)
        return QtFuture::makeReadyFuture();
    update({.status = PdfGenerationStatus::generating, .documentLanguage = language});
    // The number is captured by value and compared once the rebuild is done. If setPdfBytes raises
    // it from 4 to 5 in the meantime, the continuation still holds 4 and returns without touching
    // the new document.
    const quint64 generation = m_generation;
    QFuture<QByteArray> rebuilt;
    try {
        rebuilt = m_regenerate(language);
    } catch (...) {
        // A callback that throws at once is turned into a failed future, so both kinds of failure
        // end in the one handler below.
        rebuilt = QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
    }
    return finishedHere(rebuilt).then(this, [this, generation, language](QFuture<QByteArray> done) {
        if (generation != m_generation)
            return;
        try {
            // The continuation takes the future itself, so it also runs after a failure, and
            // result() rethrows the error inside this try.
            const QByteArray bytes = done.result();
            update({.status = PdfGenerationStatus::success,
                    .pdfBytes = bytes,
                    .documentLanguage = language,
                    .clearErrorMessage = true});
        } catch (...) {
            update({.status = PdfGenerationStatus::error,
                    .errorMessage = QStringLiteral("Błąd zmiany języka dokumentu: ") + errorText(std::current_exception())});
        }
    });
}

void PdfGeneratorNotifier::enablePreviewMode() { update({.isPreviewMode = true}); }

void PdfGeneratorNotifier::disablePreviewMode() { update({.isPreviewMode = false}); }

void PdfGeneratorNotifier::updateSelectedStyle(const PdfStyle &style) { update({.selectedStyle = style}); }

QFuture<void> PdfGeneratorNotifier::confirmPreviewAndSave()
{
    if (!m_state.isPreviewMode || !m_state.pdfBytes) {
        update({.status = PdfGenerationStatus::error, .errorMessage = QStringLiteral("Brak danych PDF do zapisania")});
        return QtFuture::makeReadyFuture();
    }
    try {
        // The name gets two dates: "ksiega_chrztow_2024-03-05" from bookFileName, then
        // "_20240305_140709.pdf" from saveToChosenPlace. Preview mode is left only after the write
        // has succeeded, so the user can try again after an error.
        const QString path = saveToChosenPlace(*m_state.pdfBytes, bookFileName());
        update({.status = PdfGenerationStatus::success, .generatedFilePath = path, .isPreviewMode = false});
    } catch (const PdfGeneratorException &e) {
        update({.status = PdfGenerationStatus::error, .errorMessage = QStringLiteral("Błąd zapisu pliku: ") + e.toString()});
    } catch (const std::exception &e) {
        update({.status = PdfGenerationStatus::error,
                .errorMessage = QStringLiteral("Błąd zapisu pliku: ") + QString::fromStdString(e.what())});
    }
    return QtFuture::makeReadyFuture();
}

QString PdfGeneratorNotifier::writeToDocuments(const QByteArray &bytes, const QString &fileName)
{
    const QString path = QDir(m_target.documentsFolder()).filePath(fileName);
    writeFile(path, bytes);
    return path;
}

QString PdfGeneratorNotifier::saveToChosenPlace(const QByteArray &bytes, const QString &baseName)
{
    // The time is read once, so the dialog's suggestion and the file in the documents folder carry
    // the same name.
    const QDateTime now = m_target.now ? m_target.now() : QDateTime::currentDateTime();
    const QString fileName = baseName + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
    bool cancelled = false;
    try {
        const std::optional<QString> chosen = m_target.askSavePath ? m_target.askSavePath(fileName) : std::nullopt;
        if (chosen && !chosen->isEmpty()) {
            writeFile(*chosen, bytes);
            return *chosen;
        }
        // Reached when the dialog returns nothing or an empty path, or when no dialog function is
        // set. The bytes are still written, to the documents folder.
        cancelled = true;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Zapis PDF przez okno dialogowe nie powiódł się: ") + QString::fromStdString(e.what());
    }
    const int attempts = cancelled ? 2 : 1;
    // The loop ends by return or throw. After a cancelled dialog a first failure passes the test
    // (1 >= 2 is false) and a second one throws; after a failed dialog or write, the first failure
    // here throws already.
    for (int attempt = 1;; ++attempt) {
        try {
            return writeToDocuments(bytes, fileName);
        } catch (const std::exception &e) {
            if (attempt >= attempts)
                throw PdfGeneratorException(QStringLiteral("Nie można zapisać pliku PDF: ") + QString::fromStdString(e.what()));
        }
    }
}

QString PdfGeneratorNotifier::bookFileName() const
{
    const QDateTime now = m_target.now ? m_target.now() : QDateTime::currentDateTime();
    return bookFileName(m_state.title, now.date());
}

QString PdfGeneratorNotifier::bookFileName(const std::optional<QString> &title, const QDate &date)
{
    // Compared in lower case, so "Księga Chrztów" gives "ksiega_chrztow_"; a null or unknown title
    // keeps "dokument_".
    const QString t = title.value_or(QString()).toLower();
    QString base = QStringLiteral("dokument_");
    if (t == QStringLiteral("księga chrztów") || t == QStringLiteral("lista chrztów"))
        base = QStringLiteral("ksiega_chrztow_");
    else if (t == QStringLiteral("księga bierzmowania"))
        base = QStringLiteral("ksiega_bierzmowania_");
    else if (t == QStringLiteral("księga małżeństw"))
        base = QStringLiteral("ksiega_malzenstw_");
    else if (t == QStringLiteral("księga pogrzebów"))
        base = QStringLiteral("ksiega_pogrzebow_");
    return base + dateText(date);
}

QString PdfGeneratorNotifier::genericFileName(const QString &title, const QDate &date)
{
    const QString t = withoutPolishDiacritics(title.toLower());
    QString kept;
    // Other characters are dropped, not replaced. "Lista - A" keeps "lista", two spaces and "a";
    // the replacement below folds the run of spaces into one underscore, giving "lista_a" before
    // the date.
    for (const QChar c : t)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('_') || c.isSpace())
            kept += c;
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    kept.replace(spaces, QStringLiteral("_"));
    return kept + QLatin1Char('_') + dateText(date);
}

const Provider<PdfGeneratorNotifier> pdfGeneratorNotifierProvider{
    "pdfGeneratorNotifierProvider", [](ProviderContainer &c) {
        auto notifier = std::make_shared<PdfGeneratorNotifier>();
        notifier->setRegisterBookSources(RegisterBookSources::fromContainer(c));
        // The container outlives what it holds.
        notifier->setConfigurationSource([&c] { return currentParishProvider(c).state(); });
        return notifier;
    }};
