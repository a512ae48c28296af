#pragma once

#include "features/families/presentation/widgets/sacrament_link_dialog.h"

namespace families {

// The openers the program gives the link dialog: the baptism and confirmation registers' own
// preview and form;
// for a book whose screens are not part of the program yet, a read-only card of the stored act.
std::shared_ptr<SacramentRegisterOpeners> programSacramentRegisterOpeners(ProviderContainer &container);

} // namespace families
