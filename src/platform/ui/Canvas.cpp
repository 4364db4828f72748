#include "platform/ui/Canvas.h"

#include "platform/core/World.h"
#include "platform/media/Screen.h"

namespace {
uint64_t gNextSerial = 1;

void FitRootCanvases() {
  for (Canvas* c : World::Get().FindComponents<Canvas>(true))
    if (c->isRootCanvas()) c->FitToScreen();
}
}  // namespace

Canvas::Canvas() : serial_(gNextSerial++) {
  // The screen sits below the canvases: the first canvas tells it how they
  // follow a turn (nothing needs telling while there is none).
  static const bool linked = (Screen::SetLayoutRefit(FitRootCanvases), true);
  (void)linked;
}

bool Canvas::isRootCanvas() const {
  for (SceneObject* o = owner()->parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::FitToScreen() {
  if (!isRootCanvas()) return;
  Transform& t = transform();
  t.MakeRect();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0, 0});
  t.SetSizeDelta(Screen::referenceSize());
  t.SetLocalScale({1, 1, 1});
  // World placement: the reference screen's bottom-left corner, unrotated,
  // whatever plain transform the canvas object hangs under.
  t.SetRotation(0);
  t.SetPosition({0, 0, t.position().z});
}
