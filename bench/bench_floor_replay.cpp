// The floor for a game frame, drawn with exactly the game's sprites: a recording device captures
// one frame of the game scene (every image with its size, turn, tint and blending, every
// triangle list), and the floor replays that list straight through SDL's software renderer,
// then steps a bare Box2D world holding as many bodies and colliders as the scene does.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "bot/autoplay.h"
#include "core/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/render_device.h"
#include "scenes/reset_statics.h"
#include "scenes/scenes.h"

namespace {

using engine::Color;
using engine::DrawVertex;
using engine::Image;
using engine::Vec2;

// A negative size.x means the picture is mirrored left to right. The angle is kept as the game
// gave it, and the sign is turned round only at replay.
struct ImageCall {
    std::shared_ptr<Image> image;  // a copy: the game's images may change afterwards
    Vec2 centre, size;
    float angle;
    Color tint;
};
// A null image means the triangles have no texture, and an empty index list means the vertices are
// taken in order.
struct TriangleCall {
    std::shared_ptr<Image> image;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
};
// Order is kept within each list but not between the two: the replay draws all the images first,
// then all the triangle lists.
struct Recording {
    Color clear;
    std::vector<ImageCall> images;
    std::vector<TriangleCall> triangles;
    int bodies = 0, colliders = 0;
};

/// Passes every call on to a real device and, while recording, keeps a copy of it.
class RecordingDevice : public engine::RenderDevice {
  public:
    explicit RecordingDevice(std::unique_ptr<engine::RenderDevice> inner)
        : inner_(std::move(inner)) {}
    // Set by the caller around the frame it wants. Calls are appended to the lists and nothing
    // here empties them, so leaving this on for two frames would store both as one.
    bool recording = false;
    Recording frame;

    bool IsOffscreen() const override { return inner_->IsOffscreen(); }
    int Width() const override { return inner_->Width(); }
    int Height() const override { return inner_->Height(); }
    void BeginFrame(Color clear) override {
        if (recording) frame.clear = clear;
        inner_->BeginFrame(clear);
    }
    void DrawImage(const Image& image, Vec2 centre, Vec2 size, float angle, Color tint) override {
        if (recording) frame.images.push_back({Copy(image), centre, size, angle, tint});
        inner_->DrawImage(image, centre, size, angle, tint);
    }
    void DrawTriangles(const Image* image, const DrawVertex* v, int n, const int* idx,
                       int ni) override {
        if (recording) {
            // The vertices and indices are copied out of the caller's arrays, so the recording
            // does not depend on those pointers after the call returns.
            TriangleCall call{image ? Copy(*image) : nullptr, {v, v + n}, {}};
            if (idx) call.indices.assign(idx, idx + ni);
            frame.triangles.push_back(std::move(call));
        }
        inner_->DrawTriangles(image, v, n, idx, ni);
    }
    void SetClipRect(std::optional<std::array<int, 4>> r) override { inner_->SetClipRect(r); }
    void EndFrame() override { inner_->EndFrame(); }
    bool CapturePng(const std::string& p, int f) override { return inner_->CapturePng(p, f); }
    void PollEvents(std::vector<engine::InputEvent>& out) override { inner_->PollEvents(out); }
    void ToggleFullscreen() override {}
    double Seconds() const override { return inner_->Seconds(); }

  private:
    // Shares one copy among all draws of the same image. The id is checked as well as the address,
    // because another image may later sit at the same address; calls recorded earlier still hold
    // the old copy through their shared pointer.
    std::shared_ptr<Image> Copy(const Image& image) {
        auto& slot = copies_[&image];
        if (!slot || slot->id != image.id) slot = std::make_shared<Image>(image);
        return slot;
    }
    std::unique_ptr<engine::RenderDevice> inner_;
    std::map<const Image*, std::shared_ptr<Image>> copies_;
};

const Recording& GameFrame() {
    // A function-local static, so the game is played once per process and both benchmarks read the
    // same frame.
    static Recording recorded = [] {
        StartGameSession();
        // Declared outside the block below so that it outlives the engine, which is given only a
        // raw pointer to it.
        RecordingDevice device(engine::RenderDevice::CreateOffscreen(1080, 1920));
        engine::EngineOptions options;
        options.device = &device;
        Recording out;
        {
            engine::Engine eng(std::move(options));
            RegisterScenes(eng.world);
            eng.world.LoadSceneNow(2);
            Autoplay player;
            for (int i = 0; i < 600; ++i) {  // the same ten seconds of play as the frame benchmark
                player.Tick(eng.ui);
                // True only for the last of the 600 passes, and set before Frame and Present so
                // that whatever either one draws is caught.
                device.recording = i == 599;
                eng.world.Frame(1.0 / 60);
                eng.draw.Present();
            }
            // The frame and the counts are taken while the scene still stands, before its objects
            // are destroyed.
            out = device.frame;
            out.bodies = eng.physics.Backend().BodyCount();
            out.colliders = eng.physics.Backend().ColliderCount();
            eng.world.DestroyEverything();
        }
        ResetAllGameStatics();
        return out;
    }();
    return recorded;
}

// Expects tightly packed rows of four bytes per pixel, hence the pitch of width * 4. Returns null
// if the texture cannot be created; otherwise the caller must destroy it.
SDL_Texture* Upload(SDL_Renderer* r, const Image& image) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Clamps before scaling, so an out-of-range colour cannot wrap round: 1.2 gives 255, -0.1 gives 0,
// and 0.5 gives 127.5, rounded to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
}

