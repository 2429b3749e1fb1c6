/*
 * Samples a trail's positions by game time into a ring that doubles when full.
 */
#include "platform/MeshRenderer.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace vt {

void TrailRenderer::Points::Grow() {
    const std::size_t room = room_ == 0 ? 16 : room_ * 2;
    std::vector<Point> grown;
    grown.reserve(room);
    for (std::size_t i = 0; i < size_; ++i)
        grown.push_back((*this)[i]);
    // push_back assigns into slots by index, so all of them must exist, not just be reserved.
    grown.resize(room);
    ring_.swap(grown);
    room_ = room;
    head_ = 0;
}

void TrailRenderer::Record() {
    const double now = Engine::Current().time();
    const Vec3 here = transform().position();
    // A second call at the same game time adds no point.
    if (points_.empty() || points_.back().time < now) points_.push_back({here, now});
    points_.DropOlderThan(now, time > 0.0f ? time : 0.0);
}

} // namespace vt
