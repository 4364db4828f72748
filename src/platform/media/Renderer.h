#pragma once
// Draws the world through a render backend (today an SDL renderer: a
// window's, or a software renderer on a surface for headless screenshots).
//
// A frame is two steps. Collect walks the canvases in draw order and records
// what every graphic asks for (the renderer is the graphics' DrawList) and a
// hash of it. Draw then turns the recording into pixels: sprites (SVG
// rasterised at the drawn size, PNG), nine-slice, preserve-aspect, partial
// fill, flips, rotation and scale from the world matrix, tint and alpha, solid
// rectangles, clipping, the "UI/Shine" band, and text with outline and shadow
// materials. RenderFrame skips the drawing when the recording is the same as
// the last drawn frame's.
//
// On a software target (whose pixels stay between frames) a frame that
// differs from the last drawn one in a few commands only is redrawn inside
// the bounds of those commands, old and new: an idle robot over a still
// menu costs its own rectangle, not the whole screen. A change of the
// command list's shape (a graphic shown or hidden, a clip changed) redraws
// everything.
//
// The parts: FrameDiffer records and compares the frames, PictureCaches
// keeps what is made from pictures and text, DirectDraw writes a software
// frame's pixels itself, and RenderBackend is all the graphics API it calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/DirectDraw.h"
#include "platform/media/DrawList.h"
#include "platform/media/FrameDiffer.h"
#include "platform/media/PictureCaches.h"
#include "platform/media/RenderBackend.h"

class Graphic;
class SpriteCache;
struct SDL_Renderer;
struct SDL_Surface;

struct RenderStats {
  int sprites = 0, rects = 0, texts = 0, textRuns = 0, clips = 0;
  int geometryQuads = 0;  // rotated or skewed quads drawn as triangles
  int affineQuads = 0;    // skewed pictures sampled straight into the frame
  int textRasterisations = 0, layouts = 0;
  int sliceCompositions = 0;  // nine-slices composed at a new size this frame
  int turnedCopies = 0;       // turned pictures drawn from a turned copy
  int turnCompositions = 0;   // turned copies made this frame
  int partialFallbacks = 0;   // partial redraws given up for a whole one
};

class Renderer final : public DrawList {
 public:
  explicit Renderer(std::unique_ptr<render::RenderBackend> backend);
  // On an SDL renderer. `pixels`: the surface a software renderer made by
  // SDL_CreateSoftwareRenderer draws into (a window's is found by itself);
  // with it, translucent fills are blended here rather than by SDL's
  // per-pixel path.
  explicit Renderer(SDL_Renderer* renderer, SDL_Surface* pixels = nullptr);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  render::RenderBackend& backend() { return *backend_; }

  // What fills every renderer's draw list each frame (the scene's graphics
  // in draw order): wired by the layer above; unset, frames are background.
  using SceneSource = void (*)(DrawList&);
  static void SetSceneSource(SceneSource source) { sceneSource_ = source; }
  // Records the world's draw commands; true when they differ from the last
  // drawn frame (or nothing has been drawn yet).
  bool Collect();
  void SetEntryClip(const Rect* worldClip) override;
  // Rasterises the recording into the renderer's target (does not present).
  void Draw();
  // Collect, then Draw when something changed or `force`. True when drawn.
  bool RenderFrame(bool force = false);
  // Shows what was drawn.
  void Present() { backend_->Present(); }
  // Makes the next RenderFrame draw everything even if nothing changed
  // (window exposed).
  void Invalidate() { differ_.Invalidate(); }
  // Redraw only what changed on software targets (on by default; off, every
  // drawn frame is drawn whole).
  void SetPartialRedraw(bool on) {
    partialRedraw_ = on;
    differ_.ForgetDrawn();
  }
  // Software fast paths (opaque pictures copied, translucent fills blended
  // here); off, everything goes through the backend's general paths, the
  // same pixels.
  void SetFastPaths(bool on) {
    fastPaths_ = on;
    direct_.on = on && softwareTarget_;
  }
  // Blend eight pixels at a time where the processor can (else four); the
  // same pixels either way.
  static inline bool& wideBlend = render::DirectDraw::wideBlend;

 private:
  static inline SceneSource sceneSource_ = nullptr;

 public:
  // Drawn frames a cached picture, slice, turned copy or text run survives
  // unused.
  int cacheFrames = 240;
  // startup: leaving a scene frees its pictures. The next frame is drawn
  // whole; after it every cached picture, slice, turned copy, text run and
  // layout that frame did not use is dropped, the fonts are closed (they
  // reopen when asked for) and freed memory goes back to the system. So the
  // new scene's first frame keeps everything it shares with the old one.
  // RenderFrame calls it when the active scene changes (`trimOnSceneChange`).
  void TrimCachesAfterNextFrame() {
    trimPending_ = true;
    Invalidate();
  }
  bool trimOnSceneChange = true;
  // The last frame drawn by RenderFrame changed nothing but the pictures
  // some sprites are drawn from (one came to rest and is now copied rather
  // than scaled): nothing on the screen moved.
  bool refinedOnly() const { return refinedOnly_; }
  // Window pixels redrawn by the last Draw (the whole target when drawn
  // whole): the bounds of its rectangles, and their pixel count.
  Rect lastRedrawn() const { return lastRedrawn_; }
  float lastRedrawnArea() const { return lastRedrawnArea_; }

