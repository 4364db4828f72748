#pragma once
// Keyboard and switch access: a focus that moves over everything a pointer
// could press right now, shown by a ring drawn above every canvas.
//
//   Tab / Shift+Tab   next / previous element in reading order (top to
//                     bottom, then left to right), wrapping round
//   arrows            nearest element in that direction (stays at the edge)
//   Return, Space     press the focused element as a tap would (the same
//                     pointer press, release and click, so it looks and
//                     sounds pressed); held keys hold the press
//
// The ring appears the first time a navigation key is used (that first key
// only shows where the focus is) and hides when a pointer presses; until then
// Return and Space do nothing here. Focusable elements are the objects a tap
// would click (see EventSystem::ClickTargetOf) at some point of their
// graphics: inactive objects, groups that are not interactable or let the
// pointer through, and everything covered by a higher canvas or a modal shade
// are left out, so focus stays inside an open panel. So is a backdrop that
// covers most of the screen (tap beside a panel to close it: the back key
// does that). An element inside a
// scroll view that is scrolled out of sight stays reachable while its view
// is; focusing it scrolls it into view.
//
// The focus survives an element that only stops being interactable for a
// moment (keys between answers). When the focused element goes away
// (destroyed, hidden, covered), focus returns to an element it came from if
// that one is back (a closed panel gives focus back to its button), else
// goes to the first element marked with FocusFirst, else the first in
// reading order.
//
// Sharing keys with play: a component that uses keys itself names them with
// LeaveKeysTo while it is active (they then never navigate). Return is shared
// with the answer keys: it presses the focused element only once the focus
// has moved since the game last called YieldReturn (typing a digit), so a
// child who types an answer still checks it with Return.

#include <initializer_list>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/system/Input.h"

class Component;
class SceneObject;

class FocusNavigator {
 public:
  // Pointer id of the presses made by Return and Space.
  static constexpr int kPointerId = 81;
  // Called when a navigation key moves the focus to another element (the
  // game plays a soft tick there).
  static inline void (*onMoved)() = nullptr;
  // While this says so (a scene transition covers the screen) the focus
  // holds still: no ring, no moves, no presses.
  static inline bool (*holdWhile)() = nullptr;
  // Reference units between an element's edge and the ring's inner edge.
  static inline float ringPadding = 4;

  // Adds the World hooks once (after EventSystem and Input: keys of this
  // frame, pointer presses of this frame); later calls do nothing.
  static void Install();
  // Forgets the focus, its history, the ring and the key claims (tests, boot).
  static void Reset();

  // Every element Tab reaches now, in reading order.
  static std::vector<SceneObject*> Focusables();
  // The focused element (null when none); RingShown says whether it shows.
  static SceneObject* Focused();
  static bool RingShown();
  // The ring's world rectangle while it shows (empty otherwise).
  static Rect RingRect();
  // Moves the focus to `obj` and shows the ring (false, nothing changed,
  // when `obj` cannot be focused now).
  static bool Focus(SceneObject* obj);
  // Hides the ring; the focus is remembered for the next navigation key.
  static void Hide();

  // While `owner` is active and enabled, these keys are its own.
  static void LeaveKeysTo(const Component* owner, std::initializer_list<Key> keys);
  // Return checks answers again until the focus moves.
  static void YieldReturn();
  // Whether the focus took this frame's down or up edge of `k` (a component
  // sharing the key then leaves that edge alone).
  static bool TookKey(Key k);
};
