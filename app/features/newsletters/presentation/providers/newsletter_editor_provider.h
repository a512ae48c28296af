#pragma once

#include "base/providers/provider_container.h"
#include "features/newsletters/domain/entities/newsletter_block.h"

#include <QList>
#include <QObject>

#include <optional>

namespace newsletters {

// The one list of the newsletter's blocks, in memory only; every operation publishes a new list.
class NewsletterEditorNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<NewsletterBlock> &state() const { return m_blocks; }

    void addTextBlock();
    void addImageBlock(std::optional<QString> imageUrl = std::nullopt);
    void addCampaignBlock(std::optional<QString> campaignId = std::nullopt);
    void updateTextBlock(const QString &id, const QString &content);
    void removeBlock(const QString &id);
    // `newIndex` is the gap the block was dropped in, counted before the move.
    void reorderBlocks(int oldIndex, int newIndex);
    void setBlocks(const QList<NewsletterBlock> &blocks);

    static QString placeholderText() { return QStringLiteral("Twój nowy tekst przewodni..."); }

Q_SIGNALS:
    void stateChanged();

private:
    void publish(QList<NewsletterBlock> blocks);
    QList<NewsletterBlock> m_blocks;
};

extern const Provider<NewsletterEditorNotifier> newsletterEditorProvider;

} // namespace newsletters
