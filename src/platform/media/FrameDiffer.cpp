/*
 * Records a frame's draw commands with a hash for each and one for the whole frame, then compares
 * them with the last tracked frame to find which rectangles need redrawing. Begin starts a
 * recording, the Record methods append to it, and MixInSources adds picture sources once the list
 * is complete. PlanPartial pairs old and new commands by position and gathers the changed areas.
 * Drawn then stores the kinds, hashes and bounds as the basis for the next comparison, so the
 * bounds must be complete by then.
 */
#include "platform/media/FrameDiffer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/media/DirtyRects.h"
#include "platform/media/Fnv.h"

using namespace rects;

namespace {

// Matrix terms below this count as no rotation or skew.
constexpr float kEps = 1e-4f;

// Whether any of the "UI/Shine" band lies on the picture (the mapping the
// band is drawn with).
bool ShineBandTouches(const SpriteDraw& s) {
  const Material& mat = *s.material;
  const float p = mat.GetFloat("_ShinePercentage", 0.5f);
  const float half = std::max(0.001f, mat.GetFloat("_ShineWidth", 0.343f)) / 2;
  const float slope = mat.GetFloat("_Slope", 1.54f);
  const Rect tr = s.sprite ? s.sprite->textureRect : Rect{0, 0, 1, 1};
  const Vec4 rect = mat.GetVector("_Rect", {0, 0, 0, 0});
  // An empty or inverted _Rect falls back to the sprite's own texture rectangle, which also avoids
  // dividing by zero below.
  const bool ownRect = !(rect.z - rect.x > 1e-6f && rect.w - rect.y > 1e-6f);
  float lo = std::numeric_limits<float>::max(), hi = -lo;
  for (const Vec2 c : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) {
    const float fu = s.flipX ? 1 - c.x : c.x, fv = s.flipY ? 1 - c.y : c.y;
    const float tu = tr.x + fu * tr.width, tv = tr.y + fv * tr.height;
    const Vec2 b = ownRect ? Vec2{(tu - tr.x) / tr.width, (tv - tr.y) / tr.height}
                           : Vec2{(tu - rect.x) / (rect.z - rect.x), (tv - rect.y) / (rect.w - rect.y)};
    // Offset from the slanted centre line of the band. It is linear over the picture, so the four
    // corners give its extremes. With the default width and slope, p = 2 gives at most 1 - 2 +
    // 0.77 = -0.23, beyond the half width of 0.1715, so nothing shows; p = 0.5 gives -1.27 to 1.27
    // and the band is visible.
    const float d = b.x - p - slope * (b.y - 0.5f);
    lo = std::min(lo, d), hi = std::max(hi, d);
  }
  return hi > -half && lo < half;
}

// Whether a sprite drawn under m fills `screen` with one untinted, opaque,
// axis-aligned rectangle (its picture's own opacity aside).
bool CoversScreen(const SpriteDraw& sd, const Mat2D& m, Rect screen) {
  if (sd.material || sd.tint.a < 1) return false;
  if (std::fabs(m.b) >= kEps || std::fabs(m.c) >= kEps) return false;
  // A solid rectangle may have any opaque colour, but a picture must be stretched plainly and keep
  // its own colours.
  if (sd.sprite && (sd.mode != SpriteDrawMode::Simple || !(sd.tint.r >= 1 && sd.tint.g >= 1 && sd.tint.b >= 1)))
    return false;
  const Rect l{sd.local.x + sd.local.width * sd.fill.x, sd.local.y + sd.local.height * sd.fill.y,
               sd.local.width * sd.fill.width, sd.local.height * sd.fill.height};
  const Vec2 p0 = m.Apply(l.min()), p1 = m.Apply(l.max());
  // Taking min and max allows for mirrored matrices, and each edge may fall short by half a unit:
  // 0.4 to 1079.6 still covers 0 to 1080.
  return std::min(p0.x, p1.x) <= screen.x + 0.5f && std::min(p0.y, p1.y) <= screen.y + 0.5f &&
         std::max(p0.x, p1.x) >= screen.xMax() - 0.5f && std::max(p0.y, p1.y) >= screen.yMax() - 0.5f;
}

}  // namespace

// ---------------------------------------------------------------- recording

void FrameDiffer::Begin() {
  // Only the count is reset; the command slots stay and are reused by the next recording.
  count_ = 0;
  hash_ = kFnvStart;
  prologueHash_ = hash_;
}

