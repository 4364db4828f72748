#pragma once
// Lays the active children of its object out in a row (HorizontalLayoutGroup)
// or a column (VerticalLayoutGroup): padding, spacing, child alignment, and
// optionally sizing the children (off by default: children keep their own
// size) and fitting this object's rectangle to what it holds (a scroll
// view's content strip).
//
// Children are anchored at the top-left corner of this rectangle and placed
// by their anchored position, pivots respected. The layout is redone when
// its inputs change (children shown, hidden, added or resized, this
// rectangle resized, a setting changed), checked every late update, so an
// animation that moves a child between changes is not overridden.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/media/DrawList.h"

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAlign childAlignment = TextAlign::TopLeft;
  // Size the children: along the row, equal shares of the room left after
  // padding and spacing; across it, the whole room.
  bool childControlWidth = false, childControlHeight = false;
  // Fit this rectangle to the children (plus padding) along each axis.
  bool fitContentWidth = false, fitContentHeight = false;

  // Lays out now.
  void ApplyLayout();
  // Lays out now if an input changed since the last layout.
  void ApplyIfChanged();

 protected:
  virtual bool Vertical() const = 0;
  void OnEnable() override { ApplyLayout(); }
  void OnLateUpdate() override { ApplyIfChanged(); }

 private:
  uint64_t Signature() const;
  uint64_t signature_ = 0;
};
