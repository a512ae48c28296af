#pragma once

#include "base/providers/provider_container.h"
#include "features/settings/domain/usecases/logo_signature_usecases.h"

#include <memory>

// Each follows the parish-configuration stores and the backend client: new ones make a new
// repository, with an empty path cache.
extern const Provider<std::shared_ptr<LogoRepository>> logoRepositoryProvider;
extern const Provider<std::shared_ptr<SignatureRepository>> signatureRepositoryProvider;

extern const Provider<GetLogoPath> getLogoPathProvider;
extern const Provider<SaveLogoPath> saveLogoPathProvider;
extern const Provider<RemoveLogo> removeLogoProvider;
extern const Provider<GetSignaturePath> getSignaturePathProvider;
extern const Provider<SaveSignaturePath> saveSignaturePathProvider;
extern const Provider<RemoveSignature> removeSignatureProvider;
