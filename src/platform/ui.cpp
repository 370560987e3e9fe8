#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/engine_context.h"
#include "platform/camera.h"
#include "platform/render_device.h"
#include "platform/world.h"

namespace engine {

// The right operand's translation goes through this map's linear part before this map's own
// translation is added, so the order of the factors matters.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

namespace {

// A rect's placement: its local units (origin at the pivot) to canvas units.
struct Frame {
    // The pivot is the point (0, 0) of the local units, so rotation and scale turn about it.
    Affine2D toCanvas;
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
};

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
// The bottom-left corner in local units: a 100 x 40 rect with its pivot at (0.5, 0.5) starts at
// (-50, -20).
Vec2 RectMinOf(const Frame& f) {
    return {-f.pivot.x * f.size.x, -f.pivot.y * f.size.y};
}

// A canvas nested under another gives nullptr here, so the frame code treats it as an ordinary
// rect.
Canvas* CanvasOn(const Object& o) {
    Canvas* c = o.Get<Canvas>();
    return c && c->IsRoot() ? c : nullptr;
}

// In screen mode the size comes from the screen alone and the rect's anchors, offset and sizeDelta
// are ignored; only its pivot counts. In world mode the map stays the identity, so canvas (0, 0)
// is the pivot, which CanvasToScreen places at the object's own origin.
Frame RootFrame(const Canvas& canvas) {
    Frame f;
    const RectTransform* rt = canvas.Get<RectTransform>();
    if (rt) f.pivot = rt->pivot;
    if (canvas.mode == Canvas::Mode::Screen) {
        float s = canvas.ScaleFactor();
        f.size = Camera::ScreenSize() / s;
        // Canvas units start at the screen's bottom-left corner.
        f.toCanvas = Affine2D::Translate(Mul(f.pivot, f.size));
    } else {
        f.size = rt ? rt->sizeDelta : Vec2{100, 100};
    }
    return f;
}

// Works on each axis alone. With a parent 200 wide, anchors 0 and 1, pivot 0.5 and sizeDelta -20,
// the span gives 200 - 20 = 180 for the width, and the pivot lands at -100 + 200 * 0.5 = 0, the
// parent's middle.
Frame ChildFrame(const Frame& parent, const RectTransform& rt) {
    Vec2 span = rt.anchorMax - rt.anchorMin;
    Vec2 anchorRef = rt.anchorMin + Mul(span, rt.pivot);
    Vec2 pos = RectMinOf(parent) + Mul(parent.size, anchorRef) + rt.anchoredPosition;
    Frame f;
    f.size = Mul(parent.size, span) + rt.sizeDelta;
    // Only shrinks: a 200 x 100 box with aspectFit 1 becomes 100 x 100. The pivot's place is
    // already fixed above, so the rect shrinks about it. The size checks keep the division away
    // from zero.
    if (rt.aspectFit > 0 && f.size.x > 0 && f.size.y > 0) {
        if (f.size.x / f.size.y > rt.aspectFit)
            f.size.x = f.size.y * rt.aspectFit;
        else
            f.size.y = f.size.x / rt.aspectFit;
    }
    f.pivot = rt.pivot;
    const Object& o = rt.object();
    float angle = o.LocalRotation().ZAngle() * kDegToRad;
    Vec3 scale = o.LocalScale();
    float cs = std::cos(angle), sn = std::sin(angle);
    // Scale is applied first, then rotation, then the move to the pivot's place.
    // SetParentKeepingPlace undoes exactly this form, so the two must change together.
    Affine2D local{cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y};
    f.toCanvas = parent.toCanvas * local;
    return f;
}

// Walks up to the root canvas; objects without a RectTransform pass their parent's rect on.
Frame FrameOf(const Object& o, Canvas** root) {
    // The recursion ends at the root canvas, whose own parents have no say in the layout.
    if (Canvas* c = CanvasOn(o)) {
        *root = c;
        return RootFrame(*c);
    }
    const RectTransform* rt = o.Get<RectTransform>();
    if (!o.Parent()) {
        *root = nullptr;
        // Outside any canvas the topmost object gets an identity map, so sizes can still be asked
        // for; the null root tells the caller there is no canvas.
        Frame f;
        if (rt) {
            f.size = rt->sizeDelta;
            f.pivot = rt->pivot;
        }
        return f;
    }
    Frame parent = FrameOf(*o.Parent(), root);
    return rt ? ChildFrame(parent, *rt) : parent;
}

// Returns false and leaves `out` untouched when the map is flat, as with a scale of 0. `m` and
// `out` must be different objects, because `out` is written while `m` is still being read.
bool Invert(const Affine2D& m, Affine2D& out) {
    float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.0f / det;
    out.a = m.d * inv;
    out.b = -m.b * inv;
    out.c = -m.c * inv;
    out.d = m.a * inv;
    // The inverse translation is the original one negated and sent through the inverse linear
    // part, so these lines need out.a to out.d already set.
    out.tx = -(out.a * m.tx + out.c * m.ty);
    out.ty = -(out.b * m.tx + out.d * m.ty);
    return true;
}

std::vector<Canvas*>& CanvasList() {
    return Context().ui.canvases;
}

std::vector<Graphic*>& FadingList() {
    return Context().ui.fading;
}

std::uint64_t NextCanvasSerial() {
    return Context().ui.nextCanvasSerial++;
}

void EnsureRect(Component& c) {
    if (!c.object().Get<RectTransform>()) c.object().Add<RectTransform>();
}

// Bottom-up counterpart of the product that VisitGraphics builds on its way down, for asking about
// a single object.
float GroupAlpha(const Object& o) {
    float a = 1;
    for (const Object* p = &o; p; p = p->Parent())
        for (CanvasGroup* g : p->GetAll<CanvasGroup>())
            if (g->enabled()) a *= g->alpha;
    return a;
}

// Visits the graphics of a canvas in draw order with their frames and inherited group alpha.
template <class Fn>
void VisitGraphics(const Object& o, const Frame& frame, float groupAlpha, Fn& fn) {
    // `groupAlpha` is passed by value, so a group's factor reaches its own object and descendants
    // but not its siblings.
    if (!o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components()) {
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
            if (!g->IsDestroyed() && g->enabled()) groupAlpha *= g->alpha;
    }
    // A second pass over the components, so that a CanvasGroup listed after a Graphic on the same
    // object still fades it.
    for (const auto& c : o.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->IsActiveAndEnabled()) fn(*g, frame, groupAlpha);
    }
    // Children come after their parent's graphics and in list order, so they draw on top of it.
    // Nested canvases get no special handling: their sortOrder plays no part here.
    for (const Object* child : o.Children()) {
        if (!child->ActiveInHierarchy() || child->IsDestroyed()) continue;
        const RectTransform* rt = child->Get<RectTransform>();
        if (rt)
            VisitGraphics(*child, ChildFrame(frame, *rt), groupAlpha, fn);
        else
            VisitGraphics(*child, frame, groupAlpha, fn);
    }
}

std::vector<DrawVertex>& ScratchVertices() {
    return Context().ui.scratchVertices;
}
std::vector<int>& ScratchIndices() {
    return Context().ui.scratchIndices;
}

// Expects four vertices in order around the quad, starting at `base`; the two triangles share the
// diagonal from the first to the third. Base 4 gives 4, 5, 6 and 4, 6, 7.
void AddQuadIndices(std::vector<int>& idx, int base) {
    const int q[6] = {0, 1, 2, 0, 2, 3};
    for (int k : q) idx.push_back(base + k);
}

}  // namespace

