#pragma once
// Hero class. Unscoped on purpose: the game writes ATK_FAR, not TYPE_PLAYER::ATK_FAR.

enum TYPE_PLAYER : int {
    ATK_NEAR = 0, // melee
    ATK_FAR = 1,  // archer
    ATK_PHEP = 2, // magic
};
