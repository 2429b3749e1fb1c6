/*
 * Builds the hero card list and the new-hero panel as object trees and hands their parts to the
 * controls that drive them. HeroDisplay makes the hero view for both the card template and the
 * panel, with a DisplayLayout deciding where things go. Build adds a panel's control first, binds
 * the buttons to a ref to it, then hides the panel. While the list is updated, CardGrid places the
 * cards found in its container.
 */
#include "scenes/CardPanels.h"

#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/UiRect.h"
#include "scenes/Portraits.h"
#include "scenes/Screen.h"
#include "screens/ItemCardControl.h"
#include "state/ConstanceGame.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace scene_ui;

const Vec4 kCardFace{0.16f, 0.2f, 0.3f, 1.0f};
const Vec4 kCardLocked{0.09f, 0.1f, 0.14f, 1.0f};
const Vec4 kGaugeBack{0.05f, 0.06f, 0.09f, 1.0f};
const Vec4 kGauge{0.35f, 0.9f, 0.4f, 1.0f};
const Vec4 kDim{0.6f, 0.63f, 0.7f, 1.0f};
// Tints the star picture to a half-transparent black, so an empty slot looks like the star's
// shadow.
const Vec4 kStarSlot{0.0f, 0.0f, 0.0f, 0.45f};

// Lines the container's cards up in level order: two columns, top row first. Cards
// that are leaving (hidden or destroyed this frame) take no slot.
class CardGrid : public vt::Component {
public:
    // Positions are worked out afresh from the child order at each update, so the cards close up
    // by themselves when one leaves. The children must therefore already be in level order.
    void Update() override {
        GameObject& self = gameObject();
        int slot = 0;
        for (std::size_t i = 0; i < self.childCount(); ++i) {
            GameObject& card = self.child(i);
            // Skipped before `slot` is advanced: `i` counts children, `slot` counts places taken.
            if (!card.activeSelf() || card.destroyRequested()) continue;
            const int column = slot % CardPanels::kColumns;
            const int row = slot / CardPanels::kColumns;
            // Slot 3 is column 1, row 1: x = 0.5 * 260 = 130 and y = 300 - 150 = 150. Ten cards
            // fill rows 0 to 4, from y = 300 down to -300, centred on the container; an eleventh
            // would land at -450, below it.
            card.transform().SetLocalPosition(
                Vec3{(static_cast<float>(column) - 0.5f) * CardPanels::kColumnStep,
                     2.0f * CardPanels::kRowStep - CardPanels::kRowStep * static_cast<float>(row), 0.0f});
            ++slot;
        }
    }
};

// A UI child built detached and then attached, so the same code serves the card template
// (a tree that is not in a scene yet) and panels already in the scene.
GameObject& Child(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    auto obj = GameObject::Create(name);
    obj->transform().SetLocalPosition(Vec3{pos, 0.0f});
    // Parts made here ignore raycasts, so pictures and captions laid over a button leave the tap
    // to the button.
    obj->AddComponent<vt::UiRect>(size).raycastTarget = false;
    GameObject& ref = *obj;
    // The local handle ends with this function, so the returned reference relies on the parent
    // holding the child from here on.
    ref.Reparent(&parent);
    return ref;
}

vt::Image& Picture(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& sprite,
                   Vec4 tint = kWhite) {
    return Child(parent, name, pos, size).AddComponent<vt::Image>(sprite, tint);
}

vt::Label& Caption(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, const std::string& text,
                   float fontSize, Vec4 colour, bool bold) {
    auto& l = Child(parent, name, pos, size).AddComponent<vt::Label>(text, fontSize);
    l.color = colour;
    l.bold = bold;
    return l;
}

// Where the parts of one hero display go, relative to its object.
struct DisplayLayout {
    Vec2 namePos, nameSize;
    float nameFont;
    Vec2 logoPos, logoSize;
    Vec2 weaponPos, weaponSize;
    // The row is centred on x = 0, so it needs just a height, a star size and the distance between
    // star centres.
    float starsY, starSize, starStep;
    Vec2 powerLabelPos;
    float powerLabelFont;
    Vec2 gaugePos, gaugeSize;
};

