#pragma once
// SDL2 renderer behind RenderDevice: an accelerated window (software when the GPU path is
// missing) or a software renderer drawing into a surface in memory.
#include <memory>
#include <string>

#include "platform/backend/engine_only.h"
#include "platform/render_device.h"

namespace engine {

/// nullptr with *error set when SDL has no real display or cannot make a window and renderer.
std::unique_ptr<RenderDevice> CreateSdlWindowDevice(const WindowOptions& options,
                                                    std::string* error);
/// Never touches the video subsystem; nullptr only when the pixels cannot be allocated.
std::unique_ptr<RenderDevice> CreateSdlOffscreenDevice(int width, int height);
bool SdlHasDisplay();

}  // namespace engine
