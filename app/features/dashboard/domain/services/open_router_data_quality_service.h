#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QJsonObject;
class QNetworkAccessManager;

struct AssistantSuggestion {
    std::optional<QString> suggestedValue;
    QString explanation;

    static AssistantSuggestion fromJson(const QJsonObject &object);
};

// One issue as the assistant sees it.
struct AssistantBatchItem {
    QString id;
    QString fieldKey;
    QString originalValue;
    QString currentSuggestion;
};

using AssistantSuggestions = QHash<QString, AssistantSuggestion>;

struct OpenRouterDataQualitySettings {
    QString apiKey;
    // Scheme and host; the path is fixed.
    QString baseUrl;
    QStringList models;
    QString referer;
    QString webDomain;
    QString exampleStreet;
    int connectTimeoutMs = 8000;
    int headTimeoutMs = 8000;
    int bodyTimeoutMs = 15000;
    // A larger answer is cut off and counts as a failure.
    qint64 maxBodyBytes = 1024 * 1024;

    static QStringList defaultModels();
    // From the environment file, with the built-in defaults for what it leaves out.
    static OpenRouterDataQualitySettings fromEnvironment();
};

// Asks the language-model gateway for better values of a few issues. Never fails: every
// failure ends as no suggestions. The key goes into the Authorization header only.
class OpenRouterDataQualityService : public QObject {
    Q_OBJECT
public:
    explicit OpenRouterDataQualityService(OpenRouterDataQualitySettings settings, QObject *parent = nullptr);
    ~OpenRouterDataQualityService() override;

    QFuture<AssistantSuggestions> analyzeFieldsBatch(const QList<AssistantBatchItem> &items);
    // Drops open connections; later calls answer with no suggestions.
    void dispose();

    static AssistantSuggestions parseAssistantResponse(const QString &text);
    QString systemText() const;
    static QString userText(const QList<AssistantBatchItem> &items);
    QByteArray requestBody(const QString &model, const QList<AssistantBatchItem> &items) const;

    const OpenRouterDataQualitySettings &settings() const { return m_settings; }

private:
    struct Call;
    void attempt(std::shared_ptr<Call> call);

    OpenRouterDataQualitySettings m_settings;
    QNetworkAccessManager *m_network = nullptr;
};
