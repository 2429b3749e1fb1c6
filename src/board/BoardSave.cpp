/*
 * Saves the squad to the preference store as one text value and answers lookups on the board's
 * lists. The cell lookup is the base: the occupancy check only tests its result for null. The
 * three unlock checks are separate linear searches, one list each.
 */
#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "state/BoardText.h"
#include "state/PrefKeys.h"

#include <algorithm>

void CreateGridPlayer::SaveInfoPlayer() {
    // Written also when empty, so a cleared board stays cleared.
    vt::Prefs().SetString(PrefKeys::ListContainerPlayer, BoardText::Format(listInfoPlayer));
}

EntityInfoPlayerPtr CreateGridPlayer::GetInfoPlayerFromList(int column, int row) const {
    // Null entries are skipped and the first match wins. The caller gets the shared entry itself,
    // so changing its cell or level changes what SaveInfoPlayer writes next.
    for (const EntityInfoPlayerPtr& info : listInfoPlayer)
        if (info && info->indexColumn == column && info->indexRow == row) return info;
    return nullptr;
}

bool CreateGridPlayer::CheckPosExistInListInfoPlayer(const EntityPosPlayer& entity) const {
    return GetInfoPlayerFromList(entity.indexColumn, entity.indexRow) != nullptr;
}

bool CreateGridPlayer::CheckExistUnlockedPlayerNear(int index) const {
    return std::find(listUnlockedPlayerNear.begin(), listUnlockedPlayerNear.end(), index) !=
           listUnlockedPlayerNear.end();
}

bool CreateGridPlayer::CheckExistUnlockedPlayerFar(int index) const {
    return std::find(listUnlockedPlayerFar.begin(), listUnlockedPlayerFar.end(), index) != listUnlockedPlayerFar.end();
}

bool CreateGridPlayer::CheckExistUnlockedPlayerPhep(int index) const {
    return std::find(listUnlockedPlayerPhep.begin(), listUnlockedPlayerPhep.end(), index) !=
           listUnlockedPlayerPhep.end();
}
