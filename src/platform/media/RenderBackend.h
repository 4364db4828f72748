#pragma once
// What the renderer asks of a graphics API: textures (made, locked, read
// back), a target to draw into, a clip, fills, copies and triangles, and the
// frame's own pixels when it keeps them in memory we may write. The renderer
// calls the API through this only; SdlRenderBackend is the one today, and a
// second API is one more implementation of it.

#include <cstdint>
#include <string>

#include "platform/core/Math.h"

class SpriteCache;
struct SpriteTexture;
typedef struct _TTF_Font TTF_Font;

namespace render {

// A texture of the backend's; what it points to is the backend's business.
struct BackendTexture;
using TextureHandle = BackendTexture*;

// Whole pixels.
struct IRect {
  int x = 0, y = 0, w = 0, h = 0;
};
struct FRect {
  float x = 0, y = 0, w = 0, h = 0;
};
struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
// A triangle corner: window position, colour, texture fractions.
struct Vertex {
  float x = 0, y = 0;
  Rgba8 color;
  float u = 0, v = 0;
};

// Copy mirroring, as bits.
enum Flip : int { kFlipNone = 0, kFlipX = 1, kFlipY = 2 };
enum class Blend : uint8_t { Copy, Over, Add };
enum class Access : uint8_t { Streaming, Target };

// What a texture is: its size, and whether our own blends can read it
// (lockable, ARGB8888, drawn blended, filtered linearly).
struct TextureInfo {
  int w = 0, h = 0;
  bool streaming = false, argb = false, blended = false, linear = false;
};

// The frame's pixels, 32-bit xRGB rows `pitch` bytes apart.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int pitch = 0, w = 0, h = 0;
  bool hasAlpha = false;  // ARGB (else the top byte is kept as it is)
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(y) * pitch);
  }
};

inline Rgba8 ToRgba8(Color c) {
  auto b = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
inline bool IsWhite(Rgba8 c) { return c.r == 255 && c.g == 255 && c.b == 255; }

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // The target.
  virtual void OutputSize(int& w, int& h) = 0;
  // Drawn in software: the target keeps its pixels after a present.
  virtual bool Software() const = 0;
  // The frame's pixels when they can be written directly (software, drawing
  // into the frame rather than a texture, 32-bit xRGB); false otherwise.
  virtual bool DirectPixels(PixelTarget& out) = 0;
  virtual bool SetTarget(TextureHandle texture) = 0;  // null: the frame
  virtual TextureHandle Target() = 0;
  virtual bool ReadPixels(void* argb, int pitch) = 0;  // the whole target
  virtual void Flush() = 0;                            // what is queued lands
  virtual void Present() = 0;

  // State.
  virtual void SetClip(const IRect* clip) = 0;  // null: none
  virtual bool Clip(IRect& clip) = 0;           // false: no clip set
  virtual void SetDrawColor(Rgba8 c) = 0;
  virtual void SetDrawBlend(Blend b) = 0;

  // Drawing.
  virtual void Clear() = 0;
  virtual void FillRect(const FRect& r) = 0;
  // src null: the whole texture; flip: Flip bits.
  virtual void Copy(TextureHandle texture, const IRect* src, const FRect& dst, int flip = kFlipNone) = 0;
  virtual void Geometry(TextureHandle texture, const Vertex* vertices, int count, const int* indices,
                        int indexCount) = 0;

  // Textures (ARGB8888).
  virtual TextureHandle CreateTexture(Access access, int w, int h) = 0;
  virtual void DestroyTexture(TextureHandle texture) = 0;
  virtual bool Describe(TextureHandle texture, TextureInfo& out) = 0;
  virtual bool Lock(TextureHandle texture, const IRect* area, void*& pixels, int& pitch) = 0;
  virtual void Unlock(TextureHandle texture) = 0;
  virtual void SetBlend(TextureHandle texture, Blend b) = 0;
  // Colour and alpha every texel is multiplied by when drawn.
  virtual void SetModulation(TextureHandle texture, Rgba8 c) = 0;

  // Pictures: the sprite cache rasterises into this backend's textures, and
  // so do text runs.
  virtual SpriteCache& Sprites() = 0;
  virtual TextureHandle Picture(const SpriteTexture& picture) = 0;
  virtual bool SpritesHold(TextureHandle texture) = 0;
  // A run of text in `color` (opaque): true when rasterised; `texture` may
  // still be null when it could not be uploaded.
  virtual bool RasteriseText(TTF_Font* font, const std::string& text, Rgba8 color, TextureHandle& texture, int& w,
                             int& h) = 0;
};

}  // namespace render