// Values are matched to DisplayLayout by position. A field added, removed or moved there has to be
// followed in both layouts, or later numbers slide into the wrong fields.
const DisplayLayout kCardLayout{{0.0f, 52.0f},  {236.0f, 28.0f}, 21.0f,         {-70.0f, 0.0f}, {80.0f, 80.0f},
                                {20.0f, 10.0f}, {46.0f, 46.0f},  -56.0f,        20.0f,          22.0f,
                                {84.0f, 24.0f}, 14.0f,           {84.0f, 2.0f}, {76.0f, 14.0f}};

const DisplayLayout kPanelLayout{{0.0f, 12.0f},   {440.0f, 60.0f}, 42.0f,           {0.0f, 165.0f}, {220.0f, 220.0f},
                                 {0.0f, -62.0f},  {72.0f, 72.0f},  -132.0f,         32.0f,          36.0f,
                                 {0.0f, -172.0f}, 20.0f,           {0.0f, -200.0f}, {320.0f, 24.0f}};

using HeroNames = std::array<std::vector<std::string>, 3>;

// Puts the control on `root`, fills its picture and name lists, then builds the visible parts
// under `root` and stores refs to those the control must change. The caller still has to set
// MainPanel where closing should bring a panel back.
UnlockedPlayerControl& HeroDisplay(GameObject& root, const HeroNames& names, const DisplayLayout& l) {
    auto& hero = root.AddComponent<UnlockedPlayerControl>();
    for (const TYPE_PLAYER type : {ATK_NEAR, ATK_FAR, ATK_PHEP}) {
        hero.listWeaponImg.push_back(Portraits::Weapon(type));
        // Binds to the control's own vector, so the pushes below fill the control and not a copy.
        // Levels are added from 0 up, which makes a portrait's index its zero-based level.
        auto& logos = type == ATK_NEAR  ? hero.listLogoPlayerNearImg
                      : type == ATK_FAR ? hero.listLogoPlayerFarImg
                                        : hero.listLogoPlayerPhepImg;
        for (int level = 0; level < ConstanceGame::NUMBER_PLAYER; ++level)
            logos.push_back(Portraits::Portrait(type, level));
    }
    // The class value is the index into the names array, so the three enumerators must stay within
    // 0 to 2.
    hero.listNamePlayerNear = names[ATK_NEAR];
    hero.listNamePlayerFar = names[ATK_FAR];
    hero.listNamePlayerPhep = names[ATK_PHEP];

    hero.LogoPlayer_Img = Picture(root, "LogoPlayer_Img", l.logoPos, l.logoSize, Portraits::Portrait(ATK_NEAR, 0))
                              .gameObject()
                              .GetComponentRef<vt::Image>();
    hero.LogoPlayer_Img->preserveAspect = true;
    hero.NamePlayer_Txt = Caption(root, "NamePlayer_Txt", l.namePos, l.nameSize, "", l.nameFont, kGoldText, true)
                              .gameObject()
                              .GetComponentRef<vt::Label>();
    hero.Weapon_Img = Picture(root, "Weapon_Img", l.weaponPos, l.weaponSize, Portraits::Weapon(ATK_NEAR))
                          .gameObject()
                          .GetComponentRef<vt::Image>();
    hero.Weapon_Img->preserveAspect = true;

    Caption(root, "PowerLabel", l.powerLabelPos, Vec2{l.gaugeSize.x, l.powerLabelFont * 1.3f}, "POWER",
            l.powerLabelFont, kDim, true);
    GameObject& back = Picture(root, "PowerBar", l.gaugePos, l.gaugeSize, "", kGaugeBack).gameObject();
    // A child of the back plate and 4 smaller both ways, which leaves a rim of 2 all round: the
    // card's 76 by 14 plate holds a 72 by 10 gauge.
    vt::Image& gauge = Picture(back, "HPCurrentPower", Vec2{0.0f}, l.gaugeSize - Vec2{4.0f}, "", kGauge);
    // With a horizontal fill the bar can show part of its length without being resized.
    gauge.fillMethod = vt::Image::FillMethod::Horizontal;
    hero.HPCurrentPower = gauge.gameObject().GetComponentRef<vt::Image>();

    // Half the row's length to the left of centre. With ten stars 22 apart on a card this is -0.5
    // * 22 * 9 = -99, and the last star lands at +99.
    const float first = -0.5f * l.starStep * static_cast<float>(ConstanceGame::NUMBER_PLAYER - 1);
    for (int i = 0; i < ConstanceGame::NUMBER_PLAYER; ++i) {
        const Vec2 at{first + l.starStep * static_cast<float>(i), l.starsY};
        // A dim slot under each star, so the row reads as "n of ten".
        Picture(root, "StarSlot", at, Vec2{l.starSize}, Portraits::kStar, kStarSlot);
        GameObject& star =
            Picture(root, "listStars[" + std::to_string(i) + "]", at, Vec2{l.starSize}, Portraits::kStar).gameObject();
        // The control gets the bright stars but not the slots, so the slots stay visible when a
        // star is hidden.
        hero.listStars.push_back(star.ref());
    }
    return hero;
}

