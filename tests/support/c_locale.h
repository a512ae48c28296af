#pragma once

#include <clocale>
#include <string>

// The C library's locale for one scope, as Qt sets it from the environment when the application
// object is made; the previous one comes back at the end.
class ScopedCLocale {
public:
    explicit ScopedCLocale(const char *name) : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedCLocale() { std::setlocale(LC_ALL, m_saved.c_str()); }
    ScopedCLocale(const ScopedCLocale &) = delete;
    ScopedCLocale &operator=(const ScopedCLocale &) = delete;
    // False when the machine lacks the locale (scripts/setup.sh generates the ones the tests use).
    bool ok() const { return m_ok; }

private:
    std::string m_saved;
    bool m_ok = false;
};
