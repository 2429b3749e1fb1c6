/*
 * Turns script words into pointer input, button presses and JSON snapshots of the running game.
 * Register binds handlers that check their text and hand it to the static functions, returning an
 * error text or an empty string. Drag queues mouse events and calls the frame callback so the game
 * meets them one step at a time, while Click works on the button directly and runs no frame. State
 * and Ui only read. The board and the wheel are looked up through their instance pointers on each
 * call, since either may be absent. The handlers keep references to the engine, runner and
 * streams, so those must outlive the registered commands.
 */
#include "app/GameCommands.h"

#include "app/ScriptRunner.h"
#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Label.h"
#include "screens/FortuneWheelManager.h"
#include "state/BoardText.h"
#include "state/PrefKeys.h"
#include "state/StoredInt.h"
#include "units/PlayerController.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>
#include <set>

using nlohmann::json;

namespace {
// A float as the shortest decimal that reads back as the same float (0.77, not
// 0.7699999809265137).
json Num(float f) {
    // With no format given, to_chars writes the shortest text that restores the float, which fits
    // easily in 32 bytes. Reading that text as a double gives 0.1 for 0.1f instead of
    // 0.10000000149011612. If the conversion failed, d would keep the plainly widened value.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    if (ec == std::errc{}) std::from_chars(buf, end, d);
    return d;
}

// An object without a PlayerController still gets the full set of keys, with "near", zeros and
// false, so a reader need not test for missing ones.
json Unit(vt::GameObject& obj) {
    const auto* p = obj.GetComponent<PlayerController>();
    json u;
    u["name"] = obj.name();
    u["class"] = p ? std::string(BoardText::ClassWord(p->typePlayer)) : "near";
    u["level"] = p ? p->indexLevel : 0;
    // Either index below zero means the unit has no cell. That prints as null, so it cannot be
    // mistaken for cell 0,0.
    if (p && p->indexColumn >= 0 && p->indexRow >= 0)
        u["cell"] = json::array({p->indexColumn, p->indexRow});
    else
        u["cell"] = nullptr;
    const vt::Vec3 pos = obj.transform().position();
    u["position"] = json::array({Num(pos.x), Num(pos.y), Num(pos.z)});
    u["hp"] = Num(p ? p->currentHp : 0.0f);
    u["maxHp"] = Num(p ? p->MaxHP : 0.0f);
    u["dead"] = p ? p->isDie : false;
    u["boss"] = p ? p->isBoss : false;
    u["box"] = p ? p->isBoxCoin : false;
    return u;
}

// References whose object is gone are skipped, so the array can be shorter than the list and its
// positions need not match the list's.
json Units(const std::vector<CreateGridPlayer::ObjRef>& list) {
    json out = json::array();
    for (const auto& ref : list)
        if (auto* obj = ref.get()) out.push_back(Unit(*obj));
    return out;
}

// Object names may hold spaces ("Piece Holder 1"): the whole rest of the line, trimmed.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
// "C,R" with whole numbers (any range: off-board points are allowed).
std::optional<std::pair<int, int>> ParseCell(std::string_view text) {
    // "3,-1" gives {3, -1}. Comparing both end pointers refuses leftovers: in "3,1,2" the second
    // number stops at the next comma, short of the end. from_chars skips no blanks and takes no
    // plus sign, so "3,+1" fails too.
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    int c = 0;
    int r = 0;
    const auto a = std::from_chars(text.data(), text.data() + comma, c);
    const auto b = std::from_chars(text.data() + comma + 1, text.data() + text.size(), r);
    if (a.ec != std::errc{} || a.ptr != text.data() + comma || b.ec != std::errc{} ||
        b.ptr != text.data() + text.size() || c < -100 || c > 100 || r < -100 || r > 100)
        return std::nullopt;
    return std::pair{c, r};
}

constexpr float kHeroHeight = CreateGridPlayer::kUnitHeight;
// The hero's body holds this point above its feet at every level.
constexpr float kBodyAim = 0.7f;

// World point of cell (c, r) on the board's floor, extrapolated off the board.
std::optional<vt::Vec3> CellPoint(const CreateGridPlayer& board, int c, int r) {
    // Gives nothing for a column, row or object that does not exist. The cast to size_t makes a
    // negative index huge, so one comparison covers both ends.
    const auto at = [&board](int col, int row) -> std::optional<vt::Vec3> {
        if (static_cast<std::size_t>(col) >= board.GameGrid.size()) return std::nullopt;
        const auto& column = board.GameGrid[static_cast<std::size_t>(col)];
        if (static_cast<std::size_t>(row) >= column.size() || !column[static_cast<std::size_t>(row)].get())
            return std::nullopt;
        return column[static_cast<std::size_t>(row)]->transform().position();
    };
    // Three neighbouring cells define the grid: the origin and one step along each axis. With cell
    // (0,0) at x = 0 and (1,0) at x = 2, column -1 lands at x = -2. This relies on even spacing
    // and needs the cells (0,0), (1,0) and (0,1) to be present.
    const auto origin = at(0, 0);
    const auto right = at(1, 0);
    const auto up = at(0, 1);
    if (!origin || !right || !up) return std::nullopt;
    return *origin + static_cast<float>(c) * (*right - *origin) + static_cast<float>(r) * (*up - *origin);
}
} // namespace

