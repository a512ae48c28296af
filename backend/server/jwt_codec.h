#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <expected>

// HS256 JSON Web Tokens signed with the stand-in's secret.
class JwtCodec {
public:
    enum class Failure { Malformed, BadSignature, Expired };

    explicit JwtCodec(QByteArray secret) : m_secret(std::move(secret)) {}

    QByteArray sign(const QJsonObject &claims) const;
    // Checks the form, the algorithm (HS256 only), the signature and "exp" when present.
    std::expected<QJsonObject, Failure> verify(const QByteArray &token) const;

    static qint64 now();

private:
    QByteArray mac(const QByteArray &data) const;
    QByteArray m_secret;
};
