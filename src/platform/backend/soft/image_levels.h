#pragma once
// Smaller copies of an image for drawing it small: bilinear filtering that shrinks by two or
// more skips texels and shows jaggies, so a copy halved across and down as often as the drawn
// size allows takes over. Both drawing paths of the SDL device use them. Needs no library.
#include <cstdint>
#include <vector>

#include "platform/backend/engine_only.h"
#include "platform/image.h"

namespace engine::soft {

/// How many times a side of `side` texels can be halved and still cover `drawn` pixels (at
/// least one).
int Halvings(int side, float drawn);

/// `src` reduced to w x h straight RGBA8 pixels in `out`: each pixel the average of the source
/// pixels it covers, colours weighted by alpha so that clear pixels do not darken the edges.
void Reduce(const Image& src, int w, int h, std::vector<std::uint8_t>& out);

}  // namespace engine::soft
