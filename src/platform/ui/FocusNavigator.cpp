#include "platform/ui/FocusNavigator.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/media/Screen.h"
#include "platform/system/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusFirst.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"

// Sections: state, a snapshot of what the pointer sees, targets, order and
// direction, scrolling into view, the ring, keys and the frame hooks, public
// API.
//
// Everything is worked out from one snapshot of the canvas walk per frame
// (and only while the keyboard is in use), with the same hit rules as the
// pointer, so focus never lands where a finger could not press.

namespace {

// ---------------------------------------------------------------- state

constexpr size_t kKeys = static_cast<size_t>(Key::Count);
// Above every canvas of the game (the parental gate sits at 700, the
// curtains below 1000).
constexpr int kRingSortingOrder = 30000;
constexpr size_t kHistoryMax = 8;
// Frames between two looks at whether the focused element is still in reach.
constexpr int64_t kCoverCheckFrames = 3;
// Share of the screen from which a pressable element counts as a backdrop.
constexpr float kBackdropShare = 0.85f;

struct Target {
  SceneObject* obj = nullptr;
  Rect bounds;            // world, axis-aligned
  bool hasPoint = false;  // a tap reaches it now at `point`
  Vec2 point;
  ScrollRect* scroll = nullptr;  // innermost scroll view holding it
  bool first = false;            // marked FocusFirst
};

struct KeyClaim {
  Ref<Component> owner;
  Key key;
};

struct State {
  bool installed = false;
  // Snapshot.
  std::vector<GraphicEntry> entries;
  std::vector<Rect> entryBounds;  // worked out when first asked (see EntryBounds)
  std::vector<uint8_t> boundsKnown;
  bool snapped = false;
  std::vector<Target> targets;
  bool targetsBuilt = false;
  // Focus.
  Ref<SceneObject> focused;
  std::vector<Ref<SceneObject>> history;  // what focus left because it went away
  bool shown = false;
  bool returnArmed = false;
  std::vector<KeyClaim> claims;
  // The press Return or Space is holding.
  bool pressing = false;
  Key pressKey = Key::Return;
  Vec2 pressPoint;
  std::bitset<kKeys> took;
  bool pointerPressed = false;
  bool holding = false;  // holdWhile said so this frame
  // Ring.
  Ref<SceneObject> ringRoot;
  Ref<SceneObject> ring;
  Rect ringRect;
  bool ringVisible = false;
};

State& S() {
  static State s;
  return s;
}

bool IsUnder(const SceneObject* o, const SceneObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

bool Alive(const SceneObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  for (const SceneObject* p = o; p; p = p->parent())
    if (p->pendingDestroy()) return false;
  return true;
}

Rect Bounds(const std::array<Vec3, 4>& c) { return Rect::Around(c); }

Rect Intersection(Rect a, Rect b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Union(Rect a, Rect b) {
  const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
  const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- snapshot

void Snapshot() {
  State& s = S();
  if (s.snapped) return;
  s.snapped = true;
  s.targetsBuilt = false;
  CanvasWalk::Collect(s.entries);
  s.entryBounds.resize(s.entries.size());
  s.boundsKnown.assign(s.entries.size(), 0);
}

// A graphic's world bounds, a cheap first test before the exact hit test.
const Rect& EntryBounds(size_t i) {
  State& s = S();
  if (!s.boundsKnown[i]) {
    const Transform& t = s.entries[i].graphic->transform();
    s.entryBounds[i] = t.isRect() ? Bounds(t.GetWorldCorners()) : Rect{-1e9f, -1e9f, 2e9f, 2e9f};
    s.boundsKnown[i] = 1;
  }
  return s.entryBounds[i];
}

// The top graphic a pointer at `p` hits, as EventSystem::RaycastAt.
Graphic* TopHit(Vec2 p) {
  State& s = S();
  for (size_t i = s.entries.size(); i-- > 0;) {
    const GraphicEntry& e = s.entries[i];
    if (e.raycast && EntryBounds(i).Contains(p) && CanvasWalk::InsideClip(e, p) && e.graphic->IsRaycastHit(p))
      return e.graphic;
  }
  return nullptr;
}

// Points spread over a graphic's rectangle, the middle first.
template <class F>
bool ForSamplePoints(const Graphic* g, F&& each) {
  static constexpr Vec2 kAt[] = {{0.5f, 0.5f},  {0.3f, 0.3f},  {0.7f, 0.3f},  {0.3f, 0.7f}, {0.7f, 0.7f},
                                 {0.5f, 0.12f}, {0.5f, 0.88f}, {0.12f, 0.5f}, {0.88f, 0.5f}};
  const Transform& t = g->transform();
  if (!t.isRect()) return each(t.position().xy());
  const Rect r = t.rect();
  const Mat2D m = t.WorldMatrix();
  for (Vec2 f : kAt)
    if (each(m.Apply({r.x + r.width * f.x, r.y + r.height * f.y}))) return true;
  return false;
}

// Innermost scroll view whose content holds `o`.
ScrollRect* ScrollOf(SceneObject* o) {
  for (SceneObject* p = o ? o->parent() : nullptr; p; p = p->parent())
    if (auto* sr = p->GetComponent<ScrollRect>(); sr && sr->isLive() && sr->content && IsUnder(o, sr->content.get()))
      return sr;
  return nullptr;
}

// Whether a pointer reaches the scroll view itself now (its viewport is
// not covered).
bool ViewReachable(ScrollRect* sr) {
  State& s = S();
  SceneObject* view = sr->viewport ? sr->viewport.get() : sr->owner();
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const GraphicEntry& e = s.entries[i];
    if (!e.raycast || !IsUnder(e.graphic->owner(), view)) continue;
    const bool hit = ForSamplePoints(e.graphic, [&](Vec2 p) {
      Graphic* top = TopHit(p);
      return top && IsUnder(top->owner(), sr->owner());
    });
    if (hit) return true;
  }
  return false;
}

Rect ObjectBounds(SceneObject* o, Rect fallback) {
  const Transform& t = o->transform();
  if (t.isRect()) {
    const Rect r = Bounds(t.GetWorldCorners());
    if (r.width > 1 && r.height > 1) return r;
  }
  return fallback;
}

// ---------------------------------------------------------------- targets

void BuildTargets() {
  State& s = S();
  Snapshot();
  if (s.targetsBuilt) return;
  s.targetsBuilt = true;
  s.targets.clear();
  // Graphics that lead a tap to each target, in draw order.
  std::vector<std::vector<size_t>> graphics;
  for (size_t i = 0; i < s.entries.size(); ++i) {
    if (!s.entries[i].raycast) continue;
    SceneObject* t = EventSystem::ClickTargetOf(s.entries[i].graphic);
    if (!t || t == s.ringRoot.get()) continue;
    size_t k = 0;
    while (k < s.targets.size() && s.targets[k].obj != t) ++k;
    if (k == s.targets.size()) {
      s.targets.push_back({});
      s.targets.back().obj = t;
      graphics.emplace_back();
    }
    graphics[k].push_back(i);
  }
  size_t kept = 0;
  for (size_t k = 0; k < s.targets.size(); ++k) {
    Target t = s.targets[k];
    Rect all = EntryBounds(graphics[k][0]);
    for (size_t i : graphics[k]) {
      all = Union(all, EntryBounds(i));
      if (t.hasPoint) continue;
      const GraphicEntry& e = s.entries[i];
      t.hasPoint = ForSamplePoints(e.graphic, [&](Vec2 p) {
        if (!CanvasWalk::InsideClip(e, p)) return false;
        Graphic* top = TopHit(p);
        if (!top || EventSystem::ClickTargetOf(top) != t.obj) return false;
        t.point = p;
        return true;
      });
    }
    t.bounds = ObjectBounds(t.obj, all);
    // A backdrop (tap anywhere around a panel to close it) is no stop of its
    // own: the back key does the same.
    const Vec2 screen = Screen::referenceSize();
    const Rect on = Intersection(t.bounds, {0, 0, screen.x, screen.y});
    if (on.width * on.height >= kBackdropShare * screen.x * screen.y) continue;
    t.scroll = ScrollOf(t.obj);
    // Scrolled out of sight: still there while its scroll view is.
    if (!t.hasPoint && !(t.scroll && ViewReachable(t.scroll))) continue;
    t.first = t.obj->GetComponent<FocusFirst>() != nullptr;
    s.targets[kept++] = t;
  }
  s.targets.resize(kept);
}

const Target* TargetFor(const SceneObject* o) {
  for (const Target& t : S().targets)
    if (t.obj == o) return &t;
  return nullptr;
}

// Whether focus may stay on `o`: alive, and what a pointer meets on it is its
// own (it may be not interactable for a moment), or it sits in a scroll view
// that is still there.
bool Keeps(SceneObject* o) {
  State& s = S();
  if (!Alive(o)) return false;
  Snapshot();
  for (size_t i = 0; i < s.entries.size(); ++i) {
    const GraphicEntry& e = s.entries[i];
    if (!e.raycast || !IsUnder(e.graphic->owner(), o)) continue;
    const bool own = ForSamplePoints(e.graphic, [&](Vec2 p) {
      if (!CanvasWalk::InsideClip(e, p)) return false;
      Graphic* top = TopHit(p);
      return top && IsUnder(top->owner(), o);
    });
    if (own) return true;
    if (ScrollRect* sr = ScrollOf(o); sr && ViewReachable(sr)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- order and direction

std::vector<size_t> ReadingOrder() {
  const auto& ts = S().targets;
  std::vector<size_t> byY(ts.size());
  for (size_t i = 0; i < byY.size(); ++i) byY[i] = i;
  std::stable_sort(byY.begin(), byY.end(),
                   [&](size_t a, size_t b) { return ts[a].bounds.center().y > ts[b].bounds.center().y; });
  // Rows: an element joins the row when its middle is level with the row's
  // first element within half the smaller height.
  std::vector<size_t> out;
  size_t i = 0;
  while (i < byY.size()) {
    const Rect head = ts[byY[i]].bounds;
    size_t j = i + 1;
    while (j < byY.size()) {
      const Rect r = ts[byY[j]].bounds;
      if (std::fabs(r.center().y - head.center().y) > std::min(r.height, head.height) / 2) break;
      ++j;
    }
    std::stable_sort(byY.begin() + i, byY.begin() + j,
                     [&](size_t a, size_t b) { return ts[a].bounds.center().x < ts[b].bounds.center().x; });
    out.insert(out.end(), byY.begin() + i, byY.begin() + j);
    i = j;
  }
  return out;
}

// Gap between two intervals (0 when they overlap).
float Gap(float a0, float a1, float b0, float b1) { return std::max(0.0f, std::max(a0, b0) - std::min(a1, b1)); }

// Nearest target from `from` in direction `d` (unit, along an axis).
const Target* Nearest(const Rect& from, Vec2 d) {
  const Target* best = nullptr;
  float bestScore = 0;
  const Vec2 c0 = from.center();
  for (const Target& t : S().targets) {
    const Vec2 v = t.bounds.center() - c0;
    if (v.x * d.x + v.y * d.y <= 1) continue;  // not in that direction
    const bool horizontal = d.x != 0;
    const float along = horizontal ? Gap(from.xMin(), from.xMax(), t.bounds.xMin(), t.bounds.xMax())
                                   : Gap(from.yMin(), from.yMax(), t.bounds.yMin(), t.bounds.yMax());
    const float across = horizontal ? Gap(from.yMin(), from.yMax(), t.bounds.yMin(), t.bounds.yMax())
                                    : Gap(from.xMin(), from.xMax(), t.bounds.xMin(), t.bounds.xMax());
    // Off to the side costs more than far ahead; the distance of the middles
    // breaks ties between neighbours of one row.
    const float score = along + 3 * across + 0.05f * std::sqrt(v.x * v.x + v.y * v.y);
    if (!best || score < bestScore) {
      best = &t;
      bestScore = score;
    }
  }
  return best;
}

const Target* FirstTarget() {
  const auto order = ReadingOrder();
  for (size_t i : order)
    if (S().targets[i].first) return &S().targets[i];
  return order.empty() ? nullptr : &S().targets[order.front()];
}

// ---------------------------------------------------------------- scrolling into view

// The element's rectangle in the view's space.
Rect InView(SceneObject* view, SceneObject* o) {
  const auto c = o->transform().GetWorldCorners();
  std::array<Vec3, 4> local;
  for (int i = 0; i < 4; ++i) local[i] = Vec3{view->transform().InverseTransformPoint(c[i].xy()), 0};
  return Bounds(local);
}

// Scrolls so that the element's whole entry of the list (a card around its
// button) shows, ring included; the element alone when the entry is too big.
void BringIntoView(ScrollRect* sr, SceneObject* o) {
  SceneObject* view = sr->viewport ? sr->viewport.get() : sr->owner();
  if (!view || !o->transform().isRect()) return;
  const Rect v = sr->ViewRect();
  const float margin = FocusNavigator::ringPadding + 40;
  Rect r = InView(view, o);
  for (SceneObject* p = o; p && p->parent(); p = p->parent())
    if (p->parent() == sr->content.get()) {
      if (p->transform().isRect()) {
        // Per axis: a card taller than a sideways strip still shows whole across.
        const Rect entry = InView(view, p);
        const Rect both = Union(r, entry);
        if (entry.width <= v.width - 2 * margin) r = {both.x, r.y, both.width, r.height};
        if (entry.height <= v.height - 2 * margin) r = {r.x, both.y, r.width, both.height};
      }
      break;
    }
  const Rect b = sr->ContentBounds();
  auto shift = [&](float rMin, float rMax, float vMin, float vMax) -> float {
    if (rMax - rMin > vMax - vMin - 2 * margin) return (vMin + vMax) / 2 - (rMin + rMax) / 2;
    if (rMin < vMin + margin) return vMin + margin - rMin;
    if (rMax > vMax - margin) return vMax - margin - rMax;
    return 0;
  };
  Vec2 n = sr->normalizedPosition();
  bool move = false;
  if (sr->horizontal && b.width > v.width) {
    if (const float dx = shift(r.xMin(), r.xMax(), v.xMin(), v.xMax()); dx != 0) {
      n.x = (v.xMin() - (b.xMin() + dx)) / (b.width - v.width);
      move = true;
    }
  }
  if (sr->vertical && b.height > v.height) {
    if (const float dy = shift(r.yMin(), r.yMax(), v.yMin(), v.yMax()); dy != 0) {
      n.y = (v.yMin() - (b.yMin() + dy)) / (b.height - v.height);
      move = true;
    }
  }
  if (move) sr->SetNormalizedPosition(n);
}

// ---------------------------------------------------------------- the ring

void EnsureRing() {
  State& s = S();
  if (s.ring) return;
  SceneObject* root = SceneObject::CreateUI("FocusRing");
  root->SetKeepAcrossScenes();
  root->AddComponent<Canvas>()->sortingOrder = kRingSortingOrder;
  SceneObject* ring = SceneObject::CreateUI("Ring", root);
  ring->transform().SetAnchors({0, 0}, {0, 0});
  ring->transform().SetPivot({0, 0});
  Image* img = ring->AddComponent<Image>();
  // Dark, yellow, dark: visible on light and dark backgrounds alike.
  img->sprite = LoadSprite("sprites/ui/focus_ring.svg", {44, 44, 44, 44});
  img->type = Image::Type::Sliced;
  img->raycastTarget = false;
  ring->SetActive(false);
  s.ringRoot = root;
  s.ring = ring;
}

void PlaceRing() {
  State& s = S();
  SceneObject* f = s.focused.get();
  const bool want = s.shown && !s.holding && f && Alive(f);
  if (!want) {
    s.ringVisible = false;
    s.ringRect = {};
    if (SceneObject* r = s.ring.get(); r && r->activeSelf()) r->SetActive(false);
    return;
  }
  EnsureRing();
  Rect b = ObjectBounds(f, {});
  if (b.width <= 1 || b.height <= 1) {
    if (const Target* t = TargetFor(f)) b = t->bounds;
  }
  const float pad = FocusNavigator::ringPadding + 26;  // the art's band is 26 units wide
  b = {b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad};
  SceneObject* r = s.ring.get();
  SceneObject* root = s.ringRoot.get();
  // The ring's canvas covers the reference screen from its bottom-left
  // corner, so world and local coordinates agree.
  const Vec2 origin = root ? root->transform().position().xy() : Vec2{};
  r->transform().SetAnchoredPosition({b.x - origin.x, b.y - origin.y});
  r->transform().SetSizeDelta({b.width, b.height});
  if (!r->activeSelf()) r->SetActive(true);
  s.ringVisible = true;
  s.ringRect = b;
}

// ---------------------------------------------------------------- keys and frames

bool Claimed(Key k) {
  for (const KeyClaim& c : S().claims)
    if (c.key == k && c.owner && c.owner->isLive()) return true;
  return false;
}

bool NavDown(Key k) { return Input::GetKeyDown(k) && !Claimed(k); }

void SetFocus(SceneObject* o) {
  State& s = S();
  s.focused = o;
  if (const Target* t = o ? TargetFor(o) : nullptr; t && t->scroll) BringIntoView(t->scroll, o);
}

// The focused element went away: back to where focus came from if that is
// there again, else to the first element.
void Reacquire() {
  State& s = S();
  BuildTargets();
  SceneObject* lost = s.focused.get();
  for (size_t i = s.history.size(); i-- > 0;) {
    SceneObject* h = s.history[i].get();
    if (h && TargetFor(h)) {
      s.history.resize(i);
      SetFocus(h);
      return;
    }
  }
  // Hidden as well as covered elements are remembered (a page of a card that
  // swaps for another page comes back); only destroyed ones are forgotten.
  bool destroyed = !lost;
  for (const SceneObject* p = lost; p && !destroyed; p = p->parent()) destroyed = p->pendingDestroy();
  if (!destroyed) {  // settings: was Alive(lost), which forgot hidden elements
    if (s.history.size() == kHistoryMax) s.history.erase(s.history.begin());
    s.history.emplace_back(lost);
  }
  const Target* t = FirstTarget();
  SetFocus(t ? t->obj : nullptr);
}

void Navigate() {
  State& s = S();
  const bool shift = Input::GetKey(Key::Shift);
  int step = 0;
  Vec2 dir{};
  if (NavDown(Key::Tab))
    step = shift ? -1 : 1;
  else if (NavDown(Key::Right))
    dir = {1, 0};
  else if (NavDown(Key::Left))
    dir = {-1, 0};
  else if (NavDown(Key::Up))
    dir = {0, 1};
  else if (NavDown(Key::Down))
    dir = {0, -1};
  if (step == 0 && dir.x == 0 && dir.y == 0) return;
  BuildTargets();
  s.returnArmed = true;
  SceneObject* f = s.focused.get();
  const Target* cur = f ? TargetFor(f) : nullptr;
  if (!s.shown || !cur) {
    // The first key only shows where the focus is.
    s.shown = true;
    if (!cur) {
      if (f && Keeps(f)) return;  // there, not interactable this moment
      Reacquire();
    }
    return;
  }
  if (step != 0) {
    const auto order = ReadingOrder();
    size_t at = 0;
    while (at < order.size() && s.targets[order[at]].obj != f) ++at;
    const size_t n = order.size();
    const size_t next = step > 0 ? (at + 1) % n : (at + n - 1) % n;
    SetFocus(s.targets[order[next]].obj);
  } else if (const Target* t = Nearest(cur->bounds, dir)) {
    SetFocus(t->obj);
  }
  if (s.focused.get() != f && FocusNavigator::onMoved) FocusNavigator::onMoved();
}

void PressKeys() {
  State& s = S();
  auto release = [&] {
    EventSystem::PointerUp(FocusNavigator::kPointerId, s.pressPoint);
    s.took.set(static_cast<size_t>(s.pressKey));
    s.pressing = false;
  };
  if (s.pressing && !Input::GetKey(s.pressKey) && !Input::GetKeyDown(s.pressKey)) release();
  if (s.pressing || !s.shown) return;
  for (Key k : {Key::Space, Key::Return, Key::KeypadEnter}) {
    if (!Input::GetKeyDown(k) || Claimed(k)) continue;
    if (k != Key::Space && !s.returnArmed) continue;  // the answer's own Return
    SceneObject* f = s.focused.get();
    if (!f) return;
    BuildTargets();
    const Target* t = TargetFor(f);
    s.took.set(static_cast<size_t>(k));
    if (!t || !t->hasPoint) {
      if (t && t->scroll) BringIntoView(t->scroll, f);  // pressed on the next go
      return;
    }
    EventSystem::PointerDown(FocusNavigator::kPointerId, t->point);
    s.pressing = true;
    s.pressKey = k;
    s.pressPoint = t->point;
    // Down and up between two frames: one whole press.
    if (Input::GetKeyUp(k)) release();
    return;
  }
}

void OnInput() {
  State& s = S();
  s.snapped = false;
  s.targetsBuilt = false;
  s.took.reset();
  if (s.pointerPressed) {
    s.pointerPressed = false;
    s.shown = false;
  }
  std::erase_if(s.claims, [](const KeyClaim& c) { return !c.owner; });
  s.holding = FocusNavigator::holdWhile && FocusNavigator::holdWhile();
  if (s.holding) {
    // A press already made still ends when its key comes up.
    if (s.pressing && !Input::GetKey(s.pressKey)) {
      EventSystem::PointerUp(FocusNavigator::kPointerId, s.pressPoint);
      s.pressing = false;
    }
    return;
  }
  if (s.shown) {
    // Gone is seen at once; covered (a full hit test) a few times a second.
    SceneObject* f = s.focused.get();
    const bool look = Time::frameCount() % kCoverCheckFrames == 0;
    if (f ? !Alive(f) || (look && !Keeps(f)) : look) Reacquire();
  }
  Navigate();
  PressKeys();
}

void OnEndOfFrame() {
  State& s = S();
  // Drawn where the element is after this frame's motion.
  s.snapped = false;
  s.targetsBuilt = false;
  PlaceRing();
}

void OnPress(int pointerId) {
  if (pointerId != FocusNavigator::kPointerId) S().pointerPressed = true;
}

}  // namespace

// ---------------------------------------------------------------- public API

void FocusNavigator::Install() {
  State& s = S();
  if (s.installed) return;
  s.installed = true;
  EventSystem::pressListener = &OnPress;
  World::Get().AddHook(HookPhase::Input, [] { OnInput(); });
  World::Get().AddHook(HookPhase::EndOfFrame, [] { OnEndOfFrame(); });
}

void FocusNavigator::Reset() {
  State& s = S();
  s.entries.clear();
  s.entryBounds.clear();
  s.boundsKnown.clear();
  s.targets.clear();
  s.snapped = s.targetsBuilt = false;
  s.focused.Reset();
  s.history.clear();
  s.shown = s.returnArmed = s.pressing = s.pointerPressed = s.holding = false;
  s.claims.clear();
  s.took.reset();
  s.ringRoot.Reset();
  s.ring.Reset();
  s.ringVisible = false;
  s.ringRect = {};
}

std::vector<SceneObject*> FocusNavigator::Focusables() {
  State& s = S();
  s.snapped = false;
  BuildTargets();
  std::vector<SceneObject*> out;
  for (size_t i : ReadingOrder()) out.push_back(s.targets[i].obj);
  s.snapped = false;
  return out;
}

SceneObject* FocusNavigator::Focused() { return S().focused.get(); }
bool FocusNavigator::RingShown() { return S().ringVisible; }
Rect FocusNavigator::RingRect() { return S().ringRect; }

bool FocusNavigator::Focus(SceneObject* obj) {
  State& s = S();
  s.snapped = false;
  BuildTargets();
  if (!obj || !TargetFor(obj)) return false;
  s.shown = true;
  s.returnArmed = true;
  SetFocus(obj);
  PlaceRing();
  return true;
}

void FocusNavigator::Hide() { S().shown = false; }

void FocusNavigator::LeaveKeysTo(const Component* owner, std::initializer_list<Key> keys) {
  for (Key k : keys) S().claims.push_back({Ref<Component>(const_cast<Component*>(owner)), k});
}

void FocusNavigator::YieldReturn() { S().returnArmed = false; }

bool FocusNavigator::TookKey(Key k) { return static_cast<size_t>(k) < kKeys && S().took.test(static_cast<size_t>(k)); }
