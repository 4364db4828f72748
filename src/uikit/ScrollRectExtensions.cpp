/*
 * Scrolls by placing the content so that the child is centred, then measuring the content's
 * rectangle in viewport space to close gaps at the edges.
 */
#include "uikit/ScrollRectExtensions.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/ScrollRect.h"

Rect ScrollRectExtensions::TransformRectFromTo(SceneObject* from, SceneObject* to) {
  if (!from || !to || !from->transform().isRect() || !to->transform().isRect()) return {};
  const auto c = from->transform().GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
  Vec2 m[4];
  for (int i = 0; i < 4; ++i) m[i] = to->transform().InverseTransformPoint(c[i].xy());
  return {m[0].x, m[0].y, m[2].x - m[1].x, m[1].y - m[0].y};
}

void ScrollRectExtensions::BringChildIntoView(ScrollRect* scroll, SceneObject* child) {
  if (!scroll || !child || !scroll->content) return;
  SceneObject* content = scroll->content.get();
  SceneObject* viewport = scroll->viewport ? scroll->viewport.get() : scroll->owner();
  // Layout here is computed on demand from the rectangles, so it is always up to date.
  Transform& ct = content->transform();
  const Vec3 childPos = child->transform().localPosition();
  const Vec3 viewPos = viewport->transform().localPosition();
  const Vec3 cs = ct.localScale();
  const Vec3 vs = viewport->transform().localScale();
  // The negated offset brings the child to the origin: a child at x 300, with scale 1 and the
  // viewport at 0, puts the content at -300.
  Vec2 pos{-(childPos.x * cs.x + viewPos.x * vs.x), -(childPos.y * cs.y + viewPos.y * vs.y)};
  // Must be set before measuring, because TransformRectFromTo reads the content's current
  // transform.
  ct.SetLocalPosition({pos.x, pos.y, 0});
  const Rect r = TransformRectFromTo(content, viewport);
  const Rect v = viewport->transform().rect();
  const float dl = r.xMin() - v.xMin();
  const float db = r.yMin() - v.yMin();
  const float dr = r.xMax() - v.xMax();
  const float dt = r.yMax() - v.yMax();
  // A gap on the left is positive: content starting at -150 in a viewport starting at -200 gives
  // dl 50, and the content moves 50 left.
  if (dl > 0) pos.x -= dl;
  if (db > 0) pos.y -= db;
  if (dr < 0) pos.x -= dr;
  if (dt < 0) pos.y -= dt;
  ct.SetLocalPosition({pos.x, pos.y, 0});
}
