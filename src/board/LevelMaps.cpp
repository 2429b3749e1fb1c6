// The enemy side: the built-in waves, bosses, coin-box fields, late random waves and the
// PVP opponent's squad. Random draws happen in the order the waves are described, so a seed
// replays the same wave.
#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/BoardText.h"
#include "state/PrefKeys.h"
#include "state/StoredInt.h"
#include "state/TextPieces.h"
#include "units/PlayerController.h"

#include <array>
#include <optional>
#include <string_view>

namespace {

// Entry index = stored "level"; the header shows index + 1. Boss levels' entries are never read.
constexpr std::array<std::string_view, 30> kMaps{
    "2,0,n",
    "1,1,f|1,0,n",
    "1,1,f|2,0,n",
    "1,2,f|2,1,n",
    "1,2,f|3,1,n",
    "1,1,f|1,1,p|2,2,n",
    "1,3,f|3,1,n|1,2,n",
    "2,2,f|3,2,n|1,3,n",
    "1,2,f|2,2,p|2,3,n",
    "1,3,f|1,3,p|3,2,n|2,3,n",
    "1,0,p|1,2,f|1,3,f|2,2,n|1,3,n",
    "2,2,p|1,3,f|1,3,n",
    "2,3,f|3,2,n|1,3,n",
    "2,2,p|2,3,f|2,3,n",
    "1,4,f|1,2,p|1,3,f|1,2,n|2,3,n",
    "2,3,f|1,4,p|2,3,n|1,4,n",
    "2,2,f|2,4,p|1,3,n|1,4,n",
    "2,3,f|2,3,p|2,3,n|1,2,n",
    "1,3,p|1,4,f|4,1,n|2,3,n",
    "2,4,p|1,3,f|1,4,f|3,2,n|2,4,n",
    "1,4,p|1,4,f|3,1,n|2,3,n",
    "1,4,p|1,4,f|3,3,n|1,4,n",
    "2,4,f|2,4,p|2,2,n|2,3,n",
    "2,4,f|1,5,p|1,4,f|2,4,n",
    "2,5,f|1,6,p|2,3,n|2,4,n|1,5,n",
    "2,5,f|1,6,f|1,6,p|3,3,n|2,5,n",
    "2,5,p|1,6,f|2,4,n|2,3,n",
    "1,6,f|1,6,p|2,5,f|1,6,n|2,4,n",
    "2,6,f|2,6,p|2,6,n|1,5,n|3,4,n",
    "3,6,f|3,6,p|2,5,n|1,6,n|1,7,n",
};

// Coin boxes are placed at this height instead of kUnitHeight, which SpawnPoint gives to units.
constexpr float kBoxHeight = 1.24f;
// Bosses stand at this fixed place and use no spawn point, so a short spawn list cannot stop them.
const vt::Vec3 kBossPosition{0.0f, 0.82f, 2.62f};

// Enemies face the heroes' board.
vt::Quat FacingPlayer() { return vt::EulerDegrees(0.0f, 180.0f, 0.0f); }

// One item of a map text in the form count,level,class: "2,0,n" means two near heroes of level 0.
// `letter` is a view, so the map text must outlive the items.
struct MapItem {
    int count = 0;
    int level = 0;
    std::string_view letter;
};

// Items of one map text; empty pieces are skipped, unreadable ones logged and skipped.
std::vector<MapItem> ParseMap(std::string_view text) {
    std::vector<MapItem> items;
    if (text.empty()) return items;
    for (std::string_view piece : TextPieces::Split(text, '|')) {
        if (piece.empty()) continue;
        const auto fields = TextPieces::Split(piece, ',');
        std::optional<std::int32_t> count;
        std::optional<std::int32_t> level;
        // An item needs exactly three fields; with any other number both values stay empty and the
        // check below rejects it.
        if (fields.size() == 3) {
            count = TextPieces::ParseInt32(fields[0]);
            level = TextPieces::ParseInt32(fields[1]);
        }
        if (!count || !level) {
            vt::Log::Error("level map: unreadable item " + TextPieces::Quote(piece) + ", skipped");
            continue;
        }
        // Count and level are not range checked here. A count of zero or less spawns nothing, and
        // HeroTemplate rejects a bad level for units.
        items.push_back({*count, *level, fields[2]});
    }
    return items;
}

std::optional<TYPE_PLAYER> ClassFromLetter(std::string_view letter) {
    if (letter == "n") return ATK_NEAR;
    if (letter == "f") return ATK_FAR;
    if (letter == "p") return ATK_PHEP;
    return std::nullopt;
}

// True only if the index is inside the list and the entry there is set, so a gap in the list
// counts as missing.
bool HasSpawnPoint(const CreateGridPlayer& board, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < board.listPosShowEnemy.size() &&
           board.listPosShowEnemy[static_cast<std::size_t>(index)];
}

void LogMissingSpawnPoint(int index, const std::string& name) {
    vt::Log::Error("wave: no spawn point " + std::to_string(index) + " for " + name + ", skipped");
}

void LogMissingTemplate(TYPE_PLAYER type, int level, const std::string& name) {
    vt::Log::Error("wave: no " + std::string(BoardText::ClassWord(type)) + " template of level " +
                   std::to_string(level) + " for " + name + ", skipped");
}

} // namespace

