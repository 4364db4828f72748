/*
 * Measures the participating children, optionally fits its own rectangle to them, then places each
 * one from the top-left corner. A row and a column share this code through Axes, which maps main
 * and cross lengths to x and y. The layout ends by storing a hash of its inputs, and the late
 * update compares against it to decide whether to lay out again. Child positions are not hashed,
 * so moving a child does not trigger a layout.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cstring>

namespace {

// Fractions of the leftover room before a child: x from the left, y from the top.
float AlignX(TextAlign a) {
  switch (a) {
    case TextAlign::Top:
    case TextAlign::Center:
    case TextAlign::Bottom:
      return 0.5f;
    case TextAlign::TopRight:
    case TextAlign::Right:
    case TextAlign::BottomRight:
      return 1;
    default:
      return 0;
  }
}
float AlignY(TextAlign a) {
  switch (a) {
    case TextAlign::Left:
    case TextAlign::Center:
    case TextAlign::Right:
      return 0.5f;
    case TextAlign::BottomLeft:
    case TextAlign::Bottom:
    case TextAlign::BottomRight:
      return 1;
    default:
      return 0;
  }
}

// Signature, Measure and Place must all filter with this, or the count and sums would not match
// the children placed.
bool Laid(const SceneObject* c) { return c->activeSelf() && !c->pendingDestroy() && c->transform().isRect(); }

// Mixes raw bytes one after another, so order matters. Hash only plain values without padding
// bytes, since padding could differ between equal values.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void Add(const T& v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
  }
};

}  // namespace

uint64_t LayoutGroup::Signature() const {
  Hasher h;
  h.Add(transform().size());
  h.Add(padding);
  h.Add(spacing);
  h.Add(childAlignment);
  h.Add(childControlWidth);
  h.Add(childControlHeight);
  h.Add(fitContentWidth);
  h.Add(fitContentHeight);
  h.Add(Vertical());
  for (const auto& child : owner()->children()) {
    if (!Laid(child.get())) continue;
    const Transform& t = child->transform();
    // The address makes a swap of two equally sized children count as a change.
    h.Add(child.get());
    h.Add(t.size());
    h.Add(t.pivot());
  }
  return h.h;
}

void LayoutGroup::ApplyIfChanged() {
  if (Signature() != signature_) ApplyLayout();
}

namespace {

// A row's length runs along its main axis (x), a column's along y.
struct Axes {
  int main;
  float Main(Vec2 v) const { return main == 0 ? v.x : v.y; }
  float Cross(Vec2 v) const { return main == 0 ? v.y : v.x; }
  Vec2 Make(float alongMain, float alongCross) const {
    return main == 0 ? Vec2{alongMain, alongCross} : Vec2{alongCross, alongMain};
  }
};

struct Children {
  int n = 0;
  float sumMain = 0, maxCross = 0;
};

Children Measure(const SceneObject* owner, const Axes& ax) {
  Children c;
  for (const auto& child : owner->children()) {
    if (!Laid(child.get())) continue;
    const Vec2 s = child->transform().size();
    c.sumMain += ax.Main(s);
    c.maxCross = std::max(c.maxCross, ax.Cross(s));
    ++c.n;
  }
  return c;
}

// Where the children go: the first one's start along the main axis, and how
// each is sized and lined up across.
struct Placement {
  float at = 0, share = 0, spacing = 0;
  float crossStart = 0, roomCross = 0, alignCross = 0;
  bool controlMain = false, controlCross = false;
};

void Place(SceneObject* owner, const Placement& p, const Axes& ax) {
  float at = p.at;
  for (const auto& child : owner->children()) {
    if (!Laid(child.get())) continue;
    Transform& t = child->transform();
    Vec2 s = t.size();
    if (p.controlMain) s = ax.Make(p.share, ax.Cross(s));
    if (p.controlCross) s = ax.Make(ax.Main(s), p.roomCross);
    // The fraction splits the leftover room: room 100, child 40, centred gives an offset of 30.
    const float cross = p.crossStart + (p.roomCross - ax.Cross(s)) * p.alignCross;
    const Vec2 fromTopLeft = ax.Make(at, cross);  // the child's top-left corner
    const Vec2 pivot = t.pivot();
    // With both anchors on one point the size delta is the child's full size.
    t.SetAnchors({0, 1}, {0, 1});
    t.SetSizeDelta(s);
    // Local y points up, hence the minus. A 100 by 40 child with a centred pivot and its corner at
    // (10, 20) gets (60, -40).
    t.SetAnchoredPosition({fromTopLeft.x + pivot.x * s.x, -(fromTopLeft.y + (1 - pivot.y) * s.y)});
    at += ax.Main(s) + p.spacing;
  }
}

}  // namespace

void LayoutGroup::ApplyLayout() {
  Transform& self = transform();
  if (!self.isRect()) return;
  const bool vertical = Vertical();
  const Axes ax{vertical ? 1 : 0};
  const Children kids = Measure(owner(), ax);
  const Vec2 padStart{padding.left, padding.top};  // x from the left, y from the top
  const Vec2 padTotal{padding.left + padding.right, padding.top + padding.bottom};
  // Gaps lie only between children: three with spacing 10 take 20.
  const float gaps = kids.n > 1 ? spacing * (kids.n - 1) : 0;
  Placement p;
  p.spacing = spacing;
  p.controlMain = vertical ? childControlHeight : childControlWidth;
  p.controlCross = vertical ? childControlWidth : childControlHeight;

  // Fit this rectangle first: controlled children take their size from it.
  Vec2 size = self.size();
  // Controlled children get their size from this rectangle, so fitting it to them would be
  // circular; control wins over fit.
  if (!p.controlMain && (vertical ? fitContentHeight : fitContentWidth))
    size = ax.Make(kids.sumMain + gaps + ax.Main(padTotal), ax.Cross(size));
  if (!p.controlCross && (vertical ? fitContentWidth : fitContentHeight))
    size = ax.Make(ax.Main(size), kids.maxCross + ax.Cross(padTotal));
  if (!(size == self.size())) self.SetSize(size);

  const Vec2 room{std::max(0.0f, size.x - padTotal.x), std::max(0.0f, size.y - padTotal.y)};
  const float roomMain = ax.Main(room);
  // Controlled children fill the room, so nothing is left over to align.
  const float usedMain = p.controlMain ? roomMain : kids.sumMain + gaps;
  const float alignMain = vertical ? AlignY(childAlignment) : AlignX(childAlignment);
  // Room 320 with three children and spacing 10 gives (320 - 20) / 3 = 100 each.
  p.share = kids.n > 0 ? std::max(0.0f, (roomMain - gaps) / kids.n) : 0;
  p.roomCross = ax.Cross(room);
  p.alignCross = vertical ? AlignX(childAlignment) : AlignY(childAlignment);
  p.crossStart = ax.Cross(padStart);
  // The leftover is negative when children overflow; centred ones then stick out equally at both
  // ends.
  p.at = ax.Main(padStart) + (roomMain - usedMain) * alignMain;
  Place(owner(), p, ax);
  // Hashed after the sizes above were written, otherwise the layout's own changes would trigger
  // another one next time.
  signature_ = Signature();
}
