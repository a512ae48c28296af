#include "features/sacraments/common/register_remote_source.h"

#include "core/sync/supabase_exception.h"

namespace register_remote {

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SorviaException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace register_remote
