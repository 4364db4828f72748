#pragma once
// Where a scripted tap on an object lands, shared by the script runner and the
// test harness: the centre of the object's rect, provided a tap there would
// click the object (or one of its ancestors, a button around a label, or one
// of its descendants).

#include <string>

#include "platform/core/Math.h"

class SceneObject;

// True with the reference point to tap; false with a reason that names what
// went wrong (no such object, inactive, covered by another object, not
// interactable).
bool ResolveTap(const std::string& pathOrName, Vec2& point, std::string& error);
// The same for an object already found.
bool ResolveTap(SceneObject* obj, Vec2& point, std::string& error);
