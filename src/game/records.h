#pragma once
// Three personal bests kept across launches: the longest rod, the longest distance in one visit
// to the game scene and the highest perfect-tap multiplier. Stored when the app quits. The first
// Records to start registers with the game context (GameContext::parts.records) and is kept
// across loads; the class-wide calls reach it there.
#include "platform/object.h"
#include "platform/ref.h"

class Records : public engine::Component {
  public:
    float maxLength = 0;
    int maxMultiplier = 0;
    int maxDistance = 0;

    /// Each returns true when the value became the new record.
    static bool SubmitMaxLength(float length);
    static bool SubmitMaxDistance(int distance);
    static bool SubmitMaxMultiplier(int multiplier);

    void OnStart() override;
    void OnAppQuitting() override;
};
