#pragma once
// The background of the game and the showcase: colour schemes for the camera and slowly
// turning triangles, under a live main camera.
#include "platform/math.h"
#include "platform/world.h"

void BuildBackground(engine::World& world);
/// The scheme colour a camera starts with under that background.
engine::Color BackgroundStart();