// Finds the template for a class and level, shared by the player's heroes and the enemies. Any
// class other than far or phep uses the near list. Returns null for a level outside the list or an
// empty slot; the pointer refers into the list itself.
const vt::Template* CreateGridPlayer::HeroTemplate(TYPE_PLAYER type, int level) const {
    const std::vector<vt::Template>* list = &listPlayerNear;
    if (type == ATK_FAR) list = &listPlayerFar;
    if (type == ATK_PHEP) list = &listPlayerPhep;
    if (level < 0 || static_cast<std::size_t>(level) >= list->size()) return nullptr;
    const vt::Template& t = (*list)[static_cast<std::size_t>(level)];
    return t ? &t : nullptr;
}

// Takes x and z from the spawn point and the height from kUnitHeight. A missing point gives the
// centre, so callers that want to skip the enemy must ask HasSpawnPoint first.
vt::Vec3 CreateGridPlayer::SpawnPoint(int index) const {
    if (!HasSpawnPoint(*this, index)) return {0.0f, kUnitHeight, 0.0f};
    const vt::Vec3 p = listPosShowEnemy[static_cast<std::size_t>(index)]->transform().position();
    return {p.x, kUnitHeight, p.z};
}

// The common last step for units, bosses and boxes: builds the object, tags it, sets up its
// controller and registers it in listAllEnemy. It checks neither the template nor the position,
// which the callers have done.
vt::GameObject& CreateGridPlayer::SpawnEnemy(const vt::Template& t, const vt::Vec3& position, const std::string& name,
                                             TYPE_PLAYER type, int level, bool markEnemy) {
    vt::GameObject& enemy = vt::GetEngine().Instantiate(t, position, FacingPlayer());
    enemy.SetName(name);
    enemy.SetTag("Enemy");
    if (auto* pc = enemy.GetComponent<PlayerController>()) {
        if (markEnemy) pc->isEnemy = true;
        pc->typePlayer = type;
        pc->indexLevel = level;
        // Enemies stand on no board cell, so column and row get -1, which is never a valid grid
        // index. As with heroes, all fields are set before LoadPlayer runs.
        pc->indexColumn = -1;
        pc->indexRow = -1;
        pc->LoadPlayer();
    } else {
        vt::Log::Error("wave: template \"" + t.name() + "\" has no unit controller");
    }
    if (vt::GameObject* model = enemy.FindChild("Model"))
        if (vt::GameObject* mark = model->FindChild("EnemyMark")) mark->SetActive(true);
    if (auto* parent = ParentListPlayer.get()) enemy.transform().SetParent(&parent->transform(), true);
    // The object is registered even if it has no unit controller, so code that walks this list
    // must check for one.
    listAllEnemy.push_back(enemy.ref());
    return enemy;
}