std::string GameCommands::Drag(vt::Engine& engine, const std::function<void()>& frame, int c, int r, int c2, int r2) {
    const CreateGridPlayer* board = CreateGridPlayer::instance.get();
    vt::Camera* camera = engine.mainCamera();
    if (!board || !camera) return "drag needs the battle board";
    const auto from = CellPoint(*board, c, r);
    const auto to = CellPoint(*board, c2, r2);
    if (!from || !to) return "drag needs the battle board";

    // Used when no hero stands on the cell: the press still happens, at hero height over the
    // cell's floor point.
    vt::Vec3 grab{from->x, kHeroHeight + kBodyAim, from->z};
    float heroHeight = kHeroHeight;
    for (const auto& ref : board->listAllPlayer) {
        const vt::GameObject* o = ref.get();
        const auto* p = o ? o->GetComponent<PlayerController>() : nullptr;
        if (p && p->indexColumn == c && p->indexRow == r) {
            // A hero's own position replaces the computed one, so the press lands on its body even
            // if it stands away from the cell's centre.
            grab = o->transform().position() + vt::Vec3{0.0f, kBodyAim, 0.0f};
            heroHeight = o->transform().position().y;
            break;
        }
    }
    // Both screen points are fixed before the first frame, so a camera that moves during the drag
    // is not followed.
    const vt::Vec2 start{camera->WorldToScreenPoint(grab)};
    const vt::Vec2 end{camera->WorldToScreenPoint(vt::Vec3{to->x, heroHeight, to->z})};

    vt::Input& input = engine.input();
    // The move is queued ahead of the press so the button goes down at the start point. The frame
    // that follows lets the game handle the press before the pointer travels.
    input.QueueMouseMove(start);
    input.QueueMouseButton(0, true);
    frame();
    for (int i = 1; i <= kDragMoveFrames; ++i) {
        // t goes from 1/12 to 12/12: step 6 is halfway and the last step reaches the end point.
        const float t = static_cast<float>(i) / static_cast<float>(kDragMoveFrames);
        input.QueueMouseMove(start + (end - start) * t);
        frame();
    }
    for (int i = 0; i < kDragHoldFrames; ++i)
        frame();
    // The release needs a frame of its own, or it would still be waiting in the queue when the
    // command returns.
    input.QueueMouseButton(0, false);
    frame();
    return {};
}

vt::GameObject* GameCommands::FindObject(vt::Engine& engine, std::string_view path) {
    // Refuses paths with an empty part, such as "/A", "A/" or "A//B", so FindPath is given only
    // non-empty names between slashes.
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos)
        return nullptr;
    return engine.FindPath(path);
}

std::string GameCommands::Click(vt::Engine& engine, std::string_view path, std::ostream& notes, bool* pressed) {
    // Cleared first, so the early error returns also report that nothing was pressed.
    if (pressed) *pressed = false;
    vt::GameObject* obj = FindObject(engine, path);
    if (!obj) return "no object named '" + std::string(path) + "'";
    auto* button = obj->GetComponent<vt::Button>();
    if (!button) return "'" + std::string(path) + "' is not a button";
    const bool fired = button->Click();
    if (pressed) *pressed = fired;
    // A refused press is a note and not an error: the empty result lets a script carry on to its
    // next line.
    if (!fired) {
        notes << "click " << path << ": " << (obj->activeInHierarchy() ? "not interactable" : "hidden")
              << ", nothing happened" << std::endl;
    }
    return {};
}

