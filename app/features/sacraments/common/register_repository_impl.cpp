/*
 * Keeps one realtime slot per table name for the whole process, and ends all the subscriptions
 * when the user scope changes. The slots and the scope connection are made at the first access,
 * through allSlots.
 */
#include "features/sacraments/common/register_repository_impl.h"

#include "data/local/user_scope_controller.h"
#include "base/logging/secure_logger.h"

#include <map>

namespace register_repository {

namespace {

std::map<QString, RealtimeSlot> &allSlots()
{
    static std::map<QString, RealtimeSlot> all;
    // A static initialiser runs once, so the scope signal is connected a single time however often
    // slots are asked for.
    static const bool watching = [] {
        // A new user scope must not go on feeding the old scope's database.
        QObject::connect(&UserScopeController::instance(), &UserScopeController::scopeChanged,
                         &UserScopeController::instance(), [] {
                             for (auto &entry : all) {
                                 auto &slot = entry.second;
                                 // The entries are emptied, not erased, so references handed out
                                 // by realtimeSlot stay valid.
                                 slot.subscription.reset();
                                 slot.parishId.clear();
                             }
                         });
        return true;
    }();
    Q_UNUSED(watching);
    return all;
}

} // namespace

RealtimeSlot &realtimeSlot(const QString &table) { return allSlots()[table]; }

bool hasRealtimeSubscription(const QString &table)
{
    // find() leaves the map as it is, where operator[] would add an empty slot.
    auto &all = allSlots();
    auto it = all.find(table);
    return it != all.end() && it->second.subscription != nullptr;
}

std::optional<QString> followedParish(const QString &table)
{
    if (!hasRealtimeSubscription(table))
        return std::nullopt;
    return allSlots()[table].parishId;
}

QString messageOf(std::exception_ptr error) { return register_remote::errorText(error); }

void log(const QString &line) { SecureLoggerImpl::write(line); }

} // namespace register_repository
