#pragma once
// The game's pictures, painted in code: a portrait for every class and level, the
// three weapons, the tab looks, the lock cover, the star, the tutorial hand and the coin. Each is registered with
// vt::Sprites under the names below, once per run; painting is deterministic.
#include "platform/Sprites.h"
#include "state/TYPE_PLAYER.h"

#include <string>

class Portraits {
public:
    static constexpr int kPortraitSize = 96;
    static constexpr int kIconSize = 64;

    static constexpr const char* kTabNormal = "tab/normal";
    static constexpr const char* kTabSelected = "tab/selected";
    static constexpr const char* kLock = "card/lock";
    static constexpr const char* kStar = "card/star";
    // The main panel's icons.
    static constexpr const char* kHand = "hand";
    static constexpr const char* kCoin = "coin";

    // "portrait/near/3", "portrait/far/0", "portrait/phep/9".
    [[nodiscard]] static std::string Portrait(TYPE_PLAYER type, int level);
    // "weapon/near", "weapon/far", "weapon/phep".
    [[nodiscard]] static std::string Weapon(TYPE_PLAYER type);

    // Paints and registers every picture on the first call; later calls do nothing.
    static void RegisterAll();

    // A head, a body in the class colour and the class's helmet, hood or hat; more gold
    // and detail with the level. A level outside 0..9 is painted as the nearest one.
    [[nodiscard]] static vt::SpriteImage PaintPortrait(TYPE_PLAYER type, int level);
    [[nodiscard]] static vt::SpriteImage PaintWeapon(TYPE_PLAYER type);
    [[nodiscard]] static vt::SpriteImage PaintTab(bool selected);
    [[nodiscard]] static vt::SpriteImage PaintLock();
    [[nodiscard]] static vt::SpriteImage PaintStar();
    // A pointing hand (finger up) and a gold coin.
    [[nodiscard]] static vt::SpriteImage PaintHand();
    [[nodiscard]] static vt::SpriteImage PaintCoin();
};
