/*
 * Runs the hero card panel and the new-hero panel inside a built battle scene and checks the state
 * of their objects: sprites, texts, stars, gauges and click sounds. The fixture loads the scene in
 * its constructor, and a test may load it again with other saved lists or names before opening a
 * panel. Card tests press a tab and hand the expected open levels to one shared check that walks
 * the ten cards. New-hero tests fill that panel by hand or through the board. The closing test
 * works on the picture registry and painter without the fixture.
 */
#include "board/CreateGridPlayer.h"
#include "board/DragPlayer.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Sprites.h"
#include "platform/UiRect.h"
#include "scenes/GameData.h"
#include "scenes/GamePlayScene.h"
#include "scenes/PersistentObjects.h"
#include "scenes/Portraits.h"
#include "screens/ItemCardControl.h"
#include "screens/ListCardControl.h"
#include "screens/UnlockedPlayerControl.h"
#include "state/SoundManager.h"
#include "support/EngineFixture.h"

#include <array>
#include <cctype>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vt::GameObject;

// Works byte by byte, so it suits expected names in plain ASCII only. The test with accented and
// Cyrillic names spells out its expected text instead.
std::string Upper(std::string s) {
    // toupper accepts only unsigned char values or EOF; a char above 127 may be negative, hence
    // the inner cast.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class HeroCards : public EngineFixture {
protected:
    // GoogleTest's ASSERT_ macros cannot stand in a constructor, so the check on board sits in
    // Load. If it fails, the test body is skipped.
    HeroCards() { Load(GameData::Active()); }

    // Builds the battle scene from `data` (a new install on the first load) and runs its
    // first frame, with the sound manager a run through the splash would leave.
    void Load(const GameData& data) {
        // The builder keeps its own copy of the data because it stays registered after this call,
        // when a caller's local GameData may be gone.
        engine.RegisterScene("GamePlay", [data](vt::Scene& s) { GamePlayScene::Build(s, data); });
        engine.LoadSceneNow("GamePlay");
        // The guard keeps a repeated Load from making a second set while the first sound manager
        // is alive.
        if (!SoundManager::instance) CreatePersistentObjects(engine);
        Frames(1);
        // Read after the first frame and again on each load, so board follows the scene just
        // built. A pointer saved before a Reload must not be used after it.
        board = CreateGridPlayer::instance.get();
        ASSERT_NE(board, nullptr);
    }
    // The battle scene again, reading the saved unlocked lists.
    void Reload(const std::string& near, const std::string& far, const std::string& phep) {
        // The lists hold comma-separated level indexes in any order; an empty string means nothing
        // is unlocked for that class. They are written before Load so that the new scene finds
        // them.
        engine.prefs().SetString("ListUnlockedPlayerNear", near);
        engine.prefs().SetString("ListUnlockedPlayerFar", far);
        engine.prefs().SetString("ListUnlockedPlayerPhep", phep);
        Load(GameData::Active());
    }

    // A function returning a reference cannot use ASSERT_, so a missing object is first recorded
    // with its path, then the throw ends the test before anything dereferences null.
    GameObject& Named(const std::string& path) {
        GameObject* o = engine.FindPath(path);
        EXPECT_NE(o, nullptr) << "no object " << path;
        if (!o) throw std::runtime_error("missing " + path);
        return *o;
    }
    // The object must carry a Button, as the pointer is used unchecked. Tests assert the result,
    // so a refused press shows up at once.
    bool Click(const std::string& path) { return Named(path).GetComponent<vt::Button>()->Click(); }

    // Opens the card panel the way the player does; it fills itself on its first frame.
    void OpenCards() {
        // A failed ASSERT_ leaves only this helper; the calling test still goes on to its next
        // line.
        ASSERT_TRUE(Click("PressMyCard"));
        Frames(1);
        ASSERT_TRUE(Named("MyCardPanel").activeInHierarchy());
    }
    // Looked up at each call, so the reference is also right after the scene was loaded again.
    ListCardControl& List() { return *Named("MyCardPanel").GetComponent<ListCardControl>(); }
    GameObject& Container() { return *List().ParentItemCard; }
    // Gives the cards in child order, which the tests take as level order. An entry is null if a
    // child has no ItemCardControl. The pointers last only until the list is rebuilt and the frame
    // ends.
    std::vector<ItemCardControl*> Cards() {
        std::vector<ItemCardControl*> out;
        GameObject& c = Container();
        for (std::size_t i = 0; i < c.childCount(); ++i)
            out.push_back(c.child(i).GetComponent<ItemCardControl>());
        return out;
    }
    static bool Unlocked(const ItemCardControl& card) {
        return card.UnlockedPanel->activeSelf() && !card.LockPanel->activeSelf();
    }
    static UnlockedPlayerControl& Face(const ItemCardControl& card) {
        return *card.UnlockedPanel->GetComponent<UnlockedPlayerControl>();
    }
    // Counts each star's own flag, not its visibility in the hierarchy, so it also works on a
    // panel that was filled but never opened.
    static int StarsShown(const UnlockedPlayerControl& hero) {
        int n = 0;
        for (const auto& s : hero.listStars)
            n += s->activeSelf() ? 1 : 0;
        return n;
    }
    // The same component type fills both the card faces and this panel, so the tests can read
    // either with the same helpers.
    UnlockedPlayerControl& NewHeroPanel() {
        return *Named("UnlockedPlayerPanel").GetComponent<UnlockedPlayerControl>();
    }
    // A running total since the manager was made; tests compare the difference around a press.
    int Clicks() const { return SoundManager::instance->Click_Audio->playCount(); }

    // Card by card: the levels of `type` in `unlocked` show their face, filled for that
    // class and level; all others show the lock.
    void ExpectTab(int type, const std::set<int>& unlocked) {
        const auto cards = Cards();
        // Must stop here on a wrong count, since the loop below indexes ten entries.
        ASSERT_EQ(cards.size(), 10u);
        const auto& names = GameData::Active().heroNames[static_cast<std::size_t>(type)];
        for (int level = 0; level < 10; ++level) {
            SCOPED_TRACE("class " + std::to_string(type) + " level " + std::to_string(level));
            const ItemCardControl* card = cards[static_cast<std::size_t>(level)];
            ASSERT_NE(card, nullptr);
            const bool open = unlocked.count(level) > 0;
            EXPECT_EQ(card->UnlockedPanel->activeSelf(), open);
            EXPECT_EQ(card->LockPanel->activeSelf(), !open);
            // A locked card's face is not examined, only that it is hidden.
            if (!open) continue;
            const UnlockedPlayerControl& hero = Face(*card);
            EXPECT_EQ(hero.typePlayer, type);
            EXPECT_EQ(hero.indexLevel, level);
            EXPECT_EQ(hero.LogoPlayer_Img->sprite, Portraits::Portrait(static_cast<TYPE_PLAYER>(type), level));
            EXPECT_EQ(hero.Weapon_Img->sprite, Portraits::Weapon(static_cast<TYPE_PLAYER>(type)));
            EXPECT_EQ(hero.NamePlayer_Txt->text, Upper(names[static_cast<std::size_t>(level)]));
            // Levels count from 0: level 3 shows 4 stars and a gauge of 4 / 10 = 0.4.
            EXPECT_EQ(StarsShown(hero), level + 1);
            EXPECT_FLOAT_EQ(hero.HPCurrentPower->fillAmount.value(), static_cast<float>(level + 1) / 10.0f);
        }
    }

    CreateGridPlayer* board = nullptr;
};

