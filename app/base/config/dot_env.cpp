#include "base/config/dot_env.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isQuote(QChar c) { return c == u'"' || c == u'\''; }

// A "#" starts a comment only when no quote character follows it on the line, so that a "#"
// inside a quoted value survives.
QString stripComment(const QString &line)
{
    qsizetype lastQuote = -1;
    for (qsizetype i = line.size() - 1; i >= 0; --i) {
        if (isQuote(line.at(i))) {
            lastQuote = i;
            break;
        }
    }
    const qsizetype hash = line.indexOf(u'#', lastQuote + 1);
    return (hash < 0 ? line : line.left(hash)).trimmed();
}

QString stripKey(QString key)
{
    static const QRegularExpression exportKeyword(QStringLiteral("^\\s*export "));
    return key.remove(exportKeyword).trimmed();
}

// "$NAME" and "${NAME}" take the value given earlier in the same file; "\$NAME" stays as it is.
QString interpolate(const QString &value, const DotEnv::Values &earlier)
{
    static const QRegularExpression variable(
        QStringLiteral("(\\\\)?\\$(?:\\{([A-Za-z_][A-Za-z0-9_]*)\\}|([A-Za-z_][A-Za-z0-9_]*))"));
    QString out;
    qsizetype last = 0;
    auto it = variable.globalMatch(value);
    while (it.hasNext()) {
        const auto m = it.next();
        out += value.mid(last, m.capturedStart() - last);
        if (m.capturedLength(1) > 0) {
            out += m.captured(0);
        } else {
            const QString name = m.capturedLength(2) > 0 ? m.captured(2) : m.captured(3);
            out += earlier.value(name);
        }
        last = m.capturedEnd();
    }
    out += value.mid(last);
    return out;
}

QString parseValue(const QString &raw, const DotEnv::Values &earlier)
{
    // A quoted value ends at the first same quote that closes a non-empty run not ending in a
    // backslash; whatever follows the closing quote is dropped.
    QChar quote;
    QString value;
    if (!raw.isEmpty() && isQuote(raw.front())) {
        for (qsizetype j = 2; j < raw.size(); ++j) {
            if (raw.at(j) == raw.front() && raw.at(j - 1) != u'\\') {
                quote = raw.front();
                value = raw.mid(1, j - 1);
                break;
            }
        }
    }
    if (quote.isNull()) {
        const qsizetype hash = raw.indexOf(u'#');
        value = (hash < 0 ? raw : raw.left(hash)).trimmed();
    }

    if (quote == u'\'')
        return value.replace(QStringLiteral("\\'"), QStringLiteral("'"));
    if (quote == u'"')
        value.replace(QStringLiteral("\\\""), QStringLiteral("\"")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return interpolate(value, earlier).replace(QStringLiteral("\\$"), QStringLiteral("$"));
}

} // namespace

DotEnv::Values DotEnv::parse(const QString &text)
{
    Values values;
    QString body = text;
    // Editors on Windows may put a byte-order mark before the first key.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);

    const auto lines = body.split(u'\n');
    for (const QString &rawLine : lines) {
        const QString line = stripComment(rawLine);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = stripKey(line.left(eq));
        if (key.isEmpty() || values.contains(key))
            continue;
        values.insert(key, parseValue(line.mid(eq + 1).trimmed(), values));
    }
    return values;
}

std::expected<DotEnv::Values, QString> DotEnv::readFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Values{};
    if (info.isDir())
        return std::unexpected(QStringLiteral("is a folder"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(file.errorString());
    return parse(QString::fromUtf8(bytes));
}
