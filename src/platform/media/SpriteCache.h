#pragma once
// Sprite pixels for one SDL renderer: SVG files rasterised at the pixel size
// they are drawn (cached by file and size, with a small tolerance so that a
// sprite animated in scale does not re-rasterise every frame), PNG files
// loaded once, a magenta/black placeholder for files that cannot be read, and
// white silhouettes for the shine band.
//
// A sprite that grows or shrinks (a logo zooming in) is rasterised afresh
// every few percent: the sizes it has left behind go at the end of the frame
// that made the new one, unless something drew them in that frame too, so
// an animation holds one or two pictures rather than a trail of them; while a
// recorded picture grows or shrinks it is drawn scaled down from the next of
// a ladder of sizes kHeadroom apart. Once a
// sprite has been recorded at one pixel size in kSteadyFrames frames in a row
// (an animation has come to rest; the renderer notes the sizes of every
// frame's recording, drawn whole or in part), it is rasterised at exactly that
// size: a picture redrawn every frame is then copied 1:1, not stretched.
//
// Native sizes (SpriteNativeSize) come from the SVG's width/height or viewBox,
// or the PNG header, read once per file and shared by every renderer.

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  bool placeholder = false;
  // Every pixel fully opaque: drawn untinted at full alpha it is a plain copy.
  bool opaque = false;
};

// A texture of the surface's pixels. On SDL's software renderer it is a
// streaming texture, whose storage SDL_LockTexture hands out as it is: the
// renderer blends such pictures itself (SDL's per-pixel blend is several
// times slower). Elsewhere a plain static texture. Blend mode: blend.
SDL_Texture* MakeReadableTexture(SDL_Renderer* renderer, SDL_Surface* surface);

class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* renderer);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // A texture of the file (path under assets/) for drawing at about
  // `pixelWidth` x `pixelHeight`. SVG is rasterised so that both sides are
  // at least that big; PNG comes at its own size. Never null.
  const SpriteTexture& Get(const std::string& path, int pixelWidth, int pixelHeight);
  // The same pixels in white with the sprite's alpha (for additive bands).
  const SpriteTexture& GetSilhouette(const std::string& path, int pixelWidth, int pixelHeight);

  // A frame's recording begins; then every sprite it holds is noted at its
  // pixel size. True once that size has held for kSteadyFrames recordings.
  void StartRecording();
  bool NoteDrawnSize(const std::string& path, int pixelWidth, int pixelHeight);
  // Once the recording is noted: which kind of rasterisation a sprite of that
  // size is drawn from (0 near its size, 1 at rest: its own size, 2 growing
  // or shrinking: a step of the ladder).
  uint8_t Source(const std::string& path, int pixelWidth, int pixelHeight);

  // Ends a drawn frame: frees textures not used in the last `frames` drawn
  // frames (1: used in this one), and sizes left behind in this frame.
  void EndFrame(int frames = 240);
  size_t textureCount() const;
  // Frees every texture of at least `bytes` pixel bytes (a scene's big
  // pictures, when it is left).
  void DropLarge(size_t bytes);
  // Frees every picture of a path `keep` does not name.
  void DropAllBut(const std::unordered_set<std::string>& keep);
  bool Holds(const SDL_Texture* texture) const;
  size_t textureBytes() const;  // pixels held, 4 bytes each
  size_t rasterisations() const { return rasterisations_; }
  size_t rasterisedInBands() const { return banded_; }
  void Clear();

  // Pictures above this many pixel bytes are rasterised in bands of rows
  // (never held twice while they are made).
  static size_t bandBytes;
  // Recorded frames in a row at one size after which a near size no longer serves.
  static constexpr int64_t kSteadyFrames = 20;
  // While its size moves, a picture is drawn scaled down from the next of a
  // ladder of sizes this share apart.
  static constexpr float kHeadroom = 0.2f;

  // Size of a file's artwork in reference pixels; nullopt-like (0, 0) when
  // the file is missing or unreadable.
  static Vec2 NativeSize(const std::string& path);
  // Parses an SVG's root width/height (or its viewBox); (0, 0) when neither.
  static Vec2 SvgSize(const std::string& svgText);

 private:
  struct Entry {
    SpriteTexture tex;
    bool silhouette = false;
    int64_t lastUsed = 0;
    bool leftBehind = false;  // another size of it was made after its last use
    // The size it was asked to be made at: the rasteriser may round a
    // narrow picture a pixel or two off it, and the same ask must find it.
    int askedW = 0, askedH = 0;
    bool askedStretch = false;
  };
  struct Ask {
    int width = 0, height = 0;
    int64_t first = 0, last = 0;  // recordings it was in, in a row
  };
  struct Asks {
    std::vector<Ask> sizes;
    int64_t resized = INT64_MIN / 2;  // the last recording it grew or shrank in
    int64_t checked = -1;             // the recording `resized` was brought up to
  };
  // What a request is made at: w x h for InBands and LoadSurface, tw x th
  // the size an entry must have to serve it.
  struct Request {
    int w = 0, h = 0, tw = 0, th = 0;
    bool svg = false, steady = false, moving = false, stretch = false;
  };
  const SpriteTexture& Lookup(const std::string& path, int w, int h, bool silhouette);
  Request Plan(const std::string& path, int w, int h, bool silhouette);
  Entry* Find(std::vector<Entry>& list, const Request& r, bool silhouette);
  // A new entry's picture; false when the file is missing or unreadable.
  bool Rasterise(const std::string& path, const Request& r, bool silhouette, Entry& e);
  // Recorded at this size in this frame and in kSteadyFrames before it.
  bool AtRest(const std::string& path, int w, int h) const;
  // Recorded at a new size in one of the last kSteadyFrames recordings while
  // a size of the recording before went: a picture that grows or shrinks.
  bool Moving(const std::string& path);
  void NoteResize(Asks& asks);
  SDL_Surface* LoadSurface(const std::string& path, int w, int h, bool& isSvg);
  // A big SVG rasterised band by band into its texture; `handled` false (and
  // null) when the picture is small or its root cannot be cut into bands.
  // `stretch`: exactly w x h, out of the picture's shape, whatever its size.
  SDL_Texture* InBands(const std::string& path, int w, int h, bool stretch, bool silhouette, int& outW, int& outH,
                       bool& opaque, bool& handled);
  // The root tag's size and viewBox agree in shape and it sets no aspect
  // rule: its drawing can be cut into bands or stretched by its viewBox.
  static bool Reshapable(const std::string& path);
  const SpriteTexture& Placeholder();

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, std::vector<Entry>> entries_;
  std::unordered_map<std::string, Asks> asks_;
  SpriteTexture placeholder_;
  int64_t frame_ = 0;
  int64_t recorded_ = 0;  // recordings started
  size_t rasterisations_ = 0, banded_ = 0;
};
