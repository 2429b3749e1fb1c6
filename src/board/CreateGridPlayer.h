#pragma once
// The board controller of the battle scene: seeds a new install, rebuilds the saved
// squad on its cells, spawns the wave, watches both sides and owns the main panel's
// buttons. Units, cells, panels and the drag input reach it through `instance`.
//
// Its operations are spread over several sources of this folder, one per concern:
// CreateGridPlayer.cpp (start-up, grid, per-frame check, panel buttons),
// LevelMaps.cpp (waves), BoardSave.cpp (save and lookups), HeroShop.cpp (buy buttons),
// Skills.cpp (skill buttons and the freeze).
#include "board/UnitList.h"
#include "platform/Button.h"
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Template.h"
#include "state/EntityInfoPlayer.h"
#include "state/EntityPosPlayer.h"
#include "state/TYPE_PLAYER.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CreateGridPlayer : public vt::Component {
public:
    using ObjRef = vt::Ref<vt::GameObject>;

    // Local spacing of the cells on the board (the board's scale makes it 1 world unit);
    // the cell template's footprint is a share of it.
    static constexpr float kCellStepX = 0.2f;
    static constexpr float kCellStepZ = 0.33333334f;
    // The height units stand at on the board and on the enemies' side.
    static constexpr float kUnitHeight = 0.77f;

    vt::Template ObjectGroundGrid;
    std::vector<std::vector<ObjRef>> GameGrid; // [column][row]
    std::vector<EntityPosPlayer> listPosContainerPlayer;
    std::vector<EntityInfoPlayerPtr> listInfoPlayer;
    std::vector<int> listUnlockedPlayerNear;
    std::vector<int> listUnlockedPlayerFar;
    std::vector<int> listUnlockedPlayerPhep;
    std::vector<ObjRef> listPosShowEnemy;
    ObjRef ParentListPlayer;
    std::vector<vt::Template> listPlayerNear;
    std::vector<vt::Template> listPlayerFar;
    std::vector<vt::Template> listPlayerPhep;

    static vt::Ref<CreateGridPlayer> instance;
    bool isStartFight = false;
    std::vector<ObjRef> listObjectButton;
    UnitList listAllPlayer;
    UnitList listAllEnemy;
    ObjRef Confetti_WinGame;
    ObjRef WinGamePanel;
    ObjRef LoseGamePanel;
    bool isWinGame = false;
    bool isLoseGame = false;
    ObjRef MyCardPanel;
    ObjRef SettingPanel;
    std::int64_t coinGame = 0;
    std::int64_t CoinGetInLevel = 0;
    vt::Ref<vt::Label> Coin_Txt;
    std::vector<vt::Ref<vt::Label>> listCoinBuyPlayer;
    std::vector<ObjRef> listObjVideoAdsPlayer;
    ObjRef TutorialHand;
    ObjRef TutorialPanel;
    ObjRef MainPanel;
    vt::Ref<vt::Label> Level_Txt;
    std::vector<vt::Template> listBoss;
    vt::Ref<vt::Label> NameLevel_Txt;
    vt::Template ObjectBoxCoinFarm;
    ObjRef DailyPanel;
    ObjRef SpinPanel;
    ObjRef FindUserPVPPanel;
    ObjRef CheckInternet_Panel;
    vt::Ref<vt::Button> PVP_Btn;
    vt::Ref<vt::Label> UnlockPVP_Txt;
    std::vector<ObjRef> listObjectPVP;
    std::vector<ObjRef> listSkillBtn;
    vt::Ref<vt::Button> BtnSkillRobot;
    vt::Ref<vt::Button> BtnSkillMayBay;
    vt::Ref<vt::Button> BtnSkillDongBang;
    std::vector<ObjRef> listSkillVideoAds;
    vt::Template Robot;
    vt::Template ObjectMayBay;
    vt::Template EffectXuatHienMayBay;
    vt::Template EffectXuatHienRobot;
    bool IsDongBangAllEnemy = false;
    ObjRef PosStartPlane;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void CreateGrid();
    vt::Routine waitShowWinGame();

    void PressDailyGift();
    void PressPVP();
    void PressSpinLucky();
    void PressCloseSpin();
    void PressFight();
    void PressMyCard();
    void PressSetting();

    // Coin and price labels: the shared formatter.
    [[nodiscard]] static std::string FormatNumber(std::int64_t num);

    // Waves (LevelMaps.cpp).
    void LoadMapLevel();
    void LoadMapPVPGame();
    void CreateBossByIndex(int indexBoss, int indexLevel);
    void CreateBoxCoin_Farm(int lv, const std::vector<std::string>& listMapLv);
    void LoadEnemyGame();

    // Save and lookups (BoardSave.cpp).
    void SaveInfoPlayer();
    [[nodiscard]] EntityInfoPlayerPtr GetInfoPlayerFromList(int column, int row) const;
    [[nodiscard]] bool CheckPosExistInListInfoPlayer(const EntityPosPlayer& entity) const;
    [[nodiscard]] bool CheckExistUnlockedPlayerNear(int index) const;
    [[nodiscard]] bool CheckExistUnlockedPlayerFar(int index) const;
    [[nodiscard]] bool CheckExistUnlockedPlayerPhep(int index) const;

    // Shop (HeroShop.cpp).
    void PressCreatePlayerNear();
    void PressCreatePlayerFar();
    void PressCreatePhep();
    // The first free cell in purchase order (the list's own entry), or nullptr.
    [[nodiscard]] const EntityPosPlayer* GetPosPlayerCreate() const;
    // A level-0 hero of the class on `entity` (nullptr: the first free cell).
    void CreateSuccessPlayerNear(const EntityPosPlayer* entity);
    void CreateSuccessPlayerFar(const EntityPosPlayer* entity);
    void CreateSuccessPlayerPhep(const EntityPosPlayer* entity);
    void UpdateStatusBuyPlayer();

    // Every creator's last steps (grid builder, shop, merge): copies the class's template of
    // `level` at `position`, sets side, class, level and cell, loads it, parents it under
    // ParentListPlayer and lists it. nullptr (logged) when the template is missing.
    vt::GameObject* CreateHero(TYPE_PLAYER type, int level, int column, int row, const vt::Vec3& position);
    // Records a class level reached for the first time (list and key) and then opens the
    // unlocked-hero panel unless it is already shown. False when the level was known.
    bool UnlockLevel(TYPE_PLAYER type, int level);

    // The hit payment shared by blows, projectiles and skills: adds `value` truncated to
    // whole coins to the balance and the battle coins, updates the label and "mCoin".
    void PayCoins(float value);
    // The one write of the coin balance: "mCoin" in the store and, while a board exists, its
    // copy and label, so that the board's next write cannot put an old balance back.
    static void WriteBalance(std::int64_t coins);

    [[nodiscard]] const std::vector<std::string>& mapLevels() const { return listMapLv; }

    // Skills (Skills.cpp). A press fires from stock (one free use, key read as 1) or asks
    // for a video of the skill's purpose; the fire operations are also the video payouts.
    void PressRobotSkill();
    void PressMayBaySkill();
    void PressDongBangSkill();
    void RewardSkillRobot_VideoAds();
    void RewardSkillMayBay_VideoAds();
    void RewardSkillDongBang_VideoAds();
    // Shows the video badge of each skill whose stock is spent.
    void UpdateStatusSkill();
    [[nodiscard]] float freezeTime() const { return timerDongBang; }

