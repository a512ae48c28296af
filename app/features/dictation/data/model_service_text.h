#pragma once

#include "features/dictation/data/dictation_parser_service.h"

#include <QStringList>

// Texts shared by the clients of the language-model services.
namespace model_service_text {

// Log lines name the model and the failure, never a key: any key text is blanked out of them.
inline QString withoutKeys(QString text, const DictationModelSettings &settings)
{
    for (const QString &key : {settings.geminiKey.trimmed(), settings.openRouterKey.trimmed()})
        if (!key.isEmpty())
            text.replace(key, QStringLiteral("***"));
    return text;
}

inline QStringList uniqueNonEmpty(const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        if (!name.isEmpty() && !out.contains(name))
            out << name;
    return out;
}

// A service host and a path, without a doubled slash.
inline QString joinUrl(const QString &host, const QString &path)
{
    QString base = host.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + path;
}

} // namespace model_service_text
