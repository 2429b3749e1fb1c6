/*
 * Sets up the battle board, lays out its cells, watches for the end of the battle and keeps the
 * coin balance. Start loads the saved lists first, because CreateGrid places a hero on each cell
 * the squad list names, and the enemy wave follows the grid. Update then watches the two unit
 * lists; an empty one sets the win or loss flag and starts the routine that shows the result
 * panel. Payments go from PayCoins to WriteBalance, which brings store, field and label to the
 * same value.
 */
#include "board/CreateGridPlayer.h"

#include "board/ItemGridControl.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/PlatformServices.h"
#include "services/AdsController.h"
#include "state/BoardText.h"
#include "state/CoinMath.h"
#include "state/CoinText.h"
#include "state/ConstanceGame.h"
#include "state/FirstRun.h"
#include "state/LevelList.h"
#include "state/NumberFormat.h"
#include "state/PrefKeys.h"
#include "state/SoundManager.h"
#include "state/StoredInt.h"
#include "units/PlayerController.h"

vt::Ref<CreateGridPlayer> CreateGridPlayer::instance;

namespace {

void ShowAll(const std::vector<vt::Ref<vt::GameObject>>& objs, bool shown) {
    for (const auto& o : objs)
        vt::SetShown(o, shown);
}

// Switches the whole object that carries the label or button, not just the component. An unset
// reference is ignored.
template <class C> void ShowOwner(const vt::Ref<C>& c, bool shown) {
    if (auto* comp = c.get()) comp->gameObject().SetActive(shown);
}

void SetText(const vt::Ref<vt::Label>& label, std::string text) {
    if (auto* l = label.get()) l->text = std::move(text);
}

// The label an object of the PVP header carries, on itself or below it.
vt::Label* LabelOf(const std::vector<vt::Ref<vt::GameObject>>& objs, std::size_t index) {
    if (index >= objs.size()) return nullptr;
    auto* o = objs[index].get();
    if (!o) return nullptr;
    if (auto* l = o->GetComponent<vt::Label>()) return l;
    return o->GetComponentInChildren<vt::Label>(true);
}

// An entry that no longer resolves, or has no PlayerController or animator, is skipped, so the
// rest of the side still celebrates.
void TriggerWinOn(const std::vector<vt::Ref<vt::GameObject>>& units) {
    for (const auto& u : units) {
        auto* o = u.get();
        if (!o) continue;
        auto* pc = o->GetComponent<PlayerController>();
        if (!pc) continue;
        if (auto* anim = pc->animator.get()) anim->SetTrigger("TriggerWin");
    }
}

} // namespace

