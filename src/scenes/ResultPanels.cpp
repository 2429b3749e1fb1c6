// The result screens: the confetti of a win, and the win and the lose panel with the
// earned coins, the multiplier needle and its ring of pieces.
#include "board/CreateGridPlayer.h"
#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "scenes/GamePlayScene.h"
#include "scenes/Screen.h"
#include "screens/KimSpinControl.h"
#include "screens/WinLoseControl.h"

#include <cmath>

namespace {

using namespace scene_ui;

// The needle and the ring of multiplier pieces around its pivot. The pieces overlap
// their neighbours along the needle's path, so wherever the needle stands it touches a
// piece, its start included.
vt::Ref<KimSpinControl> Wheel(Ui& ui, GameObject& panel, const GameData& data) {
    // The wheel is a plain square with its centre as pivot, so piece and needle positions below
    // are offsets from the middle of the ring.
    GameObject& wheel =
        ui.Panel(panel, "Wheel", Vec2{0.0f, -40.0f}, Vec2{300.0f, 300.0f}, Vec4{0.15f, 0.18f, 0.3f, 1.0f}, false);
    const std::size_t n = data.multiplierPieces.size();
    // Each piece covers an equal share of the circle. Its width is the side of a regular n-sided
    // polygon drawn around the ring, plus 15 percent: 8 pieces give a step of 45 degrees and a
    // width of about 0.95 times the radius. This needs at least three pieces, since with two the
    // half step is 90 degrees, where the tangent has no finite value.
    const float step = 360.0f / static_cast<float>(n);
    const float radius = GamePlayScene::kWheelRadius;
    // Wide enough to overlap the neighbours at the middle of the ring.
    const float width = 2.0f * radius * std::tan(glm::radians(step * 0.5f)) * 1.15f;
    const Vec4 colors[2] = {{0.95f, 0.75f, 0.2f, 1.0f}, {0.9f, 0.4f, 0.2f, 1.0f}};
    for (std::size_t i = 0; i < n; ++i) {
        // Piece 0 sits at the top and the list runs counter-clockwise; at 90 degrees the offset is
        // (-radius, 0), the left side.
        const float a = step * static_cast<float>(i);
        const float rad = glm::radians(a);
        // Angle a counter-clockwise from straight up, where the needle starts.
        GameObject& piece =
            ui.Panel(wheel, "Piece Holder " + std::to_string(i), Vec2{-std::sin(rad) * radius, std::cos(rad) * radius},
                     Vec2{width, 64.0f}, colors[i % 2], false);
        // Turning the piece by its own ring angle keeps its long side along the ring and the top
        // of its text facing outwards.
        piece.transform().SetLocalRotation(vt::EulerDegrees(0.0f, 0.0f, a));
        piece.GetComponent<vt::UiRect>()->isTrigger2D = true;
        ui.Text(piece, "Text", Vec2{0.0f}, Vec2{width, 60.0f}, "X" + std::to_string(data.multiplierPieces[i]), 28.0f,
                kWhite, true);
    }
    GameObject& kim =
        ui.Panel(wheel, "kimSpinControl", Vec2{0.0f}, Vec2{14.0f, 150.0f}, Vec4{0.95f, 0.1f, 0.1f, 1.0f}, false);
    auto* r = kim.GetComponent<vt::UiRect>();
    // The pivot at the bottom middle puts the needle's foot on the wheel's centre, so a rotation
    // swings it like a clock hand. The tip is 150 units out and a piece's inner edge is at
    // kWheelRadius - 32, so the radius must stay below 182 for the two to meet.
    r->pivot = Vec2{0.5f, 0.0f};
    r->isTrigger2D = true;
    r->hasBody2D = true;
    kim.AddComponent<KimSpinControl>();
    return kim.GetComponentRef<KimSpinControl>();
}

// "isZoom" makes the earned coins swell.
void ZoomStates(vt::Animator& animator) {
    vt::AnimationClip idle("Idle", 0.1, true);
    idle.AddScaleKey("", 0.0, Vec3{1.0f});
    // The scale overshoots to 1.5 at 0.2 seconds and settles at 1.35 on the last key, which falls
    // exactly on the clip's length.
    vt::AnimationClip zoom("Zoom", 0.35, false);
    zoom.AddScaleKey("", 0.0, Vec3{1.0f});
    zoom.AddScaleKey("", 0.2, Vec3{1.5f});
    zoom.AddScaleKey("", 0.35, Vec3{1.35f});
    animator.AddState("Idle", std::move(idle));
    animator.AddState("Zoom", std::move(zoom));
    animator.SetDefaultState("Idle");
    animator.AddBoolState("isZoom", "Zoom");
}

// Builds one hidden panel for either outcome. isWin changes only the control's flag, the title
// with its colour and the caption of the replay button; wheel, coin labels and handlers are the
// same.
GameObject& ResultPanel(Ui& ui, GameObject& canvas, const std::string& name, bool isWin, const GameData& data) {
    GameObject& p = ui.Panel(canvas, name, Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight},
                             kPanelColor, /*raycast=*/true);
    auto& control = p.AddComponent<WinLoseControl>();
    control.isWin = isWin;
    // The button callbacks hold this ref instead of the control itself, so a press after the
    // control is gone does nothing.
    const auto ref = p.GetComponentRef<WinLoseControl>();

