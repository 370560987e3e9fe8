#include "frame_loop.h"

#include <algorithm>
#include <cstdio>

#include "bot/autoplay.h"
#include "core/twirlix_game.h"
#include "platform/input.h"

void FeedEvents(engine::RenderDevice& device, const engine::InputScript* script, long long frame,
                engine::UiSystem& ui, bool& unfocused, bool& minimized, bool& quit) {
    using engine::InputEvent;
    using engine::Key;
    std::vector<InputEvent> events;
    device.PollEvents(events);
    if (script) script->EventsAt(frame, events);
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                ui.QueuePointer(engine::PointerEvent::Kind::Down, e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerUp:
                ui.QueuePointer(engine::PointerEvent::Kind::Up, e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerMove:
                ui.QueuePointer(engine::PointerEvent::Kind::Move, e.pointerId, e.position);
                break;
            case InputEvent::Type::KeyDown:
                if (e.key == Key::F11 && !e.repeat) device.ToggleFullscreen();
                if (!e.repeat) engine::Input::KeyEvent(e.key, true);
                break;
            case InputEvent::Type::KeyUp: engine::Input::KeyEvent(e.key, false); break;
            case InputEvent::Type::Text: engine::Input::TextEvent(e.text); break;
            case InputEvent::Type::Quit: quit = true; break;
            case InputEvent::Type::FocusLost: unfocused = true; break;
            case InputEvent::Type::FocusGained: unfocused = false; break;
            case InputEvent::Type::Minimized: minimized = true; break;
            case InputEvent::Type::Restored: minimized = false; break;
            default: break;
        }
    }
}

std::string RunSummaryJson(const engine::FrameStats& stats, long long frames, double gameSeconds,
                           const Autoplay& autoplay, long peakMemoryKiB) {
    char line[640];
    std::snprintf(
        line, sizeof line,
        "{\"level\":%d,\"score\":%d,\"distance\":%d,\"crystals\":%d,\"taps\":%d,"
        "\"perfectTaps\":%d,\"misses\":%d,\"frames\":%lld,\"gameSeconds\":%.2f,"
        "\"medianFrameMicros\":%.1f,\"worstFrameMicros\":%.1f,\"firstMinuteMedianMicros\":%.1f,"
        "\"lastMinuteMedianMicros\":%.1f,\"peakMemoryKiB\":%ld}",
        TwirlixGame::CurrentLevel(), TwirlixGame::Score(), TwirlixGame::Travelled(),
        TwirlixGame::Crystals(), autoplay.Taps(), autoplay.PerfectTaps(), autoplay.Misses(),
        frames, gameSeconds, stats.Median(), stats.Worst(), stats.FirstMinuteMedian(),
        stats.LastMinuteMedian(), peakMemoryKiB);
    return line;
}
