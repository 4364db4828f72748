#pragma once
// Pointer input for the user interface: the mouse (pointer id -1) and every
// finger of a touch screen, each tracked on its own.
//
// The window, the script runner and tests inject pointer events; they are
// queued and handled in order at the input phase of the next frame (one World
// hook, see Install). Each press is hit-tested with the canvas walk (the last
// graphic drawn is the first hit) and dispatched up the hierarchy:
//   press    to the nearest object, from the hit one upwards, with a live
//            component that handles kPointerDown or kPointerClick
//   release  to that same press target
//   click    when released over the same click target while the press is
//            still eligible
//   drag     once the pointer has moved more than dragThreshold from the
//            press: OnBeginDrag to the press target (when it handles it) and
//            to the nearest handler of kDrag above the hit (a scroll view), which
//            then gets OnDrag and OnEndDrag. A drag ends the press (the press
//            target gets its release) and so it can no longer click.
//            With no drag handler, a press target that handles kBeginDrag
//            still gets OnBeginDrag past the threshold; it keeps its press
//            (released as usual) but can no longer click.
// Components inside a group that is not interactable (CanvasGroup), and
// Selectables whose own interactable flag is off, receive no press, click or
// begin-drag; their graphics still stop the pointer. What a component did
// receive is always closed: the release and the end of a drag reach it even
// if it stopped being interactable meanwhile.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Graphic;

struct PointerEventData {
  int pointerId = -1;
  Vec2 position;                     // reference units
  Vec2 pressPosition;                // where the press went down
  Vec2 delta;                        // movement since the previous event of this pointer
  Ref<SceneObject> pointerPress;     // press target (handler object), if any
  Ref<SceneObject> rawPointerPress;  // object of the graphic hit by the press
  Ref<SceneObject> pointerDrag;      // drag handler object, if any
  Ref<Graphic> pressGraphic;         // graphic hit by the press
  bool dragging = false;
  bool beganDragNotice = false;  // the press target heard of a drag that nothing owns
  bool eligibleForClick = false;
  bool used = false;   // a handler may mark the event as consumed
  int clickCount = 0;  // 1 for a single click, 2 for a quick double, ...
  double pressTime = 0;

  void Use() { used = true; }
};

class EventSystem {
 public:
  // Movement (reference units) from the press beyond which a drag begins.
  static inline float dragThreshold = 10;
  // Clicks on the same target closer together than this count up clickCount.
  static inline float multiClickTime = 0.3f;

  static void PointerDown(int pointerId, Vec2 referencePos);
  static void PointerMove(int pointerId, Vec2 referencePos);
  static void PointerUp(int pointerId, Vec2 referencePos);
  // A mouse wheel turned over a point (notches; y > 0 away from the user,
  // x > 0 to the right): the nearest interactable scroll view at or above
  // what is hit there scrolls.
  static void Wheel(Vec2 referencePos, Vec2 notches);
  // Ends every press and drag without clicks (focus lost, scene torn down).
  static void CancelAll();

  // Adds the World input hook once; later calls do nothing.
  static void Install();
  // Forgets every pointer and queued event (tests).
  static void Reset();

  // The top graphic that the pointer would hit at a reference point.
  static Graphic* RaycastAt(Vec2 referencePos);
  // The object whose components a tap at this point would click; null when
  // the point is covered by something else, or the target would not react
  // (not interactable).
  static SceneObject* ClickTargetAt(Vec2 referencePos);
  // The same for a graphic already hit (focus: what a tap on it would click).
  static SceneObject* ClickTargetOf(Graphic* hit);
  // focus: told of every press as it is handled (pointer id), so a real
  // pointer can hide the keyboard focus ring.
  static inline void (*pressListener)(int pointerId) = nullptr;

  // Whether a pointer is down and `dragTarget` is its drag handler (a scroll
  // view holds still under a finger).
  static bool IsHeldBy(const SceneObject* dragTarget);
  // Whether a pointer is down with `pressTarget` as its press target.
  static bool IsPressing(const SceneObject* pressTarget);
  // Number of pointers currently down.
  static int PressedPointerCount();
  // Whether the component would receive pointer events now.
  static bool Receives(const Component* c);
};
