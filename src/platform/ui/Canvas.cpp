#include "platform/ui/Canvas.h"

#include "platform/ui/Screen.h"

namespace {
uint64_t gNextSerial = 1;
}

Canvas::Canvas() : serial_(gNextSerial++) {}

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
