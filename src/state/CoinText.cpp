/*
 * Keeps the balance in the store as text, with Read and Write sharing one key. A missing key gives
 * the default text, which is parsed like a saved one.
 */
#include "state/CoinText.h"

#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "state/PrefKeys.h"
#include "state/TextPieces.h"

std::string CoinText::Format(std::int64_t coins) { return std::to_string(coins); }

std::int64_t CoinText::Parse(std::string_view text) {
    if (const auto coins = TextPieces::ParseInt64(text)) return *coins;
    // The caller cannot tell this 0 from a real one; the stored text stays until the next Write.
    vt::Log::Error("coin text: " + TextPieces::Quote(text) + " is not a number, read as 0");
    return 0;
}

std::int64_t CoinText::Read(const vt::PrefStore& store) {
    return Parse(store.GetString(PrefKeys::mCoin, PrefKeys::mCoinDefault));
}

void CoinText::Write(vt::PrefStore& store, std::int64_t coins) { store.SetString(PrefKeys::mCoin, Format(coins)); }
