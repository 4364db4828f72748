#include "platform/ui/LayoutGroup.h"

#include <cstring>

namespace {

// Fractions of the leftover room before a child: x from the left, y from the top.
float AlignX(TextAlign a) {
  switch (a) {
    case TextAlign::Top: case TextAlign::Center: case TextAlign::Bottom: return 0.5f;
    case TextAlign::TopRight: case TextAlign::Right: case TextAlign::BottomRight: return 1;
    default: return 0;
  }
}
float AlignY(TextAlign a) {
  switch (a) {
    case TextAlign::Left: case TextAlign::Center: case TextAlign::Right: return 0.5f;
    case TextAlign::BottomLeft: case TextAlign::Bottom: case TextAlign::BottomRight: return 1;
    default: return 0;
  }
}

bool Laid(const SceneObject* c) { return c->activeSelf() && !c->pendingDestroy() && c->transform().isRect(); }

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
    h.Add(child.get());
    h.Add(t.size());
    h.Add(t.pivot());
  }
  return h.h;
}

void LayoutGroup::ApplyIfChanged() {
  if (Signature() != signature_) ApplyLayout();
}

void LayoutGroup::ApplyLayout() {
  Transform& self = transform();
  if (!self.isRect()) return;
  const bool vertical = Vertical();
  const int main = vertical ? 1 : 0;
  auto axis = [](Vec2 v, int i) { return i == 0 ? v.x : v.y; };
  auto make = [](float a, float b, int mainAxis) { return mainAxis == 0 ? Vec2{a, b} : Vec2{b, a}; };

  int n = 0;
  float sumMain = 0, maxCross = 0;
  for (const auto& child : owner()->children()) {
    if (!Laid(child.get())) continue;
    const Vec2 s = child->transform().size();
    sumMain += axis(s, main);
    maxCross = std::max(maxCross, axis(s, 1 - main));
    ++n;
  }
  const Vec2 padStart{padding.left, padding.top};  // x from the left, y from the top
  const Vec2 padTotal{padding.left + padding.right, padding.top + padding.bottom};
  const float gaps = n > 1 ? spacing * (n - 1) : 0;
  const bool controlMain = vertical ? childControlHeight : childControlWidth;
  const bool controlCross = vertical ? childControlWidth : childControlHeight;

  // Fit this rectangle first: controlled children take their size from it.
  Vec2 size = self.size();
  if (!controlMain && (vertical ? fitContentHeight : fitContentWidth))
    size = make(sumMain + gaps + axis(padTotal, main), axis(size, 1 - main), main);
  if (!controlCross && (vertical ? fitContentWidth : fitContentHeight))
    size = make(axis(size, main), maxCross + axis(padTotal, 1 - main), main);
  if (!(size == self.size())) self.SetSize(size);

  const Vec2 room{std::max(0.0f, size.x - padTotal.x), std::max(0.0f, size.y - padTotal.y)};
  const float roomMain = axis(room, main), roomCross = axis(room, 1 - main);
  const float share = n > 0 ? std::max(0.0f, (roomMain - gaps) / n) : 0;
  const float usedMain = controlMain ? roomMain : sumMain + gaps;
  const float alignMain = vertical ? AlignY(childAlignment) : AlignX(childAlignment);
  const float alignCross = vertical ? AlignX(childAlignment) : AlignY(childAlignment);

  float at = axis(padStart, main) + (roomMain - usedMain) * alignMain;
  for (const auto& child : owner()->children()) {
    if (!Laid(child.get())) continue;
    Transform& t = child->transform();
    Vec2 s = t.size();
    if (controlMain) s = make(share, axis(s, 1 - main), main);
    if (controlCross) s = make(axis(s, main), roomCross, main);
    const float cross = axis(padStart, 1 - main) + (roomCross - axis(s, 1 - main)) * alignCross;
    const Vec2 fromTopLeft = make(at, cross, main);  // the child's top-left corner
    const Vec2 pivot = t.pivot();
    t.SetAnchors({0, 1}, {0, 1});
    t.SetSizeDelta(s);
    t.SetAnchoredPosition({fromTopLeft.x + pivot.x * s.x, -(fromTopLeft.y + (1 - pivot.y) * s.y)});
    at += axis(s, main) + spacing;
  }
  signature_ = Signature();
}
