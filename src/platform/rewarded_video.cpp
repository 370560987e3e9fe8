/*
 * Plays a short clip drawn by the engine itself in place of a rewarded advertisement, and tells
 * registered listeners what happened. Show hands the clip to a component on a kept object, whose
 * routine builds an overlay, animates it each frame, closes it and reports the outcome. Readiness
 * and refusals go through a queue on that same component, emptied on its next frame; with no world
 * they are delivered at once. The base class keeps the listener list and reaches the one installed
 * service through a slot in the engine context.
 */
#include "platform/rewarded_video.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "platform/backend/engine_context.h"
#include "platform/image.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/require.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {

namespace {

// BuildOverlay writes the countdown's first text, "Reward in 5", by hand, so a new length must be
// changed there too.
constexpr float kClipSeconds = 5.0f;

std::unique_ptr<RewardedVideoService>& Slot() {
    return Context().services.rewardedVideo;
}

// The empty check matters: all_of alone would accept an empty identifier.
bool AllDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ---------------------------------------------------------------- pictures of the clip
// The engine has no art of the app's to borrow, so the clip draws its own: a faceted gem and a
// soft halo, both white so a tint colours them. Each is 4x4 supersampled for smooth edges.

void PutPixel(Image& img, int x, int y, float shade, float coverage) {
    // Coverage goes to alpha alone and the shade is stored unscaled by it. Adding 0.5 rounds to
    // nearest, so 0.5 is stored as 128.
    std::uint8_t* p = img.Pixel(x, y);
    auto byte = [](float v) { return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    p[0] = p[1] = p[2] = byte(shade);
    p[3] = byte(coverage);
}

// Which facet of the gem a point in unit coordinates (y down) lies on; -1 outside. The crown
// runs from the table (y 0.18) to the girdle (y 0.38), the pavilion from there to the culet.
int GemFacet(float x, float y) {
    // Facets number left, middle, right: 0 to 2 in the crown, 3 to 5 in the pavilion. MakeGem uses
    // the number as an index into kShade, so the two must agree.
    if (y < 0.18f || y > 0.92f) return -1;
    if (y <= 0.38f) {
        float t = (y - 0.18f) / 0.20f;
        // The half-width grows from 0.22 to 0.44 down the crown. At y 0.28, t is 0.5 and half is
        // 0.33, so the gem spans x 0.17 to 0.83.
        float half = 0.22f + t * 0.22f;
        if (std::fabs(x - 0.5f) > half) return -1;
        if (x < 0.5f - half * 0.45f) return 0;
        if (x > 0.5f + half * 0.45f) return 2;
        return 1;
    }
    float t = (y - 0.38f) / 0.54f;
    // Starts at the crown's final 0.44, so the outlines meet, and shrinks to a point at y 0.92. At
    // y 0.65 half is 0.22 and the middle facet runs from x 0.39 to 0.61.
    float half = 0.44f * (1.0f - t);
    if (std::fabs(x - 0.5f) > half) return -1;
    if (x < 0.5f - half * 0.5f) return 3;
    if (x > 0.5f + half * 0.5f) return 5;
    return 4;
}

std::shared_ptr<const Image> MakeGem(int size) {
    static const float kShade[6] = {0.82f, 1.0f, 0.70f, 0.62f, 0.88f, 0.50f};
    auto img = std::make_shared<Image>(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float cover = 0, shade = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel on each axis.
                    int f = GemFacet((x + (sx + 0.5f) / 4) / size, (y + (sy + 0.5f) / 4) / size);
                    if (f < 0) continue;
                    cover += 1.0f / 16;
                    shade += kShade[f] / 16;
                }
            // Dividing by the coverage averages the shade over the samples that hit, so edges fade
            // without darkening: 8 hits on facet 0 give cover 0.5 and shade 0.41, stored as 0.82.
            // A pixel with no hit takes white at zero alpha, which avoids dividing by zero.
            PutPixel(*img, x, y, cover > 0 ? shade / cover : 1.0f, cover);
        }
    }
    return img;
}

std::shared_ptr<const Image> MakeHalo(int size) {
    auto img = std::make_shared<Image>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // One sample a pixel is enough here, as the squared falloff reaches zero smoothly at
            // the rim and leaves no hard edge: r 0.5 gives 0.25. The corners, where r passes 1,
            // are cut to zero.
            float a = r >= 1 ? 0 : (1 - r) * (1 - r);
            PutPixel(*img, x, y, 1.0f, a);
        }
    return img;
}

