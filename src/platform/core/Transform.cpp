/*
 * Converts between a node's stored values and its local and world placement. A plain transform
 * stores its local position directly; a rectangle stores an offset from a reference point that its
 * anchors and pivot pick inside the parent's rectangle. Nothing is cached: every query walks up
 * the parents, so a change in an ancestor shows at once.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

Transform* Transform::parent() const {
  SceneObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::MakeRect() {
  if (isRect_) return;
  Vec3 lp = localPosition_;
  isRect_ = true;
  // Stored again in anchored form, so the switch does not move the object.
  SetLocalPosition(lp);
}

Rect Transform::ParentRect() const {
  Transform* p = parent();
  if (!p || !p->isRect_) return {};
  return p->rect();
}

Vec2 Transform::AnchorReference() const {
  const Rect pr = ParentRect();
  // The pivot chooses the point between the anchors. For a parent spanning -100 to 100, anchors 0
  // and 1 with pivot 0.5 give x = 0; both anchors at 1 give x = 100.
  const Vec2 f{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
  return {pr.x + f.x * pr.width, pr.y + f.y * pr.height};
}

Vec3 Transform::localPosition() const {
  if (!isRect_) return localPosition_;
  const Vec2 ref = AnchorReference();
  return {ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, anchoredPosition_.z};
}

void Transform::SetLocalPosition(Vec3 p) {
  if (!isRect_) {
    localPosition_ = p;
    return;
  }
  const Vec2 ref = AnchorReference();
  anchoredPosition_ = {p.x - ref.x, p.y - ref.y, p.z};
}

Mat2D Transform::LocalMatrix() const {
  const Vec3 lp = localPosition();
  return Mat2D::TRS({lp.x, lp.y}, localRotation_, {localScale_.x, localScale_.y});
}

Mat2D Transform::WorldMatrix() const {
  Mat2D m = LocalMatrix();
  // Each parent multiplies from the left, so points pass through the innermost transform first.
  for (Transform* p = parent(); p; p = p->parent()) m = p->LocalMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  Transform* p = parent();
  const Vec3 lp = localPosition();
  if (!p) return lp;
  const Vec2 w = p->WorldMatrix().Apply({lp.x, lp.y});
  // Depth is simply summed up the chain; parent rotation and scale do not affect it.
  return {w.x, w.y, p->position().z + lp.z};
}

void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  if (!p) {
    SetLocalPosition(world);
    return;
  }
  const Vec2 l = p->WorldMatrix().Inverse().Apply({world.x, world.y});
  SetLocalPosition({l.x, l.y, world.z - p->position().z});
}

float Transform::rotation() const {
  float r = localRotation_;
  for (Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
  return r;
}

void Transform::SetRotation(float worldDegrees) {
  Transform* p = parent();
  localRotation_ = worldDegrees - (p ? p->rotation() : 0.0f);
}

void Transform::SetSize(Vec2 size) {
  const Rect pr = ParentRect();
  // Inverse of the size in rect(): anchors 0 and 1 in a parent 200 wide need a delta of -50 for a
  // width of 150.
  sizeDelta_ = {size.x - (anchorMax_.x - anchorMin_.x) * pr.width, size.y - (anchorMax_.y - anchorMin_.y) * pr.height};
}

void Transform::SetFixed(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
  anchorMin_ = anchorMax_ = anchor;
  pivot_ = pivot;
  sizeDelta_ = size;
  anchoredPosition_ = {pos.x, pos.y, 0};
}

void Transform::SetStretch(float left, float bottom, float right, float top) {
  anchorMin_ = {0, 0};
  anchorMax_ = {1, 1};
  pivot_ = {0.5f, 0.5f};
  // With left 10 and right 30 in a parent 200 wide, the delta is -40 and the offset -10. The width
  // is then 160, centred 10 left of the middle, which leaves exactly those margins.
  sizeDelta_ = {-(left + right), -(bottom + top)};
  anchoredPosition_ = {(left - right) / 2, (bottom - top) / 2, 0};
}

Rect Transform::rect() const {
  if (!isRect_) return {};
  const Rect pr = ParentRect();
  const Vec2 size{(anchorMax_.x - anchorMin_.x) * pr.width + sizeDelta_.x,
                  (anchorMax_.y - anchorMin_.y) * pr.height + sizeDelta_.y};
  // The origin is the pivot, so a width of 100 with pivot 0.5 spans -50 to 50.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<Vec3, 4> Transform::GetWorldCorners() const {
  const Rect r = rect();
  const Mat2D m = WorldMatrix();
  const float z = position().z;
  const Vec2 bl = m.Apply({r.xMin(), r.yMin()}), tl = m.Apply({r.xMin(), r.yMax()}), tr = m.Apply({r.xMax(), r.yMax()}),
             br = m.Apply({r.xMax(), r.yMin()});
  return {Vec3(bl, z), Vec3(tl, z), Vec3(tr, z), Vec3(br, z)};
}

Rect Transform::WorldRect() const { return Rect::Around(GetWorldCorners()); }
