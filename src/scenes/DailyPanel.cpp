// The daily gift calendar, and the start check that sets the main panel's notice badges.
#include "board/CreateGridPlayer.h"
#include "scenes/GiftArt.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"
#include "screens/CheckNotice.h"
#include "screens/DailyControl.h"

#include <array>
#include <string>

using namespace scene_ui;

namespace {

// Darker than the other panels: these cover the whole board with a busy picture.
const Vec4 kBackdrop{0.06f, 0.08f, 0.13f, 0.97f};

const Vec4 kBoard{0.16f, 0.2f, 0.34f, 1.0f};
const Vec4 kCard{0.93f, 0.9f, 0.82f, 1.0f};
const Vec4 kCardTitle{0.55f, 0.25f, 0.1f, 1.0f};
const Vec4 kClaim{0.2f, 0.72f, 0.3f, 1.0f};

// Inserts commas from the right, so positions still to be visited do not shift: "1234567" becomes
// "1234,567" at i = 4, then "1,234,567" at i = 1. Stopping at 0 keeps "100" free of a leading
// comma. The value must not be negative, as the sign would count as a digit.
std::string Grouped(std::int64_t v) {
    std::string digits = std::to_string(v);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// A path that is not found gives an empty ref, so the panel is still built when the main panel
// lacks the badge.
vt::Ref<GameObject> Badge(const Screen& s, const char* path) {
    GameObject* badge = s.mainPanel.FindPath(path);
    return badge ? badge->ref() : vt::Ref<GameObject>{};
}

// One day's card: its title, the present, the coins, the take button and the cover.
void DayCard(Ui& ui, GameObject& parent, DailyControl& daily, const vt::Ref<DailyControl>& dailyRef, int day, Vec2 at) {
    // Days count from 1, but button names, cover names and gifts count from 0: day 1 makes "Day1"
    // with "ReceiveBtn[0]" and takes kGifts[0].
    const std::string k = std::to_string(day - 1);
    GameObject& card = ui.Card(parent, "Day" + std::to_string(day), at, Vec2{216.0f, 268.0f}, kCard);
    ui.Text(card, "Title", Vec2{0.0f, 106.0f}, Vec2{200.0f, 40.0f}, "DAY " + std::to_string(day), 30.0f, kCardTitle,
            true);
    // The last day's present is drawn larger.
    GameObject& box = ui.Rect(&card, "GiftIcon", Vec2{0.0f, 28.0f}, Vec2{day == 4 ? 120.0f : 100.0f});
    box.AddComponent<vt::Image>(GiftArt::kGiftBox);
    GameObject& coins = ui.Rect(&card, "Coins", Vec2{0.0f, -48.0f}, Vec2{190.0f, 40.0f});
    ui.Panel(coins, "CoinIcon", Vec2{-58.0f, 0.0f}, Vec2{30.0f, 30.0f}, kWhite, false)
        .GetComponent<vt::Image>()
        ->sprite = Portraits::kCoin;
    ui.Text(coins, "Amount", Vec2{16.0f, 0.0f}, Vec2{120.0f, 38.0f},
            Grouped(DailyControl::kGifts[static_cast<std::size_t>(day - 1)]), 30.0f, kCardTitle, true);
    vt::Button& take = ui.Button(card, "ReceiveBtn[" + k + "]", Vec2{0.0f, -100.0f}, Vec2{170.0f, 52.0f}, "CLAIM",
                                 kClaim, [dailyRef, day] {
                                     // The control is looked up at the moment of the tap, so a tap
                                     // after it is gone does nothing.
                                     if (auto* d = dailyRef.get()) d->PressGetGiftByDay(day);
                                 });
    // Buttons and covers are found by position, so the cards have to be built in day order, once
    // each.
    daily.ReceiveBtn.push_back(take.refAs<vt::Button>());
    // Over everything on the card, the button included.
    GameObject& cover = ui.Card(card, "Daily_Disable_Image_Day[" + k + "]", Vec2{0.0f}, Vec2{216.0f, 268.0f},
                                Vec4{0.05f, 0.06f, 0.1f, 0.62f});
    daily.Daily_Disable_Image_Day.push_back(cover.ref());
}

} // namespace

void BuildDailyPanel(const Screen& s) {
    Ui& ui = s.ui;
    GiftArt::RegisterAll();
    // Lives on a scene object of its own, because the panel is hidden at the end of this function
    // and would take the check with it.
    auto& notice = s.scene.CreateObject("CheckNotice").AddComponent<CheckNotice>();
    // Needs the main panel to have been built already, with its badges under these paths.
    notice._imageNoticeLuckySpin = Badge(s, "PressSpinLucky/_imageNoticeLuckySpin");
    notice._imageNoticeDaily = Badge(s, "PressDailyGift/_imageNoticeDaily");

    GameObject& panel = ui.Panel(s.canvas, "DailyPanel", Vec2{0.0f},
                                 Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight}, kBackdrop, true);
    s.board.DailyPanel = panel.ref();
    GameObject& content = ui.Rect(&panel, "DailyControl", Vec2{0.0f}, Vec2{500.0f, 740.0f});
    content.AddComponent<vt::Image>("card", kBoard);
    auto& daily = content.AddComponent<DailyControl>();
    const auto dailyRef = content.GetComponentRef<DailyControl>();
    // The start check and the calendar share this one badge, so both act on the same object.
    daily._imageNoticeDaily = notice._imageNoticeDaily;

    ui.Text(content, "Title", Vec2{0.0f, 322.0f}, Vec2{400.0f, 64.0f}, "DAILY GIFT", 46.0f, kGoldText, true);
    ui.Text(content, "Hint", Vec2{0.0f, 280.0f}, Vec2{440.0f, 30.0f}, "Come back every day for a bigger gift", 20.0f,
            Vec4{0.85f, 0.88f, 0.95f, 1.0f});
    GameObject& coinBar = ui.Card(content, "CoinBar", Vec2{0.0f, 232.0f}, Vec2{200.0f, 48.0f}, Vec4{0, 0, 0, 0.45f});
    ui.Panel(coinBar, "CoinIcon", Vec2{-72.0f, 0.0f}, Vec2{36.0f, 36.0f}, kWhite, false)
        .GetComponent<vt::Image>()
        ->sprite = Portraits::kCoin;
    daily.CoinTxt = ui.Text(coinBar, "CoinTxt", Vec2{16.0f, 0.0f}, Vec2{150.0f, 44.0f}, "0", 30.0f, kGoldText, true)
                        .refAs<vt::Label>();

    // Two by two, in day order. Centres 232 apart leave 16 between cards 216 wide, and rows 272
    // apart leave 4 between cards 268 high. The lowest edge is -216 - 134 = -350, inside the
    // board's -370.
    const std::array<Vec2, 4> at{Vec2{-116.0f, 56.0f}, Vec2{116.0f, 56.0f}, Vec2{-116.0f, -216.0f},
                                 Vec2{116.0f, -216.0f}};
    for (int day = 1; day <= 4; ++day)
        DayCard(ui, content, daily, dailyRef, day, at[static_cast<std::size_t>(day - 1)]);

    ui.Button(content, "PressClose", Vec2{214.0f, 334.0f}, Vec2{64.0f, 64.0f}, "X", kBadgeColor,
              Call(dailyRef, &DailyControl::PressClose));
    // Hides the backdrop and, with it, the content object that carries the control.
    panel.SetActive(false);
}