private:
    void BuyHero(int classIndex);
    void CreateSuccessPlayer(TYPE_PLAYER type, const EntityPosPlayer* entity);
    // Copies a unit template at `position`, sets it up, parents it and lists it. A coin box
    // keeps the side its template gives it (markEnemy false).
    vt::GameObject& SpawnEnemy(const vt::Template& t, const vt::Vec3& position, const std::string& name,
                               TYPE_PLAYER type, int level, bool markEnemy = true);
    // An enemy from the hero templates at spawn point `spawn`; a missing template or spawn
    // point is logged and skipped.
    void PlaceHeroEnemy(TYPE_PLAYER type, int level, int spawn, const std::string& name);
    [[nodiscard]] const vt::Template* HeroTemplate(TYPE_PLAYER type, int level) const;
    [[nodiscard]] vt::Vec3 SpawnPoint(int index) const;
    void PressSkill(int index); // 0 robot, 1 airplane, 2 freeze
    // The freeze's 5 s, counted by the per-frame check.
    void StepFreezeTimer();

    std::vector<std::string> listMapLv;
    int numberRow = 3;
    int numberColumn = 5;
    float timerDongBangMax = 5;
    float timerDongBang = 0;
    ObjRef effXuatHienMayBay;
    ObjRef effXuatHienRobot;
};
