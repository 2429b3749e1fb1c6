#pragma once
// The units of one side, in the order they joined the board. Reads are those of a
// vector; every write moves the list's generation on, so that what is worked out from
// its entries (the target searches' tables) can tell whether it still holds the same
// references in the same order.
#include "platform/GameObject.h"
#include "platform/Ref.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class UnitList {
public:
    using ObjRef = vt::Ref<vt::GameObject>;
    using const_iterator = std::vector<ObjRef>::const_iterator;

    UnitList() = default;
    UnitList(std::initializer_list<ObjRef> refs) : refs_(refs) {}
    // A copy is another list: it has a generation of its own. (No moves: a moved-from
    // list would keep its generation with other contents.)
    UnitList(const UnitList& other) : refs_(other.refs_) {}
    UnitList& operator=(const UnitList& other) {
        refs_ = other.refs_;
        Changed();
        return *this;
    }
    UnitList& operator=(std::initializer_list<ObjRef> refs) {
        refs_ = refs;
        Changed();
        return *this;
    }

    // What readers that take a vector of references see.
    [[nodiscard]] const std::vector<ObjRef>& refs() const { return refs_; }
    operator const std::vector<ObjRef>&() const { return refs_; } // implicit: read as the vector it holds
    [[nodiscard]] const_iterator begin() const { return refs_.begin(); }
    [[nodiscard]] const_iterator end() const { return refs_.end(); }
    [[nodiscard]] std::size_t size() const { return refs_.size(); }
    [[nodiscard]] bool empty() const { return refs_.empty(); }
    [[nodiscard]] const ObjRef& operator[](std::size_t i) const { return refs_[i]; }
    [[nodiscard]] const ObjRef& at(std::size_t i) const { return refs_.at(i); }
    [[nodiscard]] const ObjRef& front() const { return refs_.front(); }
    [[nodiscard]] const ObjRef& back() const { return refs_.back(); }

    void push_back(ObjRef ref) {
        refs_.push_back(std::move(ref));
        Changed();
    }
    void clear() {
        refs_.clear();
        Changed();
    }
    // Drops every entry naming `object` (or, for nullptr, every empty or expired one).
    void Erase(const vt::GameObject* object) {
        std::erase_if(refs_, [object](const ObjRef& r) { return r.get() == object; });
        Changed();
    }

    // Different for every write of every list: equal generations, equal entries.
    [[nodiscard]] std::uint64_t generation() const { return generation_; }

private:
    void Changed() { generation_ = ++clock_; }

    static inline std::uint64_t clock_ = 0;
    std::vector<ObjRef> refs_;
    std::uint64_t generation_ = ++clock_;
};
