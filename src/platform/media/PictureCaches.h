#pragma once
// The pictures the renderer makes and keeps between frames: nine-sliced
// panels composed at a drawn size, turned copies of pictures (one per
// degree), text runs rasterised in a colour, and text layouts. Each entry
// remembers the frame it was last used in; what goes unused for a while, or
// past a cache's budget, is dropped.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/media/DirectDraw.h"
#include "platform/media/DrawList.h"
#include "platform/media/RenderBackend.h"
#include "platform/media/TextLayout.h"

// Turned copies kept at most: a picture that spins all the way round would
// otherwise keep 360 of them (one every degree).
constexpr size_t kTurnedBudget = 4u << 20;
// startup: composed slices kept beyond what a frame draws, at most (the
// least recently drawn go first; a hidden panel's last sizes are big).
constexpr size_t kSliceBudget = 6u << 20;
// startup: text runs kept beyond what a frame draws, at most (a countdown
// and a score make a run for every value they show).
constexpr size_t kRunBudget = 2u << 20;
// startup: pictures this big are let go as soon as their scene is left.
constexpr size_t kBigPicture = 1u << 20;
// Panels whose composition would hold this much are drawn cell by cell.
constexpr size_t kDirectSliceBytes = 1u << 20;

// The turned copy a turn of `local` by `m` is drawn from: its pixel size,
// its angle in whole degrees and whether it is mirrored (w 0: skewed, or too
// small or big for a copy).
struct TurnStep {
  int w = 0, h = 0, deg = 0, mirrored = 0;
};
TurnStep TurnStepOf(const Mat2D& m, Rect local);

// A picture made from another (composed slices, turned copies).
struct CachedPicture {
  render::TextureHandle texture = nullptr;
  render::TextureHandle source = nullptr;  // the sprite texture it was made from
  int width = 0, height = 0;
  int64_t lastUsed = 0;
  bool leftBehind = false;  // startup: a new size of its source was made after its last use
  uint64_t command = 0;     // the hash of the command that drew it last
};
struct CachedRun {
  std::string text;
  render::TextureHandle texture = nullptr;
  int width = 0, height = 0;
  int64_t lastUsed = 0;
};
struct CachedLayout {
  std::string text;
  TextLayoutResult layout;
  int64_t lastUsed = 0;
};
// One of a nine-sliced picture's cells: its local rectangle and texture
// fractions (mirrored ones run backwards).
struct SliceCell {
  Rect local;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class PictureCaches {
 public:
  PictureCaches(render::RenderBackend& backend, render::DirectDraw& direct) : backend_(backend), direct_(direct) {}
  ~PictureCaches();
  PictureCaches(const PictureCaches&) = delete;
  PictureCaches& operator=(const PictureCaches&) = delete;

  // Frames are counted here: an entry's age is frames since its last use.
  int64_t NextFrame() { return ++frame_; }
  int64_t frame() const { return frame_; }
  // Pixel bytes held by the composed slices, turned copies and text runs.
  size_t Bytes() const;

  // A copy of the texture's uv rectangle turned (and scaled) as m turns the
  // local rect, to the nearest degree; null for skews (drawn as triangles).
  // `made`: made now; `clipReset`: through a texture target, whose clip
  // was reset.
  const CachedPicture* Turned(render::TextureHandle tex, int texW, int texH, const Mat2D& m, Rect local, float u0,
                              float v0, float u1, float v1, bool& made, bool& clipReset);
  // The cells composed at `ppu` window pixels per local unit, tinted by
  // `tint`'s colour; `command`: the hash of the command drawing it.
  const CachedPicture* Composed(render::TextureHandle tex, int texW, int texH, Vec2 ppu, Rect local,
                                const SliceCell (&cells)[9], Color tint, uint64_t command, bool& made);
  // `laidOut` / `rasterised`: made now.
  const TextLayoutResult& Layout(const TextDraw& t, const std::string& family, float ppu, bool& laidOut);
  const CachedRun& Run(const TextRun& run, const std::string& family, int outline, Color color, bool& rasterised);

  // Leaving a scene: every turned copy, and the big compositions.
  void DropForSceneChange();
  // The new scene's first frame: compositions of pictures the sprite cache
  // no longer holds, and runs of text none of `texts` contains.
  void DropUnnamed(const std::unordered_set<std::string>& texts);
  // Big compositions unused for a few frames whose command (by hash) is not
  // among `live()`'s: a panel closed.
  void DropClosedSlices(const std::function<std::unordered_set<uint64_t>()>& live);
  // A whole frame: what was not used in the last `keep` frames, slices left
  // behind by a growing panel, and what is past a budget.
  void Evict(int64_t keep);

 private:
  using Pictures = std::unordered_map<uint64_t, CachedPicture>;
  Pictures::iterator DropTurned(Pictures::iterator it);
  void MakeRoomForTurned(size_t bytes);
  CachedPicture* ComposeTurned(uint64_t key, render::TextureHandle tex, const Vec2 (&corners)[4], int tw, int th,
                               float u0, float v0, float u1, float v1);
  bool ComposeCells(CachedPicture& e, render::TextureHandle tex, int texW, int texH, Rect local,
                    const SliceCell (&cells)[9], render::Rgba8 tint);

  render::RenderBackend& backend_;
  render::DirectDraw& direct_;
  int64_t frame_ = 0;
  std::unordered_map<uint64_t, CachedLayout> layouts_;
  std::unordered_map<uint64_t, CachedRun> runs_;
  Pictures slices_;
  Pictures turned_;
  size_t turnedBytes_ = 0;
};