std::string GameCommands::Line(const json& j) {
    // Names and texts come from data files: a stray byte must not stop the output.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json GameCommands::State(vt::Engine& engine) {
    json s;
    s["scene"] = engine.activeScene().name();
    s["level"] = StoredInt::ReadLevel(engine.prefs());
    // Without a board the same keys are written with zeros, false and empty arrays, so the shape
    // of the output does not depend on the scene.
    const auto* board = CreateGridPlayer::instance.get();
    s["coins"] = board ? board->coinGame : 0;
    s["battleCoins"] = board ? board->CoinGetInLevel : 0;
    s["isStartFight"] = board ? board->isStartFight : false;
    s["isWinGame"] = board ? board->isWinGame : false;
    s["isLoseGame"] = board ? board->isLoseGame : false;
    s["frozen"] = board ? board->IsDongBangAllEnemy : false;
    s["heroes"] = board ? Units(board->listAllPlayer) : json::array();
    s["enemies"] = board ? Units(board->listAllEnemy) : json::array();
    json shown = json::array();
    std::set<std::string, std::less<>> seen;
    // The order of the tests matters: a name enters the set only after its object proved active
    // and a panel. A hidden object visited first therefore cannot keep a shown one of the same
    // name out of the list.
    engine.ForEachObject([&](vt::GameObject& o) {
        if (o.activeInHierarchy() && EndsWith(o.name(), "Panel") && seen.insert(o.name()).second)
            shown.push_back(o.name());
    });
    s["shown"] = std::move(shown);
    // The wheel's own stock once it has run in this scene, else the stored one; countdown is
    // the seconds left before a free spin (0 when none runs).
    const auto* wheel = FortuneWheelManager::instance.get();
    s["wheel"] = {{"stock", wheel ? wheel->NumberTurnSpin
                                  : engine.prefs().GetInt(PrefKeys::NumberTurnSpin, PrefKeys::NumberTurnSpinDefault)},
                  {"countdown", Num(wheel ? std::max(0.0f, wheel->TimeSecondsTotal) : 0.0f)}};
    s["daily"] = {{"index", engine.prefs().GetInt(PrefKeys::IndexDayGift, PrefKeys::IndexDayGiftDefault)},
                  {"taken", engine.prefs().GetInt(PrefKeys::CheckDaNhanGiftDay, PrefKeys::CheckDaNhanGiftDayDefault)}};
    return s;
}

// The text, interactable and fill keys appear only when the object has the matching component, so
// a missing key means a missing component.
json GameCommands::Ui(const vt::GameObject& object) {
    json u;
    u["name"] = object.name();
    u["shown"] = object.activeInHierarchy();
    if (const auto* label = object.GetComponent<vt::Label>()) u["text"] = label->text;
    if (const auto* button = object.GetComponent<vt::Button>()) u["interactable"] = button->interactable;
    if (const auto* image = object.GetComponent<vt::Image>()) u["fill"] = Num(image->fillAmount.value());
    return u;
}

void GameCommands::Register(ScriptRunner& runner, vt::Engine& engine, std::ostream& out, std::ostream& notes) {
    runner.AddCommand("click", [&engine, &notes](std::string_view rest) -> std::string {
        const std::string_view name = Trim(rest);
        if (name.empty()) return "click takes an OBJECT (a name or a path A/B)";
        return Click(engine, name, notes);
    });
    runner.AddCommand("drag", [&engine, &runner](std::string_view rest) -> std::string {
        const auto words = SplitWords(rest);
        // Parsing is tried only with exactly two words. "1, 2 3,4" splits into three and is
        // refused, so blanks inside a cell are not allowed.
        const auto from = words.size() == 2 ? ParseCell(words[0]) : std::nullopt;
        const auto to = words.size() == 2 ? ParseCell(words[1]) : std::nullopt;
        if (!from || !to) return "drag takes two cells C,R C2,R2 (whole numbers)";
        // Going through RunFrames makes the drag obey a stop request: its remaining frames become
        // no-ops and the loops finish at once.
        return Drag(
            engine, [&runner] { runner.RunFrames(1); }, from->first, from->second, to->first, to->second);
    });
    runner.AddCommand("state", [&engine, &out](std::string_view rest) -> std::string {
        if (!SplitWords(rest).empty()) return "state takes no arguments";
        out << Line(State(engine)) << std::endl;
        return {};
    });
    runner.AddCommand("ui", [&engine, &out](std::string_view rest) -> std::string {
        const std::string_view name = Trim(rest);
        if (name.empty()) return "ui takes an OBJECT (a name or a path A/B)";
        const auto* obj = FindObject(engine, name);
        if (!obj) return "no object named '" + std::string(name) + "'";
        out << Line(Ui(*obj)) << std::endl;
        return {};
    });
}
