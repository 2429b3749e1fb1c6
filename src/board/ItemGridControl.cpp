#include "board/ItemGridControl.h"

void ItemGridControl::HideAllLineItem() {
    for (auto& line : listLines)
        if (auto* o = line.get()) o->SetActive(false);
}