void CreateGridPlayer::Start() {
    // The first-run values have to be stored before anything below reads the store, or a new
    // install would start from the key defaults instead.
    vt::PrefStore& prefs = vt::Prefs();

    // 1. A new install gets its starting squad, coins and skills.
    if (prefs.GetInt(PrefKeys::FirstGame, PrefKeys::FirstGameDefault) == 0) WriteFirstRunValues(prefs);

    // 2.
    instance = refAs<CreateGridPlayer>();

    // 3.
    if (AdsController* ads = AdsController::instance.get()) ads->ShowBanner();

    // 4.
    coinGame = CoinText::Read(prefs);
    SetText(Coin_Txt, FormatNumber(coinGame));

    // 5.
    if (prefs.GetInt(PrefKeys::Tutorial, PrefKeys::TutorialDefault) == 0) vt::SetShown(TutorialHand, true);

    // 6.
    ShowAll(listSkillBtn, false);

    // 7. Header: the opponent in PVP, the level otherwise.
    const std::int32_t level = StoredInt::ReadLevel(prefs);
    // The header objects are switched on only after their texts are set. A name that was never
    // given shows as an empty text.
    if (ConstanceGame::IS_MODE_PVP) {
        if (auto* l = LabelOf(listObjectPVP, 0)) l->text = "Player";
        if (auto* l = LabelOf(listObjectPVP, 1)) l->text = ConstanceGame::NAME_PLAYER_1.value_or("");
        ShowOwner(NameLevel_Txt, false);
        ShowOwner(Level_Txt, false);
        ShowAll(listObjectPVP, true);
    } else {
        // The stored level counts from 0, so a stored 0 reads "LEVEL 1". Widening to 64 bits first
        // keeps the + 1 from overflowing at the largest 32-bit level.
        SetText(Level_Txt, "LEVEL " + std::to_string(static_cast<std::int64_t>(level) + 1));
        ShowOwner(NameLevel_Txt, true);
        ShowOwner(Level_Txt, true);
        ShowAll(listObjectPVP, false);
    }

    // 8.
    if (!listCoinBuyPlayer.empty())
        SetText(listCoinBuyPlayer[0],
                FormatNumber(prefs.GetInt(PrefKeys::CurrentCoinBuyNear, PrefKeys::CurrentCoinBuyDefault)));
    // Each price label has its own size check, so a scene that wires only one label, or none,
    // still starts.
    if (listCoinBuyPlayer.size() > 1)
        SetText(listCoinBuyPlayer[1],
                FormatNumber(prefs.GetInt(PrefKeys::CurrentCoinBuyFar, PrefKeys::CurrentCoinBuyDefault)));

    // 9. Bought heroes fill each row from the middle outwards.
    listPosContainerPlayer.clear();
    // With three rows this gives 15 cells: (2,0), (1,0), (3,0), (0,0), (4,0), then the same
    // columns in row 1 and row 2. The column numbers are written out for five columns and do not
    // follow numberColumn.
    for (int r = 0; r < numberRow; ++r)
        for (int c : {2, 1, 3, 0, 4})
            listPosContainerPlayer.emplace_back(c, r);

    // 10.
    listUnlockedPlayerNear =
        LevelList::Parse(prefs.GetString(PrefKeys::ListUnlockedPlayerNear, PrefKeys::ListUnlockedPlayerDefault));
    listUnlockedPlayerFar =
        LevelList::Parse(prefs.GetString(PrefKeys::ListUnlockedPlayerFar, PrefKeys::ListUnlockedPlayerDefault));
    listUnlockedPlayerPhep =
        LevelList::Parse(prefs.GetString(PrefKeys::ListUnlockedPlayerPhep, PrefKeys::ListUnlockedPlayerDefault));

    // 11.
    listInfoPlayer =
        BoardText::Parse(prefs.GetString(PrefKeys::ListContainerPlayer, PrefKeys::ListContainerPlayerDefault));

    // 12. PVP opens from header level 10.
    const bool pvpOpen = static_cast<std::int64_t>(level) + 1 >= 10;
    // A stored level of 9 is header level 10 and enables the button; a stored 8 leaves it disabled
    // with the unlock text showing.
    if (auto* b = PVP_Btn.get()) b->interactable = pvpOpen;
    ShowOwner(UnlockPVP_Txt, !pvpOpen);

    // 13.
    CreateGrid();

    // 14.
    if (ConstanceGame::IS_MODE_PVP)
        LoadMapPVPGame();
    else
        LoadMapLevel();

    // 15.
    UpdateStatusBuyPlayer();
    // 16.
    UpdateStatusSkill();

    // 17.
    if (ConstanceGame::IS_MODE_PVP) SetText(NameLevel_Txt, "");
}

void CreateGridPlayer::OnDestroy() {
    // The reference is cleared only while it still points here, so a board destroyed late cannot
    // wipe out the one that has since taken its place.
    if (instance.get() == this) instance.reset();
}

// Needs listInfoPlayer to be loaded already, since saved heroes are spawned cell by cell in the
// same pass.
void CreateGridPlayer::CreateGrid() {
    // The grid gets its full size up front, so the loops can store each cell by [column][row]
    // without growing anything.
    GameGrid.assign(static_cast<std::size_t>(numberColumn), std::vector<ObjRef>(static_cast<std::size_t>(numberRow)));
    vt::Engine& engine = vt::GetEngine();
    for (int c = 0; c < numberColumn; ++c) {
        for (int r = 0; r < numberRow; ++r) {
            // The offsets are in the board's own space; its turn and scale place the cells.
            const vt::Vec3 local{kCellStepX * static_cast<float>(c), 0.0f, kCellStepZ * static_cast<float>(r)};
            vt::GameObject& cell = engine.Instantiate(ObjectGroundGrid, local, vt::kIdentityRotation);
            // Parenting has to come before the world position is read below, because the board's
            // transform decides where the cell really ends up.
            cell.transform().SetParent(&transform(), false);
            cell.SetName("Ground (" + std::to_string(c) + "," + std::to_string(r) + ")");
            GameGrid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = cell.ref();

            if (EntityInfoPlayerPtr info = GetInfoPlayerFromList(c, r)) {
                // The hero takes x and z from the cell but stands at the fixed unit height,
                // whatever the height of the cell itself.
                const vt::Vec3 at = cell.transform().position();
                CreateHero(info->typePlayer, info->indexLevel, c, r, vt::Vec3{at.x, kUnitHeight, at.z});
            }

            if (auto* item = cell.GetComponent<ItemGridControl>()) {
                // Numbers the cells row by row: column 3 of row 2 gives 3 + 5 * 2 = 13, and the
                // range is 0 to 14. The 5 has to match numberColumn, or two cells could share a
                // number.
                item->Index = c + 5 * r;
                item->indexColumn = c;
                item->indexRow = r;
            }
        }
    }
}

