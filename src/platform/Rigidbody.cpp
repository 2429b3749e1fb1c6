#include "platform/Rigidbody.h"

namespace vt {

void Rigidbody::WakeUp() { sleeping_ = false; }
void Rigidbody::Sleep() { sleeping_ = true; }
bool Rigidbody::IsSleeping() const { return sleeping_; }

} // namespace vt
