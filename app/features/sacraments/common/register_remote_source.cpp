#include "features/sacraments/common/register_remote_source.h"

#include "core/startup/error_guard.h"

namespace register_remote {

QString errorText(std::exception_ptr error) { return describeException(error); }

} // namespace register_remote
