#pragma once
// Component look-ups for the per-frame and per-contact paths of units and cells. They find
// the same component GetComponent would: an object's components are only ever appended,
// and go only with the object.
#include "platform/GameObject.h"

#include <cstddef>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace unit_lookup {

// The first component of final type T on `obj`, by its exact type instead of a cast per
// component (with T final, "is a T" and "is exactly a T" are the same).
template <class T> [[nodiscard]] T* First(const vt::GameObject& obj) {
    static_assert(std::is_final_v<T>, "an exact-type look-up stands in for a cast only for a final type");
    for (const auto& c : obj.components()) {
        const vt::Component& component = *c;
        if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
}

// GetComponent<T> on the holder's own object, remembered: a hit stays good as long as the
// object (and so the holder) lives, and a miss stays a miss until a component is added.
template <class T> class Remembered {
public:
    [[nodiscard]] T* Get(const vt::GameObject& obj) {
        if (!found_ && seen_ != obj.components().size()) {
            found_ = obj.GetComponent<T>();
            seen_ = obj.components().size();
        }
        return found_;
    }

private:
    T* found_ = nullptr;
    std::size_t seen_ = std::numeric_limits<std::size_t>::max();
};

} // namespace unit_lookup
