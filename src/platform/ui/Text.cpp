#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

TextDraw TextGraphic::MakeDraw(bool limited) const {
  const TextGraphic& g = *this;
  TextDraw d;
  d.text = g.text();
  d.font = g.FontName();
  d.size = g.Size();
  d.color = color;
  d.align = g.alignment;
  d.wrap = g.wrap;
  d.bold = g.bold;
  d.autoSize = g.autoSize;
  d.minSize = g.minFontSize;
  d.lineSpacing = g.lineSpacing;
  d.world = g.transform().WorldMatrix();
  d.local = g.transform().rect();
  if (TextGraphic::sizeScale != 1 && g.followsSizeScale) {  // access: larger text
    d.authoredSize = d.size;
    d.authoredMinSize = d.minSize;
    d.authoredAutoSize = d.autoSize;
    d.authoredLocal = d.local;
    d.size = g.Size() * TextGraphic::sizeScale;
    d.minSize = std::min(g.autoSize ? g.minFontSize : g.Size(), d.size);
    d.autoSize = true;
    // One-line boxes are often drawn tighter than a line (Andika's line is
    // 1.61 em): such a box grows about its centre to hold one larger line (not
    // two), and its width decides the shrinking. Boxes of several lines keep their
    // height, so a block of lines never spills out of its panel.
    const float skip = g.Size() * 1.62f;
    if (d.local.height < 2 * skip) {
      const float h = std::max(d.local.height, skip * TextGraphic::sizeScale + 1);
      d.local.y -= (h - d.local.height) / 2;
      d.local.height = h;
    }
  }
  if (limited && sizeLimit > 0 && d.size > sizeLimit) {
    // The group measured every member as drawn, so its size already holds
    // the larger-text floor of each.
    d.size = sizeLimit;
    d.minSize = std::min(d.minSize, d.size);
    d.autoSize = true;
    d.authoredSize = 0;
  }
  return d;
}

namespace {
TextDraw Common(const TextGraphic& g, const Color& color, float alpha) {
  TextDraw d = g.MakeDraw();
  d.color = color.WithAlpha(color.a * alpha);
  d.movingScale = g.MovingScale();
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
