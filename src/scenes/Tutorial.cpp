// The first-run tutorial.
#include "board/CreateGridPlayer.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"
#include "screens/TutorialControl.h"

using namespace scene_ui;

namespace {

const Vec4 kCard{0.14f, 0.17f, 0.28f, 1.0f};
const Vec4 kStepColor{0.2f, 0.24f, 0.38f, 1.0f};

// The picture is a plain panel with its sprite set afterwards. It lets taps through, since the
// last argument of Panel is the raycast flag, and preserveAspect keeps the sprite's proportions
// when the box has another shape.
vt::Image& Icon(Ui& ui, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite) {
    vt::Image& img = *ui.Panel(parent, name, pos, size, kWhite, false).GetComponent<vt::Image>();
    img.sprite = sprite;
    img.preserveAspect = true;
    return img;
}

// One numbered line of the card: a picture on the left, the words on the right.
GameObject& Step(Ui& ui, GameObject& card, int number, float y, const std::string& line1, const std::string& line2) {
    // Rows are 118 high and the caller sets them 130 apart (155, 25, -105), which leaves a gap of
    // 12. A taller row needs wider steps there.
    GameObject& row =
        ui.Panel(card, "Step" + std::to_string(number), Vec2{0.0f, y}, Vec2{400.0f, 118.0f}, kStepColor, false);
    row.GetComponent<vt::Image>()->sprite = "tile";
    GameObject& badge = ui.Panel(row, "Number", Vec2{-182.0f, 40.0f}, Vec2{34.0f, 34.0f}, kFightColor, false);
    badge.GetComponent<vt::Image>()->sprite = "badge";
    ui.Text(badge, "Text", Vec2{0.0f}, Vec2{34.0f, 34.0f}, std::to_string(number), 22.0f, kWhite, true);
    const std::string lines[2] = {line1, line2};
    for (int i = 0; i < 2; ++i) {
        // The box is 260 wide around x 55, so the words start at -75, clear of an 80 wide icon at
        // -125, which ends at -85. The lines land at y 16 and 16 - 34 = -18.
        auto& words =
            ui.Text(row, i == 0 ? "Text" : "Text2", Vec2{55.0f, 16.0f - 34.0f * static_cast<float>(i)},
                    Vec2{260.0f, 34.0f}, lines[i], 22.0f, i == 0 ? kWhite : Vec4{0.8f, 0.85f, 1.0f, 1.0f}, i == 0);
        words.alignment = vt::Label::Alignment::Left;
    }
    return row;
}

// The panel covers the board; the board hides its main panel when it opens it.
void TutorialPanel(const Screen& s) {
    Ui& ui = s.ui;
    GameObject& tut =
        ui.Panel(s.canvas, "TutorialPanel", Vec2{0.0f}, Vec2{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight},
                 Vec4{0.02f, 0.03f, 0.08f, 0.78f},
                 /*raycast=*/true);
    // Must be added before the GOT IT button is made, because the button's callback takes a
    // reference to this component from the same object.
    auto& control = tut.AddComponent<TutorialControl>();
    control.MainPanel = s.mainPanel.ref();
    GameObject& card = ui.Card(tut, "Card", Vec2{0.0f, 10.0f}, Vec2{460.0f, 640.0f}, kCard);
    ui.Text(card, "Title", Vec2{0.0f, 270.0f}, Vec2{420.0f, 64.0f}, "HOW TO PLAY", 44.0f, kGoldText, true);

    GameObject& buy = Step(ui, card, 1, 155.0f, "Tap a shop button", "to buy a hero.");
    Icon(ui, buy, "Icon", Vec2{-125.0f, -6.0f}, Vec2{80.0f, 80.0f}, Portraits::kHand);
    GameObject& merge = Step(ui, card, 2, 25.0f, "Drag a hero onto its twin", "to merge them.");
    // Both icons show the same class and level, since the step is about twins. They are 52 wide
    // and 40 apart, so they overlap by 12 and read as a pair.
    Icon(ui, merge, "IconA", Vec2{-145.0f, -6.0f}, Vec2{52.0f, 52.0f}, Portraits::Portrait(ATK_NEAR, 0));
    Icon(ui, merge, "IconB", Vec2{-105.0f, -6.0f}, Vec2{52.0f, 52.0f}, Portraits::Portrait(ATK_NEAR, 0));
    GameObject& fight = Step(ui, card, 3, -105.0f, "Press FIGHT to attack.", "Every hit pays coins!");
    Icon(ui, fight, "Icon", Vec2{-125.0f, -6.0f}, Vec2{72.0f, 72.0f}, Portraits::Weapon(ATK_NEAR));

    ui.Button(card, "PressCloseTuTorial", Vec2{0.0f, -245.0f}, Vec2{240.0f, 80.0f}, "GOT IT", kFightColor,
              Call(tut.GetComponentRef<TutorialControl>(), &TutorialControl::PressCloseTuTorial));
    // Built hidden; the board gets the reference and opens the panel through it.
    tut.SetActive(false);
    s.board.TutorialPanel = tut.ref();
}

} // namespace

// The hand points at the melee buy button and is its child, so that Fight, which hides the
// button, hides the hand with it.
void BuildTutorial(const Screen& s) {
    // Comes first because the hand and the step icons refer to these pictures by name.
    Portraits::RegisterAll();
    // The main panel must already hold its shop buttons here. Without this one the hand hangs on
    // the main panel itself, and the offset changes with it because positions are relative to the
    // parent.
    GameObject* buyNear = s.mainPanel.FindChild("PressCreatePlayerNear");
    GameObject& handParent = buyNear ? *buyNear : s.mainPanel;
    const Vec2 at = buyNear ? Vec2{48.0f, -42.0f} : Vec2{-125.0f, -345.0f};
    GameObject& hand = s.ui.Panel(handParent, "TutorialHand", at, Vec2{64.0f, 64.0f}, kWhite, false);
    hand.GetComponent<vt::Image>()->sprite = Portraits::kHand;
    hand.SetActive(false);
    s.board.TutorialHand = hand.ref();

    TutorialPanel(s);
}