void FrameDiffer::Hash(const void* data, size_t n) {
  hash_ = Fnv(data, n, hash_);
  // Data hashed before the first command goes to the prologue, later data to the newest command. A
  // changed prologue makes PlanPartial refuse, while a changed command can be redrawn alone.
  if (count_ == 0)
    prologueHash_ = Fnv(data, n, prologueHash_);
  else
    commands_[count_ - 1].hash = Fnv(data, n, commands_[count_ - 1].hash);
}

FrameDiffer::Command& FrameDiffer::NewCommand(Kind k) {
  if (count_ == commands_.size()) commands_.emplace_back();
  Command& c = commands_[count_++];
  c.kind = k;
  // The slot may hold a command of an earlier frame, so its hash is restarted before anything of
  // the new one is mixed in.
  c.hash = kFnvStart;
  HashValue(k);
  return c;
}

FrameDiffer::Command& FrameDiffer::RecordSprite(const SpriteDraw& s, const std::function<bool()>& placement) {
  Command& c = NewCommand(Kind::Sprite);
  c.sprite = s;
  // Cleared because the slot is reused and MixInSources skips sprites whose pixel width is not
  // positive.
  c.pixelW = c.pixelH = 0;
  // When placement returns true, the exact matrix and rectangle are left out here, so a difference
  // in those alone need not count as a change.
  if (!placement || !placement()) {
    HashValue(s.world);
    HashValue(s.local);
  }
  HashValue(s.tint);
  HashValue(s.mode);
  HashValue(s.fill);
  HashValue(s.flipX);
  HashValue(s.flipY);
  HashValue(s.movingScale);
  if (s.sprite) {
    Hash(s.sprite->path.data(), s.sprite->path.size());
    HashValue(s.sprite->border);
    HashValue(s.sprite->textureRect);
  }
  if (s.material) {
    Hash(s.material->shader.data(), s.material->shader.size());
    if (s.material->shader == "UI/Shine") {
      // Only what shows: a band parked outside the picture between sweeps
      // (or hidden) draws nothing, whatever its numbers say.
      const Material& mat = *s.material;
      const bool shown = mat.GetFloat("_ShowShine", 0) >= 0.5f && ShineBandTouches(s);
      HashValue(shown);
      if (shown) {
        const float band[] = {mat.GetFloat("_ShinePercentage", 0.5f), mat.GetFloat("_ShineWidth", 0.343f),
                              mat.GetFloat("_Slope", 1.54f)};
        HashValue(band);
        HashValue(mat.GetVector("_Rect", {0, 0, 0, 0}));
      }
    } else {
      // The version stands in for the material's values; the address below tells apart two
      // materials that have the same version.
      HashValue(s.material->version());
    }
    const void* m = s.material;
    HashValue(m);
  }
  return c;
}

void FrameDiffer::RecordText(const TextDraw& t) {
  Command& c = NewCommand(Kind::Text);
  // Keep copies: a graphic may hand over views of temporaries.
  c.textStorage.assign(t.text);
  c.fontStorage.assign(t.font);
  c.text = t;
  // The views are emptied so that they cannot dangle; the text and font have to be read from the
  // storage strings.
  c.text.text = {};
  c.text.font = {};
  Hash(t.text.data(), t.text.size());
  Hash(t.font.data(), t.font.size());
  HashValue(t.size);
  HashValue(t.color);
  HashValue(t.align);
  // One bit per switch: wrap and bold alone give 1 + 4 = 5.
  const uint8_t flags = uint8_t(t.wrap) | uint8_t(t.rich) << 1 | uint8_t(t.bold) << 2 | uint8_t(t.autoSize) << 3;
  HashValue(flags);
  HashValue(t.minSize);
  HashValue(t.lineSpacing);
  HashValue(t.world);
  HashValue(t.local);
  HashValue(t.movingScale);
  if (t.material) {
    Hash(t.material->shader.data(), t.material->shader.size());
    HashValue(t.material->version());
    const void* m = t.material;
    HashValue(m);
  }
}

void FrameDiffer::RecordClip(Kind kind, Rect clip) {
  Command& c = NewCommand(kind);
  c.clip = clip;
  HashValue(c.clip);
}

void FrameDiffer::RecordPop() { NewCommand(Kind::PopClip); }

