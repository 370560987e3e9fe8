#pragma once
// The OpenAL Soft implementation of AudioDevice.
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/backend/engine_only.h"

namespace engine {

/// Opens OpenAL's default device and a context on it. `shadow` (a silent device) keeps the voice
/// state and stands in for any voice that could not get an OpenAL source. Returns nullptr and
/// fills *whyNot with a short reason when no device or context can be had.
std::unique_ptr<AudioDevice> OpenOpenALAudioDevice(std::unique_ptr<AudioDevice> shadow,
                                                   std::string* whyNot);

}  // namespace engine
