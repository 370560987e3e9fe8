/*
 * Loads three personal bests from the preference store at start, raises them in memory during play
 * and writes them back when the app quits. The static submit calls find the one registered
 * component through the game context; with none registered, or while a run is watched, they refuse
 * the value.
 */
#include "game/records.h"

#include "game/game_context.h"
#include "game/stored_values.h"
#include "game/watching.h"
#include "platform/preferences.h"
#include "platform/world.h"

using namespace engine;

namespace {

// A watched run's lengths and distances are not the player's.
Records* Registered() {
    return Game().watching ? nullptr : Game().parts.records.get();
}

}  // namespace

void Records::OnStart() {
    Ref<Records>& registered = world().Context<GameContext>().parts.records;
    // Leaves before reading the store, so a later copy never replaces the registered bests.
    if (registered && registered.get() != this) {
        world().Destroy(this);
        return;
    }
    object().KeepAcrossLoads();
    registered = Ref<Records>(this);
    if (Prefs().HasKey(stored::kMaxLength.key)) maxLength = ReadStoredFloat(stored::kMaxLength);
    if (Prefs().HasKey(stored::kMaxDistance.key)) maxDistance = ReadStoredInt(stored::kMaxDistance);
    if (Prefs().HasKey(stored::kMaxMultiplier.key))
        maxMultiplier = ReadStoredInt(stored::kMaxMultiplier);
}

void Records::OnAppQuitting() {
    // A copy that is not the registered one must not write its zeros over the kept bests.
    if (!world().HasContext<GameContext>() ||
        world().Context<GameContext>().parts.records.get() != this)
        return;
    // A run being watched ends first, so these go to the player's own store.
    watching::End(world().Context<GameContext>());
    Prefs().SetFloat(stored::kMaxLength.key, maxLength);
    Prefs().SetInt(stored::kMaxDistance.key, maxDistance);
    Prefs().SetInt(stored::kMaxMultiplier.key, maxMultiplier);
}

bool Records::SubmitMaxLength(float length) {
    Records* r = Registered();
    // The negated test refuses NaN too: once kept, it would make every later comparison false and
    // block new records.
    if (!r || !(length > r->maxLength)) return false;
    r->maxLength = length;
    return true;
}

bool Records::SubmitMaxDistance(int distance) {
    Records* r = Registered();
    if (!r || distance <= r->maxDistance) return false;
    r->maxDistance = distance;
    return true;
}

bool Records::SubmitMaxMultiplier(int multiplier) {
    Records* r = Registered();
    if (!r || multiplier <= r->maxMultiplier) return false;
    r->maxMultiplier = multiplier;
    return true;
}
