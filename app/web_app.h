#pragma once
// The state of the game running in a page, shared by the browser app's main (web_main.cpp) and
// what it tells the page (web_status.cpp).
#include <cstdint>
#include <memory>
#include <vector>

#include "app_loop.h"
#include "command_line.h"
#include "platform/math.h"
#include "platform/render_device.h"

struct WebApp {
    Options options;
    std::uint32_t seed = 0;  ///< the random source's, from ?seed=N or the browser's entropy
    StartScene start;        ///< from ?scene=N|NAME, else start-up
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<AppLoop> loop;  ///< once the saved data is back and the page can be drawn
    bool hidden = false;
    bool savesElsewhere = false;  ///< a page opened later stores the progress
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
