#pragma once

#include <chrono>

// Growing waits for a retry loop: 1 s doubling up to 30 s.
class Backoff {
public:
    std::chrono::milliseconds next();
    void reset() { m_attempt = 0; }

private:
    int m_attempt = 0;
};