// A tab: the tab picture with the class's weapon and name on it.
vt::Image& Tab(Ui& ui, GameObject& panel, const std::string& name, float x, TYPE_PLAYER type,
               const std::string& caption, std::function<void()> onClick) {
    // The tab's own rect takes the tap; the icon and caption on it are made through Child and let
    // it pass.
    GameObject& o = ui.Rect(&panel, name, Vec2{x, 338.0f}, Vec2{160.0f, 64.0f}, /*raycast=*/true);
    auto& image = o.AddComponent<vt::Image>(Portraits::kTabNormal);
    o.AddComponent<vt::Button>().AddListener(std::move(onClick));
    Picture(o, "Icon", Vec2{-52.0f, 0.0f}, Vec2{40.0f}, Portraits::Weapon(type)).preserveAspect = true;
    Caption(o, "Caption", Vec2{22.0f, 0.0f}, Vec2{104.0f, 40.0f}, caption, 24.0f, kWhite, true);
    // Scales the icon and caption along with the tab. The 160 wide tab becomes 128, and with
    // centres 170 apart the gap is 42; at full scale 10 would still remain.
    o.transform().SetLocalScale(0.8f);
    return image;
}

} // namespace

vt::Template CardPanels::CardTemplate(const GameData& data) {
    // The names are copied into the builder, so the template does not depend on `data` staying
    // alive.
    return vt::Template("ItemMyCard", [names = data.heroNames](GameObject& root) {
        root.AddComponent<vt::UiRect>(Vec2{kCardWidth, kCardHeight}).raycastTarget = false;
        auto& item = root.AddComponent<ItemCardControl>();

        GameObject& face = Child(root, "UnlockedPanel", Vec2{0.0f}, Vec2{kCardWidth, kCardHeight});
        face.AddComponent<vt::Image>("", kCardFace);
        HeroDisplay(face, names, kCardLayout);
        item.UnlockedPanel = face.ref();

        GameObject& lock = Child(root, "LockPanel", Vec2{0.0f}, Vec2{kCardWidth, kCardHeight});
        lock.AddComponent<vt::Image>("", kCardLocked);
        Picture(lock, "LockIcon", Vec2{0.0f, 14.0f}, Vec2{64.0f}, Portraits::kLock).preserveAspect = true;
        Caption(lock, "Text", Vec2{0.0f, -46.0f}, Vec2{200.0f, 28.0f}, "LOCKED", 20.0f, kDim, true);
        // Face and lock cover have the same place and size. A new card starts with the face
        // showing, and the control holds refs to both so it can switch them.
        lock.SetActive(false);
        item.LockPanel = lock.ref();
    });
}

