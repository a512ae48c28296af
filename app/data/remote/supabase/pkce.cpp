/*
 * Creates the random verifier and derives its SHA-256 challenge, both as unpadded base64url text.
 */
#include "data/remote/supabase/pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace pkce {

QString generateCodeVerifier()
{
    // 64 bytes from the operating system's generator → 86 URL-safe characters.
    QByteArray bytes(64, Qt::Uninitialized);
    // fillRange counts 32-bit words, not bytes: 64 / 4 = 16 words fill the uninitialised buffer
    // completely, so the size must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString codeChallenge(const QString &verifier)
{
    const QByteArray digest = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace pkce
