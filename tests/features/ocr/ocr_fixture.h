/*
 * Shared support for the recognition tests: it builds the JSON a fake service answers with, sample
 * entries, a file picker with preset results, and a container whose recognition client talks to a
 * loopback server. A test creates an OcrFixture, sets routes on its service and paths on its
 * picker, then runs the code under test with its container. The fixture puts its picker into the
 * process-wide PlatformFacilities and clears that slot when destroyed, so two fixtures must not be
 * alive at once.
 */
#pragma once

#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"
#include "core/providers/preferences_provider.h"
#include "base/providers/provider_container.h"
#include "features/ocr/presentation/providers/ocr_providers.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"

#include <QTemporaryDir>
#include <QTest>

#include <exception>

// The error a future ended with, or none.
template <typename T>
std::exception_ptr failureOf(QFuture<T> future, int timeoutMs = 15000)
{
    // qWaitFor() keeps the event loop running, so a future that is completed by an event on this
    // thread can still finish. Blocking on the future straight away would leave it waiting until
    // the end of time.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs))
        return std::make_exception_ptr(std::runtime_error("the future did not finish in time"));
    try {
        // The future has finished by now, so this does not block. It is called because it rethrows
        // a stored exception.
        future.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// A recognition service on loopback with one answer per request.
inline QByteArray answerWith(const QList<ParishRecordDto> &entries, const QString &text = {})
{
    // The array is written even for no entries, giving
    // {"raw_ocr":{"text":…},"extraction":{"records":[]}}. Tests use that form for a page with raw
    // text only.
    db::JsonArray records;
    for (const ParishRecordDto &e : entries)
        records << db::JsonValue(parishRecordToJson(e));
    db::JsonObject raw;
    raw.insert(QStringLiteral("text"), text);
    db::JsonObject extraction;
    extraction.insert(QStringLiteral("records"), records);
    db::JsonObject body;
    body.insert(QStringLiteral("raw_ocr"), raw);
    body.insert(QStringLiteral("extraction"), extraction);
    return body.toJson();
}

inline ParishRecordDto entry(const QString &first, const QString &last, double confidence = 0.95,
                             std::optional<QString> act = std::nullopt)
{
    ParishRecordDto e;
    e.firstName = first;
    e.lastName = last;
    e.confidence = confidence;
    e.actNumber = act;
    return e;
}

// Scripted platform dialogs: the files a pick returns, in order.
class ScriptedFileSelector : public FileSelector {
public:
    std::optional<QString> openFile(const FileSelectorOptions &o) override
    {
        ++opens;
        lastOptions = o;
        // An empty list stands for a pick the user cancelled.
        return files.isEmpty() ? std::nullopt : std::optional<QString>(files.first());
    }
    QStringList openFiles(const FileSelectorOptions &o) override
    {
        ++opens;
        lastOptions = o;
        return files;
    }
    std::optional<QString> saveFile(const FileSelectorOptions &o) override
    {
        lastOptions = o;
        return savePath;
    }
    std::optional<QString> directory(const FileSelectorOptions &) override { return std::nullopt; }

    QStringList files;
    std::optional<QString> savePath;
    FileSelectorOptions lastOptions;
    int opens = 0;
};

// The recognition client over a fake service: the saved address points at it, limits short.
struct OcrFixture {
    ProviderContainer c;
    std::shared_ptr<InMemoryPreferences> preferences = std::make_shared<InMemoryPreferences>();
    FakeHttpServer service;
    QTemporaryDir dir;
    std::shared_ptr<ScriptedFileSelector> files = std::make_shared<ScriptedFileSelector>();

    explicit OcrFixture(OcrTimeouts timeouts = {std::chrono::milliseconds(3000), std::chrono::milliseconds(3000),
                                                std::chrono::milliseconds(3000)})
    {
        if (!service.listen())
            qFatal("no loopback port for the fake recognition service");
        c.overrideWithValue<Preferences>(preferencesProvider, preferences);
        c.overrideWithValue(ocrTimeoutsProvider, std::make_shared<OcrTimeouts>(timeouts));
        // Written after listen() has succeeded, so the saved address belongs to a running server.
        preferences->setString(OcrEndpointResolver::preferenceKey, service.baseUrl());
        PlatformFacilities::instance().registerFacility<FileSelector>(files);
    }
    ~OcrFixture()
    {
        // An empty pointer clears the slot, so a later test does not pick this fixture's files.
        PlatformFacilities::instance().registerFacility<FileSelector>(std::shared_ptr<FileSelector>());
        c.disposeAll();
    }

    // A file of the given content in the test's folder.
    QString file(const QString &name, const QByteArray &content = QByteArray("%PDF-1.4 page"))
    {
        // QTemporaryDir deletes the folder with the fixture, so the returned path must not be used
        // after that.
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    std::shared_ptr<OcrRemoteDataSource> source()
    {
        return awaitFuture(ocrRemoteDataSourceProvider(c));
    }
};
