/*
 * Carries out the renderer's drawing calls on an SDL renderer, turning the backend's own handles,
 * rectangles and blend modes into SDL's. Most methods are a single SDL call, with success reported
 * as a bool where the caller needs it. The constructor finds out once whether the target is
 * software, and that decides whether DirectPixels may hand out the frame's memory. Pictures come
 * from the sprite cache, while text is rasterised here into a texture the caller receives.
 */
#include "platform/media/SdlRenderBackend.h"

#include <SDL_ttf.h>

#include <cstddef>

using namespace render;

namespace {

// Our rectangles and corners are SDL's, field for field: passed as they are.
static_assert(sizeof(IRect) == sizeof(SDL_Rect) && offsetof(IRect, w) == offsetof(SDL_Rect, w));
static_assert(sizeof(FRect) == sizeof(SDL_FRect) && offsetof(FRect, w) == offsetof(SDL_FRect, w));
// Geometry hands whole vertex arrays to SDL uncopied, so a field moved in Vertex must stop the
// build here.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex) && offsetof(Vertex, color) == offsetof(SDL_Vertex, color) &&
              offsetof(Vertex, u) == offsetof(SDL_Vertex, tex_coord));
// Equal values let Copy cast the flip flags directly, both together included: 1 | 2 = 3.
static_assert(int(kFlipX) == int(SDL_FLIP_HORIZONTAL) && int(kFlipY) == int(SDL_FLIP_VERTICAL));

// Null stays null, which SDL reads as no clip in SetClip, and as the whole texture in Copy and
// Lock.
const SDL_Rect* ToSdl(const IRect* r) { return reinterpret_cast<const SDL_Rect*>(r); }
const SDL_FRect* ToSdl(const FRect& r) { return reinterpret_cast<const SDL_FRect*>(&r); }

SDL_BlendMode ToSdl(Blend b) {
  switch (b) {
    case Blend::Copy:
      return SDL_BLENDMODE_NONE;
    case Blend::Add:
      return SDL_BLENDMODE_ADD;
    case Blend::Over:
      break;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* pixels)
    : sdl_(renderer), pixels_(pixels), sprites_(renderer) {
  // Only a software target is sure to keep its pixels after a present.
  SDL_RendererInfo info{};
  // If the query fails the target counts as not software, and DirectPixels then refuses every
  // call.
  software_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // A surface given by the caller wins; the window is looked up only without one.
  if (software_ && !pixels_) window_ = SDL_RenderGetWindow(sdl_);
}

void SdlRenderBackend::OutputSize(int& w, int& h) { SDL_GetRendererOutputSize(sdl_, &w, &h); }

bool SdlRenderBackend::DirectPixels(PixelTarget& out) {
  // While a texture is the target, drawing goes there and not to the frame, so the frame's pixels
  // are not offered.
  if (!software_ || SDL_GetRenderTarget(sdl_)) return false;
  // Asked for on every call rather than kept, because SDL invalidates a window's surface when the
  // window is resized.
  SDL_Surface* s = pixels_ ? pixels_ : window_ ? SDL_GetWindowSurface(window_) : nullptr;
  // The pointer is handed out with no lock held, so a surface that needs locking is refused.
  if (!s || s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return false;
  const uint32_t f = s->format->format;
  // Both formats keep red, green and blue in the same bits of a 32-bit pixel. They differ only in
  // the top byte, which is alpha in the first and unused in the second; the last field of the
  // result tells them apart.
  if (f != SDL_PIXELFORMAT_ARGB8888 && f != SDL_PIXELFORMAT_RGB888) return false;
  // The pitch is in bytes although the pixels are 32-bit: a row of 1920 pixels takes at least
  // 7680.
  out = {static_cast<uint32_t*>(s->pixels), s->pitch, s->w, s->h, f == SDL_PIXELFORMAT_ARGB8888};
  return true;
}

// A null handle goes back to the renderer's default target.
bool SdlRenderBackend::SetTarget(TextureHandle texture) { return SDL_SetRenderTarget(sdl_, Sdl(texture)) == 0; }
TextureHandle SdlRenderBackend::Target() { return Handle(SDL_GetRenderTarget(sdl_)); }
bool SdlRenderBackend::ReadPixels(void* argb, int pitch) {
  return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb, pitch) == 0;
}
// SDL queues drawing commands; this runs those still waiting, which has to happen before the
// frame's pixels are read or written directly, or the order of drawing is lost.
void SdlRenderBackend::Flush() { SDL_RenderFlush(sdl_); }
void SdlRenderBackend::Present() { SDL_RenderPresent(sdl_); }

void SdlRenderBackend::SetClip(const IRect* clip) { SDL_RenderSetClipRect(sdl_, ToSdl(clip)); }
// The result tells whether clipping is on; the rectangle means something only when it is true.
bool SdlRenderBackend::Clip(IRect& clip) {
  SDL_Rect r;
  SDL_RenderGetClipRect(sdl_, &r);
  clip = {r.x, r.y, r.w, r.h};
  return SDL_RenderIsClipEnabled(sdl_);
}
void SdlRenderBackend::SetDrawColor(Rgba8 c) { SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a); }
void SdlRenderBackend::SetDrawBlend(Blend b) { SDL_SetRenderDrawBlendMode(sdl_, ToSdl(b)); }

