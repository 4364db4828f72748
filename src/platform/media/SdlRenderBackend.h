/*
 * Declares the render backend that draws through SDL, for a window or for a surface in memory.
 * Texture handles are SDL texture pointers under another type, converted by two static casts, so
 * no table of textures is kept. The object holds the renderer, the optional surface and the window
 * as plain pointers, and builds its own sprite cache on the same renderer.
 */
#pragma once
// The renderer's backend on an SDL renderer: a window's (accelerated or
// software), or a software renderer drawing into a surface (headless).

#include <SDL.h>

#include "platform/media/RenderBackend.h"
#include "platform/media/SpriteCache.h"

class SdlRenderBackend final : public render::RenderBackend {
 public:
  // `pixels`: the surface a software renderer made by
  // SDL_CreateSoftwareRenderer draws into (a window's is found by itself).
  explicit SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* pixels = nullptr);

  // The two casts undo each other and a null pointer stays null. Neither takes ownership: a
  // texture made by CreateTexture lives until DestroyTexture or until SDL destroys its renderer.
  static render::TextureHandle Handle(SDL_Texture* t) { return reinterpret_cast<render::TextureHandle>(t); }
  static SDL_Texture* Sdl(render::TextureHandle t) { return reinterpret_cast<SDL_Texture*>(t); }

  void OutputSize(int& w, int& h) override;
  // Settled in the constructor and constant afterwards, so it may be asked for freely.
  bool Software() const override { return software_; }
  bool DirectPixels(render::PixelTarget& out) override;
  bool SetTarget(render::TextureHandle texture) override;
  render::TextureHandle Target() override;
  bool ReadPixels(void* argb, int pitch) override;
  void Flush() override;
  void Present() override;

  void SetClip(const render::IRect* clip) override;
  bool Clip(render::IRect& clip) override;
  void SetDrawColor(render::Rgba8 c) override;
  void SetDrawBlend(render::Blend b) override;

  void Clear() override;
  void FillRect(const render::FRect& r) override;
  void Copy(render::TextureHandle texture, const render::IRect* src, const render::FRect& dst, int flip) override;
  void Geometry(render::TextureHandle texture, const render::Vertex* vertices, int count, const int* indices,
                int indexCount) override;

  render::TextureHandle CreateTexture(render::Access access, int w, int h) override;
  void DestroyTexture(render::TextureHandle texture) override;
  bool Describe(render::TextureHandle texture, render::TextureInfo& out) override;
  bool Lock(render::TextureHandle texture, const render::IRect* area, void*& pixels, int& pitch) override;
  void Unlock(render::TextureHandle texture) override;
  void SetBlend(render::TextureHandle texture, render::Blend b) override;
  void SetModulation(render::TextureHandle texture, render::Rgba8 c) override;

  SpriteCache& Sprites() override { return sprites_; }
  // The handle is borrowed from the picture, not a new texture for the caller to destroy.
  render::TextureHandle Picture(const SpriteTexture& picture) override { return Handle(picture.texture); }
  bool SpritesHold(render::TextureHandle texture) override { return sprites_.Holds(Sdl(texture)); }
  bool RasteriseText(TTF_Font* font, const std::string& text, render::Rgba8 color, render::TextureHandle& texture,
                     int& w, int& h) override;

 private:
  // Not destroyed here; it has to stay valid for as long as this object is used.
  SDL_Renderer* sdl_;
  // Null unless the caller passed a surface; when set, DirectPixels uses it and window_ stays
  // null.
  SDL_Surface* pixels_ = nullptr;
  SDL_Window* window_ = nullptr;  // a software window's, whose surface is the frame
  bool software_ = false;
  SpriteCache sprites_;
};
