#pragma once
// What a graphic asks of the renderer. Graphics add commands in draw order;
// the renderer (media layer) turns them into pixels. All geometry is given as
// a local rectangle and the world matrix that places it (reference units).

#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/media/Material.h"
#include "platform/media/Sprite.h"

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

enum class SpriteDrawMode { Simple, Sliced, PreserveAspect };

struct SpriteDraw {
  const Sprite* sprite = nullptr;  // null: a solid rectangle of `tint`
  Mat2D world;
  Rect local;  // where the sprite goes, in the graphic's local space
  Color tint = Color::White();
  const Material* material = nullptr;
  SpriteDrawMode mode = SpriteDrawMode::Simple;
  // Partial fill (fill images): the drawn part, as fractions of the local rect.
  Rect fill{0, 0, 1, 1};
  bool flipX = false, flipY = false;
  // Sliced: the part of `world`'s scale that is moving (the scales of the
  // graphic and its parents that change from frame to frame); 1 at rest.
  Vec2 movingScale{1, 1};
};

struct TextDraw {
  std::string_view text;  // UTF-8; rich tags parsed when `rich`
  std::string_view font;  // family or font asset name
  float size = 48;
  Color color = Color::White();
  TextAlign align = TextAlign::Center;
  bool wrap = true;
  bool rich = false;
  bool bold = false;
  bool autoSize = false;  // shrink (down to minSize) until the text fits `local`
  float minSize = 10;
  float lineSpacing = 1;
  const Material* material = nullptr;  // outline/shadow variants
  Mat2D world;
  Rect local;
  // Larger text: the draw as authored. The text is never drawn smaller than
  // the authored draw would be (authoredSize 0: not scaled).
  float authoredSize = 0, authoredMinSize = 0;
  bool authoredAutoSize = false;
  Rect authoredLocal;
  // The part of the scale that is moving (a card popping): the label is laid
  // out and rasterised at its size at rest and drawn scaled meanwhile.
  Vec2 movingScale{1, 1};
};

class DrawList {
 public:
  virtual ~DrawList() = default;
  virtual void Draw(const SpriteDraw& s) = 0;
  virtual void Draw(const TextDraw& t) = 0;
  // Clipping to a world-space rectangle (masks, scroll viewports); nestable.
  virtual void PushClip(const Mat2D& world, Rect local) = 0;
  virtual void PopClip() = 0;
  // The clip of the graphics that follow, a world-space rectangle (null: not
  // clipped); set by whoever fills the list between graphics.
  virtual void SetEntryClip(const Rect* worldClip) { (void)worldClip; }
};