// The position is also the class number given to ExpectTab and the place in ListImg_Btn, so the
// order must match both.
const std::array<const char*, 3> kTabs{"PressATKNear", "PressATKFar", "PressATKPhep"};

TEST_F(HeroCards, NewPlayerHasTheFirstMeleeAndArcherOnly) {
    OpenCards();
    ExpectTab(ATK_NEAR, {0}); // the panel opens on the melee tab
    // The empty third set still means ten cards, all of them locked.
    const std::array<std::set<int>, 3> expected{{{0}, {0}, {}}};
    for (int type = 0; type < 3; ++type) {
        ASSERT_TRUE(Click(std::string("MyCardPanel/") + kTabs[static_cast<std::size_t>(type)]));
        ExpectTab(type, expected[static_cast<std::size_t>(type)]);
    }
}

TEST_F(HeroCards, EveryTabListsTenCardsInLevelOrder) {
    // The melee list is stored out of order on purpose: the cards must follow the level, not the
    // order of unlocking.
    Reload("0,7,2,9", "0,1,2,3,4,5,6,7,8,9", "4");
    OpenCards();
    const std::array<std::set<int>, 3> expected{{{0, 2, 7, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {4}}};
    for (int type = 0; type < 3; ++type) {
        ASSERT_TRUE(Click(std::string("MyCardPanel/") + kTabs[static_cast<std::size_t>(type)]));
        ExpectTab(type, expected[static_cast<std::size_t>(type)]);
    }
}

TEST_F(HeroCards, PressingTheChosenTabAgainRebuildsTheSameList) {
    Reload("0", "0,3", "");
    OpenCards();
    ASSERT_TRUE(Click("MyCardPanel/PressATKFar"));
    const auto first = Cards();
    // A Ref turns false once its object is destroyed, which a raw pointer from Cards() could not
    // tell.
    std::vector<vt::Ref<GameObject>> old;
    old.reserve(first.size());
    for (auto* c : first)
        old.push_back(c->gameObject().ref());

    // A second press in the same frame: the old cards have left the container already.
    ASSERT_TRUE(Click("MyCardPanel/PressATKFar"));
    // Exactly ten children are required, so old cards still in the container would make it twenty
    // and fail.
    ExpectTab(ATK_FAR, {0, 3});
    for (const auto& o : old) {
        // Asserted before the dereferences below; the old card must be detached and hidden while
        // it still exists.
        ASSERT_TRUE(o) << "destruction waits for the end of the frame";
        EXPECT_NE(o->parent(), &Container());
        EXPECT_FALSE(o->activeSelf());
    }
    Frames(1);
    for (const auto& o : old)
        EXPECT_FALSE(o) << "the replaced cards are gone after the frame";
    ExpectTab(ATK_FAR, {0, 3});
}

TEST_F(HeroCards, ChosenTabLooksSelectedAndLarger) {
    OpenCards();
    ListCardControl& list = List();
    ASSERT_EQ(list.ListImg_Btn.size(), 3u);
    // Each tab is chosen in turn, so the previous one must also go back to its normal picture and
    // size.
    for (std::size_t chosen = 0; chosen < 3; ++chosen) {
        ASSERT_TRUE(Click(std::string("MyCardPanel/") + kTabs[chosen]));
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(kTabs[chosen]) + " / tab " + std::to_string(i));
            const vt::Image& tab = *list.ListImg_Btn[i];
            // Ties the order of ListImg_Btn to kTabs, which the comparison of i with chosen relies
            // on.
            EXPECT_EQ(tab.gameObject().name(), kTabs[i]);
            EXPECT_EQ(tab.sprite, i == chosen ? Portraits::kTabSelected : Portraits::kTabNormal);
            EXPECT_EQ(tab.transform().localScale(), vt::Vec3{i == chosen ? 0.9f : 0.8f});
        }
    }
}

