#include "platform/ui/Text.h"

#include "platform/core/SceneObject.h"

namespace {
TextDraw Common(const TextGraphic& g, const Color& color, float alpha) {
  TextDraw d;
  d.text = g.text();
  d.font = g.FontName();
  d.size = g.Size();
  d.color = color.WithAlpha(color.a * alpha);
  d.align = g.alignment;
  d.wrap = g.wrap;
  d.bold = g.bold;
  d.autoSize = g.autoSize;
  d.minSize = g.minFontSize;
  d.lineSpacing = g.lineSpacing;
  d.world = g.transform().WorldMatrix();
  d.local = g.transform().rect();
  return d;
}
}  // namespace

void Text::Populate(DrawList& dl, float alpha) {
  if (text_.empty()) return;
  TextDraw d = Common(*this, color, alpha);
  if (d.color.a <= 0) return;
  d.rich = false;
  d.material = material.get();
  dl.Draw(d);
}

void RichText::Populate(DrawList& dl, float alpha) {
  if (text_.empty()) return;
  TextDraw d = Common(*this, color, alpha);
  if (d.color.a <= 0) return;
  d.rich = richText;
  d.material = fontMaterial ? fontMaterial.get() : material.get();
  dl.Draw(d);
}
