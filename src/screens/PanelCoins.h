#pragma once
// The balance paid into by the daily gift and the wheel: the board's `coinGame` and its
// `Coin_Txt`, the panel's own coin label and "mCoin" move together, so the board's next
// coin write cannot put an older balance back.
#include "platform/Label.h"
#include "platform/Ref.h"

#include <cstdint>

class PanelCoins {
public:
    PanelCoins() = delete;

    // The balance in memory (the board's), or the stored one when no board runs.
    [[nodiscard]] static std::int64_t Balance();
    // Adds `gift`, sets `panelLabel` and the board's label to FormatNumber of the new
    // balance and writes "mCoin"; returns the new balance.
    static std::int64_t Add(std::int64_t gift, const vt::Ref<vt::Label>& panelLabel);
    // Sets `panelLabel` to the balance as the board's label shows it.
    static void Show(const vt::Ref<vt::Label>& panelLabel);
};