TEST_F(HeroCards, AnUnknownClassLeavesTheListEmpty) {
    OpenCards();
    // The values just below and just above the classes 0 to 2, and one far off. Opening the panel
    // left ten cards, so a count of 0 shows that the old list was cleared.
    for (int type : {-1, 3, 42}) {
        List().LoadCardByType(type);
        EXPECT_EQ(Container().childCount(), 0u) << type;
    }
    ASSERT_TRUE(Click("MyCardPanel/PressATKNear"));
    ExpectTab(ATK_NEAR, {0});
}

TEST_F(HeroCards, CardsLineUpInTwoColumnsOfFiveInsideTheCanvas) {
    Reload("0,1,2,3,4,5,6,7,8,9", "0", "");
    OpenCards();
    Frames(1); // the container lines up what the tab press added
    const auto cards = Cards();
    ASSERT_EQ(cards.size(), 10u);
    std::vector<const vt::UiRect*> rects;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const auto* r = cards[i]->gameObject().GetComponent<vt::UiRect>();
        ASSERT_NE(r, nullptr);
        // All four corners are tested, so no card may stick out of the 540 by 960 canvas even
        // partly.
        for (const vt::Vec2& p : r->CanvasCorners()) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 540.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 960.0f);
        }
        rects.push_back(r);
    }
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const vt::Vec2 c = rects[i]->CanvasCenter();
        // Reading order: left then right, top row first.
        if (i % 2 == 1) {
            EXPECT_GT(c.x, rects[i - 1]->CanvasCenter().x);
            EXPECT_FLOAT_EQ(c.y, rects[i - 1]->CanvasCenter().y);
        }
        // y grows upward, so a smaller y is a lower row. Card 3, for example, must be right of
        // card 2 and below card 1.
        if (i >= 2) {
            EXPECT_LT(c.y, rects[i - 2]->CanvasCenter().y);
        }
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(vt::UiRect::Overlap(*rects[i], *rects[j])) << i << " and " << j;
    }
    // The cards sit below the tabs.
    const float tabsBottom = Named("MyCardPanel/PressATKNear").GetComponent<vt::UiRect>()->CanvasCorners()[0].y;
    EXPECT_LT(rects[0]->CanvasCorners()[1].y, tabsBottom);
}

