/*
 * Gives the three kinds of newsletter block one common way to read their id and kind and to be
 * written as JSON.
 */
#include "features/newsletters/domain/entities/newsletter_block.h"

#include <QUuid>

namespace newsletters {

namespace {
// An unset value becomes an explicit JSON null, so the key stays in the object.
QJsonValue orNull(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
} // namespace

QString blockTypeName(BlockType type)
{
    switch (type) {
    case BlockType::text:
        return QStringLiteral("text");
    case BlockType::image:
        return QStringLiteral("image");
    case BlockType::campaign:
        return QStringLiteral("campaign");
    }
    return {};
}

QString blockId(const NewsletterBlock &block)
{
    return std::visit([](const auto &b) { return b.id; }, block);
}

// The cast relies on BlockType listing its values in the order of the variant's alternatives:
// index 0 is text, 2 is campaign. Reordering one means reordering the other.
BlockType blockType(const NewsletterBlock &block) { return BlockType(block.index()); }

QJsonObject blockToJson(const NewsletterBlock &block)
{
    if (const auto *t = std::get_if<TextBlock>(&block))
        return {{"id", t->id}, {"type", "text"}, {"content", t->content}, {"style", orNull(t->style)}};
    if (const auto *i = std::get_if<ImageBlock>(&block))
        return {{"id", i->id}, {"type", "image"}, {"imageUrl", i->imageUrl}, {"altText", orNull(i->altText)},
                {"linkUrl", orNull(i->linkUrl)}};
    const auto &c = std::get<CampaignBlock>(block);
    return {{"id", c.id}, {"type", "campaign"}, {"campaignId", c.campaignId}, {"showProgressBar", c.showProgressBar}};
}

QString newBlockId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }

} // namespace newsletters
