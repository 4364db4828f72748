// Built once the widgets exist in this tree.
#if __has_include("platform/ui/Button.h")
#include "look/SceneKit.h"

#include <algorithm>

#include "look/Names.h"
#include "look/UIKit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

// A name outside the table, such as "icon_check" or "button_round", keeps the default border. A
// new piece of art that is to be drawn as Sliced needs its own row here.
SpriteRef SceneKit::UiSprite(const std::string& name) {
  // Borders match the corner radii the art was drawn with.
  struct Slice {
    const char* name;
    Vec4 border;
  };
  static const Slice slices[] = {
      {"panel", {40, 40, 40, 40}}, {"button", {44, 44, 44, 44}},   {"card", {36, 36, 36, 36}},
      {"bar", {24, 24, 24, 24}},   {"checkbox", {30, 30, 30, 30}},
  };
  Vec4 border{};
  for (const Slice& s : slices)
    if (name == s.name) border = s.border;
  return LoadSprite("sprites/ui/" + name + ".svg", border);
}

SceneObject* SceneKit::CanvasRoot(const std::string& name, int sortingOrder, Color background) {
  SceneObject* root = SceneObject::CreateUI(name);
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  // A fully clear colour makes no background child at all, so nothing is drawn behind the screen's
  // content.
  if (background.a > 0) {
    SceneObject* bg = SceneObject::CreateUI("Background", root);
    bg->transform().SetStretch();
    Image* img = bg->AddComponent<Image>();
    img->color = background;
    // The background is decoration and must not catch taps.
    img->raycastTarget = false;
  }
  return root;
}

SceneObject* SceneKit::DialogRoot(const std::string& name) {
  SceneObject* root = SceneObject::CreateUI(name);
  root->transform().SetStretch();
  root->AddComponent<Canvas>()->sortingOrder = SortOrder::Dialog;
  // The image sits on the root itself, and its raycastTarget is left alone, unlike CanvasRoot's
  // background, because this one is meant to catch taps.
  root->AddComponent<Image>()->color = Palette::Night.WithAlpha(0.6f);
  return root;
}

Image* SceneKit::Panel(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetFixed(anchor, pos, size);
  Image* img = o->AddComponent<Image>();
  img->sprite = UiSprite("panel");
  img->type = Image::Type::Sliced;
  img->color = color;
  return img;
}

SceneKit::ButtonParts SceneKit::BigButton(SceneObject* parent, const std::string& name, const std::string& label,
                                          const std::string& icon, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
                                          Color textColor) {
  // Each side is raised on its own: a request for 380 by 100 becomes 380 by 120. Everything below
  // is measured from the raised size.
  size = {std::max(size.x, kMinTouch), std::max(size.y, kMinTouch)};
  ButtonParts b;
  b.object = SceneObject::CreateUI(name, parent);
  b.object->transform().SetFixed(anchor, pos, size);
  b.image = b.object->AddComponent<Image>();
  b.image->sprite = UiSprite("button");
  b.image->type = Image::Type::Sliced;
  b.image->color = color;
  b.button = b.object->AddComponent<Button>();
  UIKit::AddPressSquash(b.object);  // every button squashes under a finger
  // The art's bottom shade is 10 units: content sits on the face above it.
  const float iconSize = std::min(size.y * 0.55f, 96.0f);
  // Without an icon the label starts 36 in, the same as its right margin. The icon size above is
  // 77 for a button 140 high and stops growing at 96, from a height of about 175.
  float textLeft = 36;
  if (!icon.empty()) {
    SceneObject* io = SceneObject::CreateUI("Icon", b.object);
    const bool alone = label.empty();
    // An icon alone is centred. Beside a label it hangs from the left edge with its own left side
    // 36 in: at size 77 its centre is at 36 + 38.5 = 74.5. The 5 is half of the 10 unit shade,
    // which centres it on the face.
    io->transform().SetFixed(alone ? Vec2{0.5f, 0.5f} : Vec2{0, 0.5f}, alone ? Vec2{0, 5} : Vec2{36 + iconSize / 2, 5},
                             {iconSize, iconSize});
    b.icon = io->AddComponent<Image>();
    b.icon->sprite = UiSprite(icon);
    b.icon->preserveAspect = true;
    b.icon->color = textColor;
    b.icon->raycastTarget = false;
    // The label begins 16 past the icon: 36 + 77 + 16 = 129 for a button 140 high.
    textLeft = 36 + iconSize + 16;
  }
  if (!label.empty()) {
    SceneObject* lo = SceneObject::CreateUI("Label", b.object);
    // The insets 14 and 4 differ by the 10 units of shade, so the label's middle shifts by 5, as
    // the icon's does.
    lo->transform().SetStretch(textLeft, 14, 36, 4);
    b.label = lo->AddComponent<Text>();
    b.label->font = kFont;
    // A height of 140 gives size 56; from 160 upwards it stays at 64.
    b.label->fontSize = int(std::min(64.0f, size.y * 0.4f));
    b.label->bold = true;
    b.label->color = textColor;
    b.label->SetText(label);
    b.label->autoSize = true;
    b.label->minFontSize = 20;
    // With wrapping off, a long translation shrinks on one line, down to size 20, instead of
    // breaking into two.
    b.label->wrap = false;
  }
  return b;
}

