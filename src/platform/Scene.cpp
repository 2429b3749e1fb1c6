/*
 * Attaches object trees to a scene and tears them down, running OnDestroy over whole trees before
 * roots_ lets go of them.
 */
#include "platform/Scene.h"

#include "platform/Component.h"

namespace vt {
namespace {
void CallOnDestroy(GameObject& o) {
    for (const auto& c : o.components())
        c->OnDestroy();
    for (std::size_t i = 0; i < o.childCount(); ++i)
        CallOnDestroy(o.child(i));
}
} // namespace

Scene::~Scene() { Clear(); }

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    return Adopt(GameObject::Create(std::move(name)), parent);
}

GameObject& Scene::Adopt(std::shared_ptr<GameObject> root, Transform* parent) {
    GameObject& obj = *root;
    Scene* target = this;
    ++gHierarchyGeneration;
    if (parent) {
        GameObject& p = parent->gameObject();
        p.children_.push_back(std::move(root));
        obj.parent_ = &p;
        // A parent already in a scene decides the scene, even over this one.
        if (p.scene_) target = p.scene_;
    } else {
        roots_.push_back(std::move(root));
    }
    obj.NoteLinksChanged();
    obj.RefreshShown();
    obj.transform_.NoteParentChanged();
    // Joins last, when the parent and ownership links are already set.
    obj.JoinScene(target);
    return obj;
}

void Scene::Clear() {
    // OnDestroy may request more destruction; everything here goes anyway.
    auto roots = roots_;
    for (const auto& r : roots)
        CallOnDestroy(*r);
    // The local copy still holds the roots, so none is freed before the return.
    roots_.clear();
}

} // namespace vt
