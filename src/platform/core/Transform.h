#pragma once
// Position, rotation about the screen axis and scale of a scene object, with an
// optional rectangle layout (anchors, pivot, anchored position, size) for
// user-interface objects. World space is the reference screen of the canvas:
// origin at the bottom-left corner, y upwards, one unit per reference pixel.
//
// Rect maths follow the usual scene-engine rules:
//   parent rect P (in the parent's local space, relative to its pivot)
//   size       = (anchorMax - anchorMin) * P.size + sizeDelta
//   anchorRef  = P.min + lerp(anchorMin, anchorMax, pivot) * P.size
//   localPos   = anchorRef + anchoredPosition
//   rect()     = (-pivot * size, size)

#include <array>
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/system/Time.h"

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject* owner, bool isRect) : owner_(owner), isRect_(isRect) {}

  SceneObject* owner() const { return owner_; }
  Transform* parent() const;
  bool isRect() const { return isRect_; }
  // Turns a plain transform into a rectangle one (keeping its local position).
  void MakeRect();

  // Local space (relative to the parent).
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; }  // degrees, counter-clockwise
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (!(s == localScale_)) scaleChangedAt_ = Time::frameCount();
    localScale_ = s;
  }
  // The scale was changed this frame or the one before: it is moving (a
  // panel popping in, a pressed button).
  bool ScaleMoving() const {
    const int64_t since = Time::frameCount() - scaleChangedAt_;
    return since >= 0 && since <= 1;
  }

  // World space.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vec2 lossyScale() const { return WorldMatrix().ScaleLengths(); }

  Mat2D LocalMatrix() const;
  Mat2D WorldMatrix() const;
  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

  // Rectangle layout. On a plain transform these read as zero and writes are ignored.
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const { return anchoredPosition_.xy(); }
  Vec3 anchoredPosition3D() const { return anchoredPosition_; }
  void SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; }
  void SetPivot(Vec2 v) { pivot_ = v; }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; }
  void SetAnchoredPosition(Vec2 v) {
    anchoredPosition_.x = v.x;
    anchoredPosition_.y = v.y;
  }
  void SetAnchoredPosition3D(Vec3 v) { anchoredPosition_ = v; }
  // Sets sizeDelta so that the rectangle has this size under its current anchors.
  void SetSize(Vec2 size);
  // Convenience for the common fixed-size case: anchors and pivot at `anchor`,
  // the rectangle `size` big at `pos` from that anchor.
  void SetFixed(Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f});
  // Stretches over the parent with the given insets (left, bottom, right, top).
  void SetStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

  Rect rect() const;  // local rectangle, relative to the pivot
  Vec2 size() const { return rect().size(); }
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners() const;
  Rect WorldRect() const;  // axis-aligned bounds of the world corners

 private:
  Rect ParentRect() const;
  Vec2 AnchorReference() const;

  SceneObject* owner_;
  bool isRect_;
  Vec3 localPosition_{};  // plain transforms only
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
  int64_t scaleChangedAt_ = INT64_MIN / 2;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec3 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
};
