#pragma once
// The looks the scene's builders and painters share: the class colours, one shading rule,
// one way to add a template's part and one way to put a mesh on an object (unit templates, board cells, ground,
// portraits).
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/MeshRenderer.h"
#include "state/TYPE_PLAYER.h"

#include <string>

namespace palette {

// A class's colour: the shop button, the hero figure, the portrait backdrop.
inline vt::Vec4 ClassColor(TYPE_PLAYER type) {
    switch (type) {
    case ATK_FAR: return {0.2f, 0.72f, 0.3f, 1.0f};
    case ATK_PHEP: return {0.58f, 0.3f, 0.85f, 1.0f};
    default: return {0.85f, 0.2f, 0.18f, 1.0f};
    }
}

// Red, green and blue times k, alpha kept. Not clamped: a painter may mix from past white,
// and the picture clamps once at the end (a factor up to 1 on a colour within 0..1 stays
// within 0..1).
inline vt::Vec4 Shade(const vt::Vec4& c, float k) { return vt::Vec4{vt::Vec3{c} * k, c.w}; }

// A new child of `parent` at a local position and turn, for the parts of a template.
inline vt::GameObject& Child(vt::GameObject& parent, const std::string& name, const vt::Vec3& localPos = vt::Vec3{0.0f},
                             const vt::Vec3& euler = vt::Vec3{0.0f}) {
    auto child = vt::GameObject::Create(name);
    vt::GameObject& ref = *child;
    child->transform().SetLocalPosition(localPos);
    if (euler != vt::Vec3{0.0f}) child->transform().SetLocalRotation(vt::EulerDegrees(euler));
    child->Reparent(&parent);
    return ref;
}

// A mesh renderer of that shape, size and colour, moved by `offset` from the object and
// named by its material.
inline void Mesh(vt::GameObject& obj, vt::MeshShape shape, const vt::Vec3& size, const vt::Vec4& color,
                 const vt::Vec3& offset = vt::Vec3{0.0f}, const std::string& material = {}) {
    auto& m = obj.AddComponent<vt::MeshRenderer>(shape, size, vt::Material{material, color});
    m.offset = offset;
}

} // namespace palette
