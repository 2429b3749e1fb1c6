#pragma once
// Reachability from this machine's network interfaces: any interface that is up, running,
// not loopback and has an IPv4 or IPv6 address counts as a local-area network. Like the
// phone's answer it says a route may exist, not that a server answers. `--offline` forces
// NotReachable; tests can force any answer.
#include "platform/services/Reachability.h"

#include <atomic>
#include <optional>

struct ifaddrs;

namespace vt {

class LocalReachability final : public Reachability {
public:
    explicit LocalReachability(bool offline = false);

    [[nodiscard]] InternetReachability internetReachability() const override;

    // nullopt goes back to asking the interfaces (or the offline flag).
    void Force(std::optional<InternetReachability> value);

    // The rule above over a getifaddrs list.
    [[nodiscard]] static InternetReachability FromInterfaces(const ifaddrs* list);

private:
    static constexpr int kNotForced = -1;
    bool offline_;
    std::atomic<int> forced_{kNotForced};
};

} // namespace vt
