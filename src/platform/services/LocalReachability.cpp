/*
 * Answers in a fixed order of precedence: a forced value, then the offline flag, then a fresh scan
 * of the system's interfaces on each call.
 */
#include "platform/services/LocalReachability.h"

#include "platform/Log.h"

#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <string>
#include <sys/socket.h>

namespace vt {

LocalReachability::LocalReachability(bool offline) : offline_(offline) {}

void LocalReachability::Force(std::optional<InternetReachability> value) {
    // The marker and the enum values share one atomic int, so no enumerator may equal kNotForced
    // (-1).
    forced_.store(value ? static_cast<int>(*value) : kNotForced);
}

InternetReachability LocalReachability::internetReachability() const {
    // A single load serves both the test and the result, so a Force() in between cannot send the
    // marker through the cast.
    if (const int forced = forced_.load(); forced != kNotForced) return static_cast<InternetReachability>(forced);
    if (offline_) return InternetReachability::NotReachable;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Error(std::string("reachability: getifaddrs failed: ") + std::strerror(errno));
        return InternetReachability::NotReachable;
    }
    const InternetReachability result = FromInterfaces(list);
    freeifaddrs(list);
    return result;
}

InternetReachability LocalReachability::FromInterfaces(const ifaddrs* list) {
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // getifaddrs may list an entry with a null address, so this test must come before the
        // family is read.
        if (!i->ifa_addr) continue;
        const int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        const unsigned flags = i->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
            return InternetReachability::ViaLocalAreaNetwork;
    }
    return InternetReachability::NotReachable;
}

} // namespace vt