TEST_F(HeroCards, StarsAndGaugeFollowTheLevel) {
    UnlockedPlayerControl& hero = NewHeroPanel();
    ASSERT_EQ(hero.listStars.size(), 10u);
    struct Case {
        int level;
        int stars;
        float fill;
    };
    // The levels go down as well as up: from 9 to 6 to 1 the stars beyond the new level must be
    // switched off again.
    for (const Case c : {Case{0, 1, 0.1f}, Case{4, 5, 0.5f}, Case{9, 10, 1.0f}, Case{6, 7, 0.7f}, Case{1, 2, 0.2f}}) {
        hero.typePlayer = ATK_FAR;
        hero.indexLevel = c.level;
        hero.LoadUnlockedPlayerPanel();
        EXPECT_EQ(StarsShown(hero), c.stars) << c.level;
        // The count alone would accept gaps; this requires the lit stars to be the first level + 1
        // of the row.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(hero.listStars[static_cast<std::size_t>(i)]->activeSelf(), i <= c.level);
        EXPECT_FLOAT_EQ(hero.HPCurrentPower->fillAmount.value(), c.fill) << c.level;
    }
}

TEST_F(HeroCards, NewHeroPanelShowsTheLevelJustReachedAndClosesBackToTheMainPanel) {
    ASSERT_NE(DragPlayer::instance.get(), nullptr);
    EXPECT_EQ(DragPlayer::instance->UnlockedPlayerPanel.get(), &Named("UnlockedPlayerPanel"));

    // Level 6 first, then level 1: the second showing leaves exactly two stars.
    for (const int level : {6, 1}) {
        // A new install has no level of this class, so both calls unlock something new even though
        // the second level is lower.
        ASSERT_TRUE(board->UnlockLevel(ATK_PHEP, level));
        GameObject& panel = Named("UnlockedPlayerPanel");
        ASSERT_TRUE(panel.activeInHierarchy());
        EXPECT_FALSE(board->MainPanel->activeSelf());
        const UnlockedPlayerControl& hero = NewHeroPanel();
        EXPECT_EQ(StarsShown(hero), level + 1);
        EXPECT_EQ(hero.NamePlayer_Txt->text,
                  Upper(GameData::Active().heroNames[ATK_PHEP][static_cast<std::size_t>(level)]));
        EXPECT_EQ(hero.LogoPlayer_Img->sprite, Portraits::Portrait(ATK_PHEP, level));
        EXPECT_EQ(hero.Weapon_Img->sprite, Portraits::Weapon(ATK_PHEP));
        ASSERT_TRUE(Click("UnlockedPlayerPanel/PressClose"));
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_TRUE(board->MainPanel->activeSelf());
    }
}