// ---------------------------------------------------------------- RectTransform

void RectTransform::Stretch() {
    // The pivot and aspectFit are left alone, so a rect with an aspectFit above 0 can still end up
    // smaller than its parent.
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
}

Vec2 RectTransform::Size() const {
    Canvas* root = nullptr;
    return FrameOf(object(), &root).size;
}

// Corners pass through the full map, so a rotated rect gives its turned corners rather than an
// upright bounding box.
std::array<Vec2, 4> RectTransform::RectInCanvas() const {
    Canvas* root = nullptr;
    Frame f = FrameOf(object(), &root);
    Vec2 lo = RectMinOf(f);
    Vec2 hi = lo + f.size;
    return {f.toCanvas.Apply(lo), f.toCanvas.Apply({lo.x, hi.y}), f.toCanvas.Apply(hi),
            f.toCanvas.Apply({hi.x, lo.y})};
}

std::optional<std::array<Vec2, 4>> RectTransform::ScreenCorners() const {
    Canvas* root = RootCanvas();
    if (!root) return std::nullopt;
    std::optional<Affine2D> toScreen = root->CanvasToScreen();
    if (!toScreen) return std::nullopt;
    std::array<Vec2, 4> corners = RectInCanvas();
    for (Vec2& p : corners) p = toScreen->Apply(p);
    return corners;
}

