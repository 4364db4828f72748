/*
 * Connects a component to the World, which runs its hooks and routines. The methods here check the
 * component's own state and owner first, then pass the work on.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"
#include "platform/system/Log.h"

Component::~Component() {
  // Normally the World has already unregistered us (DestroyNow); this covers
  // components that die with an object that never went through it.
  if (created_ && !destroyed_) {
    World::Get().StopRoutinesOf(this);
    World::Get().Unregister(this);
  }
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  // Enabling a component that is not yet created, sits on an inactive object or is met during
  // construction changes only this flag.
  enabled_ = e;
  World& w = World::Get();
  if (!e) {
    w.DisableComponent(this);
  } else if (owner_ && created_ && owner_->activeInHierarchy() && !w.constructing()) {
    w.CreateAndEnable(this);
  }
}

RoutineId Component::StartRoutine(Routine r) {
  // The component's own enabled flag is not part of this test. A refused start returns 0.
  if (!owner_ || destroyed_ || !owner_->activeInHierarchy()) {
    Log::Warning("Routine couldn't be started because the object " + (owner_ ? owner_->name : std::string("?")) +
                 " is inactive");
    return 0;
  }
  return World::Get().StartRoutine(this, std::move(r));
}

void Component::StopRoutine(RoutineId id) {
  // An unknown id, or one that belongs to another component, is ignored.
  if (RoutineState* s = World::Get().FindRoutine(id); s && s->owner == this) World::Get().StopRoutine(id);
}

void Component::StopAllRoutines() { World::Get().StopRoutinesOf(this); }

bool Component::IsRoutineRunning(RoutineId id) const { return World::Get().IsRoutineRunning(id); }
