#include "core/services/parish_backup_archive.h"

#include <QBuffer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>
#include <zlib.h>

namespace {

Failure writeError(const QString &name, int code)
{
    return LocalFailure(QStringLiteral("Nie udało się zapisać archiwum kopii zapasowej (%1, kod %2).").arg(name).arg(code));
}

Failure readError(int code)
{
    return LocalFailure(
        QStringLiteral("Plik nie jest poprawnym archiwum ZIP kopii zapasowej (kod błędu %1).").arg(code));
}

Result<QByteArray> encodeArchive(const QList<ParishBackupEntry> &entries, const QDateTime &modified)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QuaZip zip(&buffer);
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return fail(writeError(QStringLiteral("archiwum"), zip.getZipError()));
    for (const ParishBackupEntry &entry : entries) {
        QuaZipNewInfo info(entry.name);
        info.dateTime = modified.toLocalTime();
        info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION))
            return fail(writeError(entry.name, file.getZipError()));
        if (file.write(entry.data) != entry.data.size()) {
            file.close();
            return fail(writeError(entry.name, file.getZipError()));
        }
        file.close();
        if (file.getZipError() != UNZ_OK)
            return fail(writeError(entry.name, file.getZipError()));
    }
    zip.close();
    if (zip.getZipError() != UNZ_OK)
        return fail(writeError(QStringLiteral("archiwum"), zip.getZipError()));
    return buffer.data();
}

Result<QList<ParishBackupEntry>> decodeArchive(const QByteArray &zipBytes)
{
    QByteArray copy = zipBytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip))
        return fail(readError(zip.getZipError()));
    QList<ParishBackupEntry> entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return fail(readError(zip.getZipError()));
        ParishBackupEntry entry;
        entry.name = info.name;
        entry.isDirectory = info.name.endsWith(QLatin1Char('/'));
        if (!entry.isDirectory) {
            QuaZipFile file(&zip);
            if (!file.open(QIODevice::ReadOnly))
                return fail(readError(file.getZipError()));
            entry.data = file.readAll();
            file.close(); // checks the CRC, but only of an entry read to its end
            if (file.getZipError() != UNZ_OK)
                return fail(readError(file.getZipError()));
            // A forged size or header length makes the reader stop early without an error:
            // an entry counts only when it is whole.
            const auto crc = crc32_z(0, reinterpret_cast<const Bytef *>(entry.data.constData()), size_t(entry.data.size()));
            if (quint64(entry.data.size()) != info.uncompressedSize || quint32(crc) != info.crc)
                return fail(readError(UNZ_BADZIPFILE));
        }
        entries.append(std::move(entry));
    }
    if (zip.getZipError() != UNZ_OK)
        return fail(readError(zip.getZipError()));
    zip.close();
    return entries;
}

} // namespace

extern "C" Q_DECL_EXPORT void sorvia_backup_zip_encode(const QList<ParishBackupEntry> &entries,
                                                         const QDateTime &modified, Result<QByteArray> &result)
{
    result = encodeArchive(entries, modified);
}

extern "C" Q_DECL_EXPORT void sorvia_backup_zip_decode(const QByteArray &zip, Result<QList<ParishBackupEntry>> &result)
{
    result = decodeArchive(zip);
}
