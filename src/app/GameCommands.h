#pragma once
// The script commands that look at and press the game: click, state and ui. The bot
// (Autoplay) goes through the same click and reads the same state.
#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

class ScriptRunner;

namespace vt {
class Engine;
class GameObject;
} // namespace vt

class GameCommands {
public:
    GameCommands() = delete;

    // Adds click, state and ui to `runner`; JSON lines go to `out`, click notes to `notes`.
    static void Register(ScriptRunner& runner, vt::Engine& engine, std::ostream& out, std::ostream& notes);

    // The object a command names: a path "A/B" (each an ancestor of the next) or a bare
    // name, a shown one first.
    [[nodiscard]] static vt::GameObject* FindObject(vt::Engine& engine, std::string_view path);

    // Presses the button on the named object as a pointer press on it would, whatever lies
    // over it. Returns an error text (unknown object, no button), empty otherwise; a
    // button that cannot be pressed now does nothing and leaves a note. `pressed`, when
    // given, tells whether the click fired.
    static std::string Click(vt::Engine& engine, std::string_view path, std::ostream& notes,
                             bool* pressed = nullptr);

    // {scene, level, coins, battleCoins, isStartFight, isWinGame, isLoseGame, frozen,
    //  heroes, enemies, shown}.
    [[nodiscard]] static nlohmann::json State(vt::Engine& engine);

    // {name, shown, text?, interactable?, fill?} of one object.
    [[nodiscard]] static nlohmann::json Ui(const vt::GameObject& object);

    // One output line, invalid UTF-8 replaced.
    [[nodiscard]] static std::string Line(const nlohmann::json& j);
};