  uint64_t frameHash() const { return differ_.hash(); }
  const RenderStats& stats() const { return stats_; }
  size_t commandCount() const { return differ_.count(); }
  // Pixel bytes held by the composed slices, turned copies and text runs.
  size_t cachedBytes() const { return caches_.Bytes(); }
  SpriteCache& sprites() { return sprites_; }

  // Colour of the reference screen behind every canvas; the letterbox bars
  // around it are black.
  Color background = Color::Hex(0x1B2A4A);

  // DrawList.
  void Draw(const SpriteDraw& s) override;
  void Draw(const TextDraw& t) override;
  void PushClip(const Mat2D& world, Rect local) override;
  void PopClip() override;

 private:
  using Kind = FrameDiffer::Kind;
  using Command = FrameDiffer::Command;
  using TextureHandle = render::TextureHandle;

  void UpdateView();
  Mat2D ToWindow(const Mat2D& world) const { return view_ * world; }
  Rect ClipToWindow(const Mat2D& world, Rect local) const;
  void ApplyClip();

  // Window pixels a command touches: a sprite its transformed rectangle, a
  // text the runs it places (measured without drawing).
  Rect CommandBounds(const Command& c);
  // The rectangles of a planned partial frame, each drawn (and grown over a
  // stretched copy it cuts); false when it fell back to a whole frame.
  bool DrawPartial(float& area, Rect& all);
  // Draws the recording, inside `dirty` only when partial.
  void DrawPass(bool partial, Rect dirty);
  // The letterbox bars and the screen's background.
  void DrawBackdrop(bool partial);
  void DrawCommand(size_t i, bool partial, Rect dirty);
  // After a drawn frame: the caches age, and evict on whole frames.
  void EndFrame(bool partial);
  // What a sprite command is drawn as: its rectangle (fitted when it keeps
  // its aspect), the picture's own size, window pixels per unit at rest, and
  // the pixel size of the whole file as drawn.
  struct SpriteSize {
    Rect local;
    Vec2 native, restPpu;
    bool sliced = false;
    int texW = 0, texH = 0;
  };
  static SpriteSize SizeOf(const SpriteDraw& s, const Mat2D& m);
  // Hashes where a plain picture lands in whole pixels; false (nothing
  // hashed) for a draw whose pixels follow its exact placement.
  bool HashPixelPlacement(const SpriteDraw& s, const Mat2D& m, const SpriteSize& z);
  // The part of a plain picture drawn (its fill) and the texture fractions
  // it shows, mirrored as asked.
  struct FilledPart {
    Rect local;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  static FilledPart FilledPartOf(const SpriteDraw& s, const SpriteSize& z);
  void DrawSprite(const SpriteDraw& s);
  void DrawSliced(const SpriteDraw& s, const Mat2D& m, const SpriteSize& size, const SpriteTexture& tex);
  void DrawText(const TextDraw& t);
  // The band over a picture (`uv`: its part of its texture); `silhouette`
  // may be null (a solid rect, or a missing picture).
  void DrawShine(const SpriteDraw& s, const Mat2D& m, Rect local, Rect uv, TextureHandle silhouette);
  // One textured (or solid, when tex is null) quad: local rect -> window via m,
  // uv = texture fractions at the local rect's left/right and top/bottom.
  // `opaque`: every texel is opaque, so at full white it is copied, not blended.
  void DrawQuad(TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0, float u1,
                float v1, Color color, bool opaque = false);
  void DrawFill(const Mat2D& m, Rect local, render::Rgba8 col);
  void DrawAligned(TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0, float u1,
                   float v1, render::Rgba8 col, bool opaque);
  // Turned: from a copy turned once per angle; false when there is none (a
  // skew).
  bool DrawTurned(TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0, float u1,
                  float v1, render::Rgba8 col);
  void DrawTriangles(TextureHandle tex, const Mat2D& m, Rect local, float u0, float v0, float u1, float v1,
                     render::Rgba8 col);
  // A stretched copy a partial frame's rectangle cuts (sampled differently
  // from the same copy drawn whole) widens cutStretch_.
  void NoteCutStretch(const render::FRect& dst);
  // Big panels drawn cell by cell straight into a software frame.
  bool DirectSlices(TextureHandle tex, const Mat2D& m, const float (&xs)[4], const float (&ys)[4],
                    const SliceCell (&cells)[9], Color tint);
  void DropWhatTheNewSceneDoesNotDraw();

  std::unique_ptr<render::RenderBackend> backend_;
  render::DirectDraw direct_;
  PictureCaches caches_;
  FrameDiffer differ_;
  SpriteCache& sprites_;
  bool fastPaths_ = true;
  bool softwareTarget_ = false;
  bool refinedOnly_ = false;
  RenderStats stats_;
  Mat2D view_;
  Vec2 windowSize_{};
  Rect screenRect_;  // the reference screen in window pixels
  std::vector<Rect> clipStack_;
  Rect entryClip_;
  bool hasEntryClip_ = false;
  uint64_t drawingCommand_ = 0;  // hash of the command being drawn
  // Partial redraw.
  bool partialRedraw_ = true;
  bool hasPartialClip_ = false;
  bool partialCutStretch_ = false;
  Rect cutStretch_;  // the stretched copies the rectangle cut
  Rect partialClip_;
  Rect lastRedrawn_;
  bool trimPending_ = false;
  std::string scene_;  // the active scene of the last RenderFrame
  float lastRedrawnArea_ = 0;
  size_t covering_ = 0;     // the differ's CoveringCommand() of this frame
  bool measuring_ = false;  // DrawQuad only widens measured_
  bool measuredAny_ = false;
  Rect measured_;
};
