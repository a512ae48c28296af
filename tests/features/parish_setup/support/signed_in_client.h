/*
 * Gives tests a backend client that is signed in without a sign-in call. A session is written as
 * JSON to an in-memory store, and the client, built with the same options, restores it from there.
 * The last function puts such a client and a fixed device id into a provider container.
 */
#pragma once

#include "base/storage/secure_store.h"
#include "data/remote/supabase/supabase_client.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

// Options for a client without a stored session, as ParishContainer uses for an empty user id.
inline SupabaseClientOptions testModeOptions()
{
    SupabaseClientOptions options;
    options.testMode = true;
    return options;
}

// A backend client at `url` whose session of the given account is already there (restored
// from the secure store, as at a start after an earlier sign-in), in test mode.
inline std::unique_ptr<SupabaseClient> signedInClient(const QString &url, const QString &anonKey, const QString &userId,
                                                      const QString &email = QStringLiteral("biuro@parafia.pl"),
                                                      const QString &accessToken = QStringLiteral("user.jwt.token"),
                                                      const QJsonObject &userMetadata = {})
{
    auto store = std::make_shared<InMemorySecureStore>();
    QJsonObject user{{QStringLiteral("id"), userId},
                     {QStringLiteral("email"), email},
                     {QStringLiteral("aud"), QStringLiteral("authenticated")},
                     {QStringLiteral("role"), QStringLiteral("authenticated")}};
    // Without metadata the key is left out altogether instead of holding an empty object.
    if (!userMetadata.isEmpty())
        user.insert(QStringLiteral("user_metadata"), userMetadata);
    // `expires_at` is in seconds since the epoch and lies an hour ahead, in step with
    // `expires_in`; a time in the past would describe an expired session.
    const QJsonObject session{{QStringLiteral("access_token"), accessToken},
                              {QStringLiteral("token_type"), QStringLiteral("bearer")},
                              {QStringLiteral("expires_in"), 3600},
                              {QStringLiteral("expires_at"), QDateTime::currentSecsSinceEpoch() + 3600},
                              {QStringLiteral("refresh_token"), QStringLiteral("refresh-token-value")},
                              {QStringLiteral("user"), user}};
    SupabaseClientOptions options;
    options.testMode = true;
    // Keeps the client from refreshing by itself with a refresh token that is made up.
    options.autoRefreshToken = false;
    options.secureStore = store;
    // The write has to come before restoreSession(), and under the key from the same options the
    // client gets, or the client would find no session.
    store->write(options.sessionStorageKey, QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)));
    auto client = std::make_unique<SupabaseClient>(url, anonKey, options);
    client->auth().restoreSession();
    return client;
}

#include "base/providers/provider_container.h"
#include "support/fixed_device_id.h"
#include "data/remote/supabase_client.h"

// A container whose backend client and device id are the given ones (for the table API).
inline void useClient(ProviderContainer &c, std::shared_ptr<SupabaseClient> client, const QString &deviceId = QStringLiteral("device-1"))
{
    // The pointer is moved into the container, so the caller's copy of the argument is what keeps
    // a second handle on the client.
    c.overrideWithValue<SupabaseClient>(supabaseProvider, std::move(client));
    c.overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<FixedDeviceId>(deviceId));
}
