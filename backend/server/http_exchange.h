/*
 * Holds the plain request and reply values that pass between the gateway and the services, so
 * service code needs no HTTP server types. Lookups scan the lists from the front and return the
 * first match, and the reply builders fill in status, type and body together.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>
#include <utility>

// A request as the services see it: method, decoded path, query items in order,
// headers with lower-case names, body.
struct HttpRequestData {
    QByteArray method;
    QString path;
    QList<std::pair<QString, QString>> query;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress remote;

    // The comparison is case-sensitive, so pass the name in lower case. A missing header and an
    // empty one both give an empty result; hasHeader tells them apart.
    QByteArray header(const QByteArray &lowerName) const
    {
        for (const auto &[name, value] : headers)
            if (name == lowerName)
                return value;
        return {};
    }
    bool hasHeader(const QByteArray &lowerName) const
    {
        for (const auto &h : headers)
            if (h.first == lowerName)
                return true;
        return false;
    }
    // With "a=1&a=2" this gives "1"; code that needs the repeated items has to walk query itself.
    QString queryValue(const QString &key) const
    {
        for (const auto &[k, v] : query)
            if (k == key)
                return v;
        return {};
    }
    bool hasQuery(const QString &key) const
    {
        for (const auto &item : query)
            if (item.first == key)
                return true;
        return false;
    }
};

struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    static HttpReply json(int status, const QJsonDocument &doc)
    {
        return HttpReply{status, "application/json", doc.toJson(QJsonDocument::Compact), {}};
    }
    static HttpReply json(int status, const QJsonObject &object) { return json(status, QJsonDocument(object)); }
    // The text is sent as it stands, without parsing, so the caller must supply valid JSON.
    static HttpReply raw(int status, QByteArray jsonText)
    {
        return HttpReply{status, "application/json", std::move(jsonText), {}};
    }
    // Clears the default content type as well as the body.
    static HttpReply empty(int status) { return HttpReply{status, {}, {}, {}}; }
};
