#pragma once
// Drawing straight into a software frame's pixels: translucent fills, 1:1
// and stretched copies of readable textures, and the shine band. Each gives
// the pixels the backend's own software paths give (the same rounding,
// filtering and clipping), only cheaper; each answers false when it cannot
// and the caller draws through the backend instead.

#include "platform/media/RenderBackend.h"

namespace render {

// The whole texels of a texture's part given as fractions (either way round).
IRect SourceRect(float u0, float v0, float u1, float v1, int texW, int texH);

class DirectDraw {
 public:
  explicit DirectDraw(RenderBackend& backend) : backend_(backend) {}

  // Off (the fast paths switched off, or a target that does not keep its
  // pixels), nothing is drawn here.
  bool on = false;
  // Blend eight pixels at a time where the processor can (else four); the
  // same pixels either way.
  static inline bool wideBlend = true;

  // The frame's pixels when they can be written here.
  bool Target(PixelTarget& out) { return on && backend_.DirectPixels(out); }
  // A texture our own blends can read: streaming ARGB8888 drawn blended
  // (and, for a stretch, filtered linearly); its size in `w`, `h`.
  bool Readable(TextureHandle texture, bool linear, int& w, int& h);
  // A composed target texture turned into a readable one (the target is
  // destroyed); the target itself when it cannot be.
  TextureHandle ReadBack(TextureHandle target, int w, int h);

  // A translucent solid rectangle blended into the frame, clipped as the
  // backend would; false when it has to go through the backend.
  bool BlendFill(const FRect& r, Rgba8 c);
  // A readable texture's `src` at (x, y), tinted by `tint` (its alpha on top
  // of the texels'); `flip`: Flip bits; `opaque`: every texel opaque (copied).
  bool Blit(TextureHandle texture, const IRect& src, int x, int y, Rgba8 tint, int flip, bool opaque);
  // `src` stretched over `dst` (whole window pixels), filtered linearly the
  // way the software renderer filters a stretch; no flips.
  bool Stretch(TextureHandle texture, const IRect& src, const IRect& dst, Rgba8 tint, bool opaque);
  // A turned or skewed picture sampled straight into the frame; false when
  // the frame or the texture cannot be read or written here. `sampled`:
  // pixels were sampled (not just nothing to draw).
  bool Affine(TextureHandle texture, const Mat2D& m, Rect local, float u0, float v0, float u1, float v1, Rgba8 tint,
              bool& sampled);
  // A turned copy w x h sampled from the picture's texels (`toCopy`: local
  // to the copy's pixels); null where the picture cannot be read here.
  TextureHandle SampledTurn(TextureHandle texture, const Mat2D& toCopy, Rect local, float u0, float v0, float u1,
                            float v1, int w, int h);
  // The band's strength at a picture fraction (u, v): peak at distance 0,
  // none at `half`, where dist(u, v) = d0 + du u + dv v.
  struct Band {
    float d0 = 0, du = 0, dv = 0, peak = 0, half = 0;
  };
  // The band over an axis-aligned picture (`uv`: its part of the silhouette,
  // which may be null), added to the frame's pixels.
  bool Shine(const Mat2D& m, Rect local, Rect uv, TextureHandle silhouette, bool flipX, bool flipY, const Band& band);

 private:
  // The part of the frame the clip leaves; false when nothing.
  bool Visible(const PixelTarget& target, IRect& out);
  // Where a readable texture's `src` drawn over `dst` lands in the frame
  // (`to`), or that it cannot be drawn here, or that nothing of it shows.
  enum class Landing : uint8_t { Cannot, None, Some };
  Landing Land(TextureHandle texture, bool linear, const IRect& src, const IRect& dst, uint8_t alpha,
               PixelTarget& target, IRect& to);

  RenderBackend& backend_;
};

}  // namespace render
