#include "platform/ui/EventSystem.h"

#include "platform/core/World.h"
#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"

// Sections: state, handler lookup and sending, press / move / release,
// public API.

namespace {

// ---------------------------------------------------------------- state

enum class Op { Down, Move, Up, CancelAll, Wheel };
struct QueuedEvent {
  Op op;
  int id;
  Vec2 pos;
  Vec2 wheel{};
};

struct Pointer {
  bool down = false;
  PointerEventData data;
  std::vector<Ref<Component>> pressReceivers;  // got OnPointerDown
  std::vector<Ref<Component>> dragReceivers;   // drag handlers, from the begin of the drag
  Ref<SceneObject> lastClickTarget;
  double lastClickTime = -1e9;
  int lastClickCount = 0;
};

struct State {
  std::vector<QueuedEvent> queue, processing;
  std::vector<Pointer> pointers;
  std::vector<GraphicEntry> entries;
  std::vector<Ref<Component>> targets;  // scratch for one send
  bool installed = false;
};

State& S() {
  static State s;
  return s;
}

Pointer& PointerFor(int id) {
  State& s = S();
  for (Pointer& p : s.pointers)
    if (p.data.pointerId == id) return p;
  s.pointers.emplace_back();
  Pointer& p = s.pointers.back();
  p.data.pointerId = id;
  return p;
}

// ---------------------------------------------------------------- handlers

bool Handles(const Component* c, uint32_t bits) { return c->isLive() && (c->PointerEventMask() & bits) != 0; }

// Nearest object from `from` upwards with a live component handling `bits`.
SceneObject* FindHandler(SceneObject* from, uint32_t bits) {
  for (SceneObject* o = from; o; o = o->parent())
    for (const auto& c : o->components())
      if (Handles(c.get(), bits)) return o;
  return nullptr;
}

bool AnyReceiver(const SceneObject* obj, uint32_t bit) {
  if (!obj) return false;
  for (const auto& c : obj->components())
    if ((c->PointerEventMask() & bit) && EventSystem::Receives(c.get())) return true;
  return false;
}

// Sends to the components of `obj` handling `bit` that would receive it now;
// those reached are appended to `record` when given. The targets are taken
// first, so a handler that adds components or destroys objects is safe.
template <class F>
void Send(SceneObject* obj, uint32_t bit, PointerEventData& data, std::vector<Ref<Component>>* record, F&& call) {
  if (!obj) return;
  State& s = S();
  const size_t start = s.targets.size();
  for (const auto& c : obj->components())
    if ((c->PointerEventMask() & bit) && EventSystem::Receives(c.get())) s.targets.emplace_back(c.get());
  for (size_t i = start; i < s.targets.size(); ++i) {
    Component* c = s.targets[i].get();
    if (!c || !c->isLive()) continue;
    if (record) record->emplace_back(c);
    data.used = false;
    call(*c, data);
  }
  s.targets.resize(start);
}

// Sends to components that already took part (release, end of drag), whether
// or not they are interactable now.
template <class F>
void SendTo(const std::vector<Ref<Component>>& list, uint32_t bit, PointerEventData& data, F&& call) {
  State& s = S();
  const size_t start = s.targets.size();
  for (const auto& r : list)
    if (Component* c = r.get(); c && (c->PointerEventMask() & bit)) s.targets.emplace_back(c);
  for (size_t i = start; i < s.targets.size(); ++i) {
    Component* c = s.targets[i].get();
    if (!c || !c->isLive()) continue;
    data.used = false;
    call(*c, data);
  }
  s.targets.resize(start);
}

// ---------------------------------------------------------------- press, move, release

void EndPress(Pointer& p, bool allowClick, SceneObject* clickTarget) {
  PointerEventData& d = p.data;
  SendTo(p.pressReceivers, kPointerUp, d, [](Component& c, PointerEventData& e) { c.OnPointerUp(e); });
  SceneObject* press = d.pointerPress.get();
  if (allowClick && d.eligibleForClick && press && press == clickTarget) {
    const double now = Time::time();
    if (p.lastClickTarget.get() == press && now - p.lastClickTime < EventSystem::multiClickTime)
      d.clickCount = p.lastClickCount + 1;
    else
      d.clickCount = 1;
    p.lastClickTarget = press;
    p.lastClickTime = now;
    p.lastClickCount = d.clickCount;
    Send(press, kPointerClick, d, nullptr, [](Component& c, PointerEventData& e) { c.OnPointerClick(e); });
  }
  if (d.dragging) SendTo(p.dragReceivers, kEndDrag, d, [](Component& c, PointerEventData& e) { c.OnEndDrag(e); });
  p.pressReceivers.clear();
  p.dragReceivers.clear();
  p.down = false;
  d.dragging = false;
  d.eligibleForClick = false;
  d.pointerPress.Reset();
  d.pointerDrag.Reset();
}

void Press(int id, Vec2 pos) {
  if (EventSystem::pressListener) EventSystem::pressListener(id);  // focus
  Pointer& p = PointerFor(id);
  if (p.down) EndPress(p, false, nullptr);  // a lost release: close the old press first
  PointerEventData& d = p.data;
  Graphic* g = EventSystem::RaycastAt(pos);
  SceneObject* hit = g ? g->owner() : nullptr;
  p.down = true;
  d.position = d.pressPosition = pos;
  d.delta = {};
  d.pressTime = Time::time();
  d.pressGraphic = g;
  d.rawPointerPress = hit;
  d.dragging = false;
  d.beganDragNotice = false;
  d.eligibleForClick = true;
  d.clickCount = 0;
  d.pointerPress = FindHandler(hit, kPointerDown | kPointerClick);
  // Only a component that follows the drag owns it; one that merely wants to
  // hear that a drag began (a pressed look) does not.
  d.pointerDrag = FindHandler(hit, kDrag);
  Send(d.pointerPress.get(), kPointerDown, d, &p.pressReceivers,
       [](Component& c, PointerEventData& e) { c.OnPointerDown(e); });
}

void Move(int id, Vec2 pos) {
  Pointer& p = PointerFor(id);
  PointerEventData& d = p.data;
  if (!p.down) {
    d.delta = pos - d.position;
    d.position = pos;
    return;
  }
  d.delta = pos - d.position;
  d.position = pos;
  SceneObject* drag = d.pointerDrag.get();
  // Without a drag owner, a press target that wants to hear of drags (an
  // animated button that must not click after a swipe) still learns that the
  // finger slid away: it gets OnBeginDrag, keeps its press, and cannot click.
  if (!d.dragging && !drag && !d.beganDragNotice && (pos - d.pressPosition).Length() > EventSystem::dragThreshold) {
    SceneObject* press = d.pointerPress.get();
    if (press && AnyReceiver(press, kBeginDrag)) {
      d.beganDragNotice = true;
      d.eligibleForClick = false;
      Send(press, kBeginDrag, d, nullptr, [](Component& c, PointerEventData& e) { c.OnBeginDrag(e); });
    }
    return;
  }
  if (!d.dragging && drag && (pos - d.pressPosition).Length() > EventSystem::dragThreshold) {
    d.dragging = true;
    d.eligibleForClick = false;
    SceneObject* press = d.pointerPress.get();
    if (press && press != drag)
      Send(press, kBeginDrag, d, nullptr, [](Component& c, PointerEventData& e) { c.OnBeginDrag(e); });
    Send(drag, kBeginDrag | kDrag | kEndDrag, d, &p.dragReceivers, [](Component& c, PointerEventData& e) {
      if (c.PointerEventMask() & kBeginDrag) c.OnBeginDrag(e);
    });
    // The finger now moves the drag handler, so the press it started ends
    // (a button under a scrolling strip lets go).
    if (press && press != drag) {
      SendTo(p.pressReceivers, kPointerUp, d, [](Component& c, PointerEventData& e) { c.OnPointerUp(e); });
      p.pressReceivers.clear();
      d.pointerPress.Reset();
    }
  }
  if (d.dragging) SendTo(p.dragReceivers, kDrag, d, [](Component& c, PointerEventData& e) { c.OnDrag(e); });
}

void Release(int id, Vec2 pos) {
  Pointer& p = PointerFor(id);
  if (!p.down) return;
  if (!(pos == p.data.position)) Move(id, pos);
  p.data.delta = {};
  Graphic* g = EventSystem::RaycastAt(pos);
  SceneObject* clickTarget = g ? FindHandler(g->owner(), kPointerClick) : nullptr;
  EndPress(p, true, clickTarget);
}

void WheelAt(Vec2 pos, Vec2 notches) {
  Graphic* g = EventSystem::RaycastAt(pos);
  for (SceneObject* o = g ? g->owner() : nullptr; o; o = o->parent())
    if (auto* sr = o->GetComponent<ScrollRect>(); sr && EventSystem::Receives(sr)) {
      sr->OnWheel(notches);
      return;
    }
}

void ProcessQueue() {
  State& s = S();
  if (s.queue.empty()) return;
  s.processing.swap(s.queue);  // events injected by handlers wait for the next frame
  for (const QueuedEvent& e : s.processing) {
    switch (e.op) {
      case Op::Down:
        Press(e.id, e.pos);
        break;
      case Op::Move:
        Move(e.id, e.pos);
        break;
      case Op::Up:
        Release(e.id, e.pos);
        break;
      case Op::Wheel:
        WheelAt(e.pos, e.wheel);
        break;
      case Op::CancelAll:
        for (size_t i = 0; i < s.pointers.size(); ++i)
          if (s.pointers[i].down) EndPress(s.pointers[i], false, nullptr);
        break;
    }
  }
  s.processing.clear();
}

}  // namespace