// Builds the wave for the stored level. The order of the checks matters: bosses first, then bonus
// levels, then random waves past the table, and last the map text.
void CreateGridPlayer::LoadMapLevel() {
    listMapLv.assign(kMaps.begin(), kMaps.end());
    const int lv = StoredInt::ReadLevel(vt::Prefs());
    auto setName = [this](const char* text) {
        if (auto* l = NameLevel_Txt.get()) l->text = text;
    };

    // Boss waves come at the stored levels 4, 9, 19, 29 and so on, which the header shows as 5,
    // 10, 20 and 30.
    if (lv == 4 || (lv + 1) % 10 == 0) {
        setName("BOSS");
        if (lv == 4) {
            CreateBossByIndex(0, 2);
        } else if (lv == 9) {
            CreateBossByIndex(1, 3);
        } else if (lv == 19) {
            CreateBossByIndex(2, 3);
        } else {
            // From stored level 29 on, both the boss and its level are drawn. The upper bound of
            // Range is excluded, so the level is 2 to 4 and the index stays inside listBoss.
            const int boss = vt::Rng().Range(0, static_cast<int>(listBoss.size()));
            const int level = vt::Rng().Range(2, 5);
            CreateBossByIndex(boss, level);
        }
        return;
    }
    // Bonus levels are 3, 8, 13, 18 and so on. They never meet a boss level, since those end in 4
    // or 9 and these in 3 or 8.
    if ((lv - 3) % 5 == 0) {
        setName("BONUS COIN");
        CreateBoxCoin_Farm(lv, listMapLv);
        return;
    }
    setName("");
    // The table has 30 entries, so from stored level 30 on an ordinary level gets a random wave.
    if (static_cast<std::size_t>(lv) >= listMapLv.size()) {
        LoadEnemyGame();
        return;
    }

    // One counter over the whole map: enemies fill spawn points in the order of the text.
    int e = 0;
    for (const MapItem& item : ParseMap(listMapLv[static_cast<std::size_t>(lv)])) {
        const std::optional<TYPE_PLAYER> type = ClassFromLetter(item.letter);
        // An item with an unknown class uses up no spawn points, so the next item moves up into
        // them.
        if (!type) {
            vt::Log::Error("level map: unknown class " + TextPieces::Quote(item.letter) + ", item skipped");
            continue;
        }
        // For "1,1,f|1,1,p|2,2,n" the far hero is Enemy0, the phep hero Enemy1 and the two near
        // heroes Enemy2 and Enemy3. The counter also moves on when an enemy is skipped below, so
        // the others keep their points and names.
        for (int n = 0; n < item.count; ++n, ++e) {
            const std::string name = "Enemy" + std::to_string(e);
            if (static_cast<std::size_t>(e) >= listPosShowEnemy.size()) {
                // Every later enemy would be past the last point as well.
                vt::Log::Error("wave: only " + std::to_string(listPosShowEnemy.size()) +
                               " spawn points, the rest of the wave from " + name + " is skipped");
                return;
            }
            const vt::Template* t = HeroTemplate(*type, item.level);
            if (!t) {
                LogMissingTemplate(*type, item.level, name);
                continue;
            }
            if (!HasSpawnPoint(*this, e)) {
                LogMissingSpawnPoint(e, name);
                continue;
            }
            SpawnEnemy(*t, SpawnPoint(e), name, *type, item.level);
        }
    }
}

// Spawns one boss from listBoss. The template depends only on `indexBoss`; `indexLevel` is just
// passed to the unit controller. An index outside the list or an empty slot is logged and leaves
// the wave without a boss.
void CreateGridPlayer::CreateBossByIndex(int indexBoss, int indexLevel) {
    if (indexBoss < 0 || static_cast<std::size_t>(indexBoss) >= listBoss.size() ||
        !listBoss[static_cast<std::size_t>(indexBoss)]) {
        vt::Log::Error("wave: no boss template " + std::to_string(indexBoss) + ", boss skipped");
        return;
    }
    SpawnEnemy(listBoss[static_cast<std::size_t>(indexBoss)], kBossPosition, "Boss", ATK_NEAR, indexLevel);
}

// Fills the field with coin boxes instead of enemies, using the counts and levels of the map text
// for that level. For "1,2,f|2,1,n" this gives BoxFarm0 at level 2, then BoxFarm1 and BoxFarm2 at
// level 1.
void CreateGridPlayer::CreateBoxCoin_Farm(int lv, const std::vector<std::string>& maps) {
    auto makeBox = [this](int spawn, int level) {
        const std::string name = "BoxFarm" + std::to_string(spawn);
        if (!ObjectBoxCoinFarm) {
            vt::Log::Error("wave: no coin box template for " + name + ", skipped");
            return;
        }
        if (!HasSpawnPoint(*this, spawn)) {
            LogMissingSpawnPoint(spawn, name);
            return;
        }
        // SpawnPoint returns the unit height, so it is replaced before the box is built.
        vt::Vec3 at = SpawnPoint(spawn);
        at.y = kBoxHeight;
        // isEnemy stays as the box template has it.
        SpawnEnemy(ObjectBoxCoinFarm, at, name, ATK_NEAR, level, /*markEnemy=*/false);
    };

    // Past the table, as at stored level 33, there are two to four boxes, each with a level from 0
    // to 3.
    if (lv < 0 || static_cast<std::size_t>(lv) >= maps.size()) {
        const int n = vt::Rng().Range(2, 5);
        for (int i = 0; i < n; ++i)
            makeBox(i, vt::Rng().Range(0, 4));
        return;
    }
    int j = 0;
    for (const MapItem& item : ParseMap(maps[static_cast<std::size_t>(lv)])) {
        // The class letter does not matter for a box.
        for (int n = 0; n < item.count; ++n, ++j) {
            if (static_cast<std::size_t>(j) >= listPosShowEnemy.size()) {
                vt::Log::Error("wave: only " + std::to_string(listPosShowEnemy.size()) +
                               " spawn points, the rest of the coin boxes from BoxFarm" + std::to_string(j) +
                               " are skipped");
                return;
            }
            // A missing point skips its box but still uses up its number, so the later boxes keep
            // their places.
            makeBox(j, item.level);
        }
    }
}

