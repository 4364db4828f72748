/*
 * Scrolls by moving the content's anchored position, driven by drags, the wheel, normalized
 * positions and a late-update step for spring and glide. Limits come from comparing the content's
 * bounds with the view's rectangle, both in viewport space, while the position itself is in the
 * content parent's space. Moves end in SetContentAnchoredPosition, which holds locked axes still
 * and reports changes. Velocity and the previous content position are shared: dragging measures
 * speed from them, and jumps must reset both so they are not mistaken for a fling.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>

#include "platform/system/Time.h"
#include "platform/ui/EventSystem.h"

// Sections: geometry, normalized position, dragging, motion.

namespace {

// How far the content goes when pulled `over` units past an end of a view
// `viewSize` long: less and less the further it is pulled.
float Rubber(float over, float viewSize) {
  // The result keeps the sign of the pull and stays below the view's size: 100 past the end of a
  // 100 view gives (1 - 1 / 1.55) * 100, about 35.5.
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target` (reaches it in about smoothTime).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // A cheap approximation of exp(-x) that stays stable for long frames.
  const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // Never overshoot the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- geometry

SceneObject* ScrollRect::ViewportObject() const {
  // Without a viewport the scroller's own object serves as the view.
  if (SceneObject* v = viewport.get()) return v;
  return owner();
}

Rect ScrollRect::ViewRect() const {
  SceneObject* v = ViewportObject();
  return v ? v->transform().rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
  SceneObject* c = content.get();
  SceneObject* v = ViewportObject();
  if (!c || !v) return {};
  const auto corners = c->transform().GetWorldCorners();
  // Reversed extremes, so the first corner replaces all four.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  // All four corners are needed, because a rotated content can have its extremes at any of them.
  for (const Vec3& w : corners) {
    const Vec2 p = v->transform().InverseTransformPoint(w.xy());
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// Movement (viewport space) that brings content bounds shifted by `delta`
// back inside the view; zero on an axis that does not scroll.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  const Rect view = ViewRect();
  Rect b = ContentBounds();
  b.x += delta.x;
  b.y += delta.y;
  auto axis = [](float cMin, float cSize, float vMin, float vSize) -> float {
    if (cSize <= vSize) return vMin - cMin;  // too short to scroll: rests at the start
    // For a view from 0 to 100 and content 300 long: starting at 20 it must move -20, starting at
    // -250 it ends at 50 and must move +50.
    if (cMin > vMin) return vMin - cMin;
    if (cMin + cSize < vMin + vSize) return (vMin + vSize) - (cMin + cSize);
    return 0;
  };
  Vec2 off;
  if (horizontal) off.x = axis(b.x, b.width, view.x, view.width);
  if (vertical) {
    // Vertical content rests at the top when it is short.
    if (b.height <= view.height)
      off.y = view.yMax() - b.yMax();
    else
      off.y = axis(b.y, b.height, view.y, view.height);
  }
  return off;
}

// Moves the content so that its anchored position is `p` (content parent space).
void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
  SceneObject* c = content.get();
  if (!c) return;
  Transform& t = c->transform();
  Vec2 cur = t.anchoredPosition();
  // A locked axis keeps its current value, so callers may pass a full vector.
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p == cur) return;
  t.SetAnchoredPosition(p);
  NotifyIfMoved();
}

// A viewport-space vector in the content's parent space.
static Vec2 ViewToContentParent(SceneObject* view, SceneObject* content, Vec2 v) {
  const Vec2 world = view->transform().WorldMatrix().ApplyVector(v);
  SceneObject* parent = content->parent();
  return parent ? parent->transform().WorldMatrix().Inverse().ApplyVector(world) : world;
}

Vec2 ScrollRect::LocalPointer(Vec2 referencePos) const {
  SceneObject* c = content.get();
  // Content without a parent takes the position as it is.
  if (!c || !c->parent()) return referencePos;
  return c->parent()->transform().InverseTransformPoint(referencePos);
}

void ScrollRect::NotifyIfMoved() {
  const Vec2 n = normalizedPosition();
  // Tiny differences from rounding do not fire the event. The first call after enabling does,
  // because haveLast_ is then false.
  if (haveLast_ && std::fabs(n.x - lastNotified_.x) < 1e-6f && std::fabs(n.y - lastNotified_.y) < 1e-6f) return;
  haveLast_ = true;
  lastNotified_ = n;
  onValueChanged.Invoke(n);
}

// ---------------------------------------------------------------- normalized position

Vec2 ScrollRect::normalizedPosition() const {
  const Rect view = ViewRect();
  const Rect b = ContentBounds();
  Vec2 n;
  // 0 shows the left or bottom end, 1 the right or top. View 0 to 100 with content 300 wide
  // starting at -50 gives 50 / 200 = 0.25. Content that fits has no range to divide by, so it
  // reports 0 or 1.
  if (b.width > view.width)
    n.x = (view.x - b.x) / (b.width - view.width);
  else
    n.x = view.x > b.x ? 1.0f : 0.0f;
  if (b.height > view.height)
    n.y = (view.y - b.y) / (b.height - view.height);
  else
    n.y = view.y > b.y ? 1.0f : 0.0f;
  return n;
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  SceneObject* c = content.get();
  if (!c) return;
  const Rect view = ViewRect();
  const Rect b = ContentBounds();
  Vec2 shift;
  // The reverse of normalizedPosition: 0.25 of a 200 range puts the content's start at -50, and
  // the shift is the distance from where it is now. Content that fits does not move.
  if (horizontal && b.width > view.width) shift.x = (view.x - Clamp01(p.x) * (b.width - view.width)) - b.x;
  if (vertical && b.height > view.height) shift.y = (view.y - Clamp01(p.y) * (b.height - view.height)) - b.y;
  velocity_ = {};
  const Vec2 move = ViewToContentParent(ViewportObject(), c, shift);
  SetContentAnchoredPosition(c->transform().anchoredPosition() + move);
  // Keeps this jump out of the speed measured by the next late update.
  prevContentPos_ = c->transform().anchoredPosition();
}

// Both axes go through the setter, so the other one is clamped to 0..1 too and any glide stops.
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }

void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

// ---------------------------------------------------------------- dragging

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  SceneObject* c = content.get();
  if (!c) return;
  velocity_ = {};
  dragging_ = true;
  // From the press, so the content stays under the finger (no lag of the threshold).
  pointerStartLocal_ = LocalPointer(e.pressPosition);
  contentStartPos_ = c->transform().anchoredPosition();
  prevContentPos_ = contentStartPos_;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  SceneObject* c = content.get();
  if (!dragging_ || !c) return;
  const Vec2 cur = c->transform().anchoredPosition();
  // Worked out from the start of the drag, not added up per event, so limits applied on one event
  // do not distort the next.
  Vec2 pos = contentStartPos_ + (LocalPointer(e.position) - pointerStartLocal_);
  // Offsets are measured in viewport space; for the usual set-up (content
  // directly under an unscaled viewport) both spaces agree.
  const Vec2 off = CalculateOffset(pos - cur);
  if (movementType == MovementType::Clamped) {
    pos += off;
  } else if (movementType == MovementType::Elastic) {
    const Rect view = ViewRect();
    // Adding the offset lands on the edge, and the subtraction lets the content go past it by the
    // damped amount. Pulled 100 too far in a 100 view, off is -100 and the content rests about
    // 35.5 beyond the edge.
    if (off.x != 0) pos.x = pos.x + off.x - Rubber(off.x, view.width);
    if (off.y != 0) pos.y = pos.y + off.y - Rubber(off.y, view.height);
  }
  SetContentAnchoredPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnWheel(Vec2 notches) {
  SceneObject* c = content.get();
  if (!c || dragging_) return;
  // Wheel down (y < 0) shows what is further on: right for a strip, down for a column.
  Vec2 move{-notches.x * wheelStep, -notches.y * wheelStep};
  // A strip that only scrolls sideways also follows the ordinary vertical wheel.
  if (horizontal && !vertical) move = {(notches.y - notches.x) * wheelStep, 0};
  const Vec2 cur = c->transform().anchoredPosition();
  Vec2 pos = cur + Vec2{horizontal ? move.x : 0, vertical ? move.y : 0};
  // The wheel stops at the ends even for Elastic; only a drag stretches past them.
  if (movementType != MovementType::Unrestricted) pos += CalculateOffset(pos - cur);
  velocity_ = {};
  SetContentAnchoredPosition(pos);
  prevContentPos_ = c->transform().anchoredPosition();
}

// ---------------------------------------------------------------- motion

void ScrollRect::OnEnable() {
  if (SceneObject* c = content.get()) prevContentPos_ = c->transform().anchoredPosition();
  haveLast_ = false;
}

void ScrollRect::OnDisable() {
  // Further drag events are ignored until a new drag begins.
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::OnLateUpdate() {
  SceneObject* c = content.get();
  if (!c) return;
  const float dt = Time::deltaTime();
  // Speed is divided by dt below, so a stopped clock must leave here.
  if (dt <= 0) return;
  Vec2 pos = c->transform().anchoredPosition();
  const Vec2 off = CalculateOffset({});
  if (!dragging_ && (off.x != 0 || off.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
    // Pointers to both components let one loop handle the two axes.
    float* v[2] = {&velocity_.x, &velocity_.y};
    float* p[2] = {&pos.x, &pos.y};
    const float o[2] = {off.x, off.y};
    const bool on[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
      if (!on[a]) {
        *v[a] = 0;
        continue;
      }
      // The spring acts only while the content is out of bounds. Otherwise it glides, with
      // decelerationRate as the share of speed kept per second at any frame rate: 0.1 leaves a
      // tenth after one second.
      if (movementType == MovementType::Elastic && o[a] != 0) {
        *p[a] = SmoothDamp(*p[a], *p[a] + o[a], *v[a], elasticity, dt);
        if (std::fabs(*v[a]) < 1) *v[a] = 0;
      } else if (inertia) {
        *v[a] *= std::pow(decelerationRate, dt);
        // The decay alone would creep on almost endlessly, so speeds below one unit per second are
        // cut to zero.
        if (std::fabs(*v[a]) < 1) *v[a] = 0;
        *p[a] += *v[a] * dt;
      } else {
        *v[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Measured again from the moved position; only the axis that ran into an end loses its
      // speed.
      const Vec2 fix = CalculateOffset(pos - c->transform().anchoredPosition());
      pos += fix;
      if (fix.x != 0) velocity_.x = 0;
      if (fix.y != 0) velocity_.y = 0;
    }
    SetContentAnchoredPosition(pos);
  }
  if (dragging_ && inertia) {
    const Vec2 now = c->transform().anchoredPosition();
    const Vec2 v = (now - prevContentPos_) / dt;
    // Blending smooths uneven pointer movement: at dt 0.02 each frame takes over a fifth of the
    // new speed. What remains at release starts the glide.
    velocity_ = Vec2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
  }
  // Must follow the speed measurement, which needs last frame's value.
  prevContentPos_ = c->transform().anchoredPosition();
  // Also catches changes made elsewhere, such as a resized content or view.
  NotifyIfMoved();
}
