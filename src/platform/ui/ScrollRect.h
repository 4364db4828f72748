#pragma once
// A scroll view: a `content` rectangle dragged inside a `viewport` rectangle
// (normally clipped by a RectMask on the viewport). Horizontal by default.
// Dragging moves the content with the finger; on release it keeps moving with
// inertia and slows down by decelerationRate per second. With the Elastic
// movement type the content can be pulled past its ends and springs back;
// Clamped stops it at the ends.
//
// normalizedPosition.x is 0 with the content's left edge at the viewport's
// left edge and 1 with its right edge at the viewport's right edge (y: 0 at
// the bottom). Setting it clamps to 0..1 and stops the motion. onValueChanged
// fires with the new normalized position whenever the content moves.
//
// The viewport needs a raycast graphic (an Image, even transparent) so the
// pointer reaches the scroll view; children's buttons still click when the
// finger does not move past the drag threshold.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/CallbackList.h"

class ScrollRect : public Component {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<SceneObject> content;
  Ref<SceneObject> viewport;  // none: the scroll view's own object
  bool horizontal = true;
  bool vertical = false;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back (roughly)
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  CallbackList<Vec2> onValueChanged;

  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y);

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  // Content and viewport bounds in the viewport's local space.
  Rect ViewRect() const;
  Rect ContentBounds() const;

  // Reference units one wheel notch scrolls.
  float wheelStep = 120;

  uint32_t PointerEventMask() const override { return kBeginDrag | kDrag | kEndDrag; }
  // A mouse wheel over the view (see EventSystem::Wheel): a horizontal-only
  // strip takes the ordinary up/down wheel as left/right. Stays inside the ends.
  void OnWheel(Vec2 notches);
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  SceneObject* ViewportObject() const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentAnchoredPosition(Vec2 p);
  Vec2 LocalPointer(Vec2 referencePos) const;
  void NotifyIfMoved();

  Vec2 velocity_{};
  bool dragging_ = false;
  Vec2 pointerStartLocal_{};
  Vec2 contentStartPos_{};
  Vec2 prevContentPos_{};
  Vec2 lastNotified_{-1e9f, -1e9f};
  bool haveLast_ = false;
};
