// The three buy buttons, their prices, labels and video badges.
#include "board/CreateGridPlayer.h"
#include "board/DragPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "screens/UnlockedPlayerControl.h"
#include "services/AdsController.h"
#include "state/BoardText.h"
#include "state/CoinMath.h"
#include "state/CoinText.h"
#include "state/LevelList.h"
#include "state/PrefKeys.h"
#include "state/SoundManager.h"
#include "state/StoredInt.h"
#include "units/PlayerController.h"

namespace {

struct ShopClass {
    TYPE_PLAYER type;
    std::string_view priceKey;
    TYPEREWARDVIDEO purpose;
};

constexpr ShopClass kClasses[3] = {
    {ATK_NEAR, PrefKeys::CurrentCoinBuyNear, TYPEREWARDVIDEO::GET_NEAR},
    {ATK_FAR, PrefKeys::CurrentCoinBuyFar, TYPEREWARDVIDEO::GET_FAR},
    {ATK_PHEP, PrefKeys::CurrentCoinBuyPhep, TYPEREWARDVIDEO::GET_PHEP},
};

// Prices start at 50 and never fall; a stored price below that (a damaged save) would
// sell heroes for nothing or pay the buyer, so it reads as the starting price.
std::int64_t ReadPrice(std::string_view key) {
    // A key that was never written yields the default, so a first run passes the check below
    // without logging an error.
    const std::int32_t stored = vt::Prefs().GetInt(key, PrefKeys::CurrentCoinBuyDefault);
    if (stored < PrefKeys::CurrentCoinBuyDefault) {
        vt::Log::Error("shop: stored price " + std::to_string(stored) + " under \"" + std::string(key) +
                       "\" is below the starting price; using " + std::to_string(PrefKeys::CurrentCoinBuyDefault));
        return PrefKeys::CurrentCoinBuyDefault;
    }
    return stored;
}

} // namespace

// The number handed on is an index into kClasses, and UpdateStatusBuyPlayer uses the same index
// for the labels and badges. Reordering the table alone would make a button sell one class under
// another's price.
void CreateGridPlayer::PressCreatePlayerNear() { BuyHero(0); }
void CreateGridPlayer::PressCreatePlayerFar() { BuyHero(1); }
void CreateGridPlayer::PressCreatePhep() { BuyHero(2); }

// Sells one hero of the class in row `index`, which is not range checked, so callers must pass 0
// to 2. The press ends in one of three ways: a full board stops it, too few coins start a rewarded
// video, and otherwise the coins are spent and the hero is created here.
void CreateGridPlayer::BuyHero(int index) {
    const ShopClass& shop = kClasses[index];
    vt::PrefStore& prefs = vt::Prefs();
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);

    // The tutorial takes over on the first melee press, whatever follows.
    if (shop.type == ATK_NEAR && prefs.GetInt(PrefKeys::Tutorial, PrefKeys::TutorialDefault) == 0) {
        vt::SetShown(TutorialHand, false);
        vt::SetShown(TutorialPanel, true);
        vt::SetShown(MainPanel, false);
    }

    // The cell is looked up before the price, so a full board costs no coins and starts no video.
    const EntityPosPlayer* cell = GetPosPlayerCreate();
    if (!cell) return;

    const std::int64_t price = ReadPrice(shop.priceKey);
    // A balance equal to the price is enough: 50 coins buy a hero at 50, while 49 lead to the
    // video.
    if (coinGame < price) {
        if (AdsController* ads = AdsController::instance.get()) {
            // The purpose must be set before the ad is requested, because it is the only thing
            // here that tells the controller which class the video is for. No hero is created in
            // this branch.
            ads->currentTYPEREWARDVIDEO = shop.purpose;
            ads->ShowRewardedAd();
        } else {
            vt::Log::Debug("shop: no ads controller for a video purchase");
        }
    } else {
        // The price paid, the new balance, the board and the next price are one purchase.
        vt::PrefTransaction purchase(prefs);
        WriteBalance(CoinMath::Add(coinGame, -price));

        // The cell is copied out, so creating the hero does not depend on the pointer into
        // listPosContainerPlayer.
        const EntityPosPlayer at = *cell;
        if (shop.type == ATK_NEAR)
            CreateSuccessPlayerNear(&at);
        else if (shop.type == ATK_FAR)
            CreateSuccessPlayerFar(&at);
        else
            CreateSuccessPlayerPhep(&at);

        // The price follows the player's wealth: the balance plus what the squad is worth.
        std::int64_t squad = 0;
        // The hero just bought is already in listAllPlayer when its template was found, so its own
        // worth counts towards the next price.
        for (const auto& ref : listAllPlayer)
            if (auto* o = ref.get())
                if (auto* pc = o->GetComponent<PlayerController>())
                    squad =
                        CoinMath::Add(squad, CoinMath::Whole(pc->TableAt(pc->listCoinGift_PlayerByLevel, pc->indexLevel,
                                                                         "listCoinGift_PlayerByLevel")));
        // The balance is read back from the prefs after WriteBalance, so the total is taken after
        // payment and not before it.
        const std::int64_t total = CoinMath::Add(CoinText::Read(prefs), squad);
        // The next price is always above the one just paid. With a price of 50, 400 coins left and
        // a squad worth 60, it becomes 460; with nothing left and a squad worth 30, the total of
        // 30 is too low and the price goes up by the starting price to 100.
        const std::int64_t next = total > price ? total : price + PrefKeys::CurrentCoinBuyDefault;
        // Prices are computed in 64 bits but stored in 32, so the value is clamped and cannot wrap
        // to a negative price.
        prefs.SetInt(shop.priceKey, StoredInt::ClampToInt32(next));
    }
    // Any purchase changes both the balance and a price, so all three buttons are refreshed, not
    // just the one pressed.
    UpdateStatusBuyPlayer();
}

