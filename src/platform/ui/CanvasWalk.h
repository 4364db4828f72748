#pragma once
// The one traversal of the scene in draw order, shared by the renderer and the
// pointer raycaster so that what is seen on top is what is touched.
//
// Order: layers ascending by sortingOrder (ties: creation order of their
// canvas). A layer is a root canvas or a nested canvas with overrideSorting;
// inside a layer objects go depth first, parent before children, siblings in
// order, components in order. Graphics under no canvas at all form the world
// layer, drawn before every canvas. Inactive objects, disabled graphics and
// disabled canvases (with everything under them) are skipped.

#include <vector>

#include "platform/core/Math.h"

class Canvas;
class DrawList;
class Graphic;

struct GraphicEntry {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the layer's canvas; null in the world layer
  float alpha = 1;           // product of the group alphas above the graphic
  bool raycast = false;      // raycastTarget and the groups let the pointer hit it
  bool hasClip = false;      // clipped by one or more RectMasks
  Rect clip;                 // world space, the intersection of those masks
  int sortingOrder = 0;      // of the layer
};

class CanvasWalk {
 public:
  // Refills `out` in draw order; reuses its storage.
  static void Collect(std::vector<GraphicEntry>& out);
  // Fills `out` with what the scene draws, graphic by graphic in draw order,
  // each run of graphics under one clip preceded by that clip.
  static void Record(DrawList& out);
  // Whether `p` lies inside the entry's clip (always, when unclipped).
  static bool InsideClip(const GraphicEntry& e, Vec2 p);
};
