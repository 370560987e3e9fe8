#pragma once
// Route tiles. A tile fades and grows in when it is laid, counts score and distance the first
// time the rod lands on it beyond every earlier tile, and fades out once the rod is far enough
// past it, which hands it back to the generator's pool. The level-start tile carries the number
// of the level it starts.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class Graphic;
class SpriteRenderer;
class Text;
}  // namespace engine

/// Kinds of route tiles; the values are also the slots of a tile template set.
enum class PlatformType : int {
    defaultStraight = 0,
    defaultLeft = 1,   ///< turns left when entered heading up (or back to up when heading right)
    defaultRight = 2,  ///< turns right when entered heading up (or back to up when heading left)
    tightStraight = 3,
    tightLeft = 4,
    tightRight = 5,
    perfectStraight = 6,
    perfectLeft = 7,
    perfectRight = 8,
    gap = 9,        ///< the tile on either side of a hole in the route
    newLevel = 10,  ///< the level-start tile
};

/// Number of tile kinds, the length of a full template set.
inline constexpr int kPlatformTypeCount = 11;

/// Alpha of a tile's shadow once the tile has appeared.
inline constexpr float kTileShadowAlpha = 0.125f;

/// The physics layers of the route, named once for the whole process: every tile's colliders
/// lie on "Platforms", the perfect ways across some tiles on "Perfect Way".
struct RouteLayers {
    int platforms = 0;
    int perfectWay = 0;
    std::uint32_t PlatformsMask() const { return 1u << platforms; }
    std::uint32_t PerfectWayMask() const { return 1u << perfectWay; }
    static const RouteLayers& Get();
};

class RoutePlatform : public engine::Component {
  public:
    /// A laid tile fades out once the run's last counted tile is more than this many tiles
    /// beyond its index.
    static constexpr int kFadeLag = 2;

    // Scene data.
    PlatformType platformType = PlatformType::defaultStraight;
    engine::Ref<engine::Object> block;       ///< body part, turned by Reset and Rotate
    engine::Ref<engine::Object> shadow;      ///< shadow part, turned likewise
    engine::Ref<engine::Object> perfectway;  ///< carries the perfect way, turned likewise
    engine::Vec3 initialRotation;            ///< Euler degrees of the three parts after Reset

    /// Laying order number, taken from the run's tile count (Run::tilesLaid) when the appearance
    /// begins.
    int index = 0;
    /// True from the start of the appearance until the fade-out begins.
    bool isInitialized = false;

    int Index() const { return index; }
    bool IsInitialized() const { return isInitialized; }
    PlatformType Type() const { return platformType; }
    /// Whether the tile carries a perfect way.
    bool HasPerfectWay() const { return static_cast<bool>(perfectway); }

    /// Makes a laid or reused tile fresh: parts turned back, colliders on, appearance started.
    virtual RoutePlatform* Reset();
    /// Turns the three parts about z to initialRotation.z + angle degrees.
    void Rotate(float angle);
    /// The rod pinned a ball here; true when this landing counted the tile for the first time.
    virtual bool Use();

    /// The fade-out test.
    void OnFrame() override;

  protected:
    /// Appearance: 0.5 s of game time fading in and growing from 0.8 to full size.
    engine::Routine Initialize();

  private:
    /// The fade-out lowers every sprite's and label's alpha; a reused tile takes back the
    /// alphas it had as the template made it, noted at its first reset.
    void RestoreTemplateLook();
    struct SpriteAlpha {
        engine::Ref<engine::SpriteRenderer> sprite;
        float alpha;
    };
    struct GraphicAlpha {
        engine::Ref<engine::Graphic> graphic;
        float alpha;
    };
    bool lookNoted_ = false;
    std::vector<SpriteAlpha> spriteAlphas_;
    std::vector<GraphicAlpha> graphicAlphas_;
};

class NewLevelPlatform : public RoutePlatform {
  public:
    /// Set on the first landing since the last reset.
    bool isUsed = false;
    bool IsUsed() const { return isUsed; }
    /// Level this tile starts when the rod first lands on it.
    int level = 0;
    /// Scene data: the label that shows `level`.
    engine::Ref<engine::Text> text;

    /// Makes this tile start level `levelIndex` and shows the number on its label.
    void Init(int levelIndex);
    /// Starts `level` on the first landing since the last reset; counts no score or distance.
    bool Use() override;
    RoutePlatform* Reset() override;
};
