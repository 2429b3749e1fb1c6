#pragma once
// Whether the internet can be reached, and how; asked before an online match.
namespace vt {

enum class InternetReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Reachability {
public:
    virtual ~Reachability() = default;
    // Safe from any thread.
    [[nodiscard]] virtual InternetReachability internetReachability() const = 0;
};

} // namespace vt
