/*
 * Sits between the engine and a real device it owns, and builds a replayable copy of one frame
 * from the calls passing through. BeginFrame starts the copy afresh, the draw and clip calls
 * append to it in order, and each call is then forwarded with its arguments unchanged. Recording
 * should be switched on before BeginFrame, or the copy lacks that frame's size and clear colour.
 */
#pragma once
// A drawing device that passes every call on to a real one and, while asked to, keeps a copy of
// it: every image with its size, turn and tint, every triangle list, every clip rectangle, in
// order. Floors replay or measure exactly the frame the game drew.
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/render_device.h"

struct ImageCall {
    std::shared_ptr<engine::Image> image;  // a copy: the game's images may change afterwards
    engine::Vec2 centre, size;
    float angle;
    engine::Color tint;
};
// A null image means triangles drawn without a texture; empty indices mean that none were given.
struct TriangleCall {
    std::shared_ptr<engine::Image> image;
    std::vector<engine::DrawVertex> vertices;
    std::vector<int> indices;
};
// An empty optional is kept as it came, so a replay can pass the same value on.
struct ClipCall {
    std::optional<std::array<int, 4>> xywh;
};
using DrawCall = std::variant<ImageCall, TriangleCall, ClipCall>;

struct RecordedFrame {
    int width = 0, height = 0;
    engine::Color clear;
    std::vector<DrawCall> calls;
};

class RecordingDevice : public engine::RenderDevice {
  public:
    explicit RecordingDevice(std::unique_ptr<engine::RenderDevice> inner)
        : inner_(std::move(inner)) {}
    bool recording = false;
    RecordedFrame frame;

    bool IsOffscreen() const override { return inner_->IsOffscreen(); }
    int Width() const override { return inner_->Width(); }
    int Height() const override { return inner_->Height(); }
    void BeginFrame(engine::Color clear) override {
        // Replaces the whole previous frame, so what remains after several frames is the last one
        // begun while recording.
        if (recording) frame = RecordedFrame{Width(), Height(), clear, {}};
        inner_->BeginFrame(clear);
    }
    void DrawImage(const engine::Image& image, engine::Vec2 centre, engine::Vec2 size, float angle,
                   engine::Color tint) override {
        if (recording) frame.calls.push_back(ImageCall{Copy(image), centre, size, angle, tint});
        inner_->DrawImage(image, centre, size, angle, tint);
    }
    void DrawTriangles(const engine::Image* image, const engine::DrawVertex* v, int n,
                       const int* idx, int ni) override {
        if (recording) {
            TriangleCall call{image ? Copy(*image) : nullptr, {v, v + n}, {}};
            if (idx) call.indices.assign(idx, idx + ni);
            frame.calls.push_back(std::move(call));
        }
        inner_->DrawTriangles(image, v, n, idx, ni);
    }
    void SetClipRect(std::optional<std::array<int, 4>> r) override {
        if (recording) frame.calls.push_back(ClipCall{r});
        inner_->SetClipRect(r);
    }
    void EndFrame() override { inner_->EndFrame(); }
    bool CapturePng(const std::string& p, int f) override { return inner_->CapturePng(p, f); }
    void PollEvents(std::vector<engine::InputEvent>& out) override { inner_->PollEvents(out); }
    void ToggleFullscreen() override {}
    double Seconds() const override { return inner_->Seconds(); }

  private:
    // One copy serves all draws of an image, so a hundred draws share it. If the address now holds
    // an image with another id, a new copy takes the slot, while calls already recorded keep the
    // old one alive through their shared pointers.
    std::shared_ptr<engine::Image> Copy(const engine::Image& image) {
        auto& slot = copies_[&image];
        if (!slot || slot->id != image.id) slot = std::make_shared<engine::Image>(image);
        return slot;
    }
    std::unique_ptr<engine::RenderDevice> inner_;
    std::map<const engine::Image*, std::shared_ptr<engine::Image>> copies_;
};
