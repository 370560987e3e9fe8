#include "platform/draw_system.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/backend/engine_context.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render_device.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"

namespace engine {

namespace {

DrawSystem*& CurrentDraw() {
    return Context().draw.current;
}

// Submitted sprites sort after renderers with the same z and sort order.
constexpr std::uint64_t kSubmittedSerialBase = std::uint64_t{1} << 62;

}  // namespace

DrawSystem::DrawSystem(RenderDevice* device) : device_(device) {
    CurrentDraw() = this;
}

DrawSystem::~DrawSystem() {
    // A newer system may have taken over as current; destroying an older one must not unset it.
    if (CurrentDraw() == this) CurrentDraw() = nullptr;
}

DrawSystem* DrawSystem::Current() {
    return CurrentDraw();
}

void DrawSystem::SubmitWorldSprite(const Image& image, Vec3 position, Vec2 size, float angleDeg,
                                   Color color, int sortOrder) {
    // Only the image's address is kept, so the image has to live until the next OnDraw, which uses
    // the list and empties it.
    items_.push_back({&image, position, size, angleDeg, color, sortOrder});
}

bool DrawSystem::Place(Entry& e, const View& view, Vec3 position, Vec2 sizeWorld,
                       float angleWorld) const {
    e.centre = view.camera->WorldToScreen(position);
    e.size = sizeWorld * view.ppu;
    e.angle = angleWorld - view.cameraAngle;
    e.z = position.z;
    // Cull by the circle around the quad, so rotation never matters.
    float r = 0.5f * std::sqrt(e.size.x * e.size.x + e.size.y * e.size.y);
    // Squaring makes r ignore the sign of mirrored sizes, and r > 0 rejects empty ones. A 60x80
    // pixel quad has r = 50: centred at x = -40 it passes the left edge test, at x = -60 it is
    // dropped.
    return r > 0 && e.centre.x + r >= 0 && e.centre.x - r <= view.width && e.centre.y + r >= 0 &&
           e.centre.y - r <= view.height;
}

void DrawSystem::DrawSprites(const Camera& camera) {
    entries_.clear();
    View view{&camera, camera.PixelsPerUnit(), camera.object().Rotation().ZAngle(),
              static_cast<float>(device_->Width()), static_cast<float>(device_->Height())};
    World* w = World::CurrentOrNull();
    for (SpriteRenderer* r : SpriteRenderer::Enabled()) {
        if (!r->sprite.image || r->IsDestroyed() || (w && &r->world() != w)) continue;
        if (!r->IsActiveAndEnabled() || r->color.a <= 0) continue;
        const Object& o = r->object();
        Vec3 scale = o.LossyScale();
        Vec2 size{r->size.x * scale.x * (r->flipX ? -1.0f : 1.0f), r->size.y * scale.y};
        Entry e{};
        e.sortOrder = r->sortOrder;
        e.serial = r->CreationSerial();
        e.image = r->sprite.image.get();
        e.color = r->color;
        if (Place(e, view, o.Position(), size, o.Rotation().ZAngle())) entries_.push_back(e);
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& it = items_[i];
        if (!it.image || it.color.a <= 0) continue;
        Entry e{};
        e.sortOrder = it.sortOrder;
        e.serial = kSubmittedSerialBase + i;
        e.image = it.image;
        e.color = it.color;
        if (Place(e, view, it.position, it.size, it.angleDeg)) entries_.push_back(e);
    }
    // Farthest first, so nearer sprites paint over the others. std::sort does not keep the order
    // of equals, so the serial settles ties and overlapping sprites do not swap between frames.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.z != b.z) return a.z > b.z;
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        return a.serial < b.serial;
    });
    // World canvases (a number printed on a floor sprite) take their place among the sprites by
    // depth, so what lies nearer covers them. At equal depth the canvas comes after the sprites,
    // as a label printed on its own sprite.
    size_t canvas = 0;
    // The index only moves forward, so this relies on canvases_ holding the World canvases first,
    // farthest first. With sprites at z 5 and 2 and canvases at 5 and 3, nothing precedes the
    // first sprite and both canvases come before the second.
    auto drawCanvasesFartherThan = [&](float z) {
        for (; canvas < canvases_.size() && canvases_[canvas]->mode == Canvas::Mode::World &&
               canvases_[canvas]->object().Position().z > z;
             ++canvas)
            canvases_[canvas]->Draw(*device_, textQuadsDrawn_);
    };
    // A negative size mirrors that axis (flipX, negative scales).
    for (const Entry& e : entries_) {
        drawCanvasesFartherThan(e.z);
        device_->DrawImage(*e.image, e.centre, e.size, e.angle, e.color);
    }
    // Canvases before this index are done; OnDraw carries on from here, so none is drawn twice.
    canvasesDrawn_ = canvas;
    spritesDrawn_ = static_cast<int>(entries_.size());
}

