#include "features/sacraments/common/register_list_types.h"

void RegisterSearchQueryNotifier::setState(const QString &text)
{
    m_state = text;
    Q_EMIT stateChanged();
}

void RegisterFilterNotifier::setState(const std::optional<RegisterFilterParams> &filter)
{
    m_state = filter;
    Q_EMIT stateChanged();
}
