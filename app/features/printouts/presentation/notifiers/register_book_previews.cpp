/*
 * Maps a document's title to a register book and passes a request for a book on to the matching
 * builder of the holder, which is looked up in the container at each call.
 */
#include "features/printouts/presentation/notifiers/register_book_previews.h"

#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

std::optional<RegisterBookPreviews::Book> RegisterBookPreviews::bookOfTitle(const QString &title)
{
    // Both sides must agree in full after lowering: "Lista Chrztów" gives baptisms, while "Księga
    // chrztów 2024" gives no book.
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

QFuture<void> HolderBookPreviews::preview(Book book)
{
    PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(m_container);
    switch (book) {
    case Book::baptisms: return holder.previewBaptismBook();
    case Book::confirmations: return holder.previewConfirmationBook();
    case Book::marriages: return holder.previewMarriageBook();
    case Book::funerals: return holder.previewFuneralBook();
    }
    // Reached just by a value outside the enumerators; the finished future lets a caller's
    // continuation run instead of waiting.
    return QtFuture::makeReadyFuture();
}

const Provider<RegisterBookPreviews> registerBookPreviewsProvider{
    "registerBookPreviewsProvider", [](ProviderContainer &c) -> std::shared_ptr<RegisterBookPreviews> {
        return std::make_shared<HolderBookPreviews>(c);
    }};
