#include "state/FirstRun.h"

#include "platform/PrefStore.h"

void WriteFirstRunValues(vt::PrefStore& store) {
    // All of them or none: a start killed halfway must not leave "FirstGame" unwritten
    // beside a changed squad, nor the other way round.
    vt::PrefTransaction firstRun(store);
    for (const FirstRun::Value& v : FirstRun::Values) {
        if (v.isText)
            store.SetString(v.key, v.textValue);
        else
            store.SetInt(v.key, v.intValue);
    }
}
