#pragma once
// What a rewarded video pays for; the ads controller dispatches on it once the reward is earned.

enum TYPEREWARDVIDEO : int {
    NONE = 0,
    GET_NEAR = 1,
    GET_FAR = 2,
    GET_PHEP = 3,
    CLAMP_MUL = 4,
    SPIN_LUCKY = 5,
    SKILL_ROBOT = 6,
    SKILL_MAYBAY = 7,
    SKILL_DONGBANG = 8,
};