// Goes on past the first canvas found and overwrites it, so the topmost one wins.
Canvas* RectTransform::RootCanvas() const {
    Canvas* root = nullptr;
    for (const Object* o = &object(); o; o = o->Parent())
        if (Canvas* c = o->Get<Canvas>()) root = c;
    return root;
}

void RectTransform::SetParentKeepingPlace(Object& parent) {
    Canvas* oldRoot = nullptr;
    Canvas* newRoot = nullptr;
    // Both frames must be measured before the object moves, since FrameOf follows the current
    // parent.
    const Frame now = FrameOf(object(), &oldRoot);
    const Frame host = FrameOf(parent, &newRoot);
    object().SetParent(&parent, false);
    Affine2D hostInverse;
    // A host flattened to zero scale has no inverse; the object is then already under its new
    // parent and its rect fields keep their old values.
    if (!Invert(host.toCanvas, hostInverse)) return;
    // The local map the rect needs under its new parent: rotation and scale go to the object's
    // transform, the translation to the anchored position; the size in its own units is kept.
    const Affine2D local = hostInverse * now.toCanvas;
    // Splits the map into scale and angle. The first column's length is the x scale, and the
    // determinant is the product of both scales, so the y scale carries the sign of a mirrored
    // rect. For a = 0, b = 2, c = -3, d = 0: scaleX is 2, det is 6, scaleY is 3 and the angle is
    // 90 degrees.
    const float scaleX = std::sqrt(local.a * local.a + local.b * local.b);
    const float det = local.a * local.d - local.b * local.c;
    const float scaleY = scaleX > 0 ? det / scaleX : 0;
    const float angle = std::atan2(local.b, local.a) * kRadToDeg;
    object().SetLocalEuler({0, 0, angle});
    const Vec3 oldScale = object().LocalScale();
    object().SetLocalScale({scaleX, scaleY, oldScale.z});
    const Vec2 span = anchorMax - anchorMin;
    const Vec2 anchorRef = anchorMin + Mul(span, pivot);
    // ChildFrame's position and size sums solved for the two offsets: a rect 180 wide stretched
    // over a host 200 wide gets a sizeDelta of -20.
    anchoredPosition = Vec2{local.tx, local.ty} - (RectMinOf(host) + Mul(host.size, anchorRef));
    sizeDelta = now.size - Mul(host.size, span);
}

// ---------------------------------------------------------------- Canvas

Canvas::Canvas() : serial_(NextCanvasSerial()) {}

// Takes the canvas off the list if it is still there; after an earlier OnDisabled this does
// nothing.
Canvas::~Canvas() {
    OnDisabled();
}

void Canvas::OnCreated() {
    EnsureRect(*this);
}

void Canvas::OnEnabled() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(CanvasList().size());
    CanvasList().push_back(this);
}

