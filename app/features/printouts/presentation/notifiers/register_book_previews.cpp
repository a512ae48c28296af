#include "features/printouts/presentation/notifiers/register_book_previews.h"

#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

std::optional<RegisterBookPreviews::Book> RegisterBookPreviews::bookOfTitle(const QString &title)
{
    const QString t = title.toLower();
    if (t == QStringLiteral("księga chrztów") || t == QStringLiteral("lista chrztów"))
        return Book::baptisms;
    if (t == QStringLiteral("księga bierzmowania"))
        return Book::confirmations;
    if (t == QStringLiteral("księga małżeństw"))
        return Book::marriages;
    if (t == QStringLiteral("księga pogrzebów"))
        return Book::funerals;
    return std::nullopt;
}

QFuture<void> UnavailableBookPreviews::preview(Book)
{
    pdfGeneratorNotifierProvider(m_container)
        .update({.status = PdfGenerationStatus::error,
                 .errorMessage = QStringLiteral("Ponowne zbudowanie tej księgi nie jest jeszcze dostępne w tej wersji."),
                 .isPreviewMode = true,
                 .clearBytes = true});
    return QtFuture::makeReadyFuture();
}

const Provider<RegisterBookPreviews> registerBookPreviewsProvider{
    "registerBookPreviewsProvider", [](ProviderContainer &c) -> std::shared_ptr<RegisterBookPreviews> {
        return std::make_shared<UnavailableBookPreviews>(c);
    }};
