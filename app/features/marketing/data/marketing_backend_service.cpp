#include "features/marketing/data/marketing_backend_service.h"

#include "core/services/listmonk_service.h"
#include "base/storage/preferences.h"
#include "base/utils/future_coroutine.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace marketing {

QString plainDate(const QDate &day)
{
    return QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year());
}

QString inertHtmlText(const QString &text)
{
    QString out = text.toHtmlEscaped();
    out.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    out.replace(QStringLiteral("{{"), QStringLiteral("{&#123;"));
    return out;
}

QString wholeZloty(double amount) { return QString::number(qint64(std::round(amount))); }

namespace {

QString host(const QString &webAddress)
{
    const QString h = QUrl(webAddress).host();
    return h.isEmpty() ? webAddress : h;
}

QString uriComponent(const QString &text) { return QString::fromUtf8(QUrl::toPercentEncoding(text, "!'()*")); }

QString goalBox(const MarketingCampaign &c, const QString &account, const QString &webAddress)
{
    const double collected = c.currentAmount.value_or(0);
    const double goal = c.goalAmount.value_or(10000);
    const double divisor = goal > 0 ? goal : 1;
    const int percent = int(std::clamp(collected / divisor * 100, 0.0, 100.0));
    const QString title = c.targetGoalName ? inertHtmlText(*c.targetGoalName) : QStringLiteral("Cel wsparcia parafialnego");
    const QString cel = uriComponent(c.targetGoalName.value_or(QStringLiteral("wsparcie")));
    QString box = QStringLiteral(
        "      <div style=\"margin: 24px 0; padding: 20px; background-color: #FAF5FF; border: 1px solid #E9D8FD; border-radius: 12px;\">\n"
        "        <div style=\"font-size: 14px; font-weight: bold; color: #553C9A; margin-bottom: 8px;\">🤝 %1</div>\n"
        "        <div style=\"display: flex; justify-content: space-between; font-size: 13px; font-weight: bold; color: #2D3748; margin-bottom: 6px;\">\n"
        "          <span>Zebrano: %2 zł</span>\n"
        "          <span style=\"color: #718096;\">Cel: %3 zł (%4%)</span>\n"
        "        </div>\n"
        "        <div style=\"background-color: #E2E8F0; height: 10px; border-radius: 5px; overflow: hidden; margin-bottom: 16px;\">\n"
        "          <div style=\"background-color: #6B46C1; width: %4%; height: 10px; border-radius: 5px;\"></div>\n"
        "        </div>\n"
        "        <div style=\"text-align: center;\">\n"
        "          <a href=\"%5/ofiary?cel=%6\" style=\"display: inline-block; background-color: #6B46C1; color: #ffffff; padding: 10px 24px; font-size: 13px; font-weight: bold; text-decoration: none; border-radius: 8px;\">Wpłać ofiarę online (BLIK / Przelew)</a>\n"
        "        </div>\n")
                      .arg(title, wholeZloty(collected), wholeZloty(goal), QString::number(percent), webAddress, cel);
    // No account line without an account number: a placeholder would send offerings nowhere.
    if (!account.trimmed().isEmpty())
        box += QStringLiteral("        <div style=\"font-size: 11px; color: #718096; text-align: center; margin-top: 10px; font-family: monospace;\">Konto parafii: %1</div>\n")
                   .arg(inertHtmlText(account));
    box += QStringLiteral("      </div>\n");
    return box;
}

bool isSuccess(const QVariantMap &result) { return result.value(QStringLiteral("success")).toBool(); }

QString text(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() != QMetaType::QString)
        throw std::runtime_error("not a text");
    return v.toString();
}

std::optional<double> number(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || v.typeId() == QMetaType::QString || v.typeId() == QMetaType::Bool)
        throw std::runtime_error("not a number");
    return d;
}

bool inList(const QVariantMap &remote, int listId)
{
    for (const QVariant &l : remote.value(QStringLiteral("lists")).toList()) {
        const QVariant id = l.typeId() == QMetaType::QVariantMap ? l.toMap().value(QStringLiteral("id")) : l;
        if (id.toInt() == listId)
            return true;
    }
    return false;
}

} // namespace

