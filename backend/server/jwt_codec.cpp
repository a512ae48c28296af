/*
 * Signs claims into three base64url parts joined by dots, and checks such tokens again. Both
 * directions run the same keyed hash over the first two encoded parts, so a token verifies only
 * under the secret that signed it. verify returns claims only after form, algorithm, signature and
 * expiry have passed, in that order.
 */
#include "jwt_codec.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Collects the differences of all bytes instead of stopping at the first, so for equal lengths the
// time does not tell where two values part.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Stray characters abort the decoding instead of being skipped, and JSON that is not an object,
// such as an array, is refused too.
std::optional<QJsonObject> decodePart(const QByteArray &part)
{
    auto decoded = QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}
} // namespace

qint64 JwtCodec::now() { return QDateTime::currentSecsSinceEpoch(); }

QByteArray JwtCodec::mac(const QByteArray &data) const
{
    return QMessageAuthenticationCode::hash(data, m_secret, QCryptographicHash::Sha256);
}

QByteArray JwtCodec::sign(const QJsonObject &claims) const
{
    QByteArray header = QJsonDocument(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}})
                            .toJson(QJsonDocument::Compact)
                            .toBase64(kBase64Url);
    QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
    QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + mac(signingInput).toBase64(kBase64Url);
}

std::expected<QJsonObject, JwtCodec::Failure> JwtCodec::verify(const QByteArray &token) const
{
    const QList<QByteArray> parts = token.split('.');
    // Exactly three parts are needed, and a token of 16384 bytes still passes while 16385 does
    // not.
    if (parts.size() != 3 || token.size() > 16384)
        return std::unexpected(Failure::Malformed);
    auto header = decodePart(parts[0]);
    auto claims = decodePart(parts[1]);
    if (!header || !claims)
        return std::unexpected(Failure::Malformed);
    // Only HS256: "none" and every other algorithm are refused.
    if (header->value("alg").toString() != QLatin1String("HS256"))
        return std::unexpected(Failure::BadSignature);
    auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding
                                                                  | QByteArray::AbortOnBase64DecodingErrors);
    // The hash covers the parts as received; encoding the parsed JSON again could change its bytes
    // and break a valid signature.
    if (!signature || !sameBytes(*signature, mac(parts[0] + '.' + parts[1])))
        return std::unexpected(Failure::BadSignature);
    // The token ends at the second named: "exp" 1000 is expired when now is 1000. A value that is
    // not a number reads as 0 and so counts as expired.
    if (claims->contains("exp") && claims->value("exp").toDouble() <= double(now()))
        return std::unexpected(Failure::Expired);
    return *claims;
}
