#pragma once
// One burst of a perfect tap: its sprites fade in over 0.1 seconds, then the burst fades out
// while doubling in size and is destroyed.
#include "platform/object.h"

class PerfectParticles : public engine::Component {
  public:
    void OnStart() override;

  private:
    engine::Routine Burst();
};
