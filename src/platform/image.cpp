/*
 * Hands out image ids and the reread counter from atomics held in the engine context.
 */
#include "platform/image.h"

#include "platform/backend/engine_context.h"

namespace engine {

std::atomic<std::uint64_t>& Image::PixelsReadAgain() {
    return Context().images.pixelsReadAgain;
}

std::uint64_t Image::NextId() {
    return Context().images.nextId.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
