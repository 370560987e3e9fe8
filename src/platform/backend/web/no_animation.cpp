// The browser build carries no animation encoder: the page's size budget has no room for one,
// and a page cannot start the headless game that draws a clip's frames.
#include "platform/animation_file.h"

namespace engine {

bool AnimationEncoderAvailable() {
    return false;
}

struct AnimationWriter::Encoder {};

AnimationWriter::AnimationWriter(const AnimationSettings& settings)
    : settings_(settings), encoder_(std::make_unique<Encoder>()) {}

AnimationWriter::~AnimationWriter() = default;

Outcome<void> AnimationWriter::AddFrame(const std::uint8_t*) {
    return Failure{"this build has no animation encoder"};
}

Outcome<std::size_t> AnimationWriter::Finish(const std::string&) {
    return Failure{"this build has no animation encoder"};
}

Outcome<Animation> ReadAnimation(const std::string&, const std::vector<int>&, std::size_t) {
    return Failure{"this build cannot read animated pictures"};
}

}  // namespace engine
