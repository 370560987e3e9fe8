#pragma once
// The root of a break-fragment template: its sprite pieces grouped for painting, and the switch
// that lets physics take the pieces.
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class SpriteRenderer;
}

class RodParts : public engine::Component {
  public:
    /// Pieces painted together.
    struct Group {
        std::vector<engine::Ref<engine::SpriteRenderer>> groupSprites;
    };
    /// Scene data. Bar: 0 main, 1 outline, 2 shadow. Ball: 0 main, 1 outline, 2 shadow,
    /// 3 highlight.
    std::vector<Group> partsGroups;

    /// true: every rigid body on the fragment and its active descendants is simulated; false
    /// leaves them as the template made them.
    void Init(bool simulateRBs);
    /// Colours every sprite of group `group`; an index outside the list does nothing.
    void SetGroupColor(int group, engine::Color color);
};