// A pill as wide as `w` and as tall as `h`, for the skip button and the countdown bar.
std::shared_ptr<const Image> MakePill(int w, int h) {
    auto img = std::make_shared<Image>(w, h);
    const float r = h * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float cover = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                    // The nearest point on the pill's middle line, which needs w to be at least h.
                    // For 240x96, r is 48 and the line runs from 48 to 192: x 10 is measured from
                    // 48, giving the round end, while x 100 is measured from itself, so only the
                    // height counts.
                    float cx = Clamp(px, r, w - r);
                    float dx = px - cx, dy = py - r;
                    if (dx * dx + dy * dy <= r * r) cover += 1.0f / 16;
                }
            PutPixel(*img, x, y, 1.0f, cover);
        }
    return img;
}

// The first call draws all four pictures, whichever is asked for, and they are kept until the
// program ends. A name that matches none of the others gets the pill.
Sprite CachedSprite(const char* name) {
    static const Sprite gem{MakeGem(192), "video-gem"};
    static const Sprite halo{MakeHalo(128), "video-halo"};
    static const Sprite pill{MakePill(240, 96), "video-pill"};
    static const Sprite bar{MakePill(768, 24), "video-bar"};
    std::string n = name;
    if (n == "gem") return gem;
    if (n == "halo") return halo;
    if (n == "bar") return bar;
    return pill;
}

// ---------------------------------------------------------------- the local service

class LocalRewardedVideo;

// Lives on a kept object so that reports and the clip survive scene loads; every callback of
// the local service leaves from here, on the main thread inside a frame.
class VideoHost : public Component {
  public:
    // Not owned. Host() sets it right after adding the component, before Play can run, and the
    // service's destructor asks for this object's destruction.
    LocalRewardedVideo* service = nullptr;
    std::vector<std::function<void()>> pending;
    // IsReady reads this, so a second Show during a clip is refused.
    bool playing = false;

    void OnFrame() override;
    void Play(const std::string& placementId);

  private:
    Routine Clip(std::string placementId);
    void BuildOverlay();
    void CloseOverlay();

    Ref<Object> overlay_;
    Ref<RectTransform> gem_;
    Ref<UiImage> halo_;
    Ref<RectTransform> barFill_;
    Ref<Text> countdown_;
    // Set by the SKIP button and acted on by Clip at its next step, so the overlay is closed from
    // one place only.
    bool skipRequested_ = false;
};

class LocalRewardedVideo : public RewardedVideoService {
  public:
    explicit LocalRewardedVideo(LocalVideoOptions options) : options_(std::move(options)) {}

    ~LocalRewardedVideo() override {
        // The host and its queued reports hold plain pointers to this service, so the host must go
        // with it.
        if (VideoHost* h = host_.get()) h->world().Destroy(&h->object());
    }

    void Initialize(const std::string& gameId) override {
        // A repeated call does not announce the placements again. A refused identifier leaves the
        // flag false, so a later call with a valid one still works.
        if (initialized_) return;
        if (!AllDigits(gameId)) {
            Diagnostic("rewarded video: the game identifier \"" + gameId +
                       "\" is not a number; videos are unavailable");
            Post([this] { NotifyError("no valid game identifier"); });
            return;
        }
        initialized_ = true;
        // The list is walked when the report runs, so a listener added after Initialize but before
        // the host's next frame still hears OnReady.
        Post([this] {
            for (const std::string& placement : options_.placements) NotifyReady(placement);
        });
    }

    bool IsReady(const std::string& placementId) override {
        VideoHost* h = host_.get();
        const auto& offered = options_.placements;
        const bool offers = std::find(offered.begin(), offered.end(), placementId) != offered.end();
        // No host means no clip is playing, so a host lost with its world cannot leave the service
        // stuck as busy.
        return initialized_ && offers && !(h && h->playing);
    }

    const std::string& Caption() const { return options_.caption; }
    std::shared_ptr<const Image> Picture() const {
        return options_.picture ? options_.picture() : nullptr;
    }

