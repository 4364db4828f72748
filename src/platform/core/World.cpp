/*
 * Carries scene objects and components from creation through activation and frame steps to
 * destruction, and runs coroutine routines beside them. Components join four step lists on first
 * activation and leave by blanking their slot, so loops by index survive callbacks that add or
 * remove components; Tick closes the gaps at its end. Queued destroys are marked at once but
 * carried out after the late updates. Ended routines likewise keep their state until the frame
 * closes.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/IdleMotion.h"
#include "platform/core/Scenes.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"

World& World::Get() {
  static World w;
  return w;
}

// ---------------------------------------------------------------- objects

void World::AddRoot(std::unique_ptr<SceneObject> obj) { roots_.push_back(std::move(obj)); }

std::unique_ptr<SceneObject> World::DetachRoot(SceneObject* obj) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == obj; });
  if (it == roots_.end()) return nullptr;
  auto self = std::move(*it);
  roots_.erase(it);
  return self;
}

void World::QueueDestroy(SceneObject* obj) {
  if (obj->pendingDestroy_) return;
  // Mark the whole subtree so that searches skip it at once.
  std::vector<SceneObject*> stack{obj};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->pendingDestroy_ = true;
    for (auto& c : o->children_) stack.push_back(c.get());
  }
  destroyQueue_.emplace_back(obj);
}

void World::DestroyNow(SceneObject* obj) {
  if (obj->activeInHierarchy()) DisableTree(obj);
  // OnDestroy down the subtree, parents first.
  std::vector<SceneObject*> order{obj};
  // The list grows as it is walked, which gives breadth-first order: A with children B and C, and
  // D under B, yields A, B, C, D.
  for (size_t i = 0; i < order.size(); ++i)
    for (auto& c : order[i]->children_) order.push_back(c.get());
  for (SceneObject* o : order) {
    o->pendingDestroy_ = true;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      StopRoutinesOf(c);
      // A component that never got OnCreate gets no OnDestroy. The flag is set before the call so
      // that a nested destroy cannot run it twice.
      if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
      // Empties its slots, so a step loop further up the stack meets null instead of a freed
      // component.
      Unregister(c);
    }
  }
  if (SceneObject* p = obj->parent_) {
    auto& sib = p->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& c) { return c.get() == obj; });
    if (it != sib.end()) {
      auto doomed = std::move(*it);
      sib.erase(it);
    }
  } else {
    auto doomed = DetachRoot(obj);
  }
}

// Works in batches until nothing is left, because OnDestroy may queue more objects. Entries whose
// object has already gone read as null and are skipped.
void World::ProcessDestroyQueue() {
  while (!destroyQueue_.empty()) {
    std::vector<Ref<SceneObject>> q;
    q.swap(destroyQueue_);
    for (auto& r : q)
      if (SceneObject* o = r.get()) DestroyNow(o);
  }
}

void World::DestroySceneRootsNow(std::function<bool(SceneObject*)> which) {
  // Matches are collected first, as DestroyNow erases from roots_ and would upset a loop over it.
  std::vector<Ref<SceneObject>> doomed;
  for (auto& r : roots_)
    if (which(r.get())) doomed.emplace_back(r.get());
  for (auto& r : doomed)
    if (SceneObject* o = r.get()) DestroyNow(o);
}

SceneObject* World::Find(std::string_view pathOrName) const {
  if (pathOrName.empty()) return nullptr;
  const size_t slash = pathOrName.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view rootName = pathOrName.substr(0, slash);
    // First inactive match, returned only if no root of that name leads to an active one.
    SceneObject* fallback = nullptr;
    for (auto& r : roots_) {
      if (r->pendingDestroy() || r->name != rootName) continue;
      if (SceneObject* o = r->Find(pathOrName.substr(slash + 1))) {
        if (o->activeInHierarchy()) return o;
        if (!fallback) fallback = o;
      }
    }
    if (fallback) return fallback;
    // A path may also start below a root (e.g. "Canvas/Keypad" under "Actividad").
    for (auto& r : roots_) {
      if (r->pendingDestroy()) continue;
      SceneObject* first = r->FindDeep(rootName);
      if (first)
        if (SceneObject* o = first->Find(pathOrName.substr(slash + 1))) return o;
    }
    return nullptr;
  }
  SceneObject* inactive = nullptr;
  for (auto& r : roots_) {
    if (r->pendingDestroy()) continue;
    if (SceneObject* o = r->FindDeep(pathOrName)) {
      if (o->activeInHierarchy()) return o;
      if (!inactive) inactive = o;
    }
  }
  return inactive;
}

// ---------------------------------------------------------------- lifecycle

void World::Enlist(StepListId list, Component* c) {
  StepList& l = lists_[list];
  c->slots_[list] = uint32_t(l.items.size());
  l.items.push_back(c);
}

void World::Delist(StepListId list, Component* c) {
  uint32_t& slot = c->slots_[list];
  // ~0u means not on this list, so a second Delist does nothing.
  if (slot == ~0u) return;
  lists_[list].items[slot] = nullptr;
  lists_[list].holes = true;
  slot = ~0u;
}

void World::SqueezeLists() {
  for (int k = 0; k < 4; ++k) {
    StepList& l = lists_[k];
    if (!l.holes) continue;
    // Compacts in place and keeps the order: [A, null, C] becomes [A, C], and C's slot changes
    // from 2 to 1. No loop may be walking the lists by index at this point.
    size_t out = 0;
    for (Component* c : l.items)
      if (c) {
        c->slots_[k] = uint32_t(out);
        l.items[out++] = c;
      }
    l.items.resize(out);
    l.holes = false;
  }
}

// Joins every list without knowing which hooks the component overrides; Tick drops it from the
// update lists after a first call that shows there is nothing to run.
void World::Register(Component* c) {
  for (StepListId list : {kAllComponents, kToStart, kUpdating, kLateUpdating}) Enlist(list, c);
}

void World::Unregister(Component* c) {
  for (StepListId list : {kAllComponents, kToStart, kUpdating, kLateUpdating}) Delist(list, c);
}

size_t World::CountIn(StepListId list) const {
  size_t n = 0;
  for (Component* c : lists_[list].items)
    if (c) ++n;
  return n;
}

size_t World::liveComponentCount() const { return CountIn(kAllComponents); }
size_t World::componentsToStart() const { return CountIn(kToStart); }
size_t World::componentsUpdating() const { return CountIn(kUpdating); }
size_t World::componentsLateUpdating() const { return CountIn(kLateUpdating); }

void World::CreateAndEnable(Component* c) {
  SceneObject* o = c->owner_;
  if (c->destroyed_ || o->pendingDestroy_ || !o->activeInHierarchy()) return;
  if (!c->created_) {
    c->created_ = true;
    Register(c);
    c->OnCreate();
  }
  // Everything is checked again because OnCreate may have disabled or destroyed the component,
  // switched its object off, or already enabled it through a nested activation.
  if (c->enabled_ && !c->live_ && !c->destroyed_ && !o->pendingDestroy_ && o->activeInHierarchy()) {
    c->live_ = true;
    c->OnEnable();
  }
}

void World::DisableComponent(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  c->OnDisable();
}

void World::ActivateTree(SceneObject* obj) {
  if (!obj->activeInHierarchy() || obj->pendingDestroy_) return;
  for (size_t i = 0; i < obj->components_.size(); ++i) CreateAndEnable(obj->components_[i].get());
  for (size_t i = 0; i < obj->children_.size(); ++i) {
    SceneObject* ch = obj->children_[i].get();
    if (ch->activeSelf_) ActivateTree(ch);
  }
}

void World::DisableTree(SceneObject* obj) {
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    DisableComponent(c);
    // Done even for a component that was not live, since StartRoutine does not ask whether its
    // owner is.
    StopRoutinesOf(c);
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) {
    SceneObject* ch = obj->children_[i].get();
    if (ch->activeSelf_) DisableTree(ch);
  }
}

void World::BeginConstruction() { ++constructionDepth_; }

void World::EndConstruction() {
  assert(constructionDepth_ > 0 && "EndConstruction without BeginConstruction");
  // With two nested scopes the depth goes 2, 1, 0 and only the last step activates. All roots are
  // walked, but CreateAndEnable passes over components that are already created and live.
  if (--constructionDepth_ > 0) return;
  // Roots may be added while awakening; index loop keeps iterators valid.
  for (size_t i = 0; i < roots_.size(); ++i) {
    SceneObject* r = roots_[i].get();
    if (r->activeSelf_ && !r->pendingDestroy_) ActivateTree(r);
  }
}

void World::SetPaused(bool p) {
  if (paused_ == p) return;
  paused_ = p;
  auto& all = lists_[kAllComponents].items;
  const size_t n = all.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = all[i]; c && c->live_) c->OnPause(p);
}

// ---------------------------------------------------------------- hooks

int World::AddHook(HookPhase phase, std::function<void()> fn) {
  hooks_.push_back({nextHookId_, phase, std::move(fn)});
  return nextHookId_++;
}

void World::RemoveHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.id == id; }), hooks_.end());
}

void World::RunHooks(HookPhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (hooks_[i].phase == phase) {
      auto fn = hooks_[i].fn;  // a hook may remove itself
      fn();
    }
}

// ---------------------------------------------------------------- frame

void World::Tick(float dt) {
  inFrame_ = true;
  Time::BeginFrame(dt);
  IdleMotion::BeginFrame(dt);  // frames: decorative motion's clock
  RunHooks(HookPhase::Input);

  // Each list as it stood when the frame began: what is made during the
  // frame starts and updates from the next one.
  auto& toStart = lists_[kToStart].items;
  auto& updating = lists_[kUpdating].items;
  auto& late = lists_[kLateUpdating].items;
  const size_t nStart = toStart.size(), nUpdate = updating.size(), nLate = late.size();
  for (size_t i = 0; i < nStart; ++i) {
    Component* c = toStart[i];
    if (c && c->live_ && !c->started_ && !c->owner_->pendingDestroy_) {
      // Marked and delisted before the call: OnStart may destroy the component, so c is not
      // touched afterwards.
      c->started_ = true;
      Delist(kToStart, c);
      c->OnStart();
    }
  }
  for (size_t i = 0; i < nUpdate; ++i) {
    Component* c = updating[i];
    // A component started in the loop above gets its first update in the same frame.
    if (!c || !c->live_ || !c->started_ || c->owner_->pendingDestroy_) continue;
    c->OnUpdate();
    // Still in its slot, the component is alive (slots are never reused in a frame).
    if (updating[i] == c && c->noUpdate_) Delist(kUpdating, c);
  }
  RunHooks(HookPhase::PostUpdate);
  TickRoutines();
  for (size_t i = 0; i < nLate; ++i) {
    Component* c = late[i];
    if (!c || !c->live_ || !c->started_ || c->owner_->pendingDestroy_) continue;
    c->OnLateUpdate();
    if (late[i] == c && c->noLateUpdate_) Delist(kLateUpdating, c);
  }

  ProcessDestroyQueue();
  Scenes::ProcessPending();
  // Second pass for objects queued while scenes were processed.
  ProcessDestroyQueue();
  RunHooks(HookPhase::EndOfFrame);

  SqueezeLists();
  // Ended routines are dropped only now, because Resume and TickRoutines keep plain pointers to
  // the states while bodies run. The running test spares a state whose Resume is still on the
  // stack.
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->top && s->running == 0; }),
      routines_.end());
  inFrame_ = false;
}

void World::Reset() {
  // Repeats because OnDestroy may create new roots.
  while (!roots_.empty()) {
    std::vector<Ref<SceneObject>> all;
    for (auto& r : roots_) all.emplace_back(r.get());
    for (auto& r : all)
      if (SceneObject* o = r.get()) DestroyNow(o);
    ProcessDestroyQueue();
  }
  destroyQueue_.clear();
  for (auto& s : routines_)
    if (s->top) s->top.destroy();
  routines_.clear();
  for (StepList& l : lists_) {
    // Components that outlive the roots get blank slots, so a later Delist does not index into the
    // emptied lists.
    for (Component* c : l.items)
      if (c) std::fill(std::begin(c->slots_), std::end(c->slots_), ~0u);
    l.items.clear();
    l.holes = false;
  }
  constructionDepth_ = 0;
  currentSceneId_ = 0;
  paused_ = false;
  Scenes::ResetState();
  Time::Reset();
  IdleMotion::Reset();  // frames
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  auto st = std::make_unique<RoutineState>();
  st->id = nextRoutineId_++;
  st->owner = owner;
  st->top = h;
  st->leaf = h;
  h.promise().state = st.get();
  RoutineState* s = st.get();
  routines_.push_back(std::move(st));
  // Runs the body at once up to its first wait. It may even finish here; the state stays in
  // routines_ until the end of a frame, so its id can still be read.
  Resume(s);
  return s->id;
}

void World::Resume(RoutineState* s) {
  s->waitKind = -1;
  // While this is above zero a stop only raises the flag, since a coroutine must not be destroyed
  // while it executes; FinishOrDrop below then carries the stop out.
  ++s->running;
  s->leaf.resume();
  --s->running;
  FinishOrDrop(s);
}

void World::FinishOrDrop(RoutineState* s) {
  if (!s->top || s->running > 0) return;
  if (s->top.done() || s->stopRequested) {
    Routine::Handle h = s->top;
    // Cleared before the destroy, so that a destructor which stops this routine again finds no top
    // and returns.
    s->top = {};
    s->owner = nullptr;
    s->predicate = nullptr;
    h.destroy();  // may run destructors that touch the scheduler; s stays valid
  }
}

RoutineState* World::FindRoutine(RoutineId id) const {
  // An ended routine is still found until the end of the frame, with top empty, which is why
  // callers test top.
  for (auto& s : routines_)
    if (s->id == id) return s.get();
  return nullptr;
}

void World::StopRoutine(RoutineId id) {
  RoutineState* s = FindRoutine(id);
  if (!s || !s->top) return;
  s->stopRequested = true;
  FinishOrDrop(s);
}

void World::StopRoutinesOf(Component* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState* s = routines_[i].get();
    if (s->owner == owner && s->top) {
      s->stopRequested = true;
      FinishOrDrop(s);
    }
  }
}

bool World::IsRoutineRunning(RoutineId id) const {
  RoutineState* s = FindRoutine(id);
  return s && s->top && !s->stopRequested && !s->top.done();
}

void World::TickRoutines() {
  const int64_t frame = Time::frameCount();
  const double now = Time::time();
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines_[i].get();
    if (!s->top || s->running > 0 || s->stopRequested || s->waitKind < 0) continue;
    // A next-frame wait made by an OnUpdate in frame 10 is passed over in frame 10 and resumed in
    // frame 11.
    if (s->suspendFrame >= frame) continue;  // suspended during this frame
    bool go = false;
    switch (s->waitKind) {
      case 0:
        go = true;
        break;
      case 1:
        // The margin absorbs rounding: with resumeAt at 2.0, a time of 1.99999995 already counts.
        go = now + 1e-7 >= s->resumeAt;
        break;
      case 2:
        go = !s->predicate || s->predicate();
        break;
    }
    if (go) Resume(s);
  }
}
