// The floor under the engine's frame benchmark: the same work done straight on the libraries,
// with none of the engine in between. SDL's software renderer draws sprites into a 1080x1920
// screen in memory, and Box2D steps a zero-gravity world with a motor-driven rod, the way a
// game frame uses them. The engine's own numbers are read against these.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kScreenW = 1080, kScreenH = 1920;

// A white disc with a soft one-pixel edge, like the game's ball pictures.
SDL_Texture* MakeDisc(SDL_Renderer* renderer, int size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    float c = size * 0.5f, r = size * 0.5f - 1.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            float a = std::fmin(std::fmax(r - d + 0.5f, 0.0f), 1.0f);
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    SDL_Texture* t =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, rgba.data(), size * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void BM_FloorDraw(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    SDL_Texture* big = renderer ? MakeDisc(renderer, 256) : nullptr;
    SDL_Texture* small = renderer ? MakeDisc(renderer, 64) : nullptr;
    if (!big || !small) {
        state.SkipWithError("no software renderer");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 30, 34, 60, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < sprites; ++i) {
            // Sizes from 24 to 280 px, a third of them turned, all tinted and partly see-through.
            float side = 24.0f + static_cast<float>((i * 37) % 257);
            float x = static_cast<float>((i * 131 + frame * 3) % kScreenW);
            float y = static_cast<float>((i * 241) % kScreenH);
            SDL_FRect dst{x - side * 0.5f, y - side * 0.5f, side, side};
            SDL_Texture* t = side > 96 ? big : small;
            SDL_SetTextureColorMod(t, static_cast<Uint8>(80 + i % 170), 200,
                                   static_cast<Uint8>(255 - i % 120));
            SDL_SetTextureAlphaMod(t, static_cast<Uint8>(140 + i % 110));
            if (i % 3 == 0) {
                SDL_RenderCopyExF(renderer, t, nullptr, &dst, (i * 29 + frame) % 360, nullptr,
                                  SDL_FLIP_NONE);
            } else {
                SDL_RenderCopyF(renderer, t, nullptr, &dst);
            }
        }
        SDL_RenderPresent(renderer);
        benchmark::DoNotOptimize(screen->pixels);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * sprites);
    SDL_DestroyTexture(big);
    SDL_DestroyTexture(small);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_FloorDraw)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FloorPhysics(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, 0.0f));

    // A box of walls keeps the bodies together so contacts go on for the whole run.
    b2BodyDef wallDef;
    b2Body* walls = world.CreateBody(&wallDef);
    b2Vec2 corners[4] = {{-12, -12}, {12, -12}, {12, 12}, {-12, 12}};
    b2ChainShape loop;
    loop.CreateLoop(corners, 4);
    walls->CreateFixture(&loop, 0.0f);

    // The rod: two balls on a bar, turned around a pin by a motor.
    b2BodyDef pinDef;
    b2Body* pin = world.CreateBody(&pinDef);
    b2BodyDef rodDef;
    rodDef.type = b2_dynamicBody;
    b2Body* rod = world.CreateBody(&rodDef);
    b2PolygonShape bar;
    bar.SetAsBox(2.0f, 0.1f);
    rod->CreateFixture(&bar, 1.0f);
    b2CircleShape end;
    end.m_radius = 0.4f;
    end.m_p.Set(-2.0f, 0.0f);
    rod->CreateFixture(&end, 1.0f);
    end.m_p.Set(2.0f, 0.0f);
    rod->CreateFixture(&end, 1.0f);
    b2RevoluteJointDef motor;
    motor.Initialize(pin, rod, b2Vec2(0.0f, 0.0f));
    motor.enableMotor = true;
    motor.motorSpeed = 3.0f;
    motor.maxMotorTorque = 1000.0f;
    world.CreateJoint(&motor);

    for (int i = 0; i < bodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        float angle = static_cast<float>(i) * 2.399f;  // spread on a spiral, outside the rod
        float radius = 3.0f + 0.08f * static_cast<float>(i);
        def.position.Set(radius * std::cos(angle), radius * std::sin(angle));
        def.linearVelocity.Set(std::sin(angle * 3.0f), std::cos(angle * 5.0f));
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f;
        fixture.restitution = 0.3f;
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        b2PolygonShape box;
        box.SetAsBox(0.3f, 0.25f);
        fixture.shape = (i % 2 == 0) ? static_cast<const b2Shape*>(&circle) : &box;
        body->CreateFixture(&fixture);
    }

    for (auto _ : state) {
        world.Step(0.02f, 8, 3);
        benchmark::DoNotOptimize(rod->GetAngle());
    }
    state.SetItemsProcessed(state.iterations() * bodies);
}
BENCHMARK(BM_FloorPhysics)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