    void Show(const std::string& placementId) override {
        if (!IsReady(placementId)) {
            // A refusal still ends in OnFinished, so a caller waiting for the outcome gets one.
            // The identifier is captured by value because the report usually runs after Show has
            // returned.
            Post([this, placementId] {
                NotifyError("placement \"" + placementId + "\" is not ready");
                NotifyFinished(placementId, ShowResult::Failed);
            });
            return;
        }
        if (VideoHost* h = Host()) {
            h->Play(placementId);
        } else {
            // Reached only without a world: no clip can run, so the failure is reported before
            // Show returns.
            NotifyFinished(placementId, ShowResult::Failed);
        }
    }

    // The Notify methods are protected in the base and VideoHost is not derived from it, so the
    // clip reports through these two.
    void ReportStarted(const std::string& id) { NotifyStarted(id); }
    void ReportFinished(const std::string& id, ShowResult r) { NotifyFinished(id, r); }

  private:
    // The host of the current world, made on first use.
    VideoHost* Host() {
        // The handle reads empty once its world has destroyed the host, and a fresh one is then
        // made in the current world.
        if (VideoHost* h = host_.get()) return h;
        World* world = World::CurrentOrNull();
        if (!world) return nullptr;
        Object& o = world->CreateObject("RewardedVideo");
        o.KeepAcrossLoads();
        VideoHost* h = o.Add<VideoHost>();
        h->service = this;
        host_ = Ref<VideoHost>(h);
        return h;
    }
    // Delivers from the host's next frame; without a world there is no frame to wait for.
    void Post(std::function<void()> report) {
        if (VideoHost* h = Host()) {
            h->pending.push_back(std::move(report));
        } else {
            report();
        }
    }

    LocalVideoOptions options_;
    bool initialized_ = false;
    Ref<VideoHost> host_;
};

void VideoHost::OnFrame() {
    std::vector<std::function<void()>> due;
    // Swapping first lets a report post another one: it lands in the emptied queue for the next
    // frame instead of growing the vector being walked.
    due.swap(pending);
    for (auto& report : due) report();
}

void VideoHost::Play(const std::string& placementId) {
    // Set before the routine starts, so a listener that asks IsReady from OnStarted already gets
    // false.
    playing = true;
    skipRequested_ = false;
    StartRoutine(Clip(placementId));
}

// The identifier is taken by value because the routine outlives the call, and a reference could
// dangle after the first co_await.
Routine VideoHost::Clip(std::string placementId) {
    BuildOverlay();
    service->ReportStarted(placementId);
    const double start = world().Time().realTime;
    for (;;) {
        co_await NextFrame{};
        const float t = static_cast<float>(world().Time().realTime - start);
        // The small margin lets a time that rounding left just under five seconds count as
        // complete.
        const bool done = t + 1e-6f >= kClipSeconds;
        if (skipRequested_ || done) {
            // The overlay is closed and `playing` cleared before the report, so a listener can
            // show the next video from within OnFinished. A skip pressed in the frame the clip
            // completes still counts as Skipped.
            CloseOverlay();
            playing = false;
            service->ReportFinished(
                placementId, done && !skipRequested_ ? ShowResult::Finished : ShowResult::Skipped);
            co_return;
        }
        // Swings between 0 and 1 about 1.1 times a second, which takes the gem's scale from 1 to
        // 1.07 and the halo's alpha from 0.25 to 0.55.
        const float pulse = 0.5f + 0.5f * std::sin(t * 2 * kPi * 1.1f);
        if (RectTransform* g = Require(gem_, "the video's gem")) {
            float s = 1.0f + 0.07f * pulse;
            g->object().SetLocalScale({s, s, 1});
            g->object().SetLocalEuler({0, 0, 6.0f * std::sin(t * 1.7f)});
        }
        if (UiImage* h = Require(halo_, "the video's halo")) h->color.a = 0.25f + 0.3f * pulse;
        if (RectTransform* f = Require(barFill_, "the video's bar"))
            f->anchorMax.x = Clamp01(1 - t / kClipSeconds);
        if (Text* c = Require(countdown_, "the video's countdown")) {
            // Rounds up, so 0.5 s in still reads 5. The 1e-4 stops a hair of rounding from holding
            // a number too long: at 0.99995 s it gives 4, not 5. Near the end the result can reach
            // 0, which the max below shows as 1.
            int left = static_cast<int>(std::ceil(kClipSeconds - t - 1e-4f));
            c->text = "Reward in " + std::to_string(std::max(left, 1));
        }
    }
}

