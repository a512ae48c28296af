#include "base/config/build_constants.h"

BuildConstants BuildConstants::compiled()
{
    QHash<QString, QString> values;
    for (const auto &c : compiledBuildConstants)
        values.insert(QString::fromUtf8(c.key.data(), qsizetype(c.key.size())),
                      QString::fromUtf8(c.value.data(), qsizetype(c.value.size())));
    return BuildConstants(std::move(values));
}

int BuildConstants::nonEmptyCount() const
{
    int n = 0;
    for (const auto &v : m_values)
        n += v.isEmpty() ? 0 : 1;
    return n;
}
