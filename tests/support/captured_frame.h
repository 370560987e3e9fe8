#pragma once
// A frame a device has drawn, captured to a PNG and read back as the file holds it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RenderDevice;
}

namespace testing_support {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
    int Alpha(int x, int y) const { return rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3]; }
};

/// Captures the frame drawn so far into `path` (each pixel `factor` times), ends the frame and
/// reads the file back; an empty shot, after a test failure, when it cannot be read.
Shot CaptureShot(engine::RenderDevice& device, const std::string& path, int factor = 1);

}  // namespace testing_support