// With equal anchors the rectangle hangs on one point and `size` gives its extent; with anchors
// apart it stretches with the parent, and the default zero adds nothing.
RectTransform* AddRect(World& world, Object& parent, const char* name, Vec2 min, Vec2 max,
                       Vec2 size = {0, 0}) {
    Object& o = world.CreateObject(name, &parent);
    auto* rt = o.Add<RectTransform>();
    rt->anchorMin = min;
    rt->anchorMax = max;
    rt->sizeDelta = size;
    return rt;
}

Text* AddText(World& world, Object& parent, const char* name, Vec2 min, Vec2 max, std::string text,
              int size, Color color) {
    RectTransform* rt = AddRect(world, parent, name, min, max);
    auto* t = rt->object().Add<Text>();
    t->text = std::move(text);
    t->settings.fontSize = size;
    t->color = color;
    // Labels let presses through, so the one over the SKIP button does not take the press meant
    // for it.
    t->raycastTarget = false;
    return t;
}

void VideoHost::BuildOverlay() {
    World& w = world();
    Object& root = w.CreateObject("RewardedVideoOverlay", &object());
    auto* canvas = root.Add<Canvas>();
    canvas->sortOrder = 5000;  // above the scene fader and every screen
    overlay_ = Ref<Object>(&root);

    // The backdrop takes every press, so nothing underneath reacts while the clip plays.
    RectTransform* back = AddRect(w, root, "Backdrop", {0, 0}, {1, 1});
    auto* backImage = back->object().Add<UiImage>();
    backImage->color = Color(0.03f, 0.05f, 0.09f, 0.94f);
    back->object().Add<PointerReceiver>();

    AddText(w, root, "Title", {0, 0.86f}, {1, 0.91f}, "REWARDED VIDEO", 40,
            Color(0.6f, 0.8f, 0.85f, 0.8f));

    // Sized and placed to fit a landscape screen's 1080 units of height as well as a portrait's.
    RectTransform* halo = AddRect(w, root, "Halo", {0.5f, 0.58f}, {0.5f, 0.58f}, {560, 560});
    auto* haloImage = halo->object().Add<UiImage>();
    haloImage->sprite = CachedSprite("halo");
    haloImage->color = Color(0.35f, 0.9f, 1.0f, 0.4f);
    haloImage->raycastTarget = false;
    halo_ = Ref<UiImage>(haloImage);

    RectTransform* gem = AddRect(w, root, "Gem", {0.5f, 0.58f}, {0.5f, 0.58f}, {300, 300});
    auto* gemImage = gem->object().Add<UiImage>();
    // The app's picture keeps its own colours and proportions inside the 300x300 square. The
    // built-in gem is only shades of white, so it needs the tint.
    if (std::shared_ptr<const Image> own = service->Picture()) {
        gemImage->sprite = Sprite{std::move(own), "video-reward"};
        gemImage->preserveAspect = true;
    } else {
        gemImage->sprite = CachedSprite("gem");
        gemImage->color = Color(0.55f, 0.95f, 1.0f, 1);
    }
    gemImage->raycastTarget = false;
    gem_ = Ref<RectTransform>(gem);

    AddText(w, root, "Caption", {0, 0.27f}, {1, 0.33f}, service->Caption(), 56, Color::White());

    RectTransform* track = AddRect(w, root, "Track", {0.15f, 0.22f}, {0.85f, 0.22f}, {0, 24});
    auto* trackImage = track->object().Add<UiImage>();
    trackImage->sprite = CachedSprite("bar");
    trackImage->color = Color(1, 1, 1, 0.14f);
    trackImage->raycastTarget = false;
    // A child spanning the whole track, so the anchorMax.x that Clip sets is the fraction of time
    // left: 0.6 after two seconds.
    RectTransform* fill = AddRect(w, track->object(), "Fill", {0, 0}, {1, 1});
    auto* fillImage = fill->object().Add<UiImage>();
    fillImage->sprite = CachedSprite("bar");
    fillImage->color = Color(0.35f, 0.9f, 1.0f, 1);
    fillImage->raycastTarget = false;
    barFill_ = Ref<RectTransform>(fill);

    countdown_ = Ref<Text>(AddText(w, root, "Countdown", {0, 0.13f}, {1, 0.18f}, "Reward in 5", 40,
                                   Color(0.6f, 0.8f, 0.85f, 0.9f)));

    RectTransform* skip = AddRect(w, root, "RewardedVideoSkip", {1, 1}, {1, 1}, {240, 96});
    // With anchor and pivot both at the top right corner, the offset leaves margins of 48 from the
    // right and 72 from the top. The size matches the 240x96 pill, so its round ends are not
    // stretched.
    skip->pivot = {1, 1};
    skip->anchoredPosition = {-48, -72};
    auto* skipImage = skip->object().Add<UiImage>();
    skipImage->sprite = CachedSprite("pill");
    skipImage->color = Color(1, 1, 1, 0.16f);
    auto* button = skip->object().Add<Button>();
    button->targetGraphic = Ref<Graphic>(skipImage);
    button->onClick.AddListener([this] { skipRequested_ = true; }, this);
    AddText(w, skip->object(), "Label", {0, 0}, {1, 1}, "SKIP", 40, Color::White());
}

