#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// Reads generated PDFs with poppler's command-line tools, as a reader of the file would.
namespace pdf_tools {

inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString writeTemp(QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("doc.pdf"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Page sizes in points, in page order.
inline QList<QSizeF> pageSizes(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, bytes);
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                          QStringLiteral("9999"), path});
    static const QRegularExpression line(QStringLiteral("Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    QList<QSizeF> sizes;
    auto it = line.globalMatch(info);
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

// The text of the pages, in reading order; pages separated by form feeds.
inline QString text(const QByteArray &bytes, bool layout = false)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, bytes);
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

// The names of the embedded fonts, as pdffonts lists them.
inline QStringList fontNames(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = writeTemp(dir, bytes);
    QStringList lines = run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList names;
    for (qsizetype i = 2; i < lines.size(); ++i) // past the heading and its rule
        names << lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    names.sort();
    return names;
}

inline QStringList pages(const QByteArray &bytes)
{
    QStringList out = text(bytes).split(QLatin1Char('\f'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

inline QString withoutSpaces(QString s)
{
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    return s.remove(ws);
}

} // namespace pdf_tools