TEST_F(HeroCards, NamesAreShownInUpperCase) {
    // A copy, so the renamed heroes do not leak into the active data that other tests read.
    GameData data = GameData::Active();
    data.heroNames[ATK_NEAR][0] = "sIr mIxEd-case 2nd";
    data.heroNames[ATK_FAR][0] = "ALREADY UP";
    // These capitals need more than byte-wise conversion: é and ё take two bytes each in UTF-8,
    // while Ω is a capital already and must stay.
    data.heroNames[ATK_PHEP][0] = "élan Ωmega ёжик";
    Load(data);
    OpenCards();
    EXPECT_EQ(Face(*Cards()[0]).NamePlayer_Txt->text, "SIR MIXED-CASE 2ND");
    ASSERT_TRUE(Click("MyCardPanel/PressATKFar"));
    EXPECT_EQ(Face(*Cards()[0]).NamePlayer_Txt->text, "ALREADY UP");
    // No card of this class is open for a new player, so the name is read from the new-hero panel.
    UnlockedPlayerControl& hero = NewHeroPanel();
    hero.typePlayer = ATK_PHEP;
    hero.indexLevel = 0;
    hero.LoadUnlockedPlayerPanel();
    EXPECT_EQ(hero.NamePlayer_Txt->text, "ÉLAN ΩMEGA ЁЖИК") << "letters, not bytes";
}

TEST_F(HeroCards, OutOfRangeLevelOrClassLeavesPicturesAsTheyWere) {
    UnlockedPlayerControl& hero = NewHeroPanel();
    hero.typePlayer = ATK_NEAR;
    hero.indexLevel = 3;
    hero.LoadUnlockedPlayerPanel();
    const std::string logo = hero.LogoPlayer_Img->sprite;
    const std::string name = hero.NamePlayer_Txt->text;
    // Both edges just outside 0 to 9, and a far value. By the level + 1 rule, level 10 would fill
    // the gauge to 1.1, so it has to be held within 0 to 1.
    for (const int level : {-1, 10, 1000}) {
        hero.indexLevel = level;
        hero.LoadUnlockedPlayerPanel();
        EXPECT_EQ(hero.LogoPlayer_Img->sprite, logo) << level;
        EXPECT_EQ(hero.NamePlayer_Txt->text, name) << level;
        EXPECT_GE(hero.HPCurrentPower->fillAmount.value(), 0.0f);
        EXPECT_LE(hero.HPCurrentPower->fillAmount.value(), 1.0f);
    }
    // An unknown class with a valid level keeps the picture but still updates the stars: 3 for
    // level 2, where level 3 had shown 4.
    hero.typePlayer = static_cast<TYPE_PLAYER>(7);
    hero.indexLevel = 2;
    hero.LoadUnlockedPlayerPanel();
    EXPECT_EQ(hero.LogoPlayer_Img->sprite, logo);
    EXPECT_EQ(StarsShown(hero), 3);
}