void BM_FloorReplayGameFrameDraw(benchmark::State& state) {
    // Fetched ahead of the timed loop, so playing the game to record the frame is not measured.
    const Recording& rec = GameFrame();
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!r) {
        state.SkipWithError("no software renderer");
        return;
    }
    std::map<const Image*, SDL_Texture*> textures;
    // Uploads each distinct copy at its first use and finds it in the map afterwards. The keys
    // stay valid because the recording holds the copies for the whole run.
    auto tex = [&](const std::shared_ptr<Image>& img) -> SDL_Texture* {
        if (!img) return nullptr;
        auto& t = textures[img.get()];
        if (!t) t = Upload(r, *img);
        return t;
    };
    std::vector<SDL_Vertex> verts;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, Byte(rec.clear.r), Byte(rec.clear.g), Byte(rec.clear.b), 255);
        SDL_RenderClear(r);
        for (const ImageCall& c : rec.images) {
            SDL_Texture* t = tex(c.image);
            SDL_SetTextureColorMod(t, Byte(c.tint.r), Byte(c.tint.g), Byte(c.tint.b));
            SDL_SetTextureAlphaMod(t, Byte(c.tint.a));
            // SDL wants a top-left corner and a positive size, so the mirroring moves into the
            // flip flag: centre x 100 with width -40 becomes x 80, width 40, flipped.
            SDL_FRect dst{c.centre.x - std::fabs(c.size.x) * 0.5f,
                          c.centre.y - std::fabs(c.size.y) * 0.5f, std::fabs(c.size.x),
                          std::fabs(c.size.y)};
            // SDL turns clockwise for positive angles, so a recorded 30 is passed as -30. The null
            // centre makes it turn about the middle of dst.
            SDL_RenderCopyExF(r, t, nullptr, &dst, -c.angle, nullptr,
                              c.size.x < 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        for (const TriangleCall& c : rec.triangles) {
            verts.clear();
            for (const DrawVertex& v : c.vertices)
                verts.push_back(
                    {{v.position.x, v.position.y},
                     {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                     {v.uv.x, v.uv.y}});
            SDL_RenderGeometry(r, tex(c.image), verts.data(), static_cast<int>(verts.size()),
                               c.indices.empty() ? nullptr : c.indices.data(),
                               static_cast<int>(c.indices.size()));
        }
        SDL_RenderPresent(r);
        benchmark::DoNotOptimize(screen->pixels);
    }
    state.counters["images"] = static_cast<double>(rec.images.size());
    state.counters["triangleLists"] = static_cast<double>(rec.triangles.size());
    // Textures go before the renderer that owns them, and the renderer before the surface it draws
    // into.
    for (auto& [_, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_FloorReplayGameFrameDraw)->Unit(benchmark::kMillisecond);

void BM_FloorReplayGameFramePhysics(benchmark::State& state) {
    const Recording& rec = GameFrame();
    b2World world(b2Vec2(0, 0));
    std::vector<b2Body*> bodies;
    // Tiles: kinematic boxes; the rod: a dynamic bar with two balls on a motor hinge.
    for (int i = 0; i + 1 < rec.bodies; ++i) {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        // Six tiles to a row, 0.75 apart, which is the full width of a box, so neighbours touch
        // edge to edge. Tile 8 lands at (1.5, 0.75).
        def.position.Set(static_cast<float>(i % 6) * 0.75f, static_cast<float>(i / 6) * 0.75f);
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.375f, 0.375f);
        b->CreateFixture(&box, 1);
        bodies.push_back(b);
    }
    b2BodyDef rodDef;
    rodDef.type = b2_dynamicBody;
    b2Body* rod = world.CreateBody(&rodDef);
    b2CircleShape ball;
    ball.m_radius = 0.2f;
    b2FixtureDef fd;
    fd.shape = &ball;
    // Sensors report overlaps without pushing anything, so the rod sweeps over the tiles freely;
    // the density still gives it mass.
    fd.isSensor = true;
    fd.density = 1;
    // Each tile has used one collider and the rod takes the remainder, alternating between its two
    // ends. With 20 bodies and 22 colliders there are 19 tiles, so three circles go on at 0.6,
    // -0.6 and 0.6. CreateFixture clones the shape, so one ball can be moved and reused.
    for (int extra = rec.colliders - static_cast<int>(bodies.size()); extra > 0; --extra) {
        ball.m_p.Set(0, extra % 2 ? 0.6f : -0.6f);
        rod->CreateFixture(&fd);
    }
    b2RevoluteJointDef hinge;
    // The first tile sits at the origin, so the rod's circles turn about its centre.
    hinge.Initialize(bodies.empty() ? rod : bodies[0], rod, b2Vec2(0, 0));
    hinge.enableMotor = true;
    hinge.motorSpeed = 4;
    hinge.maxMotorTorque = 1500;
    world.CreateJoint(&hinge);
    for (auto _ : state) {
        // At motor speed 4 a step of 0.02 turns the rod about 0.08 radians. The world is not reset
        // between passes, so each step goes on from the last.
        world.Step(0.02f, 8, 3);
        benchmark::DoNotOptimize(rod->GetAngle());
    }
    state.counters["bodies"] = rec.bodies;
    state.counters["colliders"] = rec.colliders;
}
BENCHMARK(BM_FloorReplayGameFramePhysics)->Unit(benchmark::kMicrosecond);

}  // namespace
