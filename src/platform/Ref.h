#pragma once
// Weak references to engine objects. The scene owns every object; everyone else holds
// a Ref, which reads as none once its object has been destroyed, so nothing dangles.
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vt {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : ptr_(p), raw_(p.get()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : ptr_(other.weak()), raw_(other.get()) {}

    // The object, or nullptr once destroyed. Objects are only freed at the end of a
    // frame, so a pointer got during a callback stays good for that callback. Objects
    // live and die on the main thread, so asking whether the object is gone is enough;
    // no owning copy needs to be taken for the read.
    [[nodiscard]] T* get() const { return ptr_.expired() ? nullptr : raw_; }
    // The object, which must exist: an empty or expired reference stops the program with
    // a message, in every build (where get() would have been the right call).
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) Expired();
        return *p;
    }
    explicit operator bool() const { return !ptr_.expired(); }

    [[nodiscard]] const std::weak_ptr<T>& weak() const { return ptr_; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

private:
    [[noreturn]] static void Expired() {
        std::fputs("vt::Ref: dereferenced an empty or expired reference\n", stderr);
        std::abort();
    }

    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr; // what ptr_ points at, while it has not expired
};

} // namespace vt
