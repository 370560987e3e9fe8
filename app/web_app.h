#pragma once
// The state of the game running in a page, shared by the browser app's loop (web_main.cpp) and
// what it tells the page (web_status.cpp).
#include <cstdint>
#include <memory>
#include <vector>

#include "bot/autoplay.h"
#include "command_line.h"
#include "frame_loop.h"
#include "game/game_context.h"
#include "platform/engine.h"
#include "platform/event_pump.h"
#include "platform/math.h"
#include "platform/render_device.h"

struct WebApp {
    Options options;
    std::uint32_t seed = 0;  ///< the random source's, from ?seed=N or the browser's entropy
    std::unique_ptr<engine::RenderDevice> device;
    GameContext game;  ///< the game's state, carried by the engine's world
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::EventPump> pump;  ///< a page is hidden, never minimised or closed
    std::unique_ptr<Autoplay> autoplay;
    engine::FrameStats frameStats;  ///< each frame's work and its game delta, in fixed memory
    long long frames = 0;
    bool hidden = false, paused = false;
    bool savesElsewhere = false;  ///< a page opened later stores the progress
    double last = 0;              ///< device clock at the last frame, seconds
    int reportedScene = -1;       ///< the scene last announced to the page
    // The rod as the page sees it: the pinned ball, pins so far and the frame of the last one,
    // and where the free ball was in the last frames since the last pin, oldest first.
    int pinnedBall = -1;
    long long pins = 0, lastPinFrame = -1;
    std::vector<engine::Vec2> freeBallTrail;
};

WebApp& App();

/// Notes what the page may ask about the rod after a frame; `frame` counts from 1.
void WatchRod(WebApp& app, long long frame);