    ui.Text(p, "Title", Vec2{0.0f, 340.0f}, Vec2{480.0f, 90.0f}, isWin ? "VICTORY" : "DEFEAT", 60.0f,
            isWin ? kGoldText : Vec4{0.9f, 0.3f, 0.3f, 1.0f}, true);
    // The animator sits on a holder of its own, so the swelling scales the coin label inside it
    // and nothing else on the panel.
    GameObject& zoom = ui.Rect(&p, "animatorZoom", Vec2{0.0f, 220.0f}, Vec2{320.0f, 90.0f});
    auto& anim = zoom.AddComponent<vt::Animator>();
    ZoomStates(anim);
    control.animatorZoom = zoom.GetComponentRef<vt::Animator>();
    control.CoinEarned_Txt =
        ui.Text(zoom, "CoinEarned_Txt", Vec2{0.0f}, Vec2{320.0f, 90.0f}, "+0", 54.0f, kGoldText, true)
            .refAs<vt::Label>();

    control.kimSpinControl = Wheel(ui, p, data);

    vt::Button& mul = ui.Button(p, "PressClampMulCoin_VideoAds", Vec2{0.0f, -250.0f}, Vec2{300.0f, 100.0f}, "CLAIM",
                                Vec4{0.2f, 0.7f, 0.3f, 1.0f}, Call(ref, &WinLoseControl::PressClampMulCoin_VideoAds));
    control.ValueMulCoin_Txt = ui.Text(mul.gameObject(), "ValueMulCoin_Txt", Vec2{0.0f, -22.0f}, Vec2{280.0f, 44.0f},
                                       "0", 32.0f, kGoldText, true)
                                   .refAs<vt::Label>();
    // Badge() hands back a hidden object, so it has to be switched on here.
    ui.Badge(mul.gameObject(), "VideoAds", Vec2{130.0f, 40.0f}).SetActive(true);
    ui.Button(p, "PressReplay", Vec2{0.0f, -380.0f}, Vec2{220.0f, 80.0f}, isWin ? "NEXT" : "REPLAY", kButtonColor,
              Call(ref, &WinLoseControl::PressReplay));
    p.SetActive(false);
    return p;
}

void Confetti(const Screen& s) {
    GameObject& confetti = s.ui.Rect(&s.canvas, "Confetti_WinGame", Vec2{0.0f, 200.0f}, Vec2{540.0f, 500.0f});
    const Vec4 bits[4] = {
        {1.0f, 0.3f, 0.3f, 1.0f}, {0.3f, 0.8f, 1.0f, 1.0f}, {1.0f, 0.85f, 0.2f, 1.0f}, {0.5f, 1.0f, 0.4f, 1.0f}};
    for (int i = 0; i < 16; ++i) {
        // Sixteen columns 32 units apart run from -240 to 240. Multiplying by 7 modulo 9 scatters
        // the rows: bits 0, 1 and 2 land in rows 0, 7 and 5, at heights 200, -129 and -35. The
        // lowest row, 8, is at -176, still inside the holder.
        GameObject& bit =
            s.ui.Panel(confetti, "Bit" + std::to_string(i),
                       Vec2{-240.0f + 32.0f * static_cast<float>(i), 200.0f - 47.0f * static_cast<float>((i * 7) % 9)},
                       Vec2{14.0f, 22.0f}, bits[i % 4], false);
        bit.transform().SetLocalRotation(vt::EulerDegrees(0.0f, 0.0f, 25.0f * static_cast<float>(i)));
    }
    confetti.SetActive(false);
    s.board.Confetti_WinGame = confetti.ref();
}

} // namespace

// The confetti is created before the panels, so they draw over it.
void BuildResultScreens(const Screen& s) {
    Confetti(s);
    s.board.WinGamePanel = ResultPanel(s.ui, s.canvas, "WinGamePanel", true, s.data).ref();
    s.board.LoseGamePanel = ResultPanel(s.ui, s.canvas, "LoseGamePanel", false, s.data).ref();
}
