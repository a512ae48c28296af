#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace marketing {

enum class MarketingMessageSender { user, assistant };

// One message of the assistant chat; held in memory only.
struct MarketingChatMessage {
    QString id;
    QString text;
    MarketingMessageSender sender = MarketingMessageSender::assistant;
    QDateTime timestamp;
    std::optional<QString> badge;

    bool operator==(const MarketingChatMessage &) const = default;
};

} // namespace marketing
