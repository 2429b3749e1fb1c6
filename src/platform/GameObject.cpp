/*
 * Keeps the object tree and the state derived from it in step: owning child lists, parent links,
 * scene membership and the cached shown flag. A change of active flag or parent refreshes the
 * shown flags down the subtree, then stops the routines of what became hidden. Link and visibility
 * changes take fresh stamps from one shared clock, so cached look-ups can tell they are stale.
 * Components reach the engine through Attach if the object is already in a scene, otherwise
 * through JoinScene.
 */
#include "platform/GameObject.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Scene.h"

#include <algorithm>
#include <atomic>

namespace vt {
namespace {
std::atomic<std::uint64_t> gNextId{1};

// Moves the pointer out before erasing its slot, so the object survives leaving the list and its
// siblings keep their order. Null if it isn't there.
std::shared_ptr<GameObject> TakeFrom(std::vector<std::shared_ptr<GameObject>>& list, const GameObject* obj) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == obj; });
    if (it == list.end()) return nullptr;
    auto owned = std::move(*it);
    list.erase(it);
    return owned;
}
} // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)), id_(gNextId++), transform_(*this) {}

GameObject::~GameObject() {
    ++gHierarchyGeneration;
    // Children go first so that nothing below outlives this object's components.
    children_.clear();
    components_.clear();
}

std::shared_ptr<GameObject> GameObject::Create(std::string name) {
    // make_shared can't reach the private constructor.
    return std::shared_ptr<GameObject>(new GameObject(std::move(name)));
}

// The flag is set before the children are visited because they read it from their parent. With an
// inactive B under A, showing A changes A, finds B still hidden and goes no deeper.
void GameObject::RefreshShown() {
    const bool shown = active_ && (!parent_ || parent_->shown_);
    if (shown == shown_) return; // the subtree below already agrees with it
    shown_ = shown;
    shownStamp_ = ++gLinksClock;
    if (shown && Engine::HasCurrent()) {
        for (const auto& c : components_)
            if (c->inStarting_) Engine::Current().NoteStartable(*c);
    }
    for (const auto& ch : children_)
        ch->RefreshShown();
}

void GameObject::StampSubtree(std::uint64_t GameObject::*field, std::uint64_t stamp) {
    this->*field = stamp;
    for (const auto& ch : children_)
        ch->StampSubtree(field, stamp);
}

void GameObject::SetActive(bool active) {
    if (active == active_) return;
    // Read before the flag changes: an object already hidden by an ancestor isn't notified again.
    const bool wasShown = activeInHierarchy();
    active_ = active;
    ++gActivityGeneration;
    RefreshShown();
    if (wasShown && !active) NotifyDeactivated();
    if (active && scene_ && Engine::HasCurrent()) Engine::Current().NoteShown();
}

void GameObject::NotifyDeactivated() {
    for (const auto& c : components_)
        c->StopAllRoutines();
    // An inactive child was hidden before this, so it is skipped with its subtree.
    for (const auto& ch : children_)
        if (ch->active_) ch->NotifyDeactivated();
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& ch : children_)
        if (ch->name_ == name) return ch.get();
    return nullptr;
}

GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        // "a/b" looks up "a", then "b" below it. An empty path gives this object, and one trailing
        // slash is ignored.
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        cur = cur->FindChild(part);
        if (!cur) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::Attach(std::shared_ptr<Component> c, ComponentClass& cls) {
    ++gHierarchyGeneration;
    c->owner_ = this;
    c->class_ = &cls;
    c->emptyHooks_ |= cls.emptyHooks;
    c->defaultUpdate_ = c->defaultUpdate_ || cls.defaultUpdate;
    // Listed before the engine hears of it, so its Awake can already find it on the object.
    components_.push_back(std::move(c));
    NoteLinksChanged();
    if (scene_) Engine::Current().OnComponentJoined(components_.back());
}

void GameObject::JoinScene(Scene* scene) {
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        order.push_back(o);
        // Reverse pushing makes siblings pop in order: A with children B and C, B holding D, gives
        // A, B, D, C. The whole subtree has its scene before any component is reported.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(it->get());
    }
    if (!scene) return;
    for (GameObject* o : order) {
        // Copy: an Awake may add components to its own object.
        auto comps = o->components_;
        for (const auto& c : comps)
            Engine::Current().OnComponentJoined(c);
    }
}

void GameObject::MarkDestroyRequested() {
    destroyRequested_ = true;
    ++gActivityGeneration;
    // Only this object carries the flag, but the stamp reaches its descendants, which go with it.
    StampSubtree(&GameObject::shownStamp_, ++gLinksClock);
}

void GameObject::Reparent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (const GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return; // never under its own subtree
    std::shared_ptr<GameObject> self;
    if (parent_) {
        self = TakeFrom(parent_->children_, this);
    } else if (scene_) {
        self = TakeFrom(scene_->roots_, this);
    } else {
        self = shared_from_this(); // detached root: its holder keeps owning it
    }
    // Nothing has been altered yet, so giving up here leaves the tree as it was.
    if (!self) return;
    const bool wasShown = scene_ && activeInHierarchy();
    ++gHierarchyGeneration;
    parent_ = newParent;
    NoteLinksChanged();
    RefreshShown();
    transform_.NoteParentChanged();
    // Until here self alone may keep the object alive. Detached and given no parent, it enters no
    // list and needs another holder.
    if (newParent) {
        newParent->children_.push_back(self);
        if (newParent->scene_ != scene_) JoinScene(newParent->scene_);
    } else if (scene_) {
        scene_->roots_.push_back(self);
    }
    // Hidden by its new parent: the same as being hidden with SetActive(false).
    if (wasShown && !activeInHierarchy()) NotifyDeactivated();
    if (scene_ && Engine::HasCurrent()) Engine::Current().NoteShown();
}

} // namespace vt
