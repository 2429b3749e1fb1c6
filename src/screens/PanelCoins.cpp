/*
 * Takes the balance from the running board if there is one, otherwise from the preferences, and
 * pays a gift into memory, labels and store in one call.
 */
#include "screens/PanelCoins.h"

#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "state/CoinMath.h"
#include "state/CoinText.h"
#include "state/NumberFormat.h"

std::int64_t PanelCoins::Balance() {
    if (const auto* board = CreateGridPlayer::instance.get()) return board->coinGame;
    return CoinText::Read(vt::Prefs());
}

std::int64_t PanelCoins::Add(std::int64_t gift, const vt::Ref<vt::Label>& panelLabel) {
    const std::int64_t coins = CoinMath::Add(Balance(), gift);
    auto* board = CreateGridPlayer::instance.get();
    if (board) {
        board->coinGame = coins;
        if (auto* label = board->Coin_Txt.get()) label->text = FormatNumber(coins);
    }
    if (auto* label = panelLabel.get()) label->text = FormatNumber(coins);
    // Written with or without a board, so a gift paid while none runs is found by the next
    // Balance().
    CoinText::Write(vt::Prefs(), coins);
    return coins;
}

void PanelCoins::Show(const vt::Ref<vt::Label>& panelLabel) {
    if (auto* label = panelLabel.get()) label->text = FormatNumber(Balance());
}
