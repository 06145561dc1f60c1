/*
 * Maps ids to shared connections, locking the map only for the lookup or change itself.
 */
#include "deviceregistry.h"

namespace tqd::lib {

DeviceRegistry &DeviceRegistry::instance()
{
    static DeviceRegistry registry;
    return registry;
}

std::shared_ptr<LinkConnection> DeviceRegistry::find(int id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second;
}

bool DeviceRegistry::insert(int id, std::shared_ptr<LinkConnection> link)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return links_.emplace(id, std::move(link)).second;
}

std::shared_ptr<LinkConnection> DeviceRegistry::take(int id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = links_.find(id);
    if (it == links_.end())
        return nullptr;
    // Moved out before erasing, so the connection outlives its entry and is not destroyed, which
    // joins its worker thread, under the table's lock.
    auto link = std::move(it->second);
    links_.erase(it);
    return link;
}

} // namespace tqd::lib
