/*
 * Storage for the two shared values: each run starts outside PVP with no opponent name.
 */
#include "state/ConstanceGame.h"

bool ConstanceGame::IS_MODE_PVP = false;
std::optional<std::string> ConstanceGame::NAME_PLAYER_1;
