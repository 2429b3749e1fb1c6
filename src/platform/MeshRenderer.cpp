#include "platform/MeshRenderer.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace vt {

void TrailRenderer::Record() {
    const double now = Engine::Current().time();
    const Vec3 here = transform().position();
    if (points_.empty() || points_.back().time < now) points_.push_back({here, now});
    const double keep = time > 0.0f ? time : 0.0;
    while (!points_.empty() && now - points_.front().time > keep)
        points_.pop_front();
}

} // namespace vt