void DrawSystem::OnDraw() {
    onParticleDraw.Invoke(*this);
    spritesDrawn_ = 0;
    textQuadsDrawn_ = 0;
    if (!device_) {
        items_.clear();
        RunCaptures();
        return;
    }
    RunCapturesAtTheirSize();
    DrawFrame();
    frameOpen_ = true;
    items_.clear();
    RunCaptures();
}

void DrawSystem::DrawFrame() {
    spritesDrawn_ = 0;
    textQuadsDrawn_ = 0;
    Camera* cam = Camera::Main();
    device_->BeginFrame(cam ? cam->background : Color::Black());
    Canvas::CollectInDrawOrder(canvases_);
    canvasesDrawn_ = 0;
    if (cam) DrawSprites(*cam);
    for (size_t i = canvasesDrawn_; i < canvases_.size(); ++i)
        canvases_[i]->Draw(*device_, textQuadsDrawn_);
}

void DrawSystem::RequestCapture(std::string path, int factor, std::function<void(bool)> done) {
    captures_.push_back({std::move(path), factor, std::move(done)});
}

void DrawSystem::RequestCaptureAt(std::string path, int width, int height,
                                  std::function<void(bool)> stage, std::function<void(bool)> done) {
    captures_.push_back({std::move(path), 1, std::move(done), std::max(1, width),
                         std::max(1, height), std::move(stage)});
}

void DrawSystem::RunCapturesAtTheirSize() {
    std::vector<CaptureRequest> due;
    for (auto it = captures_.begin(); it != captures_.end();) {
        if (it->width > 0) {
            due.push_back(std::move(*it));
            it = captures_.erase(it);
        } else {
            ++it;
        }
    }
    for (CaptureRequest& c : due) {
        bool ok = false;
        // Everything that lays itself out asks the drawing system for the screen's size, so
        // while this one stands in for the device the whole scene takes its shape.
        if (std::unique_ptr<RenderDevice> own = RenderDevice::CreateOffscreen(c.width, c.height)) {
            RenderDevice* const screen = std::exchange(device_, own.get());
            if (c.stage) c.stage(true);
            ShapeSwitch::ArrangeAll();
            DrawFrame();
            ok = device_->CapturePng(c.path, c.factor);
            if (c.stage) c.stage(false);
            device_ = screen;
            ShapeSwitch::ArrangeAll();
        }
        if (!ok)
            Diagnostic("could not capture a " + std::to_string(c.width) + "x" +
                       std::to_string(c.height) + " picture to " + c.path);
        if (c.done) c.done(ok);
    }
}

void DrawSystem::RunCaptures() {
    // A handler may ask for another capture; that one waits for the next frame.
    std::vector<CaptureRequest> due;
    due.swap(captures_);
    for (CaptureRequest& c : due) {
        if (c.width > 0 && device_) {
            // Asked for while this frame's pictures of their own size were drawn: the next.
            captures_.push_back(std::move(c));
            continue;
        }
        if (c.width > 0) {
            Diagnostic("could not capture a picture to " + c.path + ": nothing is drawn");
            if (c.done) c.done(false);
            continue;
        }
        // The device replaces the file whole, so a reader never sees half a picture.
        const bool ok = device_ && device_->CapturePng(c.path, c.factor);
        if (!ok) Diagnostic("could not capture the screen to " + c.path);
        if (c.done) c.done(ok);
    }
}

bool DrawSystem::CapturePng(const std::string& path, int factor) {
    if (!device_) return false;
    // Captures at once and writes straight to the path, without the queue or the temporary name of
    // RequestCapture.
    return device_->CapturePng(path, factor);
}

void DrawSystem::Present() {
    // The flag pairs each EndFrame with a BeginFrame: a second Present, or one with no OnDraw
    // before it, does nothing.
    if (!device_ || !frameOpen_) return;
    device_->EndFrame();
    frameOpen_ = false;
}

}  // namespace engine
