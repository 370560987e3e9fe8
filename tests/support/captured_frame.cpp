/*
 * Takes a frame out of a device through a PNG on disk and hands it back as four-channel pixels.
 */
#include "support/captured_frame.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "platform/render_device.h"

namespace testing_support {

Shot CaptureShot(engine::RenderDevice& device, const std::string& path, int factor) {
    // A file left from earlier must not pass for this frame should the capture fail.
    std::filesystem::remove(path);
    EXPECT_TRUE(device.CapturePng(path, factor));
    device.EndFrame();
    Shot s;
    int n = 0;
    std::uint8_t* data = stbi_load(path.c_str(), &s.w, &s.h, &n, 4);
    if (!data) {
        ADD_FAILURE() << "cannot read back " << path;
        return s;
    }
    s.rgba.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 4);
    stbi_image_free(data);
    return s;
}

}  // namespace testing_support