// Constant-time removal: the last canvas moves into this one's slot and learns its new index. When
// this canvas is itself the last, `last` is this object, so listIndex_ may be set to -1 only at
// the end.
void Canvas::OnDisabled() {
    if (listIndex_ < 0) return;
    auto& list = CanvasList();
    Canvas* last = list.back();
    list[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    list.pop_back();
    listIndex_ = -1;
}

float Canvas::ScaleFactor() const {
    Vec2 screen = Camera::ScreenSize();
    if (referenceSize.x <= 0 || referenceSize.y <= 0) return 1;
    if (scaler == Scaler::ShapeFit) return ShapeScale(screen, referenceSize);
    // Blending the logarithms makes doubling and halving cancel. With a 1000 x 1000 reference on a
    // 2000 x 500 screen, lw is 1 and lh is -1, so a match of 0.5 gives a factor of 1, where a
    // plain average would give 1.25.
    float lw = std::log2(screen.x / referenceSize.x);
    float lh = std::log2(screen.y / referenceSize.y);
    return std::exp2(lw + (lh - lw) * Clamp01(match));
}

bool Canvas::IsRoot() const {
    for (const Object* o = object().Parent(); o; o = o->Parent())
        if (o->Get<Canvas>()) return false;
    return true;
}

std::optional<Affine2D> Canvas::CanvasToScreen() const {
    if (mode == Mode::Screen) {
        float s = ScaleFactor();
        // Flips y: at factor 2 on a screen 1000 pixels high, canvas (10, 20) becomes pixel (20,
        // 960).
        return Affine2D{s, 0, 0, -s, 0, Camera::ScreenSize().y};
    }
    const Camera* cam = Camera::Main();
    if (!cam) return std::nullopt;
    const Object& o = object();
    // Three points fix an affine map: the projected origin gives the translation, and the
    // projected unit steps along x and y give the two columns.
    Vec2 origin = cam->WorldToScreen(o.TransformPoint({0, 0, 0}));
    Vec2 ex = cam->WorldToScreen(o.TransformPoint({1, 0, 0})) - origin;
    Vec2 ey = cam->WorldToScreen(o.TransformPoint({0, 1, 0})) - origin;
    return Affine2D{ex.x, ex.y, ey.x, ey.y, origin.x, origin.y};
}

void Canvas::CollectInDrawOrder(std::vector<Canvas*>& out) {
    out.clear();
    World* w = World::CurrentOrNull();
    // Without a current world, the canvases of every world are taken.
    for (Canvas* c : CanvasList())
        if (c->IsActiveAndEnabled() && (!w || &c->world() == w) && c->IsRoot()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        bool aw = a->mode == Mode::World, bw = b->mode == Mode::World;
        if (aw != bw) return aw;
        if (aw) {
            float za = a->object().Position().z, zb = b->object().Position().z;
            if (za != zb) return za > zb;
        }
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        // std::sort doesn't keep equal elements in order and the list itself is shuffled by
        // removals, so the unique serial is what makes the order repeatable.
        return a->serial_ < b->serial_;
    });
}

void Canvas::Draw(RenderDevice& device, int& textQuads) {
    std::optional<Affine2D> toScreen = CanvasToScreen();
    if (!toScreen) return;
    auto draw = [&](Graphic& g, const Frame& f, float groupAlpha) {
        // Opacities above 1 (a fade factor or colour passed on unclamped) draw as fully opaque.
        float a = std::min(g.color.a * g.alpha_ * groupAlpha, 1.0f);
        if (a <= 0) return;
        Vec2 lo = RectMinOf(f);
        // Shadow first, then outline, then the graphic itself, so that the graphic covers both.
        if (const Shadow* sh = g.object().Get<Shadow>(); sh && sh->enabled()) {
            Color sc = sh->effectColor;
            sc.a *= a;
            // The offset sits between the two maps, so it is measured in canvas units and a
            // rotated rect's shadow still falls in the same direction.
            Affine2D m = *toScreen * Affine2D::Translate(sh->effectDistance) * f.toCanvas;
            if (sc.a > 0) g.Render({device, m, lo, f.size, sc, textQuads});
        }
        if (const Outline* ol = g.object().Get<Outline>(); ol && ol->enabled()) {
            Color oc = ol->effectColor;
            oc.a *= a;
            // Two opposite corners ring a bold text on every side; each more way costs a whole
            // extra pass of the text, which a software renderer feels.
            const float w = ol->width;
            const Vec2 ways[2] = {{w, -w}, {-w, w}};
            if (oc.a > 0)
                for (Vec2 way : ways)
                    g.Render({device, *toScreen * Affine2D::Translate(way) * f.toCanvas, lo, f.size,
                              oc, textQuads});
        }
        // The tint darkens only the graphic's own pass and leaves alpha, shadow and outline as
        // they are.
        float t = g.tint_;
        Color col{g.color.r * t, g.color.g * t, g.color.b * t, a};
        g.Render({device, *toScreen * f.toCanvas, lo, f.size, col, textQuads});
    };
    VisitGraphics(object(), RootFrame(*this), 1.0f, draw);
}

Graphic* Canvas::Raycast(Vec2 screenPx) {
    std::optional<Affine2D> toScreen = CanvasToScreen();
    if (!toScreen) return nullptr;
    Graphic* hit = nullptr;
    // The graphic drawn last wins, so keep the last one that contains the point.
    auto test = [&](Graphic& g, const Frame& f, float groupAlpha) {
        if (!g.raycastTarget || g.color.a * g.alpha_ * groupAlpha <= 0) return;
        Affine2D inv;
        if (!Invert(*toScreen * f.toCanvas, inv)) return;
        // Taking the pixel back into local units lets rotated and scaled rects be tested as plain
        // boxes, edges included. The whole rect counts, even where a sprite leaves part of it
        // empty.
        Vec2 p = inv.Apply(screenPx);
        Vec2 lo = RectMinOf(f);
        if (p.x >= lo.x && p.y >= lo.y && p.x <= lo.x + f.size.x && p.y <= lo.y + f.size.y)
            hit = &g;
    };
    VisitGraphics(object(), RootFrame(*this), 1.0f, test);
    return hit;
}