void CreateGridPlayer::Update() {
    // Once either flag is set this block is never entered again, so the result routine starts once
    // and the outcome cannot flip during the wait.
    if (!isLoseGame && !isWinGame) {
        // The loss is tested first: both sides gone in one frame is a loss.
        if (listAllPlayer.empty()) {
            isLoseGame = true;
            // The surviving side plays its win animation: the enemies here, the player's units in
            // the branch below.
            TriggerWinOn(listAllEnemy);
            ShowOwner(BtnSkillRobot, false);
            ShowOwner(BtnSkillMayBay, false);
            ShowOwner(BtnSkillDongBang, false);
            StartRoutine(waitShowWinGame());
        } else if (listAllEnemy.empty()) {
            isWinGame = true;
            TriggerWinOn(listAllPlayer);
            ShowOwner(BtnSkillRobot, false);
            ShowOwner(BtnSkillMayBay, false);
            ShowOwner(BtnSkillDongBang, false);
            vt::SetShown(Confetti_WinGame, true);
            StartRoutine(waitShowWinGame());
        }
        // Also in the frame the result fires; from the next one on the freeze stops counting.
        StepFreezeTimer();
    }
}

vt::Routine CreateGridPlayer::waitShowWinGame() {
    // The sound plays at once and the panel follows 3.5 seconds later, which leaves time for the
    // win animation and confetti. The flag can be read again after the wait because Update no
    // longer changes it.
    SoundManager::PlayCue(isWinGame ? &SoundManager::WinGameSound : &SoundManager::LoseGameSound);
    co_await vt::Wait(3.5);
    if (isWinGame)
        vt::SetShown(WinGamePanel, true);
    else
        vt::SetShown(LoseGamePanel, true);
}

void CreateGridPlayer::PressDailyGift() { vt::SetShown(DailyPanel, true); }

void CreateGridPlayer::PressPVP() {
    // Opponent search opens only with a connection; otherwise the panel about the missing
    // connection is shown in its place.
    const bool online = vt::InternetReachable();
    vt::SetShown(online ? FindUserPVPPanel : CheckInternet_Panel, true);
}

void CreateGridPlayer::PressSpinLucky() { vt::SetShown(SpinPanel, true); }

void CreateGridPlayer::PressCloseSpin() { vt::SetShown(SpinPanel, false); }

void CreateGridPlayer::PressFight() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    // This flag also ends rearranging: DragPlayer::Update returns at once while it is set, so the
    // squad stays as it was placed.
    isStartFight = true;
    ShowAll(listSkillBtn, true);
    ShowAll(listObjectButton, false);
    for (const auto& column : GameGrid)
        for (const auto& cell : column)
            if (auto* o = cell.get())
                if (auto* item = o->GetComponent<ItemGridControl>()) item->HideAllLineItem();
}

void CreateGridPlayer::PressMyCard() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    vt::SetShown(MyCardPanel, true);
}

void CreateGridPlayer::PressSetting() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    vt::SetShown(SettingPanel, true);
}

// The leading :: picks the free function. Without it the member would call itself without end.
std::string CreateGridPlayer::FormatNumber(std::int64_t num) { return ::FormatNumber(num); }

void CreateGridPlayer::PayCoins(float value) {
    const std::int64_t coins = CoinMath::Whole(value);
    // The battle total counts only what is paid here, while the balance also holds coins from
    // before. With a balance of 100 and a payment of 5, the total grows by 5 and 105 is passed on
    // to WriteBalance.
    CoinGetInLevel = CoinMath::Add(CoinGetInLevel, coins);
    WriteBalance(CoinMath::Add(coinGame, coins));
}

void CreateGridPlayer::WriteBalance(std::int64_t coins) {
    // The store is written before the board is looked up, so the balance is kept even when no
    // board exists.
    CoinText::Write(vt::Prefs(), coins);
    if (CreateGridPlayer* board = instance.get()) {
        board->coinGame = coins;
        SetText(board->Coin_Txt, FormatNumber(coins));
    }
}
