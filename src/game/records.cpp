#include "game/records.h"

#include "game/stored_values.h"
#include "platform/preferences.h"
#include "platform/world.h"

using namespace engine;

Ref<Records> Records::instance;

void Records::OnStart() {
    if (instance && instance.get() != this) {
        world().Destroy(this);
        return;
    }
    object().KeepAcrossLoads();
    instance = Ref<Records>(this);
    if (Prefs().HasKey(stored::kMaxLength.key)) maxLength = ReadStoredFloat(stored::kMaxLength);
    if (Prefs().HasKey(stored::kMaxDistance.key)) maxDistance = ReadStoredInt(stored::kMaxDistance);
    if (Prefs().HasKey(stored::kMaxMultiplier.key))
        maxMultiplier = ReadStoredInt(stored::kMaxMultiplier);
}

void Records::OnAppQuitting() {
    if (instance.get() != this) return;
    Prefs().SetFloat(stored::kMaxLength.key, maxLength);
    Prefs().SetInt(stored::kMaxDistance.key, maxDistance);
    Prefs().SetInt(stored::kMaxMultiplier.key, maxMultiplier);
}

bool Records::SubmitMaxLength(float length) {
    Records* r = instance.get();
    if (!r || !(length > r->maxLength)) return false;
    r->maxLength = length;
    return true;
}

bool Records::SubmitMaxDistance(int distance) {
    Records* r = instance.get();
    if (!r || distance <= r->maxDistance) return false;
    r->maxDistance = distance;
    return true;
}

bool Records::SubmitMaxMultiplier(int multiplier) {
    Records* r = instance.get();
    if (!r || multiplier <= r->maxMultiplier) return false;
    r->maxMultiplier = multiplier;
    return true;
}
