#include "mail_sharing.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>

#include <stdexcept>

MailSharing::MailSharing(Starter starter, FolderOpener openFolder)
    : m_start(std::move(starter)), m_openFolder(std::move(openFolder))
{
    if (!m_start)
        m_start = [](const QString &program, const QStringList &arguments) {
            return QProcess::startDetached(program, arguments);
        };
    // Files are opened by their own call: the URL launcher refuses "file:" links on purpose.
    if (!m_openFolder)
        m_openFolder = [](const QString &folder) { return QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); };
}

QStringList MailSharing::mailArguments(const QString &subject, const QString &body, const QString &file)
{
    return {QStringLiteral("--subject"), subject, QStringLiteral("--body"), body, QStringLiteral("--attach"), file};
}

void MailSharing::share(const Request &request)
{
    // The folder stays: the mail program reads the file after this call has returned.
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("sorvia-udostepnij-XXXXXX")));
    if (!folder.isValid())
        throw std::runtime_error("nie można utworzyć folderu tymczasowego");
    folder.setAutoRemove(false);
    // Only a bare name inside the folder: no separators, no way out of it.
    QString name = request.fileName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("dokument.pdf");
    const QString path = folder.filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(request.bytes) != request.bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("nie można zapisać pliku %1").arg(path).toStdString());
    if (m_start(QStringLiteral("xdg-email"), mailArguments(request.subject, request.body, path)))
        return;
    if (!m_openFolder(folder.path())) {
        folder.setAutoRemove(true);
        throw std::runtime_error("brak programu pocztowego i nie można otworzyć folderu z plikiem");
    }
}
