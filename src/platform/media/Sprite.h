#pragma once
// A sprite: an image file under assets/ (SVG, rasterised at the size it is
// drawn, or PNG) plus optional nine-slice borders. Sprites are shared and
// immutable; LoadSprite caches them by path.

#include <memory>
#include <string>

#include "platform/core/Math.h"

struct Sprite {
  std::string path;  // relative to assets/, e.g. "sprites/robot/head_default.svg"
  // Nine-slice borders in reference pixels: left, bottom, right, top. All zero:
  // the sprite is not sliced.
  Vec4 border{};
  // The sprite's rectangle inside its texture, as fractions of the texture's
  // width and height (the whole file unless the sprite comes from a sheet).
  Rect textureRect{0, 0, 1, 1};
  std::string name() const;  // file name without folder and extension
};
using SpriteRef = std::shared_ptr<const Sprite>;

// Shared sprite for a path (never null; a missing file draws a placeholder and
// logs one line the first time it is drawn).
SpriteRef LoadSprite(const std::string& path, Vec4 border = {});
// Size of the sprite's artwork in reference pixels (the SVG's width/height or
// the PNG's pixels); (100, 100) when unknown. Implemented by the media layer.
Vec2 SpriteNativeSize(const Sprite& sprite);
