#pragma once

#include <QByteArray>
#include <QString>

// Proof key for the authorisation-code flow: a random verifier kept on this device and its
// S256 challenge sent with the authorisation request.
namespace pkce {

QString generateCodeVerifier();
// base64url(SHA-256(verifier)) without padding.
QString codeChallenge(const QString &verifier);

} // namespace pkce