// ---------------------------------------------------------------- Graphic

Graphic::~Graphic() {
    if (fadeListed_) std::erase(FadingList(), this);
}

void Graphic::OnCreated() {
    EnsureRect(*this);
}

// The graphic stays listed until the next AdvanceFades drops it; fadeListed_ stays true meanwhile,
// so a new fade started before then doesn't list it twice.
void Graphic::SetAlpha(float alpha) {
    alpha_ = alpha;
    fade_.reset();
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    if (duration <= 0) {
        SetAlpha(target);
        return;
    }
    // The start is read from the clock the fade will run on, and the choice is stored with it so
    // that AdvanceFades compares like with like.
    const FrameTime& t = world().Time();
    fade_ = Fade{alpha_, target, ignoreTimeScale ? t.realTime : t.time, duration, ignoreTimeScale};
    if (!fadeListed_) {
        fadeListed_ = true;
        FadingList().push_back(this);
    }
}

// Not capped at 1, unlike the opacity Draw uses.
float Graphic::DrawnAlpha() const {
    return color.a * alpha_ * GroupAlpha(object());
}

void Graphic::AdvanceFades() {
    auto& list = FadingList();
    // The index moves on only past a running fade. A removed entry is replaced by the last one,
    // which then has to be looked at in the same slot.
    for (size_t i = 0; i < list.size();) {
        Graphic* g = list[i];
        if (g->fade_ && !g->IsDestroyed()) {
            const Fade& f = *g->fade_;
            const FrameTime& t = g->world().Time();
            double elapsed = (f.realTime ? t.realTime : t.time) - f.start;
            // The same slack the routine clock uses, so "at the end" matches a Seconds wait.
            if (elapsed + 1e-6 < f.duration) {
                // A fade from 1 to 0 over 2 seconds stands at 0.75 after half a second.
                g->alpha_ = f.from + (f.to - f.from) * static_cast<float>(elapsed / f.duration);
                ++i;
                continue;
            }
            // The target must be copied before the reset, because `f` refers into fade_.
            g->alpha_ = f.to;
            g->fade_.reset();
        }
        g->fadeListed_ = false;
        list[i] = list.back();
        list.pop_back();
    }
}

// ---------------------------------------------------------------- UiImage

