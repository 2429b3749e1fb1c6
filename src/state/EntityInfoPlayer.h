#pragma once
// One hero standing on the board. The board's list owns these; lookups hand out the stored
// entry itself, and moves and merges change its fields in place.
#include "state/TYPE_PLAYER.h"

#include <cstdint>
#include <memory>

struct EntityInfoPlayer {
    EntityInfoPlayer(std::int32_t column, std::int32_t row, TYPE_PLAYER type, std::int32_t level)
        : indexColumn(column), indexRow(row), typePlayer(type), indexLevel(level) {}

    std::int32_t indexColumn = 0; // 0-4
    std::int32_t indexRow = 0;    // 0-2
    TYPE_PLAYER typePlayer = ATK_NEAR;
    std::int32_t indexLevel = 0; // 0-9

    bool operator==(const EntityInfoPlayer&) const = default;
};

using EntityInfoPlayerPtr = std::shared_ptr<EntityInfoPlayer>;
