#pragma once
// Text labels. `Text` is the plain label (font family and an integer size);
// `RichText` is the rich label (a font asset, a font material for outlines and
// shadows, a float size, and the tags <size=N>, <color=#RRGGBB>, <b>, <br>).
// Both lay out UTF-8 text inside the object's rectangle, wrapped and aligned,
// optionally shrinking to fit.

#include <string>

#include "platform/ui/Graphic.h"

class TextGraphic : public Graphic {
 public:
  TextGraphic() { raycastTarget = false; }
  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }

  TextAlign alignment = TextAlign::Center;
  bool wrap = true;
  bool autoSize = false;  // shrink down to minFontSize so the text fits
  float minFontSize = 12;
  float lineSpacing = 1;
  bool bold = false;

  // Every label's size is multiplied by this when drawn (the larger-text
  // option). Above 1 a label shrinks back as far as its authored size where
  // the larger size would not fit, so nothing clips that fitted before.
  static inline float sizeScale = 1;
  // False for labels already drawn as large as their box allows (the numbers
  // in play): they keep their size with the larger-text option.
  bool followsSizeScale = true;
  // Above 0: never drawn larger (the shared size of a TextSizeGroup).
  float sizeLimit = 0;

  // What this label asks the renderer to draw, at full opacity; without its
  // size limit when `limited` is false (what the label alone would get).
  TextDraw MakeDraw(bool limited = true) const;

  virtual float Size() const = 0;
  virtual const std::string& FontName() const = 0;
  bool DrawsSomething() const override { return !text_.empty(); }

 protected:
  std::string text_;
};

class Text : public TextGraphic {
 public:
  std::string font = "Andika";
  int fontSize = 48;

  float Size() const override { return static_cast<float>(fontSize); }
  const std::string& FontName() const override { return font; }
  void Populate(DrawList& dl, float alpha) override;
};

class RichText : public TextGraphic {
 public:
  std::string fontAsset = "Andika SDF";  // font asset name; its family is looked up by the media layer
  MaterialRef fontMaterial;              // none: the font asset's default material
  float fontSize = 48;
  bool richText = true;

  float Size() const override { return fontSize; }
  const std::string& FontName() const override { return fontAsset; }
  void Populate(DrawList& dl, float alpha) override;
};
