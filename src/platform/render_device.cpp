/*
 * Binds the device interface to its SDL backend: the two factories and the display check pass
 * their arguments and results straight through, which makes this the place where the backend is
 * chosen.
 */
#include "platform/render_device.h"

#include "platform/backend/sdl/sdl_render_device.h"

namespace engine {

RenderDevice::~RenderDevice() = default;

std::unique_ptr<RenderDevice> RenderDevice::CreateWindow(const WindowOptions& options,
                                                         std::string* error) {
    return CreateSdlWindowDevice(options, error);
}

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height) {
    return CreateSdlOffscreenDevice(width, height);
}

bool HasDisplay() {
    return SdlHasDisplay();
}

}  // namespace engine