// Places one enemy of a hero class, or logs the reason and places nothing. Callers draw the level
// before calling, so a skipped enemy does not shift the random numbers of those after it.
void CreateGridPlayer::PlaceHeroEnemy(TYPE_PLAYER type, int level, int spawn, const std::string& name) {
    const vt::Template* t = HeroTemplate(type, level);
    if (!t) {
        LogMissingTemplate(type, level, name);
        return;
    }
    if (!HasSpawnPoint(*this, spawn)) {
        LogMissingSpawnPoint(spawn, name);
        return;
    }
    SpawnEnemy(*t, SpawnPoint(spawn), name, type, level);
}

// The random wave for late levels: two to four far heroes, then three near ones, with levels from
// 0 to 3.
void CreateGridPlayer::LoadEnemyGame() {
    auto place = [this](TYPE_PLAYER type, int level, int spawn, const std::string& name) {
        PlaceHeroEnemy(type, level, spawn, name);
    };

    const int a = vt::Rng().Range(2, 5);
    for (int i = 0; i < a; ++i) {
        const int level = vt::Rng().Range(0, 4);
        place(ATK_FAR, level, i, "Enemy" + std::to_string(i));
    }
    // The melee numbering starts again at 0.
    for (int j = 0; j < 3; ++j) {
        const int level = vt::Rng().Range(0, 4);
        // Only the names restart; the spawn points go on after the far heroes. With a = 4 the near
        // heroes take points 4 to 6, the highest this wave can need.
        place(ATK_NEAR, level, a + j, "Enemy" + std::to_string(j));
    }
}

// Draws the opponent's squad as far, near and phep heroes on consecutive spawn points. The calls
// to the generator must keep their order, or the same seed would give another squad.
void CreateGridPlayer::LoadMapPVPGame() {
    auto place = [this](TYPE_PLAYER type, int level, int spawn, const std::string& name) {
        PlaceHeroEnemy(type, level, spawn, name);
    };
    vt::Random& rng = vt::Rng();

    // The draw is 0 or 1: 1 gives the small squad and 0 the large one.
    const int r = rng.Range(0, 2);
    if (r != 0) {
        // Small squad, levels 0-2.
        const int a = rng.Range(1, 2);
        for (int i = 0; i < a; ++i) {
            const int level = rng.Range(0, 3);
            place(ATK_FAR, level, i, "EnemyFar" + std::to_string(i));
        }
        const int b = rng.Range(1, 3);
        for (int j = 0; j < b; ++j) {
            const int level = rng.Range(0, 3);
            // The fixed offset 1 fits because Range(1, 2) can only return 1, so there is exactly
            // one far hero, on point 0. If that range grows, these offsets must use `a` instead.
            place(ATK_NEAR, level, 1 + j, "EnemyNear" + std::to_string(j));
        }
        const int c = rng.Range(2, 4);
        for (int k = 0; k < c; ++k) {
            const int level = rng.Range(0, 3);
            // With the most heroes, one far, two near and three phep, the last one stands on point
            // 5.
            place(ATK_PHEP, level, 1 + b + k, "EnemyPhep" + std::to_string(k));
        }
        return;
    }
    // Large squad, levels 0-5.
    const int a = rng.Range(2, 5);
    for (int i = 0; i < a; ++i) {
        const int level = rng.Range(0, 6);
        place(ATK_FAR, level, i, "EnemyFar" + std::to_string(i));
    }
    const int b = rng.Range(2, 4);
    for (int j = 0; j < b; ++j) {
        const int level = rng.Range(0, 6);
        place(ATK_NEAR, level, a + j, "EnemyNear" + std::to_string(j));
    }
    const int c = rng.Range(2, 4);
    for (int k = 0; k < c; ++k) {
        const int level = rng.Range(0, 6);
        // The offset skips both earlier groups. With four far and three near heroes the phep ones
        // start at point 7, and a third one needs point 9.
        place(ATK_PHEP, level, a + b + k, "EnemyPhep" + std::to_string(k));
    }
}
