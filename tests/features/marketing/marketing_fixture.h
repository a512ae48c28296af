/*
 * Supplies the mailing tests with two loopback HTTP servers, settings that point at them and a
 * ready fundraising draft. Each test scripts the servers' answers, runs the code under test and
 * then reads the recorded requests through paths() and body().
 */
#pragma once

#include "core/services/listmonk_service.h"
#include "base/storage/preferences.h"
#include "features/marketing/data/marketing_backend_service.h"
#include "support/fake_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// A fake mailing server and e-mail API on loopback, and a client configured for them.
struct MailingFakes {
    std::unique_ptr<FakeHttpServer> mail = std::make_unique<FakeHttpServer>();
    std::unique_ptr<FakeHttpServer> resend = std::make_unique<FakeHttpServer>();
    InMemoryPreferences preferences;

    MailingFakes()
    {
        mail->listen();
        resend->listen();
    }

    ListmonkConfig config(bool configured = true, const QString &resendKey = {}) const
    {
        ListmonkConfig c;
        c.baseUrl = mail->baseUrl() + QStringLiteral("/api");
        // Without a user name and password the service counts as not configured, although the
        // address and list id are still filled in.
        if (configured) {
            c.username = QStringLiteral("kancelaria");
            c.password = QStringLiteral("haslo");
        }
        c.listId = 7;
        const QString resendUrl = resend->baseUrl();
        // The lambda holds copies of the key and address, so it stays usable after this call
        // returns.
        c.resend = [resendKey, resendUrl] { return ResendSettings{resendKey, QStringLiteral("parafia@example.pl"), resendUrl}; };
        return c;
    }

    static QJsonObject body(const FakeHttpRequest &r) { return QJsonDocument::fromJson(r.body).object(); }
    QStringList paths() const
    {
        QStringList out;
        for (const FakeHttpRequest &r : mail->requests)
            out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        return out;
    }
};

inline marketing::MailingContext mailingContext(std::optional<int> listId = std::nullopt, const QString &scope = {})
{
    return {QStringLiteral("https://sorvia.example"), listId, scope};
}

inline marketing::MarketingCampaign fundraisingDraft()
{
    marketing::MarketingCampaign c;
    c.id = QStringLiteral("draft_1");
    c.title = QStringLiteral("Zbiórka na dach");
    c.subject = QStringLiteral("Ratujemy dach");
    // One line break and one blank line: the e-mail shows A and B in one paragraph and C in a
    // second.
    c.content = QStringLiteral("A\nB\n\nC");
    c.type = MarketingCampaignType::fundraising;
    c.targetGoalName = QStringLiteral("Remont dachu");
    c.goalAmount = 15000.0;
    // 3750 of 15000 makes the 25% that the e-mail shows.
    c.currentAmount = 3750.0;
    // The milliseconds are there so that a cache round trip has to keep them too.
    c.createdAt = QDateTime(QDate(2025, 3, 5), QTime(10, 15, 30, 123));
    return c;
}