TEST_F(HeroCards, CloseButtonsHideTheirPanelWithAClickOnlyWhenSoundIsOn) {
    for (const int sound : {1, 0}) {
        SCOPED_TRACE("isOnSound " + std::to_string(sound));
        engine.prefs().SetInt("isOnSound", sound);
        OpenCards();
        // Read after the panel is open, so a sound made by opening it does not count.
        int before = Clicks();
        ASSERT_TRUE(Click("MyCardPanel/PressClose"));
        EXPECT_FALSE(Named("MyCardPanel").activeSelf());
        EXPECT_TRUE(board->MainPanel->activeSelf());
        // The setting doubles as the expected number of plays: 1 with sound on, 0 with it off.
        EXPECT_EQ(Clicks() - before, sound);

        // The state an unlock leaves behind is set by hand, so closing has both panels to change
        // back.
        Named("UnlockedPlayerPanel").SetActive(true);
        board->MainPanel->SetActive(false);
        before = Clicks();
        ASSERT_TRUE(Click("UnlockedPlayerPanel/PressClose"));
        EXPECT_FALSE(Named("UnlockedPlayerPanel").activeSelf());
        EXPECT_TRUE(board->MainPanel->activeSelf());
        EXPECT_EQ(Clicks() - before, sound);
    }
}

TEST_F(HeroCards, TabPressesPlayNoClick) {
    OpenCards();
    const int before = Clicks();
    for (const char* tab : kTabs)
        ASSERT_TRUE(Click(std::string("MyCardPanel/") + tab));
    EXPECT_EQ(Clicks(), before);
}

// The pictures the cards name: registered once, deterministic, one look per level.
TEST(Portraits, EveryPictureTheCardsNameIsRegistered) {
    Portraits::RegisterAll();
    // Read after the first call, so the check holds whether or not an earlier test has registered
    // the pictures.
    const std::uint64_t generation = vt::Sprites::generation();
    Portraits::RegisterAll();
    EXPECT_EQ(vt::Sprites::generation(), generation) << "registered once";

    std::vector<std::string> names{Portraits::kTabNormal, Portraits::kTabSelected, Portraits::kLock, Portraits::kStar};
    for (const TYPE_PLAYER type : {ATK_NEAR, ATK_FAR, ATK_PHEP}) {
        names.push_back(Portraits::Weapon(type));
        for (int level = 0; level < 10; ++level)
            names.push_back(Portraits::Portrait(type, level));
    }
    EXPECT_EQ(Portraits::Portrait(ATK_FAR, 3), "portrait/far/3");
    EXPECT_EQ(Portraits::Weapon(ATK_PHEP), "weapon/phep");
    for (const std::string& n : names) {
        const vt::SpriteImage* img = vt::Sprites::Find(n);
        ASSERT_NE(img, nullptr) << n;
        EXPECT_GT(img->width, 0) << n;
        // Four bytes per pixel, with no padding between rows.
        EXPECT_EQ(img->rgba.size(), static_cast<std::size_t>(img->width * img->height * 4)) << n;
    }

    const vt::SpriteImage a = Portraits::PaintPortrait(ATK_NEAR, 4);
    EXPECT_EQ(a.rgba, Portraits::PaintPortrait(ATK_NEAR, 4).rgba) << "deterministic";
    // The registered picture must equal a fresh painting, so both come from the same result.
    EXPECT_EQ(a.rgba, vt::Sprites::Find(Portraits::Portrait(ATK_NEAR, 4))->rgba);
    std::set<std::string> distinct;
    for (const TYPE_PLAYER type : {ATK_NEAR, ATK_FAR, ATK_PHEP})
        for (int level = 0; level < 10; ++level) {
            const auto rgba = Portraits::PaintPortrait(type, level).rgba;
            // The raw bytes serve as the set's key, so two identical pictures would collapse into
            // one and bring the size below 3 * 10 = 30.
            distinct.emplace(rgba.begin(), rgba.end());
        }
    EXPECT_EQ(distinct.size(), 30u) << "every class and level looks different";
    // A level outside the range is painted as the nearest one, never read out of bounds.
    EXPECT_EQ(Portraits::PaintPortrait(ATK_FAR, 12).rgba, Portraits::PaintPortrait(ATK_FAR, 9).rgba);
    EXPECT_EQ(Portraits::PaintPortrait(ATK_FAR, -3).rgba, Portraits::PaintPortrait(ATK_FAR, 0).rgba);
}

} // namespace
