// Routing plug-in notifications to the instance that their record names. The callback has no context
// argument, so one table per process maps each record the host handed out to its listener.
#include "host/HostCallbacks.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct Route {
    DWORD hostId;
    CallbackListener listener;
};

struct RouteTable {
    // Recursive: a listener may make a request whose plug-in calls back on the same thread.
    std::recursive_mutex mutex;
    std::unordered_map<const HostRecord*, Route> routes;
};

RouteTable& Routes() {
    static RouteTable table;
    return table;
}

void Report(const std::string& text) {
    std::fprintf(stderr, "tonahost: %s\n", text.c_str());
}

} // namespace

std::string CallbackName(int code) {
    switch (code) {
    case SYNCB_START:
        return "SYNCB_START";
    case SYNCB_STOP:
        return "SYNCB_STOP";
    case SYNCB_GOT_FOCUS:
        return "SYNCB_GOT_FOCUS";
    case SYNCB_LOST_FOCUS:
        return "SYNCB_LOST_FOCUS";
    case SYNCB_CHANGED:
        return "SYNCB_CHANGED";
    default:
        return "code " + std::to_string(code);
    }
}

void HostCallbackEntry(int code, HostCallbackParams* params) {
    try {
        if (params == nullptr) {
            Report("plug-in called back (" + CallbackName(code) + ") without parameters; ignored");
            return;
        }
        RouteTable& table = Routes();
        std::lock_guard lock(table.mutex);
        const auto found = table.routes.find(params->record);
        if (found == table.routes.end()) {
            Report("plug-in called back (" + CallbackName(code) +
                   ") for a record the host does not know; ignored");
            return;
        }
        if (found->second.hostId != params->dwHostId) {
            Report("plug-in called back (" + CallbackName(code) + ") with host id " +
                   std::to_string(params->dwHostId) + " for the record of instance " +
                   std::to_string(found->second.hostId) + "; ignored");
            return;
        }
        if (found->second.listener)
            found->second.listener(code);
    } catch (...) {
        // Nothing may cross back into the plug-in.
    }
}

CallbackRoute::CallbackRoute(const HostRecord* record, DWORD hostId, CallbackListener listener)
    : record_(record) {
    RouteTable& table = Routes();
    std::lock_guard lock(table.mutex);
    table.routes[record] = Route{hostId, std::move(listener)};
}

CallbackRoute::~CallbackRoute() {
    RouteTable& table = Routes();
    std::lock_guard lock(table.mutex);
    table.routes.erase(record_);
}
