/*
 * Produces the PDF bytes of each document and reports failures through the returned future, as a
 * PdfGenerationException whose prefix names the document. Books go through runBook, which gathers
 * copied values on the calling thread and hands them to a pool task. The family card and the
 * sacrament list call their composer directly with the cached fonts. Each path loads the fonts
 * first, then checks that a composer is installed, and errors raised before a future exists are
 * turned into a failed one. The font cache is filled without a lock, so calls belong on one
 * thread.
 */
#include "features/printouts/data/pdf_generator_data_source.h"

#include "base/utils/product_info.h"
#include "features/printouts/data/generators/family_parish_card_generator.h"
#include "features/printouts/data/generators/register_book_generators.h"
#include "features/printouts/data/generators/sacrament_list_generator.h"

#include <QDir>
#include <QFile>
#include <QUnhandledException>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Unwraps recursively until a readable message is found. QUnhandledException is itself a
// std::exception, so its handler must come first, or the wrapper's own text would be reported
// instead of the worker's. The pointer must not be null, since it is rethrown.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException &e) {
        // What a worker threw that is no QException travels wrapped.
        if (e.exception())
            return errorText(e.exception());
        return QStringLiteral("nieznany błąd");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

// The future's failure, whatever it is, as a PdfGenerationException under the prefix.
QFuture<QByteArray> prefixed(QFuture<QByteArray> future, const QString &prefix)
{
    // A handler without a parameter takes any exception, and the one being handled is read back
    // through current_exception. The prefix is captured by value because the handler may run after
    // the caller has returned.
    return future.onFailed([prefix]() -> QByteArray {
        throw PdfGenerationException(prefix + errorText(std::current_exception()));
    });
}

// The counterpart for errors thrown before there is a future to attach to; the result is already
// finished, so callers have one channel for failures.
QFuture<QByteArray> failed(const QString &prefix, const std::exception_ptr &error)
{
    return QtFuture::makeExceptionalFuture<QByteArray>(
        std::make_exception_ptr(PdfGenerationException(prefix + errorText(error))));
}

} // namespace

PdfDocumentComposers PdfDocumentComposers::registerBooks()
{
    PdfDocumentComposers c;
    c.baptismsBook = [](const BaptismsBookParams &p) {
        return BaptismsBookGenerator(p.webAddress).generateInIsolate(p.data, p.regularFont, p.boldFont);
    };
    c.marriagesBook = [](const MarriagesBookParams &p) {
        return MarriagesBookGenerator(p.webAddress).generateInIsolate(p.data, p.regularFont, p.boldFont);
    };
    c.funeralsBook = [](const FuneralsBookParams &p) {
        return FuneralsBookGenerator(p.webAddress).generateInIsolate(p.data, p.regularFont, p.boldFont);
    };
    // The card and the one-page list compose on the calling thread.
    c.familyCard = [](PdfGeneratorDataSourceImpl &, const QVariantMap &family, const PdfStyle &style, const PdfFont &regular,
                      const PdfFont &bold) {
        // The document is finished before the future is made, so an exception from the generator
        // leaves this function directly and is caught by the calling method, not by the future's
        // handler.
        return QtFuture::makeReadyFuture(FamilyParishCardGenerator::generate(family, style, regular, bold));
    };
    c.sacramentList = [](PdfGeneratorDataSourceImpl &, const SacramentListData &data, const PdfFont &regular, const PdfFont &bold) {
        return QtFuture::makeReadyFuture(SacramentListGenerator::generate(data, regular, bold));
    };
    return c;
}

PdfGeneratorDataSourceImpl::PdfGeneratorDataSourceImpl(QString assetsDir, PdfDocumentComposers composers)
    : m_assetsDir(std::move(assetsDir)), m_composers(std::move(composers))
{
}

void PdfGeneratorDataSourceImpl::setFamilyCardComposer(decltype(PdfDocumentComposers::familyCard) composer)
{
    m_composers.familyCard = std::move(composer);
}

void PdfGeneratorDataSourceImpl::setSacramentListComposer(decltype(PdfDocumentComposers::sacramentList) composer)
{
    m_composers.sacramentList = std::move(composer);
}

