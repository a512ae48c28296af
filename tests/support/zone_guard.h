#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

// The process's zone for one scope, re-read by the C library at once; the previous zone (or none)
// comes back at the end.
class ZoneGuard {
public:
    explicit ZoneGuard(const char *zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) { set(zone); }
    ~ZoneGuard()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneGuard(const ZoneGuard &) = delete;
    ZoneGuard &operator=(const ZoneGuard &) = delete;

    // Another zone inside the same guarded scope.
    static void set(const char *zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};
