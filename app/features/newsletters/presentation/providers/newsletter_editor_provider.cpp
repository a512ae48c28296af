/*
 * Edits a list of newsletter blocks by building a changed list and passing it to publish(), which
 * stores it and signals the change. Blocks are found by id for updates and removal, and by
 * position for reordering.
 */
#include "features/newsletters/presentation/providers/newsletter_editor_provider.h"

namespace newsletters {

// Stores before it emits, so a slot that reads state() gets the new list. The signal goes out even
// when the list is unchanged, as after an unknown id.
void NewsletterEditorNotifier::publish(QList<NewsletterBlock> blocks)
{
    m_blocks = std::move(blocks);
    Q_EMIT stateChanged();
}

void NewsletterEditorNotifier::addTextBlock()
{
    QList<NewsletterBlock> next = m_blocks;
    next << TextBlock{newBlockId(), placeholderText(), std::nullopt};
    publish(std::move(next));
}

void NewsletterEditorNotifier::addImageBlock(std::optional<QString> imageUrl)
{
    QList<NewsletterBlock> next = m_blocks;
    next << ImageBlock{newBlockId(), imageUrl.value_or(QString()), std::nullopt, std::nullopt};
    publish(std::move(next));
}

void NewsletterEditorNotifier::addCampaignBlock(std::optional<QString> campaignId)
{
    QList<NewsletterBlock> next = m_blocks;
    next << CampaignBlock{newBlockId(), campaignId.value_or(QString()), true};
    publish(std::move(next));
}

void NewsletterEditorNotifier::updateTextBlock(const QString &id, const QString &content)
{
    QList<NewsletterBlock> next;
    next.reserve(m_blocks.size());
    // A block that has this id but is not a TextBlock is copied unchanged; a match keeps its id
    // and style.
    for (const NewsletterBlock &b : m_blocks) {
        const auto *t = std::get_if<TextBlock>(&b);
        next << (t && t->id == id ? NewsletterBlock(TextBlock{t->id, content, t->style}) : b);
    }
    publish(std::move(next));
}

void NewsletterEditorNotifier::removeBlock(const QString &id)
{
    QList<NewsletterBlock> next;
    for (const NewsletterBlock &b : m_blocks)
        if (blockId(b) != id)
            next << b;
    publish(std::move(next));
}

// oldIndex must be a valid position. Taking the block out shifts later gaps down by one: in A, B,
// C, D, moving 0 to gap 3 leaves B, C, D, inserts at 2 and gives B, C, A, D.
void NewsletterEditorNotifier::reorderBlocks(int oldIndex, int newIndex)
{
    QList<NewsletterBlock> next = m_blocks;
    const NewsletterBlock moved = next.takeAt(oldIndex);
    if (newIndex > oldIndex)
        --newIndex;
    next.insert(newIndex, moved);
    publish(std::move(next));
}

void NewsletterEditorNotifier::setBlocks(const QList<NewsletterBlock> &blocks) { publish(blocks); }

const Provider<NewsletterEditorNotifier> newsletterEditorProvider{
    "newsletters.newsletterEditorProvider", [](ProviderContainer &) { return std::make_shared<NewsletterEditorNotifier>(); }};

} // namespace newsletters
