/*
 * Turns errors, messages and status reports into Sentry events and posts each one as an envelope
 * over HTTP. init comes first: until it accepts a DSN, captured exceptions go only to the local
 * log and the other reports are dropped. Captures end in sendEvent, which adds the common fields,
 * the latest status report and the current breadcrumbs. Once enabled, the service also hooks Qt's
 * process-wide message handler, so log lines arrive from whichever thread wrote them; the
 * breadcrumb list and the bridge pointers therefore each have their own mutex.
 */
#include "core/services/monitoring_service.h"

#include "base/config/environment.h"
#include "core/services/http_call.h"
#include "base/utils/database_error_handler.h"
#include "base/utils/product_info.h"
#include "base/logging/secure_logger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUuid>
#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

// The names are the wire values of the Sentry protocol. A value outside the enumerators leaves the
// switch and is reported as "error".
QString sentryLevelName(SentryLevel level)
{
    switch (level) {
    case SentryLevel::debug: return QStringLiteral("debug");
    case SentryLevel::info: return QStringLiteral("info");
    case SentryLevel::warning: return QStringLiteral("warning");
    case SentryLevel::error: return QStringLiteral("error");
    case SentryLevel::fatal: return QStringLiteral("fatal");
    }
    return QStringLiteral("error");
}

namespace {
// Guards bridgeTarget and previousHandler. logBridge takes m_crumbMutex while holding this one, so
// code that holds m_crumbMutex must not log through Qt, or the two locks would be taken in
// opposite orders.
QMutex bridgeMutex;
MonitoringService *bridgeTarget = nullptr;
QtMessageHandler previousHandler = nullptr;
// Per thread, so that one thread busy recording a message does not make other threads' messages
// skip the breadcrumbs.
thread_local bool insideBridge = false;

// typeid on the reference gives the thrown object's dynamic type, not std::exception. If
// demangling fails, the raw compiler name is used.
QString typeName(const std::exception &e)
{
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString name = status == 0 && demangled ? QString::fromLatin1(demangled) : QString::fromLatin1(typeid(e).name());
    // __cxa_demangle allocates its result with malloc, so it must be released with free; a null
    // result is harmless here.
    std::free(demangled);
    return name;
}

// Times are converted to UTC: a crumb taken at 14:05:06.789 in a UTC+2 zone is sent as
// 12:05:06.789Z. An empty data map is left out.
QJsonObject crumbJson(const Breadcrumb &c)
{
    QJsonObject o{{"timestamp", c.timestamp.toUTC().toString(Qt::ISODateWithMs)},
                  {"category", c.category},
                  {"message", c.message},
                  {"level", sentryLevelName(c.level)}};
    if (!c.data.isEmpty())
        o.insert(QStringLiteral("data"), QJsonObject::fromVariantMap(c.data));
    return o;
}

// Matched as case-sensitive substrings. The last entry ends in the first digit of the status, so
// it covers the whole 4xx range: "ClientException with statusCode 404" is ignored, one with 500 is
// reported.
const QStringList ignoredErrors{QStringLiteral("SocketException"), QStringLiteral("TimeoutException"),
                                QStringLiteral("HandshakeException"), QStringLiteral("ClientException with statusCode 4")};
} // namespace

MonitoringService::MonitoringService(QObject *parent) : QObject(parent) {}

MonitoringService::~MonitoringService()
{
    // logBridge uses its target only under this mutex, so destruction waits for a message being
    // recorded and later messages find no target. An instance that never held the bridge leaves
    // the handler alone.
    QMutexLocker lock(&bridgeMutex);
    if (bridgeTarget == this) {
        bridgeTarget = nullptr;
        qInstallMessageHandler(previousHandler);
        previousHandler = nullptr;
    }
}

MonitoringConfig MonitoringConfig::fromEnvironment()
{
    MonitoringConfig config;
    config.dsn = Environment::sentryDsn();
    config.environment = Environment::envName();
    config.appVersion = packageVersion();
    config.buildNumber = packageBuildNumber();
    return config;
}

MonitoringService &MonitoringService::instance()
{
    // Allocated once and never deleted, so its destructor does not run at exit and the log bridge
    // keeps its target until the process ends.
    static MonitoringService *service = new MonitoringService;
    return *service;
}

void MonitoringService::init(const MonitoringConfig &config)
{
    // A second call after success does nothing, while a call that failed on a bad DSN leaves
    // m_enabled false, so a later one can still succeed.
    if (m_enabled || config.dsn.isEmpty())
        return;
    m_config = config;
    m_dsn = SentryDsn::parse(config.dsn);
    if (!m_dsn) {
        logWarning(QStringLiteral("GlitchTip/Sentry init failed (non-fatal)"),
                   QStringLiteral("the DSN is not a valid Sentry DSN"));
        return;
    }
    m_network = new QNetworkAccessManager(this);
    // Must be set before the start-up report below, which returns at once while monitoring is off.
    // m_dsn and m_network are filled before it because sendEvent uses both without checking them.
    m_enabled = true;
    m_tags = {{"app", "sorvia"},
              {"runtime", "desktop-client"},
              {"platform", "windows"},
              {"is_web", "false"},
              {"app_version", config.appVersion},
              {"build_number", config.buildNumber},
              {"env", config.environment.isEmpty() ? QStringLiteral("development") : config.environment}};
    installLogBridge();
    sendSystemStatusReport(QStringLiteral("app_startup"), QStringLiteral("online"));
}

