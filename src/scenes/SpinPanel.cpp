// The lucky wheel and its prize popup.
#include "board/CreateGridPlayer.h"
#include "platform/Math.h"
#include "scenes/GiftArt.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"
#include "screens/FortuneWheelManager.h"
#include "state/NumberFormat.h"

#include <string>

using namespace scene_ui;

namespace {

// Darker than the other panels: these cover the whole board with a busy picture.
const Vec4 kBackdrop{0.06f, 0.08f, 0.13f, 0.97f};

// The wheel, its glow, its shadow and the pointer all take their height from this value, so they
// move together.
constexpr float kWheelY = 40.0f;
const Vec4 kPopup{0.18f, 0.22f, 0.38f, 1.0f};

// Looks up a notice badge that already exists under the main panel. The side buttons must be built
// before this panel; if the path is not found the result is an empty reference, not an error.
vt::Ref<GameObject> Badge(const Screen& s, const char* path) {
    GameObject* badge = s.mainPanel.FindPath(path);
    return badge ? badge->ref() : vt::Ref<GameObject>{};
}

// The sprite is given by name, and the Image is returned so that a caller can reach its object.
vt::Image& Picture(Ui& ui, GameObject& parent, const std::string& name, Vec2 at, Vec2 size, const char* sprite) {
    return ui.Rect(&parent, name, at, size).AddComponent<vt::Image>(sprite);
}

// The wheel, with each sector's prize laid over it so that the figures turn with it.
GameObject& Wheel(Ui& ui, GameObject& parent) {
    const float size = static_cast<float>(GiftArt::kWheelSize);
    GameObject& circle = ui.Rect(&parent, "Circle", Vec2{0.0f, kWheelY}, Vec2{size});
    circle.AddComponent<vt::Image>(GiftArt::kWheel);
    for (int k = 0; k < 12; ++k) {
        const float deg = GiftArt::SectorCentreDegrees(k);
        // The figure printed on a sector comes from the wheel script's own function, not from a
        // second table, so the two cannot drift apart. Sector k stands for a turn of -30 * k
        // degrees: sector 3 asks for -90.
        const std::int32_t prize = FortuneWheelManager::PrizeForAngle(-30 * k);
        // The slot is a tiny pivot at the wheel's centre. Once it is rotated, children placed up
        // its y axis at 136 and 94 lie along the sector's radius and are tilted with it.
        GameObject& slot = ui.Rect(&circle, "Sector" + std::to_string(k), Vec2{0.0f}, Vec2{1.0f});
        slot.transform().SetLocalRotation(vt::EulerDegrees(0.0f, 0.0f, deg));
        // Prizes of 9000 and more are written in pale yellow, the rest in white.
        const Vec4 ink = prize >= 9000 ? Vec4{1.0f, 1.0f, 0.85f, 1.0f} : kWhite;
        ui.Text(slot, "Prize", Vec2{0.0f, 136.0f}, Vec2{86.0f, 40.0f}, FormatNumber(prize), 32.0f, ink, true);
        Picture(ui, slot, "CoinIcon", Vec2{0.0f, 94.0f}, Vec2{30.0f}, Portraits::kCoin);
    }
    return circle;
}

// The wheel is passed twice for two uses: the plain reference fills its fields now, and the Ref
// goes into the button's callback, which runs later.
void SpinButton(Ui& ui, GameObject& parent, FortuneWheelManager& wheel, const vt::Ref<FortuneWheelManager>& ref) {
    vt::Button& turn = ui.Button(parent, "TurnButton", Vec2{0.0f, -236.0f}, Vec2{240.0f, 96.0f}, "SPIN", kWhite,
                                 Call(ref, &FortuneWheelManager::TurnWheel));
    turn.gameObject().GetComponent<vt::Image>()->sprite = GiftArt::kSpinButton;
    wheel.TurnButton = turn.refAs<vt::Button>();
    // The counter of spins and the video badge below occupy almost the same corner of the button,
    // at x 104 and 100, so they would cover each other if both were shown.
    GameObject& stock = ui.Rect(&turn.gameObject(), "LuotQuay_Txt", Vec2{104.0f, 36.0f}, Vec2{44.0f});
    stock.AddComponent<vt::Image>(GiftArt::kNotice);
    wheel._NumberTurnSpinText =
        ui.Text(stock, "_NumberTurnSpinText", Vec2{0.0f, 1.0f}, Vec2{40.0f}, "0", 24.0f, kWhite, true)
            .refAs<vt::Label>();
    wheel.LuotQuay_Txt = stock.ref();
    wheel.VideoAds = ui.Badge(turn.gameObject(), "VideoAds", Vec2{100.0f, 36.0f}).ref();

    ui.Text(parent, "FreeSpin", Vec2{0.0f, -322.0f}, Vec2{300.0f, 30.0f}, "NEXT FREE SPIN", 22.0f,
            Vec4{0.85f, 0.88f, 0.95f, 1.0f}, true);
    wheel.timer = ui.Text(parent, "timer", Vec2{0.0f, -356.0f}, Vec2{200.0f, 44.0f}, "03:00", 36.0f, kGoldText, true)
                      .refAs<vt::Label>();
}

// The popup hangs from the panel itself and not from PanelSpin, so the wheel's content can be
// hidden without taking the popup with it.
void PrizePopup(Ui& ui, GameObject& panel, FortuneWheelManager& wheel, const vt::Ref<FortuneWheelManager>& ref) {
    GameObject& popup = ui.Panel(panel, "PanelLucky", Vec2{0.0f},
                                 Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight}, Vec4{0, 0, 0, 0.55f}, true);
    GameObject& card = ui.Card(popup, "Card", Vec2{0.0f, 30.0f}, Vec2{440.0f, 420.0f}, kPopup);
    Picture(ui, card, "Glow", Vec2{0.0f, 60.0f}, Vec2{300.0f}, GiftArt::kGlow);
    ui.Text(card, "Title", Vec2{0.0f, 160.0f}, Vec2{400.0f, 60.0f}, "YOU WIN!", 46.0f, kGoldText, true);
    Picture(ui, card, "CoinIcon", Vec2{0.0f, 60.0f}, Vec2{120.0f}, Portraits::kCoin);
    // The text starts empty; the wheel script gets the label through this field to write the prize
    // into it.
    wheel.quantity =
        ui.Text(card, "quantity", Vec2{0.0f, -50.0f}, Vec2{400.0f, 50.0f}, "", 26.0f, kWhite, true).refAs<vt::Label>();
    ui.Button(card, "PressClamLucky", Vec2{0.0f, -140.0f}, Vec2{220.0f, 72.0f}, "CLAIM", Vec4{0.2f, 0.72f, 0.3f, 1.0f},
              Call(ref, &FortuneWheelManager::PressClamLucky));
    // Hidden only after its contents exist; the reference stored next is how the wheel script can
    // show it again.
    popup.SetActive(false);
    wheel.PanelLucky = popup.ref();
}

} // namespace

