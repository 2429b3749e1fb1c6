#include "app/GameCommands.h"

#include <charconv>
#include <ostream>
#include <set>

#include "app/ScriptRunner.h"
#include "board/CreateGridPlayer.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "state/BoardText.h"
#include "state/StoredInt.h"
#include "units/PlayerController.h"

using nlohmann::json;

namespace {
// A float as the shortest decimal that reads back as the same float (0.77, not
// 0.7699999809265137).
json Num(float f) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    if (ec == std::errc{}) std::from_chars(buf, end, d);
    return d;
}

json Unit(vt::GameObject& obj) {
    const auto* p = obj.GetComponent<PlayerController>();
    json u;
    u["name"] = obj.name();
    u["class"] = p ? std::string(BoardText::ClassWord(p->typePlayer)) : "near";
    u["level"] = p ? p->indexLevel : 0;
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

json Units(const std::vector<CreateGridPlayer::ObjRef>& list) {
    json out = json::array();
    for (const auto& ref : list)
        if (auto* obj = ref.get()) out.push_back(Unit(*obj));
    return out;
}

// Object names may hold spaces ("Piece Holder 1"): the whole rest of the line, trimmed.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
} // namespace

vt::GameObject* GameCommands::FindObject(vt::Engine& engine, std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos)
        return nullptr;
    return engine.FindPath(path);
}

std::string GameCommands::Click(vt::Engine& engine, std::string_view path, std::ostream& notes, bool* pressed) {
    if (pressed) *pressed = false;
    vt::GameObject* obj = FindObject(engine, path);
    if (!obj) return "no object named '" + std::string(path) + "'";
    auto* button = obj->GetComponent<vt::Button>();
    if (!button) return "'" + std::string(path) + "' is not a button";
    const bool fired = button->Click();
    if (pressed) *pressed = fired;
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
    engine.ForEachObject([&](vt::GameObject& o) {
        if (o.activeInHierarchy() && EndsWith(o.name(), "Panel") && seen.insert(o.name()).second)
            shown.push_back(o.name());
    });
    s["shown"] = std::move(shown);
    return s;
}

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