// ---------------------------------------------------------------- public API

void EventSystem::PointerDown(int pointerId, Vec2 p) { S().queue.push_back({Op::Down, pointerId, p}); }
void EventSystem::PointerMove(int pointerId, Vec2 p) { S().queue.push_back({Op::Move, pointerId, p}); }
void EventSystem::PointerUp(int pointerId, Vec2 p) { S().queue.push_back({Op::Up, pointerId, p}); }
void EventSystem::CancelAll() { S().queue.push_back({Op::CancelAll, 0, {}}); }
void EventSystem::Wheel(Vec2 p, Vec2 notches) { S().queue.push_back({Op::Wheel, -1, p, notches}); }

void EventSystem::Install() {
  State& s = S();
  if (s.installed) return;
  s.installed = true;
  s.queue.reserve(32);
  s.processing.reserve(32);
  World::Get().AddHook(HookPhase::Input, [] { ProcessQueue(); });
}

void EventSystem::Reset() {
  State& s = S();
  s.queue.clear();
  s.processing.clear();
  s.pointers.clear();
  s.targets.clear();
}

Graphic* EventSystem::RaycastAt(Vec2 pos) {
  State& s = S();
  CanvasWalk::Collect(s.entries);
  for (size_t i = s.entries.size(); i-- > 0;) {
    const GraphicEntry& e = s.entries[i];
    if (e.raycast && CanvasWalk::InsideClip(e, pos) && e.graphic->IsRaycastHit(pos)) return e.graphic;
  }
  return nullptr;
}