void BuildSpinPanel(const Screen& s) {
    Ui& ui = s.ui;
    // The painted sprites are registered before any Image below names one.
    GiftArt::RegisterAll();
    GameObject& panel = ui.Panel(s.canvas, "SpinPanel", Vec2{0.0f},
                                 Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight}, kBackdrop, true);
    s.board.SpinPanel = panel.ref();
    // The component is added before the widgets because the helpers below write their references
    // straight into its fields.
    auto& wheel = panel.AddComponent<FortuneWheelManager>();
    const auto ref = panel.GetComponentRef<FortuneWheelManager>();
    wheel._imageNoticeLuckySpin = Badge(s, "PressSpinLucky/_imageNoticeLuckySpin");
    wheel._imageNoticeDaily = Badge(s, "PressDailyGift/_imageNoticeDaily");

    // A full-size container for the title, coin bar, wheel and spin button, so that the script can
    // address them as one object.
    GameObject& content =
        ui.Rect(&panel, "PanelSpin", Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight});
    wheel.PanelSpin = content.ref();
    ui.Text(content, "Title", Vec2{0.0f, 400.0f}, Vec2{400.0f, 70.0f}, "LUCKY SPIN", 48.0f, kGoldText, true);
    GameObject& coinBar = ui.Card(content, "CoinBar", Vec2{0.0f, 330.0f}, Vec2{200.0f, 48.0f}, Vec4{0, 0, 0, 0.45f});
    Picture(ui, coinBar, "CoinIcon", Vec2{-72.0f, 0.0f}, Vec2{36.0f}, Portraits::kCoin);
    wheel.CoinTxt = ui.Text(coinBar, "CoinTxt", Vec2{16.0f, 0.0f}, Vec2{150.0f, 44.0f}, "0", 30.0f, kGoldText, true)
                        .refAs<vt::Label>();
    // Closing goes to the board, which owns the reference to this panel, whereas spinning and
    // claiming go to the wheel script.
    vt::Button& close = ui.Button(content, "PressCloseSpin", Vec2{214.0f, 410.0f}, Vec2{64.0f, 64.0f}, "X", kBadgeColor,
                                  Call(s.boardRef, &CreateGridPlayer::PressCloseSpin));
    wheel.CloseButton = close.refAs<vt::Button>();

    // Built from back to front: the glow, the shadow, the wheel, then the pointer.
    wheel.PanelPopupMap =
        Picture(ui, content, "PanelPopupMap", Vec2{0.0f, kWheelY}, Vec2{520.0f}, GiftArt::kGlow).gameObject().ref();
    // The shadow is a round notice sprite tinted black, set 8 lower than the wheel so that it
    // shows beneath it.
    ui.Panel(content, "WheelShadow", Vec2{0.0f, kWheelY - 8.0f}, Vec2{404.0f}, Vec4{0, 0, 0, 0.35f}, false)
        .GetComponent<vt::Image>()
        ->sprite = GiftArt::kNotice;
    wheel.Circle = Wheel(ui, content).ref();
    // The pointer is a child of the content and not of the circle, so it stays still at the top
    // while the wheel turns.
    Picture(ui, content, "Pointer", Vec2{0.0f, kWheelY + 214.0f}, Vec2{56.0f, 76.0f}, GiftArt::kPointer);
    SpinButton(ui, content, wheel, ref);
    PrizePopup(ui, panel, wheel, ref);
    // Deactivated last, when every reference has been taken; the panel starts closed.
    panel.SetActive(false);
}