MarketingBackendService::MarketingBackendService(ListmonkService &listmonk, Preferences &preferences,
                                                 MailingContext context)
    : m_listmonk(listmonk), m_preferences(preferences), m_context(std::move(context))
{
}

QString MarketingBackendService::generateEmailHtml(const MarketingCampaign &c, const QString &city,
                                                   const QString &account, const QString &parishName,
                                                   const QString &webAddress)
{
    QString paragraphs;
    for (QString piece : c.content.split(QStringLiteral("\n\n"))) {
        piece.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        paragraphs += QStringLiteral("      <p style=\"margin: 0 0 14px 0; line-height: 1.6; color: #2D3748; font-size: 14px;\">%1</p>\n").arg(piece);
    }
    const QString subject = inertHtmlText(c.subject);
    const QString name = inertHtmlText(parishName);
    const QString domain = host(webAddress);
    return QStringLiteral(
               "<!DOCTYPE html>\n"
               "<html lang=\"pl\">\n"
               "<head>\n"
               "  <meta charset=\"utf-8\">\n"
               "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
               "  <title>%1</title>\n"
               "</head>\n"
               "<body style=\"margin: 0; padding: 20px; background-color: #F7FAFC; font-family: -apple-system, BlinkMacSystemFont, 'Segoe UI', Roboto, Helvetica, Arial, sans-serif;\">\n"
               "  <div style=\"max-width: 600px; margin: 0 auto; background-color: #ffffff; border-radius: 16px; overflow: hidden; border: 1px solid #E2E8F0; box-shadow: 0 4px 12px rgba(0,0,0,0.05);\">\n"
               "    <!-- NAGŁÓWEK PARAFII -->\n"
               "    <div style=\"background: linear-gradient(135deg, #102C57, #1A365D); padding: 24px 20px; text-align: center; color: #ffffff;\">\n"
               "      <div style=\"font-size: 16px; font-weight: 800; letter-spacing: 1px; text-transform: uppercase;\">%2</div>\n"
               "      <div style=\"font-size: 11px; opacity: 0.85; margin-top: 4px; letter-spacing: 0.5px;\">%3 • Oficjalny Biuletyn Parafialny</div>\n"
               "    </div>\n"
               "    <!-- TREŚĆ GŁÓWNA -->\n"
               "    <div style=\"padding: 24px 24px 12px 24px;\">\n"
               "      <h1 style=\"font-size: 18px; font-weight: 800; color: #1A202C; margin: 0 0 8px 0; line-height: 1.3;\">%1</h1>\n"
               "      <div style=\"font-size: 11px; color: #718096; margin-bottom: 16px; padding-bottom: 12px; border-bottom: 1px solid #EDF2F7;\">Wydanie z dnia: %4 r.</div>\n")
               .arg(subject, name, inertHtmlText(city), plainDate(QDate::currentDate()))
        + paragraphs + (hasGoalBox(c.type) ? goalBox(c, account, webAddress) : QString())
        + QStringLiteral(
              "    </div>\n"
              "    <!-- STOPKA OFICJALNA SORVIA (Standard %1 i RODO) -->\n"
              "    <div style=\"background-color: #F7FAFC; padding: 20px; border-top: 1px solid #EDF2F7; text-align: center; color: #718096; font-size: 11px; line-height: 1.4;\">\n"
              "      <div style=\"font-style: italic; margin-bottom: 8px;\">Wiadomość wygenerowana przez Sorvia (<a href=\"%2\" style=\"color: #3182CE; text-decoration: none;\">%1</a>) na zlecenie Parafii pw. %3</div>\n"
              "      <div style=\"font-size: 10px; color: #A0AEC0; margin-bottom: 6px;\">Otrzymujesz tę wiadomość, ponieważ wyraziłeś zgodę na biuletyn parafialny.</div>\n"
              "      <div><a href=\"%2/wypisz?email=%4\" style=\"color: #3182CE; text-decoration: underline; font-size: 10.5px;\">Wypisz się z newslettera (Rezygnacja)</a></div>\n"
              "    </div>\n"
              "  </div>\n"
              "</body>\n"
              "</html>\n")
              .arg(domain, webAddress, name, subscriberEmailVariable());
}

