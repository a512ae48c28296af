/*
 * Packs and unpacks backup archives by calling two functions of a separately loaded library, and
 * judges whether entry names stay inside the archive's folder. Decoding does not check names
 * itself, so a reader has to pass each one to unsafeNameReason().
 */
#include "core/services/parish_backup_archive.h"

#include "base/platform/deferred_library.h"

#include <QRegularExpression>

namespace {

// The ZIP code (QuaZip) is a library of its own, opened on the first backup or restore.
const QString zipLibrary = QStringLiteral("app_zip");
using EncodeEntry = void (*)(const QList<ParishBackupEntry> &, const QDateTime &, Result<QByteArray> &);
using DecodeEntry = void (*)(const QByteArray &, Result<QList<ParishBackupEntry>> &);

} // namespace

Result<QByteArray> ParishBackupArchive::encode(const QList<ParishBackupEntry> &entries, const QDateTime &modified)
{
    // If the entry point cannot be had, its error text is returned as a LocalFailure and no
    // archive work starts.
    const auto entry = deferred_library::entry<EncodeEntry>(zipLibrary, "sorvia_backup_zip_encode");
    if (!entry)
        return fail(LocalFailure(entry.error()));
    // Starts as an empty success, since the library function returns void and reports through this
    // reference.
    Result<QByteArray> result = QByteArray();
    (*entry)(entries, modified, result);
    return result;
}

Result<QList<ParishBackupEntry>> ParishBackupArchive::decode(const QByteArray &zip)
{
    const auto entry = deferred_library::entry<DecodeEntry>(zipLibrary, "sorvia_backup_zip_decode");
    if (!entry)
        return fail(LocalFailure(entry.error()));
    Result<QList<ParishBackupEntry>> result = QList<ParishBackupEntry>();
    (*entry)(zip, result);
    return result;
}

std::optional<QString> ParishBackupArchive::unsafeNameReason(const QString &name)
{
    // Matches "C:/x" and also "C:x", which has no slash.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(QLatin1Char('/')) || drive.match(name).hasMatch())
        return QStringLiteral("ścieżka bezwzględna");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("ukośnik wsteczny");
    // Whole segments are compared: "a/../b" is refused, "a..b/c" is not.
    if (name.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("odwołanie do folderu nadrzędnego");
    return std::nullopt;
}