bool MonitoringService::isIgnored(const QString &errorText) const
{
    return std::any_of(ignoredErrors.cbegin(), ignoredErrors.cend(),
                       [&](const QString &p) { return errorText.contains(p); });
}

// While monitoring is off this hands over to the text overload, which writes the log line; the
// type name is only worked out for a real event.
void MonitoringService::captureException(const std::exception &error, const QString &reason,
                                         const CaptureOptions &options)
{
    const QString text = DatabaseErrorHandler::errorText(error);
    if (!m_enabled)
        return captureException(text, reason, options);
    captureError(typeName(error), text, reason, options);
}

void MonitoringService::captureException(const QString &error, const QString &reason, const CaptureOptions &options)
{
    if (!m_enabled) {
        logError(QStringLiteral("Monitoring capture"), {}, error, options.stackTrace);
        return;
    }
    captureError(QStringLiteral("Error"), error, reason, options);
}

void MonitoringService::captureError(const QString &type, const QString &text, const QString &reason,
                                     const CaptureOptions &options)
{
    // The type name is part of the tested text, so an exception class called TimeoutException is
    // dropped whatever its message says.
    if (isIgnored(type + QStringLiteral(": ") + text))
        return;
    QJsonObject event;
    event.insert(QStringLiteral("exception"),
                 QJsonObject{{"values", QJsonArray{QJsonObject{{"type", type}, {"value", text}}}}});
    QJsonObject extra{{"reason", reason}};
    if (!options.stackTrace.isEmpty())
        extra.insert(QStringLiteral("stack_trace"), options.stackTrace);
    event.insert(QStringLiteral("extra"), extra);
    // Placed under "contexts", where sendEvent later adds the system status beside it.
    if (!options.extras.isEmpty())
        event.insert(QStringLiteral("contexts"), QJsonObject{{"extras", QJsonObject::fromVariantMap(options.extras)}});
    sendEvent(event, options.level);
}

void MonitoringService::captureMessage(const QString &message, SentryLevel level)
{
    if (!m_enabled)
        return;
    sendEvent(QJsonObject{{"message", QJsonObject{{"formatted", message}}}}, level);
}

void MonitoringService::breadcrumb(const QString &category, const QString &message, const QVariantMap &data)
{
    if (!m_enabled)
        return;
    QVariantMap copy;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        // Lower-casing makes the test independent of case: "userApiKey" becomes "userapikey",
        // which contains "key", so its value is replaced. The entry itself stays, under its
        // original name.
        const QString key = it.key().toLower();
        const bool secret = key.contains(QLatin1String("password")) || key.contains(QLatin1String("secret"))
            || key.contains(QLatin1String("token")) || key.contains(QLatin1String("key"));
        copy.insert(it.key(), secret ? QVariant(QStringLiteral("[REDACTED]")) : it.value());
    }
    record({QDateTime::currentDateTime(), category, message, copy, SentryLevel::info});
}

void MonitoringService::record(const Breadcrumb &crumb)
{
    QMutexLocker lock(&m_crumbMutex);
    m_crumbs << crumb;
    // The oldest crumbs go first: with the limit of 50, adding a 51st removes the first.
    while (m_crumbs.size() > breadcrumbLimit)
        m_crumbs.removeFirst();
}

QList<Breadcrumb> MonitoringService::breadcrumbs() const
{
    // Returns a copy taken under the lock, so callers can walk it while other threads go on
    // recording.
    QMutexLocker lock(&m_crumbMutex);
    return m_crumbs;
}

