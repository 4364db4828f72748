#include "platform/ui/CanvasGroup.h"

// The same rules as the canvas walk: enabled groups on one object multiply
// together; a group that ignores its parents stops the climb at its object.

namespace {
template <class F>
void Climb(const SceneObject* obj, F&& each) {
  for (const SceneObject* o = obj; o; o = o->parent()) {
    bool stop = false;
    for (const auto& c : o->components()) {
      auto* g = dynamic_cast<const CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      each(*g);
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::AlphaAt(const SceneObject* obj) {
  float a = 1;
  Climb(obj, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::InteractableAt(const SceneObject* obj) {
  bool on = true;
  Climb(obj, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject* obj) {
  bool on = true;
  Climb(obj, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}
