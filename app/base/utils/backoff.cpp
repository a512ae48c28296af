#include "base/utils/backoff.h"

#include <algorithm>

std::chrono::milliseconds Backoff::next()
{
    constexpr long long base = 1000;
    constexpr long long cap = 30000;
    const int n = m_attempt++;
    // Past 2^5 the doubling has long passed the cap; stop shifting before it can overflow.
    const long long delay = n >= 5 ? cap : std::min(cap, base << n);
    return std::chrono::milliseconds(std::max(base, delay));
}
