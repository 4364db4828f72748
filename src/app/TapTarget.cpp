/*
 * Turns an object, given directly or by name, into the point a tap should hit, after asking the
 * event system what a click there would reach. The name overload only does the lookup and hands
 * over to the pointer overload, which makes the checks and words each refusal.
 */
#include "app/TapTarget.h"

#include <cstdio>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace {
bool IsAncestorOrSelf(const SceneObject* a, const SceneObject* b) {
  for (const SceneObject* o = b; o; o = o->parent())
    if (o == a) return true;
  return false;
}
std::string At(Vec2 p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f)", p.x, p.y);
  return buf;
}
}  // namespace

bool ResolveTap(const std::string& pathOrName, Vec2& point, std::string& error) {
  SceneObject* obj = World::Get().Find(pathOrName);
  if (!obj) {
    error = "no object named " + pathOrName;
    return false;
  }
  return ResolveTap(obj, point, error);
}

// `obj` must not be null, as it is used at once. `point` is written before the target is checked,
// so it can change even when the result is false.
bool ResolveTap(SceneObject* obj, Vec2& point, std::string& error) {
  const std::string name = obj->Path();
  if (!obj->activeInHierarchy()) {
    error = name + " is not tappable: it is inactive";
    return false;
  }
  const Transform& t = obj->transform();
  point = t.isRect() ? t.TransformPoint(t.rect().center()) : t.position().xy();
  SceneObject* target = EventSystem::ClickTargetAt(point);
  // Both directions count: a label accepts its enclosing button as target, and a panel accepts a
  // button inside it.
  if (target && (IsAncestorOrSelf(obj, target) || IsAncestorOrSelf(target, obj))) return true;
  if (target) {
    error = name + " is not tappable: a tap at " + At(point) + " reaches " + target->Path();
    return false;
  }
  // The tap has already failed here; the raycast only decides which reason to give.
  Graphic* hit = EventSystem::RaycastAt(point);
  if (hit && !IsAncestorOrSelf(obj, hit->owner()) && !IsAncestorOrSelf(hit->owner(), obj))
    error = name + " is not tappable: at " + At(point) + " it is covered by " + hit->owner()->Path();
  else
    error = name + " is not tappable: nothing there reacts to a tap (not interactable?)";
  return false;
}
