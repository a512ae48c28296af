#pragma once

#include <QUrl>
#include <functional>
#include <optional>

// Links that open the program (the sign-in callback of an outside provider, for one).
class DeepLinks {
public:
    static constexpr const char *facilityName = "deep_links";
    using Handler = std::function<void(const QUrl &)>;

    virtual ~DeepLinks() = default;
    // The link the program was started with, if any.
    virtual std::optional<QUrl> initialLink() = 0;
    // Links that arrive while the program runs; a new handler replaces the previous one.
    virtual void setLinkHandler(Handler handler) = 0;
};

// Where the system hands the program no links: none at start, none later.
class NoDeepLinks : public DeepLinks {
public:
    std::optional<QUrl> initialLink() override { return std::nullopt; }
    void setLinkHandler(Handler) override {}
};