// A missing and an empty file both throw, so callers get non-empty bytes or an error naming the
// relative path. Call it inside a try block that turns errors into a failed future.
QByteArray PdfGeneratorDataSourceImpl::readFontFile(const QString &relative) const
{
    QFile file(QDir(m_assetsDir).filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("brak pliku czcionki %1").arg(relative).toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw std::runtime_error(QStringLiteral("pusty plik czcionki %1").arg(relative).toStdString());
    return bytes;
}

void PdfGeneratorDataSourceImpl::ensureFonts()
{
    // Whatever was loaded before a failure stays cached.
    if (!m_regular)
        m_regular = SafePdfFontHelper::fontFromData(readFontFile(SafePdfFontHelper::regularFontFile()), false);
    if (!m_bold)
        m_bold = SafePdfFontHelper::fontFromData(readFontFile(SafePdfFontHelper::boldFontFile()), true);
}

template <typename ListData>
QFuture<QByteArray> PdfGeneratorDataSourceImpl::runBook(const ListData &data, const QString &errorPrefix,
                                                        std::function<QByteArray(const BookWorkerParams<ListData> &)> worker)
{
    try {
        ensureFonts();
        // The font files are read anew for each book, so the task gets raw bytes and shares
        // nothing with the cached PdfFont objects. The values are positional and must follow the
        // member order of BookWorkerParams. The style is the classic one whatever the caller asked
        // for, as the book methods ignore their style argument.
        BookWorkerParams<ListData> params{data, PdfStyle::classic(), readFontFile(SafePdfFontHelper::regularFontFile()),
                                          readFontFile(SafePdfFontHelper::boldFontFile()), productWebAddress()};
        // Checked before the task starts, so an empty function gives this message instead of the
        // standard library's bad_function_call text.
        if (!worker)
            throw std::runtime_error("brak generatora księgi");
        // A one-shot task per book: it owns its copy of the values and returns only the bytes.
        return prefixed(QtConcurrent::run([worker = std::move(worker), params = std::move(params)] { return worker(params); }),
                        errorPrefix);
    } catch (...) {
        return failed(errorPrefix, std::current_exception());
    }
}

QFuture<QByteArray> PdfGeneratorDataSourceImpl::generateBaptismsBook(const BaptismsListData &data, const PdfStyle &)
{
    return runBook<BaptismsListData>(data, QStringLiteral("Błąd generowania księgi chrztów: "), m_composers.baptismsBook);
}

QFuture<QByteArray> PdfGeneratorDataSourceImpl::generateMarriagesBook(const MarriagesListData &data, const PdfStyle &)
{
    return runBook<MarriagesListData>(data, QStringLiteral("Błąd generowania księgi zaślubionych: "),
                                      m_composers.marriagesBook);
}

QFuture<QByteArray> PdfGeneratorDataSourceImpl::generateFuneralsBook(const FuneralsListData &data, const PdfStyle &)
{
    return runBook<FuneralsListData>(data, QStringLiteral("Błąd generowania księgi zmarłych: "), m_composers.funeralsBook);
}

QFuture<QByteArray> PdfGeneratorDataSourceImpl::generateFamilyCard(const QVariantMap &family, const PdfStyle &style)
{
    const QString prefix = QStringLiteral("Błąd generowania kartoteki rodziny: ");
    try {
        ensureFonts();
        if (!m_composers.familyCard)
            throw std::runtime_error("brak generatora kartoteki");
        // Two ways to fail meet here: a composer that throws at once lands in the catch below, one
        // whose future fails later is handled by prefixed(). The fonts are passed as references to
        // this object's cache, so a composer that works on after returning needs its own copies.
        return prefixed(m_composers.familyCard(*this, family, style, *m_regular, *m_bold), prefix);
    } catch (...) {
        return failed(prefix, std::current_exception());
    }
}

QFuture<QByteArray> PdfGeneratorDataSourceImpl::generateSacramentListPdf(const SacramentListData &data)
{
    const QString prefix = QStringLiteral("Błąd generowania listy sakramentów: ");
    try {
        ensureFonts();
        if (!m_composers.sacramentList)
            throw std::runtime_error("brak generatora listy");
        return prefixed(m_composers.sacramentList(*this, data, *m_regular, *m_bold), prefix);
    } catch (...) {
        return failed(prefix, std::current_exception());
    }
}
