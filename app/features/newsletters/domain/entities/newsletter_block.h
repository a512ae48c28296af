#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>

namespace newsletters {

enum class BlockType { text, image, campaign };
QString blockTypeName(BlockType type);

struct TextBlock {
    QString id;
    QString content;
    // "heading1" or "paragraph" from the announcement generator; none from the toolbox.
    std::optional<QString> style;
    bool operator==(const TextBlock &) const = default;
};

struct ImageBlock {
    QString id;
    QString imageUrl;
    std::optional<QString> altText;
    std::optional<QString> linkUrl;
    bool operator==(const ImageBlock &) const = default;
};

struct CampaignBlock {
    QString id;
    QString campaignId;
    bool showProgressBar = true;
    bool operator==(const CampaignBlock &) const = default;
};

// One block of a newsletter; compared by kind and all fields.
using NewsletterBlock = std::variant<TextBlock, ImageBlock, CampaignBlock>;

QString blockId(const NewsletterBlock &block);
BlockType blockType(const NewsletterBlock &block);
QJsonObject blockToJson(const NewsletterBlock &block);
// A new version-4 UUID in its lower-case 36-character form.
QString newBlockId();

} // namespace newsletters
