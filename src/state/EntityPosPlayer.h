#pragma once
// One board cell. Shared, not copied: whoever is handed one may change it in place.
#include <cstdint>
#include <memory>

struct EntityPosPlayer {
    EntityPosPlayer(std::int32_t column, std::int32_t row) : indexColumn(column), indexRow(row) {}

    std::int32_t indexColumn = 0; // 0-4
    std::int32_t indexRow = 0;    // 0-2

    bool operator==(const EntityPosPlayer&) const = default;
};

using EntityPosPlayerPtr = std::shared_ptr<EntityPosPlayer>;
