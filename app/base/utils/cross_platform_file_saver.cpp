/*
 * Turns text or bytes into a file at a place the user picks. Both public savers clean the
 * suggested name and then meet in one helper, which asks for the path and writes the bytes.
 */
#include "base/utils/cross_platform_file_saver.h"

#include "base/platform/platform_facilities.h"
#include "base/utils/file_save_dialog.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace {
Result<std::optional<QString>> askAndWrite(const QByteArray &bytes, const QString &name,
                                           const QList<FileTypeFilter> &filters)
{
    auto dialog = PlatformFacilities::instance().get<FileSaveDialog>();
    if (!dialog)
        return fail(LocalFailure(QStringLiteral("Zapisywanie plików nie jest dostępne na tym urządzeniu.")));
    const auto path = dialog->askSavePath(name, filters);
    // A cancelled dialog is a success without a path, so callers must check the optional as well
    // as the failure.
    if (!path || path->isEmpty())
        return std::optional<QString>();
    QSaveFile file(*path);
    // The tests run in this order and stop at the first that fails. QSaveFile writes to a
    // temporary file and replaces the target only in commit(), so a short write leaves an existing
    // file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return fail(LocalFailure(
            QStringLiteral("Nie udało się zapisać pliku %1: %2").arg(*path, file.errorString())));
    }
    return std::optional<QString>(*path);
}
} // namespace

QString CrossPlatformFileSaver::sanitizeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const ushort u = c.unicode();
        out += (u <= 0x1F || u == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\')) ? QLatin1Char('_') : c;
    }
    // Runs after the slashes are gone: "../../a" is ".._.._a" by now and ends as "._._a".
    static const QRegularExpression dots(QStringLiteral("\\.{2,}"));
    out.replace(dots, QStringLiteral("."));
    out = out.trimmed();
    return out.isEmpty() ? QStringLiteral("plik") : out;
}

Result<std::optional<QString>> CrossPlatformFileSaver::saveCsv(const QString &csvText, const QString &suggestedName)
{
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF", 3) + csvText.toUtf8();
    return askAndWrite(bytes, sanitizeFileName(suggestedName), {{QStringLiteral("CSV"), {QStringLiteral("csv")}}});
}

Result<std::optional<QString>> CrossPlatformFileSaver::saveBytes(const QByteArray &bytes, const QString &suggestedName,
                                                                 const QStringList &extensions, const QString &)
{
    const QString name = sanitizeFileName(suggestedName);
    return askAndWrite(bytes, name, {{name, extensions}});
}
