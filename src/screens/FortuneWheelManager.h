#pragma once
// The lucky wheel: a stock of spins in the store, twelve equal sectors, five full turns and
// the drawn sector in 6.5 s with an ease in and out, the prize paid when the wheel stops,
// and a free spin 3 minutes after a prize claimed with no spin left. With the stock empty
// the spin button asks for a rewarded video, whose reward spins at once.
//
// Lives on the wheel's panel, so it first runs when the panel is first shown, after the
// battle scene's start check has seeded the stock; the popup and the wheel are children of
// that panel, so a spin and its countdown go on while the popup is up.
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Label.h"

#include <array>
#include <cstdint>

class FortuneWheelManager : public vt::Component {
public:
    static constexpr float kSpinSeconds = 6.5f;
    static constexpr std::array<float, 12> kSectorAngles{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330, 360};

    // The wheel that started last; the ads controller pays the rewarded spin to it.
    static vt::Ref<FortuneWheelManager> instance;

    vt::Ref<vt::Button> TurnButton;
    vt::Ref<vt::GameObject> Circle;
    vt::Ref<vt::GameObject> PanelSpin;
    vt::Ref<vt::Label> _NumberTurnSpinText; // NOLINT(bugprone-reserved-identifier): the name scripts look up
    std::int32_t NumberTurnSpin = 0;
    vt::Ref<vt::Label> timer;
    float TimeSecondsTotal = 0;
    vt::Ref<vt::Label> CoinTxt;
    vt::Ref<vt::GameObject> _imageNoticeLuckySpin;
    vt::Ref<vt::GameObject> _imageNoticeDaily;
    vt::Ref<vt::GameObject> PanelLucky;
    vt::Ref<vt::GameObject> PanelPopupMap;
    vt::Ref<vt::Label> quantity;
    vt::Ref<vt::GameObject> VideoAds;
    vt::Ref<vt::GameObject> LuotQuay_Txt;
    // The wheel panel's close button: not pressable while a spin runs, since closing the
    // panel then would end a spin that was already paid for.
    vt::Ref<vt::Button> CloseButton;

    void Start() override;
    void Update() override; // the frame step

    void TurnWheel();
    void RewardSpinLuck_VideoAds();
    void GiveAwardByAngle();
    void RewardCoins(std::int32_t awardCoins);
    void AddCoins(std::int64_t gift);
    void PressClamLucky();
    void UpdateStatusSpin();
    void CheckNoticeSetting();

    // The coins of a resting angle (its whole degrees, -359 to 0).
    [[nodiscard]] static std::int32_t PrizeForAngle(int restingDegrees);
    // The ease in and out of a spin, u from 0 to 1.
    [[nodiscard]] static float Ease(float u);

    [[nodiscard]] bool spinning() const { return _isStarted; }
    [[nodiscard]] float restingAngle() const { return _startAngle; }
    [[nodiscard]] float finalAngle() const { return _finalAngle; }

private:
    void StartSpin();
    void Countdown();
    void CountdownLabel();

    bool _isStarted = false;
    std::array<float, 12> _sectorsAngles{};
    float _finalAngle = 0;
    float _startAngle = 0;
    float _currentLerpRotationTime = 0;
    std::int32_t TIME_lUCKKY_COUNTDOWN = 3;
    double diffInMinute = 0;
};
