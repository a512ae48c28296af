#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QString>

// The register books that the holder can build again in its selected style: each turns the
// preview mode on, clears the bytes and builds the book into the holder's state.
class RegisterBookPreviews {
public:
    enum class Book { baptisms, confirmations, marriages, funerals };

    virtual ~RegisterBookPreviews() = default;
    virtual QFuture<void> preview(Book book) = 0;

    // The book a held document's title names, matched whole without regard to case.
    static std::optional<Book> bookOfTitle(const QString &title);
};

// The holder's own book builders, in the style it holds.
class HolderBookPreviews : public RegisterBookPreviews {
public:
    explicit HolderBookPreviews(ProviderContainer &container) : m_container(container) {}
    QFuture<void> preview(Book book) override;

private:
    ProviderContainer &m_container;
};

extern const Provider<RegisterBookPreviews> registerBookPreviewsProvider;
