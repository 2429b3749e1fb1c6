#include "state/FirstRun.h"

#include "platform/PrefStore.h"

void WriteFirstRunValues(vt::PrefStore& store) {
    for (const FirstRun::Value& v : FirstRun::Values) {
        if (v.isText)
            store.SetString(v.key, v.textValue);
        else
            store.SetInt(v.key, v.intValue);
    }
}