void FrameDiffer::MixInSources(const std::function<uint8_t(const Command&)>& from) {
  // Taken before the sources are mixed in, so a frame in which just a picture's source changed
  // keeps its motion hash while hash_ differs.
  motionHash_ = hash_;
  for (size_t i = 0; i < count_; ++i) {
    Command& c = commands_[i];
    if (c.kind != Kind::Sprite || !c.sprite.sprite || c.pixelW <= 0) continue;
    const uint8_t source = from(c);
    c.hash = Fnv(&source, 1, c.hash);
    hash_ = Fnv(&source, 1, hash_);
  }
}

// Needs MixInSources to have run for this frame. True means that nothing but sources can differ
// from the last call, not that something did. The hash is remembered even when forced, so the next
// call compares with this frame.
bool FrameDiffer::TakeRefinedOnly(bool force) {
  const bool refined = !force && motionHash_ == lastMotionHash_;
  lastMotionHash_ = motionHash_;
  return refined;
}

// ---------------------------------------------------------------- planning

// Most scenes start with an opaque full-screen background (a solid colour, a
// backdrop picture, often both): the screen need not be filled first, nor
// anything drawn under the last of them (a full-screen fill or copy is a
// large part of a software frame).
size_t FrameDiffer::CoveringCommand(const Mat2D& view, Rect screen,
                                    const std::function<bool(const SpriteDraw&, const Mat2D&)>& opaque) const {
  // Stays at count_ when nothing covers the screen. Later finds replace earlier ones: a solid fill
  // at 0 and an opaque backdrop at 1 give 1.
  size_t found = count_;
  int depth = 0;
  bool entryClip = false;
  for (size_t i = 0; i < count_; ++i) {
    const Command& c = commands_[i];
    // An entry clip holds until the next one, and a negative width means no clip. Sprites under
    // either sort of clip are passed over, as they may not reach the whole screen.
    if (c.kind == Kind::EntryClip) entryClip = c.clip.width >= 0;
    if (c.kind == Kind::PushClip) ++depth;
    if (c.kind == Kind::PopClip && depth > 0) --depth;
    if (c.kind != Kind::Sprite || depth > 0 || entryClip) continue;
    const Mat2D m = view * c.sprite.world;
    if (!CoversScreen(c.sprite, m, screen)) continue;
    if (c.sprite.sprite && !opaque(c.sprite, m)) continue;
    found = i;
  }
  return found;
}

// False asks for a full redraw. The early returns leave bounds_ incomplete, so MeasureAll must
// fill it before Drawn is told to track the frame.
bool FrameDiffer::PlanPartial(int64_t frame, Vec2 window, const Bounds& bounds) {
  dirty_.clear();
  bounds_.resize(count_);
  if (!drawnValid_ || prologueHash_ != drawnPrologue_ || drawn_.size() != count_) return false;
  if (frame % kFullRedrawEvery == 0) return false;
  for (size_t i = 0; i < count_; ++i) {
    const Command& c = commands_[i];
    const DrawnCommand& d = drawn_[i];
    if (c.kind != d.kind) return false;
    if (c.hash == d.hash) {
      // An unchanged command keeps its old bounds and is not measured again.
      bounds_[i] = d.bounds;
      continue;
    }
    // A clip that moved changes what everything after it shows.
    if (c.kind != Kind::Sprite && c.kind != Kind::Text) return false;
    bounds_[i] = bounds(c);
    // Where it was and where it is: apart when it moved far.
    AddMove(dirty_, d.bounds, bounds_[i], window);
  }
  float area = 0;
  for (const Rect& r : dirty_) area += Area(r);
  // Most of the screen changed: one plain pass is as cheap.
  return area <= 0.6f * window.x * window.y;
}

void FrameDiffer::MeasureAll(const Bounds& bounds) {
  bounds_.resize(count_);
  for (size_t i = 0; i < count_; ++i) bounds_[i] = bounds(commands_[i]);
}

// An untracked frame updates just the frame hash; drawn_ then still describes the last tracked
// one.
void FrameDiffer::Drawn(bool tracked) {
  lastHash_ = hash_;
  if (!tracked) return;
  drawn_.resize(count_);
  for (size_t i = 0; i < count_; ++i) drawn_[i] = {commands_[i].kind, commands_[i].hash, bounds_[i]};
  drawnPrologue_ = prologueHash_;
  drawnValid_ = true;
}
