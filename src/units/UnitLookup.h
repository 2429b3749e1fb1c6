#pragma once
// Component look-ups for the per-frame and per-contact paths of units and cells. They find
// the same component GetComponent would: an object's components are only ever appended,
// and go only with the object.
#include "platform/GameObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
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

// GetComponent<T> (First<T> for a final T) on the last few objects asked about,
// remembered: the stay handlers ask about the same neighbours (a hero's body and its
// weapon) every physics step. An object is known by its address and its id (a new object
// at a freed address has another id); a hit stays good while that object lives, and a
// miss stays a miss until it gains a component.
template <class T, std::size_t N = 4> class RecentLookups {
public:
    [[nodiscard]] T* Get(const vt::GameObject& obj) {
        // Most asks are of the object of the last answer, and it still stands.
        const Entry& last = entries_[last_];
        if (last.object == &obj && last.id == obj.id() && (last.found || last.seen == obj.components().size()))
            return last.found;
        return Look(obj);
    }

private:
    [[gnu::noinline]] T* Look(const vt::GameObject& obj) {
        const std::uint64_t id = obj.id();
        const auto holds = [&obj, id](const Entry& e) { return e.object == &obj && e.id == id; };
        std::size_t at = last_;
        if (!holds(entries_[at])) {
            at = 0;
            while (at < N && !holds(entries_[at]))
                ++at;
            if (at == N) {
                at = next_;
                next_ = (next_ + 1) % N;
            }
        }
        last_ = at;
        Entry& e = entries_[at];
        if (holds(e) && (e.found || e.seen == obj.components().size())) return e.found;
        e.object = &obj;
        e.id = id;
        if constexpr (std::is_final_v<T>) {
            e.found = First<T>(obj);
        } else {
            e.found = obj.GetComponent<T>();
        }
        e.seen = obj.components().size();
        return e.found;
    }

    struct Entry {
        const vt::GameObject* object = nullptr;
        std::uint64_t id = 0;
        T* found = nullptr;
        std::size_t seen = 0;
    };
    std::array<Entry, N> entries_{};
    std::size_t next_ = 0; // the entry a new object takes
    std::size_t last_ = 0; // the entry of the last answer, looked at first
};

// obj.tag() == tag, without the length count of a C string on every contact.
[[nodiscard]] inline bool TagIs(const vt::GameObject& obj, std::string_view tag) {
    return std::string_view{obj.tag()} == tag;
}

// GetComponent<T> on the holder's own object, remembered: a hit stays good as long as the
// object (and so the holder) lives, and a miss stays a miss until a component is added.
template <class T> class Remembered {
public:
    [[nodiscard]] T* Get(const vt::GameObject& obj) {
        if (!found_ && seen_ != obj.components().size()) Look(obj);
        return found_;
    }

private:
    // Out of line, so that a hit costs its caller no more than the test.
    [[gnu::noinline]] void Look(const vt::GameObject& obj) {
        found_ = obj.GetComponent<T>();
        seen_ = obj.components().size();
    }

    T* found_ = nullptr;
    std::size_t seen_ = std::numeric_limits<std::size_t>::max();
};

} // namespace unit_lookup
