#pragma once
// A scene object: name, tag, active flag, transform, components and children.
//
// Ownership: a scene owns its root objects, every object owns its children and its
// components. Everything else holds a Ref. Destroy() takes effect at the end of the
// frame, so an object stays readable for the rest of the frame in which it was
// destroyed; Ref reads as none afterwards.
#include "platform/Ref.h"
#include "platform/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vt {

class Component;
struct ComponentClass;
class Scene;

// The record of a component class T (see Component.h); AddComponent hands it to the new
// component, whose class it knows exactly there.
template <class T> ComponentClass& ComponentClassOf();

// Moves on whenever a parent link or an object's set of components changes, so that
// look-ups up the hierarchy (a collider's body) can be cached until it does.
inline std::uint64_t gHierarchyGeneration = 0;
// Moves on whenever an object's active flag changes, an object is asked to be destroyed
// or a component is enabled or disabled, so that who takes part in contacts (and who is
// still alive for them) can be kept while neither this nor gHierarchyGeneration moves.
inline std::uint64_t gActivityGeneration = 0;
// Hands out GameObject::linksStamp() and shownStamp() values.
inline std::uint64_t gLinksClock = 0;

// `c` as a T, or nullptr: dynamic_cast's answer, learnt once per component class (see
// Component.h).
template <class T> T* ComponentAs(Component* c);

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    // A detached object (not in any scene yet); templates build their trees this way.
    static std::shared_ptr<GameObject> Create(std::string name);

    GameObject(const GameObject&) = delete; // Copies go through templates.
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    [[nodiscard]] bool activeSelf() const { return active_; }
    // Shown: active with every ancestor active (kept up to date by SetActive and the
    // parent links, so it costs no walk).
    [[nodiscard]] bool activeInHierarchy() const { return shown_; }
    void SetActive(bool active);

    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }

    [[nodiscard]] GameObject* parent() const { return parent_; }
    [[nodiscard]] std::size_t childCount() const { return children_.size(); }
    [[nodiscard]] GameObject& child(std::size_t index) const { return *children_.at(index); }
    // A direct child by name, or nullptr.
    [[nodiscard]] GameObject* FindChild(std::string_view name) const;
    // A descendant by a "/"-separated path of names below this object, or nullptr.
    [[nodiscard]] GameObject* FindPath(std::string_view path) const;

    // The scene that holds this object, or nullptr while detached.
    [[nodiscard]] Scene* scene() const { return scene_; }
    [[nodiscard]] bool destroyRequested() const { return destroyRequested_; }
    [[nodiscard]] std::uint64_t id() const { return id_; }
    // Takes a value never used before, for this object and its whole subtree, whenever its
    // components or its parent link change: what is looked up the chain of parents (a
    // collider's body, who hears its contacts) holds while its own object's stamp does.
    [[nodiscard]] std::uint64_t linksStamp() const { return linksStamp_; }
    // Takes a value never used before whenever activeInHierarchy() changes, or the object
    // or an ancestor is asked to be destroyed.
    [[nodiscard]] std::uint64_t shownStamp() const { return shownStamp_; }
    [[nodiscard]] Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

    // Adds a component. It is awoken at once if the object is in a scene, otherwise
    // when the object joins one.
    template <class T, class... Args> T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), ComponentClassOf<T>());
        return ref;
    }

    template <class T> [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> [[nodiscard]] Ref<T> GetComponentRef() const {
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) return Ref<T>(std::shared_ptr<T>(c, t));
        return {};
    }
    template <class T> [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first.
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (const auto& ch : children_)
            ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    // The nearest component of type T on this object or an ancestor.
    template <class T> [[nodiscard]] T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Engine use: moves ownership to another parent (nullptr: scene root, or stays
    // detached). Transform::SetParent is the public way.
    void Reparent(GameObject* newParent);

private:
    friend class Scene;
    friend class Engine;
    explicit GameObject(std::string name);

    void Attach(std::shared_ptr<Component> c, ComponentClass& cls);
    void JoinScene(Scene* scene); // this subtree joins a scene: awake its components
    void MarkDestroyRequested();
    void NotifyDeactivated();
    // Brings shown_ of this subtree in line after its own flag or its parent link changed.
    void RefreshShown();
    void NoteLinksChanged() { StampSubtree(&GameObject::linksStamp_, ++gLinksClock); }
    // Sets `field` to `stamp` on this object and every object below it.
    void StampSubtree(std::uint64_t GameObject::*field, std::uint64_t stamp);

    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool shown_ = true; // activeInHierarchy()
    bool destroyRequested_ = false;
    std::uint64_t id_;
    std::uint64_t linksStamp_ = 0;
    std::uint64_t shownStamp_ = 0;
    Transform transform_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

// Shows or hides the object a weak reference names, if it still exists.
inline void SetShown(const Ref<GameObject>& obj, bool shown) {
    if (GameObject* o = obj.get()) o->SetActive(shown);
}

} // namespace vt
