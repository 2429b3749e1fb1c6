#pragma once
// The script commands that look at and press the game: click, drag, state and ui. The
// bot (Autoplay) goes through the same click and drag and reads the same state.
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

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
    static std::string Click(vt::Engine& engine, std::string_view path, std::ostream& notes, bool* pressed = nullptr);

    // A hand dragging: presses the pointer on the hero standing on cell (c, r), moves it
    // over kDragMoveFrames frames to the hero's height above cell (c2, r2), holds it there
    // for kDragHoldFrames frames (several physics steps) and lets go. Cells off the board
    // are points on the same spacing. Returns an error text when there is no board.
    static constexpr int kDragMoveFrames = 12;
    static constexpr int kDragHoldFrames = 8;
    static std::string Drag(vt::Engine& engine, const std::function<void()>& frame, int c, int r, int c2, int r2);

    // {scene, level, coins, battleCoins, isStartFight, isWinGame, isLoseGame, frozen,
    //  heroes, enemies, shown, wheel: {stock, countdown}, daily: {index, taken}}.
    [[nodiscard]] static nlohmann::json State(vt::Engine& engine);

    // {name, shown, text?, interactable?, fill?} of one object.
    [[nodiscard]] static nlohmann::json Ui(const vt::GameObject& object);

    // One output line, invalid UTF-8 replaced.
    [[nodiscard]] static std::string Line(const nlohmann::json& j);
};
