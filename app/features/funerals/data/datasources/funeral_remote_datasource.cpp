/*
 * Fetches a parish's funeral rows from the backend and turns them into acts, logging each stage.
 * The request's future gets two continuations: one parses the rows, leaves out deleted and
 * unreadable ones and counts both, the other logs a failure and throws it on as a ServerException.
 */
#include "features/funerals/data/datasources/funeral_remote_datasource.h"

#include "base/logging/secure_logger.h"

#include <QElapsedTimer>

namespace funerals {

namespace {
const QString tag = QStringLiteral("[Funerals][fetch] ");
void log(const QString &line) { SecureLoggerImpl::write(tag + line); }
} // namespace

QFuture<QList<Funeral>> FuneralRemoteDatasource::fetchAll(const QString &parishId)
{
    // Both continuations copy the started timer, because this function has returned by the time
    // they may run; each copy still measures from the start of the request.
    QElapsedTimer clock;
    clock.start();
    log(QStringLiteral("parishId=") + parishId + QStringLiteral(" START"));
    PostgrestSelectOptions options;
    options.parishId = parishId;
    return finishedHere(m_api->select(funeralDescriptor().table, options))
        .then([clock](const QList<QJsonObject> &rows) {
            log(QStringLiteral("fetched=") + QString::number(rows.size()) + QStringLiteral(" raw rows"));
            QList<Funeral> records;
            records.reserve(rows.size());
            qsizetype deleted = 0, invalid = 0;
            for (const QJsonObject &row : rows) {
                try {
                    // Parsing comes before the deletion check, so a deleted row that cannot be
                    // parsed is counted as invalid.
                    Funeral record = Funeral::fromJson(row);
                    const QJsonValue mark = row.value(QStringLiteral("is_deleted"));
                    if (mark.isBool() && mark.toBool()) {
                        ++deleted;
                        continue;
                    }
                    records.append(record);
                } catch (const FuneralFormatError &e) {
                    // Only a format error skips a single row; another exception ends the fetch
                    // through the failure handler.
                    ++invalid;
                    log(QStringLiteral("skipped invalid row %1: %2")
                            .arg(row.value(QStringLiteral("id")).toVariant().toString(), QString::fromUtf8(e.what())));
                }
            }
            // The three counts add up to the raw rows: 10 fetched may be 7 kept, 2 deleted and 1
            // invalid.
            log(QStringLiteral("result=%1 skippedDeleted=%2 skippedInvalid=%3 in %4ms")
                    .arg(records.size())
                    .arg(deleted)
                    .arg(invalid)
                    .arg(clock.elapsed()));
            return records;
        })
        .onFailed([clock](const std::exception &) -> QList<Funeral> {
            // The handler must declare the future's list type although it only throws; the throw
            // leaves the returned future failed.
            const QString error = register_remote::errorText(std::current_exception());
            log(QStringLiteral("ERROR: ") + error + QStringLiteral(" after ") + QString::number(clock.elapsed()) +
                QStringLiteral("ms"));
            throw ServerException(funeralDescriptor().texts.remoteFetchError + error);
        });
}

} // namespace funerals