void VideoHost::CloseOverlay() {
    // An overlay that is already gone reads as null and is left alone.
    if (Object* o = overlay_.get()) world().Destroy(o);
    overlay_.reset();
}

}  // namespace

// ---------------------------------------------------------------- service base

RewardedVideoService& RewardedVideoService::Get() {
    auto& slot = Slot();
    if (!slot) slot = MakeLocalRewardedVideo({});
    return *slot;
}

void RewardedVideoService::Install(std::unique_ptr<RewardedVideoService> service) {
    Slot() = std::move(service);
}

void RewardedVideoService::AddListener(RewardedVideoListener* listener, const Lifetime* owner) {
    if (!listener) return;
    // Only the owner's token is kept, never the owner. A listener added without one must outlive
    // the service, and one added twice is called twice.
    listeners_.push_back({listener, owner ? owner->Token() : nullptr});
}

namespace {
// A component counts as gone as soon as its destruction is requested, not only once the frame
// has freed it.
bool EntryLive(const std::shared_ptr<LifeToken>& owner, RewardedVideoListener* listener) {
    // The token is tested before the listener is touched: once the owner is dead the listener's
    // memory may be freed, and dynamic_cast would read it.
    if (!owner) return true;
    if (!owner->alive) return false;
    auto* component = dynamic_cast<Component*>(listener);
    return !(component && component->IsDestroyed());
}
}  // namespace

int RewardedVideoService::ListenerCount() const {
    return static_cast<int>(std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) {
        return EntryLive(e.owner, e.listener);
    }));
}

template <class Call>
void RewardedVideoService::Notify(const Call& call) {
    // A copy, because a listener may add another while it is being called.
    const std::vector<Entry> entries = listeners_;
    // Liveness is tested just before each call, so a listener destroyed by an earlier one in the
    // same round is skipped. One added during the round first hears the next report.
    for (const Entry& e : entries)
        if (EntryLive(e.owner, e.listener)) call(*e.listener);
    // Narrower than EntryLive: a component whose destruction is only requested is skipped above
    // but stays listed until its token goes dead.
    std::erase_if(listeners_, [](const Entry& e) { return e.owner && !e.owner->alive; });
}

void RewardedVideoService::NotifyReady(const std::string& placementId) {
    Notify([&](RewardedVideoListener& l) { l.OnReady(placementId); });
}
void RewardedVideoService::NotifyError(const std::string& message) {
    Notify([&](RewardedVideoListener& l) { l.OnError(message); });
}
void RewardedVideoService::NotifyStarted(const std::string& placementId) {
    Notify([&](RewardedVideoListener& l) { l.OnStarted(placementId); });
}
void RewardedVideoService::NotifyFinished(const std::string& placementId, ShowResult result) {
    Notify([&](RewardedVideoListener& l) { l.OnFinished(placementId, result); });
}

std::unique_ptr<RewardedVideoService> MakeLocalRewardedVideo(LocalVideoOptions options) {
    return std::make_unique<LocalRewardedVideo>(std::move(options));
}

}  // namespace engine
