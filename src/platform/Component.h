#pragma once
// Base of every behaviour on a scene object.
//
// Lifecycle, all hooks no-ops by default:
//  - Awake: once, when the component's object is in a scene (at AddComponent, or when a
//    detached tree joins a scene). Sibling components added in the same build exist.
//  - Start: once, on the first frame the object is shown (active with all ancestors
//    active) and the component is enabled, before its first Update. A component created
//    during a frame, at any step (the main-thread queue and contact callbacks included),
//    starts in a later frame.
//  - Update: every frame while shown and enabled, never before Start.
//  - Contacts, called from the physics steps (see PhysicsWorld for their order):
//    OnTriggerEnter/Stay/Exit, OnCollisionStay/Exit, and OnTriggerEnter2D for UI rects.
//  - OnAnimationEvent: a timed clip event of an Animator on the same object.
//  - OnDestroy: when the object is destroyed at the end of a frame or with its scene.
// Any hook may destroy objects (itself included); destruction waits for the frame end.
#include "platform/GameObject.h"
#include "platform/Routine.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vt {

class Collider;
class UiRect;

// What one component class is: for each class asked about (by GetComponent<T> and the
// like), whether it is a T. Learnt from dynamic_cast the first time a pair is asked, so
// the look-ups of a frame compare a byte per component instead of walking type info.
struct ComponentClass {
    enum Answer : std::uint8_t { kUnknown, kNo, kYes, kCastEachTime };
    std::vector<Answer> is; // by ComponentTypeSlot<T>()
    // The contact hooks seen to be the empty default on some component of the class: a
    // hook is the same function for all of them.
    std::uint8_t emptyHooks = 0;
    // Update seen to be the empty default on some component of the class.
    bool defaultUpdate = false;
};

std::size_t NextComponentTypeSlot();
template <class T> std::size_t ComponentTypeSlot() {
    static const std::size_t slot = NextComponentTypeSlot();
    return slot;
}
template <class T> ComponentClass& ComponentClassOf() {
    static ComponentClass cls;
    return cls;
}

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete; // A copy comes from a template, not from here.
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform& transform() const { return owner_->transform(); }

    [[nodiscard]] bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    // Enabled and its object shown.
    [[nodiscard]] bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

    virtual void Awake() {}
    virtual void Start() {}
    // The engine stops calling an Update that was never overridden (so an override never
    // calls this one), and once one component of a class has shown it, calls it on none
    // added after.
    virtual void Update() {
        defaultUpdate_ = true;
        if (class_) class_->defaultUpdate = true;
    }
    virtual void OnDestroy() {}
    // The contact hooks left as they are mark themselves, so contact reports skip them
    // (an override never calls these).
    virtual void OnTriggerEnter(Collider& /*other*/) { NoteEmptyHook(kHookTriggerEnter); }
    virtual void OnTriggerStay(Collider& /*other*/) { NoteEmptyHook(kHookTriggerStay); }
    virtual void OnTriggerExit(Collider& /*other*/) { NoteEmptyHook(kHookTriggerExit); }
    virtual void OnCollisionStay(Collider& /*other*/) { NoteEmptyHook(kHookCollisionStay); }
    virtual void OnCollisionExit(Collider& /*other*/) { NoteEmptyHook(kHookCollisionExit); }
    virtual void OnTriggerEnter2D(UiRect& /*other*/) {}
    virtual void OnAnimationEvent(std::string_view /*name*/) {}
    // Work put off until the scenes are drawn (what only the picture reads), asked for by
    // Engine::DrawSoon: runs once, just before the next picture.
    virtual void BeforeDraw() {}

    // Starts a routine owned by this component: it runs at once up to its first wait,
    // then resumes in the routine phase of later frames. It ends, unfinished, when the
    // object is hidden (by SetActive(false) on it or an ancestor, or by moving it under a
    // hidden parent) or destroyed, or on StopAllRoutines.
    void StartRoutine(Routine routine);
    void StopAllRoutines();
    [[nodiscard]] std::size_t runningRoutines() const;

    template <class T> [[nodiscard]] Ref<T> refAs() {
        T* t = ComponentAs<T>(this);
        return t ? Ref<T>(std::shared_ptr<T>(shared_from_this(), t)) : Ref<T>{};
    }

    // Engine bookkeeping.
    using Hook = std::uint8_t;
    static constexpr Hook kHookTriggerEnter = 1;
    static constexpr Hook kHookTriggerStay = 2;
    static constexpr Hook kHookTriggerExit = 4;
    static constexpr Hook kHookCollisionStay = 8;
    static constexpr Hook kHookCollisionExit = 16;
    // True once the hook has been seen to be the empty default.
    [[nodiscard]] bool HookIsEmpty(Hook h) const { return (emptyHooks_ & h) != 0; }
    // The same, or seen on another component of its class since this one was added.
    [[nodiscard]] bool HookKnownEmpty(Hook h) const {
        return HookIsEmpty(h) || (class_ && (class_->emptyHooks & h) != 0);
    }
    [[nodiscard]] bool awoken() const { return awoken_; }
    [[nodiscard]] bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Engine;
    template <class T> friend T* ComponentAs(Component* c);

    void NoteEmptyHook(Hook h) {
        emptyHooks_ |= h;
        if (class_) class_->emptyHooks |= h;
    }

    GameObject* owner_ = nullptr;
    ComponentClass* class_ = nullptr; // set by AddComponent
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    std::uint64_t firstStartFrame_ = 0; // the first frame whose start step may start it
    std::uint64_t seq_ = 0;             // the engine's order of awakening
    bool defaultUpdate_ = false;
    Hook emptyHooks_ = 0;
    // Which of the engine's per-frame lists hold this component (see Engine).
    bool inStarting_ = false;
    bool inUpdating_ = false;
    bool inRoutines_ = false;
    bool inAnimators_ = false;
    std::vector<std::shared_ptr<RoutineSlot>> routines_;
};

template <class T> T* ComponentAs(Component* c) {
    static_assert(std::is_base_of_v<Component, T>);
    if (!c) return nullptr;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (!requires { static_cast<T*>(c); }) {
        return dynamic_cast<T*>(c); // a virtual base: no cheaper way down
    } else {
        ComponentClass* cls = c->class_;
        if (!cls) return dynamic_cast<T*>(c);
        const std::size_t slot = ComponentTypeSlot<T>();
        if (slot >= cls->is.size()) cls->is.resize(slot + 1, ComponentClass::kUnknown);
        switch (cls->is[slot]) {
        case ComponentClass::kNo: return nullptr;
        case ComponentClass::kYes: return static_cast<T*>(c);
        case ComponentClass::kCastEachTime: return dynamic_cast<T*>(c);
        case ComponentClass::kUnknown: break;
        }
        T* t = dynamic_cast<T*>(c);
        cls->is[slot] = !t                        ? ComponentClass::kNo
                        : t == static_cast<T*>(c) ? ComponentClass::kYes
                                                  : ComponentClass::kCastEachTime;
        return t;
    }
}

} // namespace vt
