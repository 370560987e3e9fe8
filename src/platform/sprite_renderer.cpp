#include "platform/sprite_renderer.h"

#include "platform/backend/engine_context.h"

namespace engine {

namespace {

std::vector<SpriteRenderer*>& List() {
    return Context().draw.sprites;
}

std::uint64_t NextSerial() {
    return Context().draw.nextSpriteSerial++;
}

}  // namespace

SpriteRenderer::SpriteRenderer() : serial_(NextSerial()) {}

SpriteRenderer::~SpriteRenderer() {
    // Does nothing if already unlisted; otherwise the list would keep a dangling pointer.
    Unlist();
}

const std::vector<SpriteRenderer*>& SpriteRenderer::Enabled() {
    return List();
}

void SpriteRenderer::OnEnabled() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(List().size());
    List().push_back(this);
}

void SpriteRenderer::OnDisabled() {
    Unlist();
}

void SpriteRenderer::Unlist() {
    if (listIndex_ < 0) return;
    auto& list = List();
    // Swap-remove keeps this O(1); the draw order comes from sorting, not from the list.
    SpriteRenderer* last = list.back();
    // Removing A from [A, B, C] gives [C, B], with C's index now 0. When this renderer is itself
    // last, these writes change nothing, so its index must be reset after them.
    list[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    list.pop_back();
    listIndex_ = -1;
}

}  // namespace engine
