/*
 * Provides in-memory replacements for the image repositories and the error timer, plus helpers
 * that make picture bytes and files for tests. The logo and signature methods forward to the same
 * private helpers, so both kinds share one path, one set of prepared results and one record of
 * calls. The timer keeps its callback until the test fires it, so no real time has to pass.
 */
#pragma once

#include "base/utils/future_coroutine.h"
#include "features/settings/domain/repositories/logo_repository.h"
#include "features/settings/presentation/providers/error_clear_timer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

// A logo and signature repository in memory, recording what it was asked.
class FakeImageRepository : public LogoRepository, public SignatureRepository {
public:
    std::optional<QString> path;
    Result<Unit> saveResult = Unit{};
    Result<Unit> removeResult = Unit{};
    // Affects reads only; saves and removals follow their own prepared results.
    bool failReads = false;
    QStringList saved;
    int removals = 0;
    QList<std::optional<QString>> syncs;

    QFuture<Result<std::optional<QString>>> getLogoPath() override { return read(); }
    QFuture<Result<Unit>> saveLogoPath(const QString &p) override { return save(p); }
    QFuture<Result<Unit>> removeLogo() override { return remove(); }
    QFuture<void> syncLogoWithRemote(std::optional<QString> p) override
    {
        syncs << p;
        return async::ready();
    }
    QFuture<Result<std::optional<QString>>> getSignaturePath() override { return read(); }
    QFuture<Result<Unit>> saveSignaturePath(const QString &p) override { return save(p); }
    QFuture<Result<Unit>> removeSignature() override { return remove(); }
    QFuture<void> syncSignatureWithRemote(std::optional<QString> p) override
    {
        syncs << p;
        return async::ready();
    }

private:
    QFuture<Result<std::optional<QString>>> read()
    {
        if (failReads)
            return async::ready(Result<std::optional<QString>>(fail(CacheFailure("Cache Failure"))));
        return async::ready(Result<std::optional<QString>>(path));
    }
    QFuture<Result<Unit>> save(const QString &p)
    {
        saved << p;
        // The attempt is recorded even when it is set to fail, but the path changes only on
        // success, so a later read still returns the old one.
        if (saveResult)
            path = p;
        return async::ready(saveResult);
    }
    QFuture<Result<Unit>> remove()
    {
        ++removals;
        if (removeResult)
            path = std::nullopt;
        return async::ready(removeResult);
    }
};

// An error timer that fires only when the test says so.
class ManualErrorTimer : public ErrorClearTimer {
public:
    std::function<void()> pending;
    int starts = 0;
    void start(std::function<void()> fire) override
    {
        ++starts;
        pending = std::move(fire);
    }
    void cancel() override { pending = {}; }
    bool isActive() const { return bool(pending); }
    void fire()
    {
        // The callback is taken out before it runs, so isActive is already false inside it and a
        // new start from within is not wiped afterwards. With nothing pending, firing does
        // nothing.
        auto f = std::move(pending);
        pending = {};
        if (f)
            f();
    }
};

inline QByteArray pngOf(int width, int height, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, format);
    return bytes;
}

inline QString writeTestFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are created first, because opening a file for writing does not create
    // them. An existing file is overwritten.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}
