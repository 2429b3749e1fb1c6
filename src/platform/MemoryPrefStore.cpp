/*
 * Keeps each key as either an integer or a text: a setter replaces the key's kind along with its
 * value, and a getter of the other kind returns the default instead of converting.
 */
#include "platform/MemoryPrefStore.h"

namespace vt {

std::int32_t MemoryPrefStore::GetInt(std::string_view key, std::int32_t def) const {
    auto it = entries_.find(key);
    return it != entries_.end() && !it->second.isText ? it->second.intValue : def;
}

void MemoryPrefStore::SetInt(std::string_view key, std::int32_t value) {
    PrefEntry& entry = entries_[std::string(key)];
    entry.key = key;
    entry.isText = false;
    entry.intValue = value;
    // Without this, All() would hand out the old text beside the new integer.
    entry.textValue.clear();
}

std::string MemoryPrefStore::GetString(std::string_view key, std::string_view def) const {
    auto it = entries_.find(key);
    return std::string(it != entries_.end() && it->second.isText ? std::string_view(it->second.textValue) : def);
}

void MemoryPrefStore::SetString(std::string_view key, std::string_view value) {
    PrefEntry& entry = entries_[std::string(key)];
    entry.key = key;
    entry.isText = true;
    entry.intValue = 0;
    entry.textValue = value;
}

// The entries are copies, so later sets do not change a list already returned.
std::vector<PrefEntry> MemoryPrefStore::All() const {
    std::vector<PrefEntry> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_)
        out.push_back(entry);
    return out;
}

} // namespace vt