void MonitoringService::sendSystemStatusReport(const QString &event, const QString &status)
{
    if (!m_enabled)
        return;
    const QVariantMap report{{"status", status},
                             {"event", event},
                             {"timestamp", QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
                             {"platform", "windows"},
                             {"is_web", false},
                             {"parish_id", "anonymous"}};
    breadcrumb(QStringLiteral("system.health"), QStringLiteral("System Status: %1 (%2)").arg(status, event), report);
    // Stored before the alert below is raised, so that the alert's own event already carries this
    // report.
    m_systemStatus = report;
    // "healthy" and "online" send nothing by themselves; they stay as a breadcrumb and as context
    // for the next event. Any other status, say "degraded", also raises a warning event.
    if (status != QLatin1String("healthy") && status != QLatin1String("online")) {
        CaptureOptions options;
        options.extras = report;
        options.level = SentryLevel::warning;
        captureException(QStringLiteral("System Status Alert: %1 (%2)").arg(status, event),
                         QStringLiteral("SystemStatusReport"), options);
    }
}

void MonitoringService::startHeartbeatTimer()
{
    // Deleting the old timer also ends its connection, so reports never double up. The first
    // report comes one full interval after the call.
    delete m_heartbeat;
    m_heartbeat = new QTimer(this);
    connect(m_heartbeat, &QTimer::timeout, this,
            [this] { sendSystemStatusReport(QStringLiteral("periodic_heartbeat"), QStringLiteral("healthy")); });
    m_heartbeat->start(heartbeatIntervalMs);
}

// Callers must have checked m_enabled. The event is taken by value, so the common fields are added
// to a private copy.
void MonitoringService::sendEvent(QJsonObject event, SentryLevel level)
{
    // Id128 gives 32 hex digits without dashes or braces, the form Sentry expects. The same id
    // goes into the event and the envelope header.
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    event.insert(QStringLiteral("event_id"), eventId);
    event.insert(QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    event.insert(QStringLiteral("platform"), QStringLiteral("native"));
    event.insert(QStringLiteral("level"), sentryLevelName(level));
    event.insert(QStringLiteral("logger"), QStringLiteral("sorvia"));
    event.insert(QStringLiteral("release"),
                 QStringLiteral("sorvia-app@%1+%2").arg(m_config.appVersion, m_config.buildNumber));
    event.insert(QStringLiteral("dist"), m_config.buildNumber);
    event.insert(QStringLiteral("environment"),
                 m_config.environment.isEmpty() ? QStringLiteral("development") : m_config.environment);
    event.insert(QStringLiteral("tags"), QJsonObject::fromVariantMap(m_tags));
    event.insert(QStringLiteral("sdk"), QJsonObject{{"name", "sorvia.qt"}, {"version", "1.0.0"}});
    // Starts from the contexts already in the event, so captured extras are kept when the system
    // status is added.
    QJsonObject contexts = event.value(QStringLiteral("contexts")).toObject();
    if (!m_systemStatus.isEmpty())
        contexts.insert(QStringLiteral("system_status"), QJsonObject::fromVariantMap(m_systemStatus));
    if (!contexts.isEmpty())
        event.insert(QStringLiteral("contexts"), contexts);
    QJsonArray crumbs;
    for (const Breadcrumb &c : breadcrumbs())
        crumbs.append(crumbJson(c));
    if (!crumbs.isEmpty())
        event.insert(QStringLiteral("breadcrumbs"), QJsonObject{{"values", crumbs}});

    // Serialized once, so that the length in the item header is the exact byte count of what is
    // sent. An envelope is split by newlines, hence the compact form: indented JSON would break a
    // header over several lines.
    const QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    const QJsonObject header{{"event_id", eventId},
                             {"sent_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                             {"dsn", m_config.dsn}};
    const QJsonObject itemHeader{{"type", "event"}, {"length", payload.size()}, {"content_type", "application/json"}};
    QByteArray envelope = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n'
        + QJsonDocument(itemHeader).toJson(QJsonDocument::Compact) + '\n' + payload + '\n';

    QNetworkRequest request(m_dsn->envelopeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-sentry-envelope"));
    request.setRawHeader("X-Sentry-Auth", m_dsn->authHeader(QStringLiteral("sorvia.qt/1.0.0")));
    // Sending failures stay with the client: nothing is retried or thrown.
    HttpCall::send(*m_network, request, "POST", envelope, {.timeoutMs = 10000}, this,
                   [this](const ServiceHttpResponse &r) { Q_EMIT eventDelivered(r.status); });
}

void MonitoringService::installLogBridge()
{
    // Held across the installation: a message arriving on another thread right after the switch
    // waits in logBridge until previousHandler has been stored.
    QMutexLocker lock(&bridgeMutex);
    if (bridgeTarget)
        return; // one bridge per process
    bridgeTarget = this;
    previousHandler = qInstallMessageHandler(&MonitoringService::logBridge);
}

void MonitoringService::logBridge(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!insideBridge) {
        insideBridge = true;
        {
            QMutexLocker lock(&bridgeMutex);
            if (MonitoringService *target = bridgeTarget) {
                // Info and warning lines become breadcrumbs and travel with the next event, while
                // critical ones become events of their own. Debug lines are only passed on.
                if (type == QtInfoMsg || type == QtWarningMsg) {
                    target->record({QDateTime::currentDateTime(), QStringLiteral("log"), message, {},
                                    type == QtInfoMsg ? SentryLevel::info : SentryLevel::warning});
                } else if (type == QtCriticalMsg || type == QtFatalMsg) {
                    // Queued so that captureMessage runs on the service's own thread, where its
                    // network manager lives, and after bridgeMutex has been released.
                    QMetaObject::invokeMethod(
                        target, [target, message] { target->captureMessage(message, SentryLevel::error); },
                        Qt::QueuedConnection);
                }
            }
        }
        insideBridge = false;
    }
    QtMessageHandler previous = nullptr;
    {
        // Only the pointer is read under the lock. The handler is called after release, because it
        // may log in turn and bridgeMutex is not recursive.
        QMutexLocker lock(&bridgeMutex);
        previous = previousHandler;
    }
    if (previous) {
        previous(type, context, message);
    } else {
        // Reached when no handler is stored, for example when the destructor cleared it while this
        // message was on its way.
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}