void UiImage::Render(const RenderArgs& args) {
    const engine::Image* img = sprite.image.get();
    Vec2 lo = args.rectMin;
    Vec2 size = args.rectSize;
    // A square image in a 200 x 100 rect is drawn 100 x 100, moved in by 50 on the left to stay
    // centred.
    if (preserveAspect && img && img->width > 0 && img->height > 0 && size.x > 0 && size.y > 0) {
        float aspect = static_cast<float>(img->width) / static_cast<float>(img->height);
        Vec2 fit = size.x / size.y > aspect ? Vec2{size.y * aspect, size.y}
                                            : Vec2{size.x, size.x / aspect};
        lo = lo + (size - fit) * 0.5f;
        size = fit;
    }
    if (size.x <= 0 || size.y <= 0) return;
    const Affine2D& m = args.toScreen;
    auto& verts = ScratchVertices();
    auto& idx = ScratchIndices();
    verts.clear();
    idx.clear();

    float fill = type == Type::Filled ? Clamp01(fillAmount) : 1.0f;
    if (fill <= 0) return;
    if (fill >= 1) {
        Vec2 e1 = m.ApplyVector({size.x, 0});
        Vec2 e2 = m.ApplyVector({0, size.y});
        float det = e1.x * e2.y - e1.y * e2.x;
        float l1 = e1.Length(), l2 = e2.Length();
        // Tests whether the screen edges are perpendicular, relative to their lengths. Only then
        // do a centre, a size and an angle describe the rect in full; skewed, mirrored or
        // imageless rects go through triangles below.
        bool square = std::fabs(e1.x * e2.x + e1.y * e2.y) <= 1e-3f * l1 * l2;
        // Screen y points down, so an unmirrored rect has a negative determinant.
        if (img && square && det < 0) {
            Vec2 centre = m.Apply(lo + size * 0.5f);
            // The y is negated because screen y points down: an edge running straight up the
            // screen gives 90 degrees.
            float angle = std::atan2(-e1.y, e1.x) * kRadToDeg;
            args.device.DrawImage(*img, centre, {l1, l2}, angle, args.color);
            return;
        }
        const Vec2 corner[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // top-left first, clockwise
        for (Vec2 c : corner)
            verts.push_back({m.Apply(lo + Mul(size, c)), args.color, {c.x, 1 - c.y}});
        AddQuadIndices(idx, 0);
    } else {
        // A fan from the centre over the boundary of the unit square [-1, 1]^2, clockwise from
        // the top; corners of the square sit at multiples of 45 degrees in that space.
        auto add = [&](Vec2 n) {
            Vec2 uv{(n.x + 1) * 0.5f, (n.y + 1) * 0.5f};
            verts.push_back({m.Apply(lo + Mul(size, uv)), args.color, {uv.x, 1 - uv.y}});
        };
        // Dividing by the larger component pushes the direction out to the square's edge: 30
        // degrees gives (0.5, 0.866) / 0.866 = (0.577, 1).
        auto onSquare = [](float deg) {
            float r = deg * kDegToRad;
            Vec2 d{std::sin(r), std::cos(r)};
            float k = std::max(std::fabs(d.x), std::fabs(d.y));
            return Vec2{d.x / k, d.y / k};
        };
        add({0, 0});
        add({0, 1});
        float sweep = fill * 360.0f;
        const Vec2 corners[4] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
        // Adds the corners strictly inside the sweep; one exactly at its end comes from onSquare
        // instead. A fill of 0.5 sweeps 180 degrees, passes the corners at 45 and 135 and ends at
        // (0, -1): five vertices, three triangles.
        for (int i = 0; i < 4 && 45.0f + 90.0f * i < sweep; ++i) add(corners[i]);
        add(onSquare(sweep));
        for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) {
            idx.push_back(0);
            idx.push_back(i);
            idx.push_back(i + 1);
        }
    }
    args.device.DrawTriangles(img, verts.data(), static_cast<int>(verts.size()), idx.data(),
                              static_cast<int>(idx.size()));
}

// ---------------------------------------------------------------- Text

const TextLayout* Text::LayoutFor(Cached& cache, const TextSettings& s, float w, float h) const {
    std::shared_ptr<Font> font = Font::Default();
    if (!font) return nullptr;
    // Lays out again when the text, settings or box differ, or when the font no longer holds the
    // layout's atlas as current. The returned pointer leads into `cache` and its contents change
    // with the next layout made there, which is why Render keeps two caches.
    if (cache.w == w && cache.h == h && cache.text == text && cache.settings == s &&
        (!cache.layout.atlas || font->Current(cache.layout)))
        return &cache.layout;
    cache.layout = font->Layout(text, w, h, s);
    cache.text = text;
    cache.settings = s;
    cache.w = w;
    cache.h = h;
    return &cache.layout;
}

// Uses the same cache and box as Render, so asking for the size costs no extra layout. Without a
// font it falls back to the size set.
int Text::BestFitSize() const {
    Canvas* root = nullptr;
    Vec2 size = FrameOf(object(), &root).size;
    const TextLayout* layout = LayoutFor(logical_, settings, size.x, size.y);
    return layout ? layout->fontSize : settings.fontSize;
}

