#pragma once
// One-per-program components (audio, curtains, review prompt, start-up gate...):
// the first instance stays for the run and a copy that arrives with a later
// scene destroys its own object at creation. Only the live instance gives its
// place up when destroyed (a world reset between tests, the end of the run).

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

// Call from OnCreate; false means this is a copy that is going away.
template <class T>
bool ClaimOnePerProgram(T* self, Ref<T>& instance, bool& created) {
  if (created && instance && instance.get() != self) {
    SceneObject::Destroy(self->owner());
    return false;
  }
  instance = self;
  created = true;
  self->owner()->SetKeepAcrossScenes();
  return true;
}

// Call from OnDestroy.
template <class T>
void ReleaseOnePerProgram(T* self, Ref<T>& instance, bool& created) {
  if (instance.get() == self || !instance) {
    instance.Reset();
    created = false;
  }
}

// For components with no flag of their own: the live instance is the claim.
template <class T>
bool ClaimOnePerProgram(T* self, Ref<T>& instance) {
  bool created = bool(instance);
  return ClaimOnePerProgram(self, instance, created);
}

// True when this was the live instance (its shared state is to be reset).
template <class T>
bool ReleaseOnePerProgram(T* self, Ref<T>& instance) {
  if (instance && instance.get() != self) return false;
  instance.Reset();
  return true;
}