// The face is not set to Sliced, as a circle has no straight edges to stretch. The label in the
// returned parts stays null.
SceneKit::ButtonParts SceneKit::RoundButton(SceneObject* parent, const std::string& name, const std::string& icon,
                                            Vec2 anchor, Vec2 pos, float diameter, Color color, Color iconColor) {
  diameter = std::max(diameter, kMinTouch);
  ButtonParts b;
  b.object = SceneObject::CreateUI(name, parent);
  b.object->transform().SetFixed(anchor, pos, {diameter, diameter});
  b.image = b.object->AddComponent<Image>();
  b.image->sprite = UiSprite("button_round");
  b.image->color = color;
  b.button = b.object->AddComponent<Button>();
  UIKit::AddPressSquash(b.object);  // every button squashes under a finger
  SceneObject* io = SceneObject::CreateUI("Icon", b.object);
  // Icon and lift scale with the button: a diameter of 140 gives an icon of 72.8, lifted by 5.6.
  io->transform().SetFixed({0.5f, 0.5f}, {0, diameter * 0.04f}, {diameter * 0.52f, diameter * 0.52f});
  b.icon = io->AddComponent<Image>();
  b.icon->sprite = UiSprite(icon);
  b.icon->preserveAspect = true;
  b.icon->color = iconColor;
  b.icon->raycastTarget = false;
  return b;
}

// The text gets a fixed size. A caller that needs it to shrink sets autoSize on the returned
// object, as UIKit::CheckRow does.
Text* SceneKit::Label(SceneObject* parent, const std::string& name, const std::string& text, int fontSize, Vec2 anchor,
                      Vec2 pos, Vec2 size, Color color, TextAlign align) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetFixed(anchor, pos, size);
  Text* t = o->AddComponent<Text>();
  t->font = kFont;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  t->SetText(text);
  return t;
}

RichText* SceneKit::RichLabel(SceneObject* parent, const std::string& name, const std::string& text, float fontSize,
                              Vec2 anchor, Vec2 pos, Vec2 size, Color color, TextAlign align) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetFixed(anchor, pos, size);
  RichText* t = o->AddComponent<RichText>();
  // Rich text takes its font by asset name, here "Andika SDF", so a new kFont also needs an asset
  // named in this pattern.
  t->fontAsset = std::string(kFont) + " SDF";
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  t->SetText(text);
  return t;
}

Image* SceneKit::Picture(SceneObject* parent, const std::string& name, const std::string& spritePath, Vec2 anchor,
                         Vec2 pos, Vec2 size, bool preserveAspect, Color tint) {
  SceneObject* o = SceneObject::CreateUI(name, parent);
  o->transform().SetFixed(anchor, pos, size);
  Image* img = o->AddComponent<Image>();
  // This takes the whole path, where UiSprite takes a bare name, and passes no borders, so it is
  // not the call for sliced art.
  img->sprite = LoadSprite(spritePath);
  img->preserveAspect = preserveAspect;
  img->color = tint;
  // Pictures let taps through to what is behind them. One that is to be tapped itself needs this
  // switched back on.
  img->raycastTarget = false;
  return img;
}

// Takes a share from 0 to 1 and clamps what lies outside, so 1.3 shows a full bar. On a
// default-made ProgressBar, whose fill is null, it does nothing.
void SceneKit::ProgressBar::SetValue(float v) const {
  if (!fill) return;
  // The fill is a sliced pill whose right edge moves, so both ends stay round.
  v = Clamp01(v);
  // Moving the right anchor alone makes the length follow the track: 0.25 puts it a quarter of the
  // way across, whatever the bar's size.
  fill->transform().SetAnchorMax({v, 1});
  // At 0 the fill is switched off, so no stub of the pill stays in an empty bar.
  fill->owner()->SetActive(v > 0);
}

SceneKit::ProgressBar SceneKit::Bar(SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                                    Color fill, Color track) {
  ProgressBar b;
  b.object = SceneObject::CreateUI(name, parent);
  b.object->transform().SetFixed(anchor, pos, size);
  b.track = b.object->AddComponent<Image>();
  b.track->sprite = UiSprite("bar");
  b.track->type = Image::Type::Sliced;
  b.track->color = track;
  b.track->raycastTarget = false;
  SceneObject* f = SceneObject::CreateUI("Fill", b.object);
  // The fill is a child of the track, inset by 6, so the track shows as a rim around it and
  // SetValue's anchor is a share of the track's width.
  f->transform().SetStretch(6, 6, 6, 6);
  b.fill = f->AddComponent<Image>();
  b.fill->sprite = UiSprite("bar");
  b.fill->type = Image::Type::Sliced;
  b.fill->color = fill;
  b.fill->raycastTarget = false;
  // Half full is just a starting look; the caller sets the real value.
  b.SetValue(0.5f);
  return b;
}
#endif