// Returns the first cell in list order that no saved hero occupies, or null when the board is
// full. The pointer refers into listPosContainerPlayer and is valid only while that list is
// unchanged.
const EntityPosPlayer* CreateGridPlayer::GetPosPlayerCreate() const {
    for (const EntityPosPlayer& pos : listPosContainerPlayer)
        if (!CheckPosExistInListInfoPlayer(pos)) return &pos;
    return nullptr;
}

void CreateGridPlayer::CreateSuccessPlayerNear(const EntityPosPlayer* entity) { CreateSuccessPlayer(ATK_NEAR, entity); }
void CreateGridPlayer::CreateSuccessPlayerFar(const EntityPosPlayer* entity) { CreateSuccessPlayer(ATK_FAR, entity); }
void CreateGridPlayer::CreateSuccessPlayerPhep(const EntityPosPlayer* entity) { CreateSuccessPlayer(ATK_PHEP, entity); }

// Adds a level 0 hero to the saved squad and to the scene. A null `entity` means any free cell; a
// given cell is checked again, since it may lie off the board or be taken by now.
void CreateGridPlayer::CreateSuccessPlayer(TYPE_PLAYER type, const EntityPosPlayer* entity) {
    // There can be no more heroes than cells, whatever cell was asked for.
    if (listAllPlayer.size() >= listPosContainerPlayer.size()) return;
    if (!entity) entity = GetPosPlayerCreate();
    if (!entity) return;
    const int c = entity->indexColumn;
    const int r = entity->indexRow;
    // A cell handed in from outside the board would index past the grid.
    if (c < 0 || c >= numberColumn || r < 0 || r >= numberRow || CheckPosExistInListInfoPlayer(*entity)) {
        vt::Log::Error("shop: cell (" + std::to_string(c) + "," + std::to_string(r) + ") is not free on the board");
        return;
    }

    // The board and the unlocked list are saved together (a video's hero comes here alone).
    vt::PrefTransaction newHero(vt::Prefs());
    listInfoPlayer.push_back(std::make_shared<EntityInfoPlayer>(c, r, type, 0));
    SaveInfoPlayer();

    // The grid is indexed by column first, then row; both were checked against the board size
    // above.
    vt::GameObject* cell = GameGrid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)].get();
    // Only x and z come from the cell object. The height is kUnitHeight, so the hero stands at the
    // same level as the others.
    const vt::Vec3 at = cell ? cell->transform().position() : vt::Vec3{0.0f};
    CreateHero(type, 0, c, r, vt::Vec3{at.x, kUnitHeight, at.z});

    if (type != ATK_NEAR) UnlockLevel(type, 0);
}

