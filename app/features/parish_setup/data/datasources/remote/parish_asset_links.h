#pragma once

#include <QFuture>
#include <QString>

#include <optional>

class SupabaseClient;

// An address to show a stored logo or signature: inline images and web addresses as they are,
// a "parish-assets" object as a signed download address (valid `expiresInSeconds`). Any failure
// gives the reference back. The result is for display only and is never stored.
QFuture<std::optional<QString>> resolveDisplayAddress(SupabaseClient *client, const std::optional<QString> &reference,
                                                      int expiresInSeconds = 604800);
