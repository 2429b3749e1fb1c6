#pragma once
// The result screen: settles the battle when its panel is first shown, previews the
// multiplier under the needle, and leads on to the next battle.
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Label.h"

#include <cstdint>
#include <functional>
#include <string_view>

class KimSpinControl;

class WinLoseControl : public vt::Component {
public:
    bool isWin = false;
    vt::Ref<KimSpinControl> kimSpinControl;
    vt::Ref<vt::Label> ValueMulCoin_Txt;
    vt::Ref<vt::Label> CoinEarned_Txt;
    vt::Ref<vt::Animator> animatorZoom;

    static vt::Ref<WinLoseControl> instance;
    void Start() override; // settlement: the panel's first showing
    void Update() override;

    void PressClampMulCoin_VideoAds();
    void RewardClampMul_VideoAds();
    vt::Routine waitCallScene();
    void PressReplay();

    [[nodiscard]] std::int64_t coinsEarned() const { return coinGet; }

private:
    std::int64_t coinGet = 0;
};
