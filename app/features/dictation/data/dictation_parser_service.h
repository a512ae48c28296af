#pragma once

#include "kit/widgets/dictation_ports.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the parser reads afresh at every call.
struct DictationModelSettings {
    QString geminiKey;
    QString geminiModel;
    QString openRouterKey;
    QString openRouterModel;
    QString geminiHost;
    QString openRouterHost;
    QString referer; // the product's public web address, sent to OpenRouter

    static DictationModelSettings fromEnvironment();
};

struct DictationTimeouts {
    int requestMs = 8000; // one request
    int serviceMs = 8000; // all candidates of one service
};

// Dictated Polish into form fields: the cleaned text goes to Gemini, then to OpenRouter, and
// the local rules answer when neither gives a usable object in time. The two-phase entry gives
// the rules' fields at once and the models' fields merged over them later. Runs on the UI thread.
class DictationParserService : public QObject, public DictationParser {
    Q_OBJECT
public:
    using SettingsSource = std::function<DictationModelSettings()>;

    explicit DictationParserService(SettingsSource settings = &DictationModelSettings::fromEnvironment,
                                    DictationTimeouts timeouts = {}, QObject *parent = nullptr);

    QFuture<DictationFieldMap> parseDictation(const QString &documentType, const QString &text) override;
    QFuture<DictationFieldMap> parseDictationTwoPhase(FieldsCallback onFinal, FieldsCallback onPreview,
                                                      const QString &documentType, const QString &text) override;

    // The JSON object in a model's answer: fenced, bare, inside prose, or alone in a list.
    static std::optional<DictationFieldMap> extractJson(const QString &answerText);
    // The rules' fields with every model value that is not null or blank put over them.
    static DictationFieldMap mergeFields(const DictationFieldMap &ruleFields, const DictationFieldMap &modelFields);
    static QStringList geminiCandidates(const QString &configuredModel);
    static QStringList openRouterCandidates(const QString &configuredModel);

private:
    enum class Service { Gemini, OpenRouter };
    using ServiceDone = std::function<void(std::optional<DictationFieldMap> fields, const QString &error)>;

    // Tries the service's candidates one after another within its time limit; an empty key skips it.
    // `keys`: the fields of the form; an answer's others are dropped.
    void runService(Service service, const DictationModelSettings &settings, const QString &text,
                    const QSet<QString> &keys, ServiceDone done);
    // Model fields first (Gemini, then OpenRouter); none when neither gave a non-empty map.
    void askModels(const DictationModelSettings &settings, const QString &text, const QString &documentType,
                   const QString &geminiLog, const QString &openRouterLog,
                   std::function<void(std::optional<DictationFieldMap>)> done);

    SettingsSource m_settings;
    DictationTimeouts m_timeouts;
    QNetworkAccessManager m_nam;
};
