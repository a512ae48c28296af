#include "features/families/domain/services/parishioner_deduplication_service.h"

#include <array>
#include <utility>

namespace families {

QString ParishionerDeduplicationService::polishPhoneticEncode(const QString &name)
{
    QString text = name.trimmed();
    if (text.isEmpty())
        return {};
    text = text.toLower();
    // The soft syllables become their accented letters first, so that the last steps fold
    // "si" and "ś", "rz" and "ż" into the same plain letter.
    static const std::array<std::pair<QString, QString>, 16> steps{{
        {QStringLiteral("rz"), QStringLiteral("ż")}, {QStringLiteral("ch"), QStringLiteral("h")},
        {QStringLiteral("ó"), QStringLiteral("u")},  {QStringLiteral("é"), QStringLiteral("e")},
        {QStringLiteral("si"), QStringLiteral("ś")}, {QStringLiteral("ci"), QStringLiteral("ć")},
        {QStringLiteral("zi"), QStringLiteral("ź")}, {QStringLiteral("ni"), QStringLiteral("ń")},
        {QStringLiteral("ą"), QStringLiteral("a")},  {QStringLiteral("ę"), QStringLiteral("e")},
        {QStringLiteral("ł"), QStringLiteral("l")},  {QStringLiteral("ś"), QStringLiteral("s")},
        {QStringLiteral("ć"), QStringLiteral("c")},  {QStringLiteral("ź"), QStringLiteral("z")},
        {QStringLiteral("ż"), QStringLiteral("z")},  {QStringLiteral("ń"), QStringLiteral("n")},
    }};
    for (const auto &[from, to] : steps)
        text.replace(from, to);

    QString key;
    key.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        if (i == 0 || text.at(i) != text.at(i - 1))
            key.append(text.at(i));
    return key;
}

} // namespace families
