#pragma once
// Draws the world with an SDL renderer (a window's, or a software renderer on
// a surface for headless screenshots).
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

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/media/SpriteCache.h"
#include "platform/media/TextLayout.h"
#include "platform/media/DrawList.h"

class Graphic;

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
  // `pixels`: the surface a software renderer made by
  // SDL_CreateSoftwareRenderer draws into (a window's is found by itself);
  // with it, translucent fills are blended here rather than by SDL's
  // per-pixel path.
  explicit Renderer(SDL_Renderer* renderer, SDL_Surface* pixels = nullptr);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* sdl() const { return sdl_; }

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
  // Makes the next RenderFrame draw everything even if nothing changed
  // (window exposed).
  void Invalidate() {
    lastHash_ = 0;
    drawnValid_ = false;
  }
  // Redraw only what changed on software targets (on by default; off, every
  // drawn frame is drawn whole).
  void SetPartialRedraw(bool on) {
    partialRedraw_ = on;
    drawnValid_ = false;
  }
  // Software fast paths (opaque pictures copied, translucent fills blended
  // here); off, everything goes through SDL's general paths, the same pixels.
  void SetFastPaths(bool on) { fastPaths_ = on; }
  // Blend eight pixels at a time where the processor can (else four); the
  // same pixels either way.
  static inline bool wideBlend = true;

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

  uint64_t frameHash() const { return hash_; }
  const RenderStats& stats() const { return stats_; }
  size_t commandCount() const { return commandCount_; }
  // Pixel bytes held by the composed slices, turned copies and text runs.
  size_t cachedBytes() const;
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
  enum class Kind : uint8_t { Sprite, Text, PushClip, PopClip, EntryClip };
  struct Command {
    Kind kind;
    SpriteDraw sprite;
    TextDraw text;
    std::string textStorage, fontStorage;  // the views of `text` point here
    Rect clip;                             // window pixels (clips)
    uint64_t hash = 0;                     // of this command alone
    int pixelW = 0, pixelH = 0;            // a sprite's file as drawn (SizeOf)
  };
  // What the last drawn frame drew, per command, for the next partial redraw.
  struct DrawnCommand {
    Kind kind;
    uint64_t hash = 0;
    Rect bounds;  // window pixels it may have touched (empty: nothing)
  };
  struct CachedLayout {
    std::string text;
    TextLayoutResult layout;
    int64_t lastUsed = 0;
  };
  struct CachedSlice {
    SDL_Texture* texture = nullptr;
    SDL_Texture* source = nullptr;  // the sprite texture it was made from
    int width = 0, height = 0;
    int64_t lastUsed = 0;
    bool leftBehind = false;  // startup: a new size of its source was made after its last use
    uint64_t command = 0;     // the hash of the command that drew it last
  };
  struct SliceCell {
    Rect local;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  struct CachedRun {
    std::string text;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };

  Command& NewCommand(Kind k);
  void Hash(const void* data, size_t n);
  template <class T>
  void HashValue(const T& v) {
    Hash(&v, sizeof v);
  }

  static bool ShineBandTouches(const SpriteDraw& s);
  void UpdateView();
  // The last command whose picture covers the whole screen opaquely, outside
  // any clip (what lies under it never shows); commandCount_ when none.
  size_t CoveringCommand();
  Mat2D ToWindow(const Mat2D& world) const { return view_ * world; }
  Rect ClipToWindow(const Mat2D& world, Rect local) const;
  void ApplyClip();

  // Window pixels a command touches: a sprite its transformed rectangle, a
  // text the runs it places (measured without drawing).
  Rect CommandBounds(const Command& c);
  // Fills dirty_ with the rectangles to redraw.
  bool PlanPartial();
  // Draws the recording, inside `dirty` only when partial.
  void DrawPass(bool partial, Rect dirty);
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
  bool HashPixelPlacement(const SpriteDraw& s);
  void DrawSprite(const SpriteDraw& s);
  void DrawText(const TextDraw& t);
  // The surface being drawn into when it can be written directly (software
  // target, no texture target, 32-bit xRGB), else null.
  SDL_Surface* DirectTarget();
  // A translucent solid rectangle blended into the target directly, clipped
  // as SDL would; false when it has to go through SDL.
  bool BlendFillDirect(const SDL_FRect& r, SDL_Color c);
  // A streaming texture's `src` pixels blended 1:1 at (x, y) of the target,
  // tinted by `tint` (its alpha on top of theirs), clipped as SDL would; false when it has to
  // go through SDL (not software, not readable, not a plain blend).
  // `flip`: SDL_RendererFlip bits; `opaque`: every texel opaque (copied).
  bool BlitDirect(SDL_Texture* tex, const SDL_Rect& src, int x, int y, SDL_Color tint, int flip, bool opaque);
  // The same for `src` stretched over `dst` (the window rectangle, in the
  // whole pixels SDL's software renderer makes of it), filtered linearly the
  // way SDL's linear stretch filters it; no flips.
  bool StretchDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color tint, bool opaque);
  // A composed target texture turned into a readable one (software only).
  SDL_Texture* Readable(SDL_Texture* target, int w, int h);
  // The band added straight into a software target; false when it has to
  // be drawn as SDL triangles. dist(u, v) = d0 + du u + dv v.
  bool ShineDirect(const Mat2D& m, Rect local, Rect uv, const SpriteTexture* sil, bool flipX, bool flipY, float d0,
                   float du, float dv, float peak, float half);
  void DrawShine(const SpriteDraw& s, const Mat2D& m, Rect local, Rect uv, const SpriteTexture* silhouette);
  // One textured (or solid, when tex is null) quad: local rect -> window via m,
  // uv = texture fractions at the local rect's left/right and top/bottom.
  // `opaque`: every texel is opaque, so at full white it is copied, not blended.
  void DrawQuad(SDL_Texture* tex, int texW, int texH, const Mat2D& m, Rect local, float u0, float v0,
                float u1, float v1, Color color, bool opaque = false);
  // A copy of the texture's uv rectangle turned (and scaled) as m turns the
  // local rect, to the nearest degree; null for skews (drawn as triangles).
  // The turned copy a turn of `local` by `m` is drawn from: its pixel size,
  // its angle in whole degrees and whether it is mirrored (w 0: skewed, or
  // too small or big for a copy).
  struct TurnStep {
    int w = 0, h = 0, deg = 0, mirrored = 0;
  };
  static TurnStep TurnStepOf(const Mat2D& m, Rect local);
  // A turned or skewed picture sampled straight into a software frame;
  // false when the target or the texture cannot be read or written here.
  // A turned copy w x h sampled from the picture's texels (`toCopy`: local
  // to the copy's pixels); null where the picture cannot be read here.
  SDL_Texture* SampledTurn(SDL_Texture* tex, const Mat2D& toCopy, Rect local, float u0, float v0, float u1, float v1,
                           int w, int h);
  bool AffineDirect(SDL_Texture* tex, const Mat2D& m, Rect local, float u0, float v0, float u1, float v1,
                    SDL_Color tint);
  const CachedSlice* TurnedTexture(SDL_Texture* tex, int texW, int texH, const Mat2D& m, Rect local, float u0,
                                   float v0, float u1, float v1);
  std::unordered_map<uint64_t, CachedSlice>::iterator DropTurned(
      std::unordered_map<uint64_t, CachedSlice>::iterator it);
  // `ppu`: window pixels per local unit it is composed at.
  const CachedSlice* ComposedSlice(const SpriteTexture& tex, Vec2 ppu, Rect local, const SliceCell (&cells)[9],
                                   Color tint);
  const TextLayoutResult& Layout(const TextDraw& t, const std::string& family, float ppu);
  const CachedRun& RunTexture(const TextRun& run, const std::string& family, int outline, Color color);
  void EvictText(int64_t keep);

  SDL_Renderer* sdl_;
  SDL_Surface* pixels_ = nullptr;
  bool fastPaths_ = true;
  SDL_Window* window_ = nullptr;
  SpriteCache sprites_;
  std::vector<Command> commands_;
  size_t commandCount_ = 0;
  uint64_t hash_ = 0, lastHash_ = 0;
  uint64_t motionHash_ = 0, lastMotionHash_ = 0;  // the same without the pictures' sources
  bool refinedOnly_ = false;
  RenderStats stats_;
  Mat2D view_;
  Vec2 windowSize_{};
  Rect screenRect_;  // the reference screen in window pixels
  std::vector<Rect> clipStack_;
  Rect entryClip_;
  bool hasEntryClip_ = false;
  std::unordered_map<uint64_t, CachedLayout> layouts_;
  std::unordered_map<uint64_t, CachedRun> runs_;
  std::unordered_map<uint64_t, CachedSlice> slices_;
  std::unordered_map<uint64_t, CachedSlice> turned_;
  size_t turnedBytes_ = 0;
  uint64_t drawingCommand_ = 0;  // hash of the command being drawn
  // Big compositions whose command is gone from the recording (a panel
  // closed), unused for a few frames, freed even between whole frames.
  void DropClosedSlices();
  bool DirectSlices(const SpriteTexture& tex, const Mat2D& m, const float (&xs)[4], const float (&ys)[4],
                    const SliceCell (&cells)[9], Color tint);
  void DropWhatTheNewSceneDoesNotDraw();
  int64_t frame_ = 0;
  // Partial redraw.
  bool partialRedraw_ = true;
  bool softwareTarget_ = false;
  bool drawnValid_ = false;                        // the target holds the frame of drawn_
  uint64_t prologueHash_ = 0, drawnPrologue_ = 0;  // window, screen, background
  std::vector<DrawnCommand> drawn_;
  std::vector<Rect> bounds_;  // this frame's, per command
  bool hasPartialClip_ = false;
  bool partialCutStretch_ = false;
  Rect cutStretch_;  // the stretched copies the rectangle cut
  Rect partialClip_;
  Rect lastRedrawn_;
  bool trimPending_ = false;
  std::string scene_;       // the active scene of the last RenderFrame
  float lastRedrawnArea_ = 0;
  std::vector<Rect> dirty_;  // this frame's rectangles, apart
  size_t covering_ = 0;      // CoveringCommand() of this frame
  bool measuring_ = false;  // DrawQuad only widens measured_
  bool measuredAny_ = false;
  Rect measured_;
};