// Builds the scene object for a hero and adds it to listAllPlayer, but does not touch the saved
// squad, which is the caller's job. Returns null and leaves the list alone when the template is
// missing.
vt::GameObject* CreateGridPlayer::CreateHero(TYPE_PLAYER type, int level, int column, int row,
                                             const vt::Vec3& position) {
    const vt::Template* t = HeroTemplate(type, level);
    if (!t) {
        vt::Log::Error("board: no " + std::string(BoardText::ClassWord(type)) + " template of level " +
                       std::to_string(level) + " for cell (" + std::to_string(column) + "," + std::to_string(row) +
                       "), hero skipped");
        return nullptr;
    }
    vt::GameObject& hero = vt::GetEngine().Instantiate(*t, position, vt::kIdentityRotation);
    hero.SetTag("Player");
    if (auto* pc = hero.GetComponent<PlayerController>()) {
        // Class, level and cell must be set before LoadPlayer runs, or it would load with the
        // template's own values.
        pc->typePlayer = type;
        pc->indexLevel = level;
        pc->indexColumn = column;
        pc->indexRow = row;
        pc->LoadPlayer();
    } else {
        vt::Log::Error("board: hero template \"" + t->name() + "\" has no unit controller");
    }
    if (auto* parent = ParentListPlayer.get()) hero.transform().SetParent(&parent->transform(), true);
    listAllPlayer.push_back(hero.ref());
    return &hero;
}

// Records a level as unlocked for its class and returns true only the first time. A known level
// returns false without saving or opening the panel.
bool CreateGridPlayer::UnlockLevel(TYPE_PLAYER type, int level) {
    std::vector<int>* list = &listUnlockedPlayerNear;
    std::string_view key = PrefKeys::ListUnlockedPlayerNear;
    if (type == ATK_FAR) {
        list = &listUnlockedPlayerFar;
        key = PrefKeys::ListUnlockedPlayerFar;
    } else if (type == ATK_PHEP) {
        list = &listUnlockedPlayerPhep;
        key = PrefKeys::ListUnlockedPlayerPhep;
    }
    for (int known : *list)
        if (known == level) return false;
    list->push_back(level);
    vt::Prefs().SetString(key, LevelList::Format(*list));

    DragPlayer* drag = DragPlayer::instance.get();
    vt::GameObject* panel = drag ? drag->UnlockedPlayerPanel.get() : nullptr;
    // If the panel is already open it keeps showing the earlier hero; the new level has been saved
    // either way.
    if (panel && !panel->activeInHierarchy()) {
        vt::SetShown(drag->MainPanel, false);
        panel->SetActive(true);
        if (auto* shown = panel->GetComponent<UnlockedPlayerControl>()) {
            shown->typePlayer = type;
            shown->indexLevel = level;
            shown->LoadUnlockedPlayerPanel();
        }
    }
    return true;
}

void CreateGridPlayer::UpdateStatusBuyPlayer() {
    for (std::size_t i = 0; i < 3; ++i) {
        const std::int64_t price = ReadPrice(kClasses[i].priceKey);
        // The label and badge lists are filled separately from this code and may be shorter than
        // three; a missing entry is treated as absent.
        vt::Label* label = i < listCoinBuyPlayer.size() ? listCoinBuyPlayer[i].get() : nullptr;
        const vt::Ref<vt::GameObject> badge =
            i < listObjVideoAdsPlayer.size() ? listObjVideoAdsPlayer[i] : vt::Ref<vt::GameObject>{};
        // This is the same comparison as in BuyHero, so a visible price means the press will spend
        // coins and a visible badge means it will ask for a video.
        const bool tooDear = coinGame < price;
        if (label) {
            // The text is left as it was while the label is hidden and is written again before the
            // label reappears.
            if (!tooDear) label->text = FormatNumber(price);
            label->gameObject().SetActive(!tooDear);
        }
        vt::SetShown(badge, tooDear);
    }
}