void SdlRenderBackend::Clear() { SDL_RenderClear(sdl_); }
void SdlRenderBackend::FillRect(const FRect& r) { SDL_RenderFillRectF(sdl_, ToSdl(r)); }
void SdlRenderBackend::Copy(TextureHandle texture, const IRect* src, const FRect& dst, int flip) {
  // Unflipped copies take SDL's plain call; the other one also handles rotation, which stays at 0
  // here.
  if (flip == kFlipNone)
    SDL_RenderCopyF(sdl_, Sdl(texture), ToSdl(src), ToSdl(dst));
  else
    SDL_RenderCopyExF(sdl_, Sdl(texture), ToSdl(src), ToSdl(dst), 0, nullptr, SDL_RendererFlip(flip));
}
void SdlRenderBackend::Geometry(TextureHandle texture, const Vertex* vertices, int count, const int* indices,
                                int indexCount) {
  SDL_RenderGeometry(sdl_, Sdl(texture), reinterpret_cast<const SDL_Vertex*>(vertices), count, indices, indexCount);
}

TextureHandle SdlRenderBackend::CreateTexture(Access access, int w, int h) {
  const int a = access == Access::Streaming ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET;
  return Handle(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, a, w, h));
}
void SdlRenderBackend::DestroyTexture(TextureHandle texture) { SDL_DestroyTexture(Sdl(texture)); }
bool SdlRenderBackend::Describe(TextureHandle texture, TextureInfo& out) {
  Uint32 format = 0;
  int access = 0;
  // Cleared first, so after a failed query the caller sees default values and not those of an
  // earlier texture.
  out = {};
  if (SDL_QueryTexture(Sdl(texture), &format, &access, &out.w, &out.h) != 0) return false;
  SDL_BlendMode mode;
  SDL_ScaleMode scale;
  out.streaming = access == SDL_TEXTUREACCESS_STREAMING;
  out.argb = format == SDL_PIXELFORMAT_ARGB8888;
  // True for plain alpha blending only; additive and copied textures both report false.
  out.blended = SDL_GetTextureBlendMode(Sdl(texture), &mode) == 0 && mode == SDL_BLENDMODE_BLEND;
  out.linear = SDL_GetTextureScaleMode(Sdl(texture), &scale) == 0 && scale == SDL_ScaleModeLinear;
  return true;
}
bool SdlRenderBackend::Lock(TextureHandle texture, const IRect* area, void*& pixels, int& pitch) {
  return SDL_LockTexture(Sdl(texture), ToSdl(area), &pixels, &pitch) == 0;
}
void SdlRenderBackend::Unlock(TextureHandle texture) { SDL_UnlockTexture(Sdl(texture)); }
void SdlRenderBackend::SetBlend(TextureHandle texture, Blend b) { SDL_SetTextureBlendMode(Sdl(texture), ToSdl(b)); }
void SdlRenderBackend::SetModulation(TextureHandle texture, Rgba8 c) {
  // SDL keeps colour and alpha modulation apart, so both are set. They stay on the texture until
  // the next call.
  SDL_SetTextureColorMod(Sdl(texture), c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(Sdl(texture), c.a);
}

bool SdlRenderBackend::RasteriseText(TTF_Font* font, const std::string& text, Rgba8 color, TextureHandle& texture,
                                     int& w, int& h) {
  // Rasterised fully opaque: the alpha of the colour passed in is not used.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{color.r, color.g, color.b, 255});
  if (!s) return false;
  texture = Handle(MakeReadableTexture(sdl_, s));
  // The size is read from the surface, so it has to be taken before the surface is freed.
  w = s->w;
  h = s->h;
  SDL_FreeSurface(s);
  if (texture) SDL_SetTextureBlendMode(Sdl(texture), SDL_BLENDMODE_BLEND);
  return true;
}
