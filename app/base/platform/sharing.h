#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

// Hands a finished file to whatever the system offers for passing it on (a share sheet, a
// mail program). Failures throw std::exception with a readable text.
class Sharing {
public:
    static constexpr const char *facilityName = "sharing";

    struct Request {
        QByteArray bytes{};
        QString fileName{};
        QString subject{};
        QString body{};
        // Where the share sheet points from, in global coordinates; empty when unknown.
        QRect anchor{};
    };

    virtual ~Sharing() = default;
    virtual void share(const Request &request) = 0;
};