SceneObject* EventSystem::ClickTargetAt(Vec2 pos) { return ClickTargetOf(RaycastAt(pos)); }

SceneObject* EventSystem::ClickTargetOf(Graphic* g) {
  if (!g) return nullptr;
  SceneObject* press = FindHandler(g->owner(), kPointerDown | kPointerClick);
  if (!press || press != FindHandler(g->owner(), kPointerClick)) return nullptr;
  return AnyReceiver(press, kPointerClick) ? press : nullptr;
}

bool EventSystem::IsHeldBy(const SceneObject* dragTarget) {
  if (!dragTarget) return false;
  for (const Pointer& p : S().pointers)
    if (p.down && p.data.pointerDrag.get() == dragTarget) return true;
  return false;
}

bool EventSystem::IsPressing(const SceneObject* pressTarget) {
  if (!pressTarget) return false;
  for (const Pointer& p : S().pointers)
    if (p.down && p.data.pointerPress.get() == pressTarget) return true;
  return false;
}

int EventSystem::PressedPointerCount() {
  int n = 0;
  for (const Pointer& p : S().pointers) n += p.down ? 1 : 0;
  return n;
}

bool EventSystem::Receives(const Component* c) {
  if (!c || !c->isLive()) return false;
  if (!CanvasGroup::InteractableAt(c->owner())) return false;
  if (auto* sel = dynamic_cast<const Selectable*>(c); sel && !sel->interactable) return false;
  return true;
}