QFuture<QVariantMap> MarketingBackendService::dispatchCampaign(MarketingCampaign campaign, QString city, QString account,
                                                               QString parishName, QStringList recipients, bool toList)
{
    // The client belongs to the container and outlives this service: nothing of `this` after a wait.
    ListmonkService &listmonk = m_listmonk;
    const QString html = generateEmailHtml(campaign, city, account, parishName, m_context.webAddress);
    const std::optional<int> listId = m_context.listId;
    if (toList && listmonk.isConfigured() && listId) {
        // Every recipient joins the parish's list first: the campaign reaches that list only.
        for (const QString &address : recipients) {
            QFuture<QVariantMap> joining = listmonk.subscribeUser(address, listId);
            co_await joining;
        }
        QFuture<QVariantMap> sending = listmonk.createAndSendCampaign(html, campaign.title, campaign.subject, listId);
        const QVariantMap result = co_await sending;
        if (isSuccess(result))
            co_return QVariantMap{{"success", true},
                                  {"provider", "listmonk"},
                                  {"campaignId", result.value(QStringLiteral("campaignId"))},
                                  {"recipientsSent", int(recipients.size())}};
    }
    int sent = 0;
    for (const QString &address : recipients) {
        QString own = html;
        own.replace(subscriberEmailVariable(), uriComponent(address));
        QFuture<QVariantMap> sending = listmonk.sendHybridTransactionalEmail(own, campaign.subject, address, listId);
        const QVariantMap result = co_await sending;
        if (isSuccess(result))
            ++sent;
    }
    if (sent > 0)
        co_return QVariantMap{{"success", true}, {"provider", "resend_hybrid"}, {"recipientsSent", sent}};
    co_return QVariantMap{{"success", false}, {"provider", "local_simulation"}, {"recipientsSent", 0}};
}

QList<Subscriber> MarketingBackendService::mergeSubscribers(const QList<Subscriber> &local,
                                                            const QList<QVariantMap> &remote, std::optional<int> listId)
{
    try {
        QList<Subscriber> out;
        QHash<QString, qsizetype> index;
        for (const Subscriber &s : local) {
            const QString key = text(s.value(QStringLiteral("email"))).toLower();
            if (auto it = index.find(key); it != index.end())
                out[*it] = s;
            else {
                index.insert(key, out.size());
                out << s;
            }
        }
        for (const QVariantMap &r : remote) {
            if (listId && !inList(r, *listId))
                continue;
            const QString email = text(r.value(QStringLiteral("email"))).toLower();
            if (email.isEmpty() || index.contains(email))
                continue;
            const QVariantMap attribs = r.value(QStringLiteral("attribs")).toMap();
            const QString name = text(r.value(QStringLiteral("name")));
            const QString group = text(attribs.value(QStringLiteral("group")));
            const QString created = text(r.value(QStringLiteral("created_at")));
            index.insert(email, out.size());
            out << Subscriber{{"email", email},
                              {"name", name.isEmpty() ? email.section(QLatin1Char('@'), 0, 0) : name},
                              {"group", group.isEmpty() ? QStringLiteral("Parafianie") : group},
                              {"source", text(attribs.value(QStringLiteral("app"))) == QLatin1String("sorvia")
                                             ? QStringLiteral("Strona WWW (WordPress)")
                                             : QStringLiteral("Import Sorvia Mailer")},
                              {"date", created.isEmpty() ? QStringLiteral("Dzisiaj") : created.section(QLatin1Char('T'), 0, 0)},
                              {"status", text(r.value(QStringLiteral("status"))) == QLatin1String("enabled")
                                             ? QStringLiteral("Aktywny")
                                             : QStringLiteral("Oczekujący")},
                              {"rodoConsent", true}};
        }
        return out;
    } catch (const std::exception &) {
        return local;
    }
}

