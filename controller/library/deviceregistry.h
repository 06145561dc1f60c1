// The process-wide table of open ids. Calls may come from several threads;
// each looks its connection up under the table's lock and then works on the
// connection alone, so a slow controller never holds calls for another id.
#ifndef TQD_LIB_DEVICEREGISTRY_H
#define TQD_LIB_DEVICEREGISTRY_H

#include "linkconnection.h"

#include <map>
#include <memory>
#include <mutex>

namespace tqd::lib {

class DeviceRegistry {
public:
    static DeviceRegistry &instance();

    std::shared_ptr<LinkConnection> find(int id) const;
    // False (and nothing changes) when id is taken.
    bool insert(int id, std::shared_ptr<LinkConnection> link);
    // Removes id and hands its connection back; null when id was not open.
    std::shared_ptr<LinkConnection> take(int id);

private:
    mutable std::mutex mutex_;
    std::map<int, std::shared_ptr<LinkConnection>> links_;
};

} // namespace tqd::lib

#endif
