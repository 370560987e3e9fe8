/*
 * Hands a fragment's rigid bodies to physics on request and paints its sprites one group at a
 * time, passing over empty sprite references.
 */
#include "play/rod_parts.h"

#include "platform/physics.h"
#include "platform/sprite_renderer.h"

using namespace engine;

void RodParts::Init(bool simulateRBs) {
    if (!simulateRBs) return;
    for (Rigidbody2D* body : object().GetAllInChildren<Rigidbody2D>()) body->SetSimulated(true);
}

void RodParts::SetGroupColor(int group, Color color) {
    if (group < 0 || group >= static_cast<int>(partsGroups.size())) return;
    for (const Ref<SpriteRenderer>& sr : partsGroups[group].groupSprites)
        if (sr) sr->color = color;
}
