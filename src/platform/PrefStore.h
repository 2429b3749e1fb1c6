#pragma once
// The persistent preference store: 32-bit integers and texts by key. Every write is
// visible to the next read at once and, in a file-backed store, committed before the
// call returns (or, inside a PrefTransaction, when the outermost one ends). A key holds
// one type at a time; reading it as the other type returns the default, as a missing key
// does.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct PrefEntry {
    std::string key;
    bool isText = false;
    std::int32_t intValue = 0;
    std::string textValue;
};

class PrefStore {
public:
    virtual ~PrefStore() = default;

    [[nodiscard]] virtual std::int32_t GetInt(std::string_view key, std::int32_t def) const = 0;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view key, std::string_view def) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // Every entry, sorted by key (for --dump-prefs and the script's prefs command).
    [[nodiscard]] virtual std::vector<PrefEntry> All() const = 0;

    // A quiet moment (a scene load): a file-backed store may fold its journal back into
    // the file here instead of stalling a later write. Never blocks for long.
    virtual bool Checkpoint() { return true; }

    // The writes between Begin and the matching End are one player action: a file-backed
    // store commits them together when the outermost End comes, so a crash keeps all of
    // them or none. Reads see each write at once, as always. Use PrefTransaction.
    virtual void BeginTransaction() {}
    virtual void EndTransaction() {}

    // Called once a frame with the real seconds that passed; a store whose writes failed
    // retries them from here.
    virtual void Tick(double /*seconds*/) {}

    // True while written values could not be saved to the device (a full disk, a file
    // taken away); they are kept in memory and retried until they are saved.
    [[nodiscard]] virtual bool SavingFails() const { return false; }
};

// One player action's writes, committed together when the scope ends.
class PrefTransaction {
public:
    explicit PrefTransaction(PrefStore& store) : store_(store) { store_.BeginTransaction(); }
    ~PrefTransaction() { store_.EndTransaction(); }
    PrefTransaction(const PrefTransaction&) = delete;            // one End per Begin
    PrefTransaction& operator=(const PrefTransaction&) = delete; // one End per Begin

private:
    PrefStore& store_;
};

// "key<TAB>type<TAB>value" lines, sorted by key, type "int" or "text".
std::string FormatPrefDump(const PrefStore& store);

} // namespace vt
