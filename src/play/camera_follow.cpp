/*
 * Each physics step covers a share of the remaining gap, so the camera eases in; z is kept.
 */
#include "play/camera_follow.h"

using namespace engine;

void CameraFollow::OnStep() {
    const Object* t = target.get();
    if (!t) return;
    const Vec3 p = object().Position();
    const Vec3 tp = t->Position();
    object().SetPosition(
        {Lerp(p.x, tp.x + offset.x, lerp.x), Lerp(p.y, tp.y + offset.y, lerp.y), p.z});
}