void Text::Render(const RenderArgs& args) {
    if (text.empty()) return;
    Vec2 size = args.rectSize;
    const TextLayout* layout = LayoutFor(logical_, settings, size.x, size.y);
    if (!layout) return;
    const Affine2D& m = args.toScreen;
    // Glyphs are rasterised at the size they cover on screen so scaled canvases stay crisp.
    float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    float k = 1;
    if (scale > 0 && std::fabs(scale - 1) > 0.01f) {
        // Sizes come from a ladder of twelve steps an octave: a text that grows or shrinks
        // every frame (a popup, a pressed button) reuses a few glyph atlases instead of making
        // one per size.
        const float wanted = layout->fontSize * scale;
        const float rung = std::exp2(std::round(std::log2(std::max(wanted, 1.0f)) * 12) / 12);
        TextSettings px = settings;
        // The fitting is already done in canvas units; fitting again at pixel size could choose
        // another size.
        px.bestFit = false;
        px.fontSize = std::max(1, static_cast<int>(std::lround(rung)));
        // Taken from the rounded size rather than from `scale`, so the box grows in step with the
        // glyphs. k brings the quads back to canvas units, and the transform supplies what the
        // rounding left out.
        const float s = static_cast<float>(px.fontSize) / layout->fontSize;
        if (const TextLayout* scaled = LayoutFor(pixel_, px, size.x * s, size.y * s)) {
            layout = scaled;
            k = 1 / s;
        }
    }
    if (layout->quads.empty() || !layout->atlas) return;
    Vec2 topLeft{args.rectMin.x, args.rectMin.y + size.y};
    Vec2 snap{0, 0};
    // Moves an upright text as a whole onto whole pixels: an origin at (10.4, 20.7) shifts by
    // (-0.4, 0.3). Rotated text is left where it falls.
    if (m.b == 0 && m.c == 0) {
        Vec2 o = m.Apply(topLeft);
        snap = Vec2{std::round(o.x), std::round(o.y)} - o;
    }
    auto& verts = ScratchVertices();
    auto& idx = ScratchIndices();
    verts.clear();
    idx.clear();
    for (const GlyphQuad& q : layout->quads) {
        int base = static_cast<int>(verts.size());
        // Layout coordinates run down from the top-left corner while the rect's y runs up, hence
        // the subtraction.
        auto at = [&](float x, float y) {
            return m.Apply({topLeft.x + x * k, topLeft.y - y * k}) + snap;
        };
        verts.push_back({at(q.x0, q.y0), args.color, {q.u0, q.v0}});
        verts.push_back({at(q.x1, q.y0), args.color, {q.u1, q.v0}});
        verts.push_back({at(q.x1, q.y1), args.color, {q.u1, q.v1}});
        verts.push_back({at(q.x0, q.y1), args.color, {q.u0, q.v1}});
        AddQuadIndices(idx, base);
    }
    args.device.DrawTriangles(layout->atlas.get(), verts.data(), static_cast<int>(verts.size()),
                              idx.data(), static_cast<int>(idx.size()));
    // Counted per pass, so a text with a shadow adds its quads twice.
    args.textQuads += static_cast<int>(layout->quads.size());
}

// ---------------------------------------------------------------- ShapeSwitch

bool ShapeSwitch::Landscape() {
    const Vec2 screen = Camera::ScreenSize();
    // A square screen counts as portrait.
    return screen.x > screen.y;
}

void ShapeSwitch::ArrangeAll() {
    World* w = World::CurrentOrNull();
    if (!w) return;
    for (ShapeSwitch* s : w->FindAll<ShapeSwitch>())
        if (s->IsActiveAndEnabled()) s->Apply(false);
}

void ShapeSwitch::Apply(bool always) {
    const int now = Landscape() ? 1 : 0;
    if (!always && now == shown_) return;
    // Recorded even when `arrange` is empty, so a function set later first runs when the shape
    // turns or the component is enabled again.
    shown_ = now;
    if (arrange) arrange(now == 1);
}

// ---------------------------------------------------------------- Button

Graphic* Button::Target() const {
    // Looked up on each use, so a target that has gone falls back to the object's own graphic.
    if (Graphic* g = targetGraphic.get()) return g;
    return object().Get<Graphic>();
}

void Button::Click() {
    if (interactable) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    // A second finger during a press is ignored; otherwise the shrunken scale would be saved as
    // the rest scale and the button would stay small.
    if (!interactable || pressed_) return;
    pressed_ = true;
    if (Graphic* g = Target()) g->SetTintMultiplier(0.85f);
    restScale_ = object().LocalScale();
    pressedScale_ = restScale_ * 0.96f;
    object().SetLocalScale(pressedScale_);
}

// Doesn't ask for `interactable`, so a button switched off during a press still gets its look
// back.
void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    if (Graphic* g = Target()) g->SetTintMultiplier(1);
    // Leave the scale alone if something else changed it during the press.
    if (object().LocalScale() == pressedScale_) object().SetLocalScale(restScale_);
}

void Button::OnPointerUp(const PointerEvent&) {
    Release();
}

void Button::OnClick(const PointerEvent&) {
    Click();
}

// Ends a press cut short by disabling, without a click.
void Button::OnDisabled() {
    Release();
}

}  // namespace engine