QList<MarketingCampaign> MarketingBackendService::mergeCampaignRates(const QList<MarketingCampaign> &local,
                                                                     const QList<QVariantMap> &remote)
{
    try {
        QList<MarketingCampaign> out;
        for (const MarketingCampaign &c : local) {
            const QVariantMap *found = nullptr;
            for (const QVariantMap &r : remote)
                if (text(r.value(QStringLiteral("name"))) == c.title || text(r.value(QStringLiteral("subject"))) == c.subject) {
                    found = &r;
                    break;
                }
            if (!found) {
                out << c;
                continue;
            }
            const std::optional<double> sentValue = number(found->value(QStringLiteral("sent")));
            const int base = sentValue ? int(std::trunc(*sentValue)) : std::max(c.recipientsCount, 1);
            const double views = std::trunc(number(found->value(QStringLiteral("views"))).value_or(0));
            const double clicks = std::trunc(number(found->value(QStringLiteral("clicks"))).value_or(0));
            MarketingCampaign next = c;
            if (base >= 1) {
                const int open = int(std::clamp(views / base * 100, 0.0, 100.0));
                const int click = int(std::clamp(clicks / base * 100, 0.0, 100.0));
                if (open >= 1)
                    next.openRatePercent = open;
                if (click >= 1)
                    next.clickRatePercent = click;
            }
            out << next;
        }
        return out;
    } catch (const std::exception &) {
        return local;
    }
}

QFuture<QList<Subscriber>> MarketingBackendService::syncSubscribers(QList<Subscriber> local)
{
    const std::optional<int> listId = m_context.listId;
    // Without its own list the parish would take in every parish's subscribers of the server.
    if (!m_listmonk.isConfigured() || !m_context.listId)
        co_return local;
    QFuture<QList<QVariantMap>> asking = m_listmonk.getSubscribers();
    const QList<QVariantMap> remote = co_await asking;
    if (remote.isEmpty())
        co_return local;
    co_return mergeSubscribers(local, remote, listId);
}

QFuture<QList<MarketingCampaign>> MarketingBackendService::syncCampaignAnalytics(QList<MarketingCampaign> local)
{
    if (!m_listmonk.isConfigured())
        co_return local;
    QFuture<QList<QVariantMap>> asking = m_listmonk.getCampaigns();
    const QList<QVariantMap> remote = co_await asking;
    if (remote.isEmpty())
        co_return local;
    co_return mergeCampaignRates(local, remote);
}

void MarketingBackendService::saveLocalCache(const QList<MarketingCampaign> &campaigns,
                                             const QList<Subscriber> &subscribers, MarketingCacheEntries which)
{
    if (which.campaigns) {
        // Each campaign's members in their written order (QJsonObject would sort them).
        db::JsonArray c;
        for (const MarketingCampaign &campaign : campaigns)
            c.append(campaign.toOrderedJson());
        m_preferences.setString(key(campaignsCacheKey()), QString::fromUtf8(db::JsonValue(c).toJson()));
    }
    if (which.subscribers) {
        QJsonArray s;
        for (const Subscriber &subscriber : subscribers)
            s.append(QJsonObject::fromVariantMap(subscriber));
        m_preferences.setString(key(subscribersCacheKey()), QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact)));
    }
}

MarketingCacheEntries MarketingBackendService::storedEntries() const
{
    return {m_preferences.getString(key(campaignsCacheKey())).has_value(),
            m_preferences.getString(key(subscribersCacheKey())).has_value()};
}

std::optional<MarketingCache> MarketingBackendService::loadLocalCache() const
{
    const std::optional<QString> campaigns = m_preferences.getString(key(campaignsCacheKey()));
    const std::optional<QString> subscribers = m_preferences.getString(key(subscribersCacheKey()));
    if (!campaigns && !subscribers)
        return std::nullopt;
    auto objects = [](const QString &text) -> std::optional<QList<QJsonObject>> {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return std::nullopt;
        QList<QJsonObject> out;
        for (const QJsonValue &v : doc.array()) {
            if (!v.isObject())
                return std::nullopt;
            out << v.toObject();
        }
        return out;
    };
    // Each entry on its own: one that cannot be read is absent, and the sound one is not lost
    // with it (a hub saving an empty list over it would lose it for good).
    MarketingCache cache;
    if (campaigns) {
        try {
            if (const auto read = objects(*campaigns)) {
                QList<MarketingCampaign> list;
                for (const QJsonObject &o : *read)
                    list << MarketingCampaign::fromJson(o);
                cache.campaigns = list;
            }
        } catch (const std::exception &) {
        }
    }
    if (subscribers) {
        if (const auto read = objects(*subscribers)) {
            QList<Subscriber> list;
            for (const QJsonObject &o : *read)
                list << o.toVariantMap();
            cache.subscribers = list;
        }
    }
    return cache;
}

} // namespace marketing
