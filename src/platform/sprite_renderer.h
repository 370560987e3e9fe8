#pragma once
// A sprite shown in the world, centred on its object. The drawing system draws every active one
// through the main camera, far to near.
#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class SpriteRenderer : public Component {
  public:
    Sprite sprite;                 ///< nothing is drawn without an image
    Color color = Color::White();  ///< multiplies the image, alpha too
    Vec2 size{1, 1};               ///< drawn size in world units, before the object's scale
    int sortOrder = 0;             ///< among equal z, higher draws later (on top)
    bool flipX = false;            ///< mirrors the image left to right

    SpriteRenderer();
    ~SpriteRenderer() override;
    void OnEnabled() override;
    void OnDisabled() override;

    /// Increases with each renderer made; breaks ties in the draw order.
    std::uint64_t CreationSerial() const { return serial_; }
    /// Every enabled renderer on an active object, in no particular order.
    static const std::vector<SpriteRenderer*>& Enabled();

  private:
    void Unlist();
    std::uint64_t serial_;
    int listIndex_ = -1;
};

}  // namespace engine
