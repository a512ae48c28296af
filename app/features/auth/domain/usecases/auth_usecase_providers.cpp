/*
 * Builds the four auth use cases through one factory template, each over the repository that
 * authRepositoryProvider supplies.
 */
#include "features/auth/domain/usecases/get_current_user.h"
#include "features/auth/domain/usecases/sign_in.h"
#include "features/auth/domain/usecases/sign_out.h"
#include "features/auth/domain/usecases/sign_up.h"

namespace {
// UseCase needs a constructor that takes an AuthRepository reference; each instantiation serves as
// one provider's factory.
template <typename UseCase>
std::shared_ptr<UseCase> overRepository(ProviderContainer &c)
{
    return std::make_shared<UseCase>(c.watch(authRepositoryProvider));
}
} // namespace

const Provider<SignIn> signInProvider{"signInProvider", overRepository<SignIn>};
const Provider<SignUp> signUpProvider{"signUpProvider", overRepository<SignUp>};
const Provider<SignOut> signOutProvider{"signOutProvider", overRepository<SignOut>};
const Provider<GetCurrentUser> getCurrentUserProvider{"getCurrentUserProvider", overRepository<GetCurrentUser>};