CardPanels::Built CardPanels::Build(Ui& ui, GameObject& canvas, const GameData& data,
                                    const vt::Ref<GameObject>& mainPanel) {
    Portraits::RegisterAll();
    Built built;
    const Vec2 full{vt::Engine::kCanvasWidth, vt::Engine::kCanvasHeight};

    // The card panel.
    GameObject& cards = ui.Panel(canvas, "MyCardPanel", Vec2{0.0f}, full, kPanelColor, /*raycast=*/true);
    auto& list = cards.AddComponent<ListCardControl>();
    // The handlers below are bound to this ref, so the control must be added before the buttons
    // and tabs.
    const auto listRef = cards.GetComponentRef<ListCardControl>();
    ui.Text(cards, "Title", Vec2{0.0f, 420.0f}, Vec2{360.0f, 70.0f}, "HEROES", 44.0f, kGoldText, true);
    ui.Button(cards, "PressClose", Vec2{215.0f, 420.0f}, Vec2{80.0f, 80.0f}, "X", kBadgeColor,
              Call(listRef, &ListCardControl::PressClose));

    // These arrays and TYPE_PLAYER share one index. Index 1, for example, gives "PressATKFar",
    // "ARCHER", the PressATKFar handler and x = -170 + 170 = 0, so entries must be reordered
    // together.
    const std::array<const char*, 3> tabNames{"PressATKNear", "PressATKFar", "PressATKPhep"};
    const std::array<const char*, 3> tabCaptions{"MELEE", "ARCHER", "MAGIC"};
    const std::array<void (ListCardControl::*)(), 3> tabHandlers{
        &ListCardControl::PressATKNear, &ListCardControl::PressATKFar, &ListCardControl::PressATKPhep};
    for (std::size_t i = 0; i < 3; ++i) {
        vt::Image& tab = Tab(ui, cards, tabNames[i], -170.0f + 170.0f * static_cast<float>(i),
                             static_cast<TYPE_PLAYER>(i), tabCaptions[i], Call(listRef, tabHandlers[i]));
        list.ListImg_Btn.push_back(tab.gameObject().GetComponentRef<vt::Image>());
    }
    list.listImgSelected = {Portraits::kTabNormal, Portraits::kTabSelected};

    // 520 by 750, the area CardGrid fills. Centred at y = -80 its top is at 295, just below the
    // tabs, whose lower edge at full scale is 338 - 32 = 306.
    GameObject& container =
        ui.Rect(&cards, "ParentItemCard", Vec2{0.0f, -80.0f}, Vec2{kColumnStep * kColumns, kRowStep * 5.0f});
    container.AddComponent<CardGrid>();
    list.ParentItemCard = container.ref();
    list.ItemMyCard = CardTemplate(data);
    cards.SetActive(false);
    built.MyCardPanel = cards.ref();
    built.listCard = listRef;

    // The new-hero panel: the hero display at full size.
    GameObject& unlocked = ui.Panel(canvas, "UnlockedPlayerPanel", Vec2{0.0f}, full, kPanelColor, /*raycast=*/true);
    ui.Text(unlocked, "Title", Vec2{0.0f, 335.0f}, Vec2{440.0f, 70.0f}, "NEW HERO!", 52.0f, kGoldText, true);
    // Made before the hero display so that it lies behind it. It spans y = 280 to -260, which
    // holds the portrait's top at 275 and the gauge's bottom at -212, and leaves the title and the
    // OK button outside.
    ui.Panel(unlocked, "Frame", Vec2{0.0f, 10.0f}, Vec2{460.0f, 540.0f}, kCardFace, false);
    auto& hero = HeroDisplay(unlocked, data.heroNames, kPanelLayout);
    hero.MainPanel = mainPanel;
    // Comes after HeroDisplay and MainPanel, so the control finds its lists, parts and panel
    // already set.
    hero.LoadUnlockedPlayerPanel();
    const auto heroRef = unlocked.GetComponentRef<UnlockedPlayerControl>();
    ui.Button(unlocked, "PressClose", Vec2{0.0f, -330.0f}, Vec2{240.0f, 90.0f}, "OK", Vec4{0.2f, 0.7f, 0.3f, 1.0f},
              Call(heroRef, &UnlockedPlayerControl::PressClose));
    unlocked.SetActive(false);
    built.UnlockedPlayerPanel = unlocked.ref();
    built.unlockedPlayer = heroRef;
    return built;
}

void BuildCardScreens(const Screen& s) {
    // The board is given the card list alone; the other refs in Built are dropped here, while the
    // objects they name stay under the canvas.
    s.board.MyCardPanel = CardPanels::Build(s.ui, s.canvas, s.data, s.mainPanel.ref()).MyCardPanel;
}
