#pragma once
// Things the world advances once a frame after OnUpdate (animators, particle
// effects, tweens): a step added to the world's post-update phase the first
// time one is used, and for components the live list that step walks.

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/system/Time.h"

// Adds `step` (given this frame's time step) to the world's post-update
// phase, the first time for this `installed` flag.
inline void AddFrameStepOnce(bool& installed, std::function<void(float)> step) {
  if (installed) return;
  installed = true;
  World::Get().AddHook(HookPhase::PostUpdate, [step = std::move(step)] { step(Time::deltaTime()); });
}

// The enabled components of type T, each given `Step(component, dt)` every
// frame while it is active and enabled. Components call Enable from OnEnable
// and Disable from OnDisable, with a flag of their own that says whether
// they are on the list.
template <class T, void (*Step)(T&, float)>
class FrameRegistry {
 public:
  static void Enable(T* c, bool& listed) {
    static bool installed = false;
    AddFrameStepOnce(installed, [](float dt) {
      // A copy, since a step may enable or disable others; the scratch keeps
      // its storage, so a steady frame allocates nothing.
      static std::vector<Ref<T>> now;
      now.assign(Live().begin(), Live().end());
      for (auto& r : now)
        if (T* p = r.get(); p && p->isLive()) Step(*p, dt);
      now.clear();
    });
    if (!listed) {
      Live().push_back(c);
      listed = true;
    }
  }

  static void Disable(T* c, bool& listed) {
    auto& v = Live();
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Ref<T>& r) { return !r || r.get() == c; }), v.end());
    listed = false;
  }

 private:
  static std::vector<Ref<T>>& Live() {
    static std::vector<Ref<T>> v;
    return v;
  }
};
