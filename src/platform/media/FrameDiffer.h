#pragma once
// A frame's draw commands as recorded, each with a hash of what it asks
// for, and what they are measured against: the last drawn frame's. From the
// two it tells whether anything changed at all, which command covers the
// whole screen (nothing under it shows), and which window rectangles a
// software target must redraw for the new frame to stand over the old one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/media/DrawList.h"

class FrameDiffer {
 public:
  enum class Kind : uint8_t { Sprite, Text, PushClip, PopClip, EntryClip };
  struct Command {
    Kind kind;
    SpriteDraw sprite;
    TextDraw text;
    std::string textStorage, fontStorage;  // the views of `text` point here
    Rect clip;                             // window pixels (clips)
    uint64_t hash = 0;                     // of this command alone
    int pixelW = 0, pixelH = 0;            // a sprite's file as drawn
    // `text` with its views pointed at the copies (the list may have grown
    // and moved its strings since it was recorded).
    TextDraw Text() const {
      TextDraw t = text;
      t.text = textStorage;
      t.font = fontStorage;
      return t;
    }
  };
  // Window pixels a command may touch (empty: nothing).
  using Bounds = std::function<Rect(const Command&)>;

  // Recording. Begin starts a frame; what is hashed before its first
  // command is the prologue (window, screen, background).
  void Begin();
  void Hash(const void* data, size_t n);
  template <class T>
  void HashValue(const T& v) {
    Hash(&v, sizeof v);
  }
  // `placement`, when given, may hash where the sprite lands instead of its
  // exact world and rectangle (true when it did).
  Command& RecordSprite(const SpriteDraw& s, const std::function<bool()>& placement = {});
  void RecordText(const TextDraw& t);
  // A clip pushed (`clip` in window pixels), or the entry clip (a negative
  // width lifts it).
  void RecordClip(Kind kind, Rect clip);
  void RecordPop();
  // Mixes into each sprite command the byte `from(command)` names its
  // picture's source by, after the whole frame is recorded. The hash before
  // it is the frame's motion: what moved, whatever it is drawn from.
  void MixInSources(const std::function<uint8_t(const Command&)>& from);

  size_t count() const { return count_; }
  const Command& operator[](size_t i) const { return commands_[i]; }
  uint64_t hash() const { return hash_; }
  // Whether the recording differs from the last drawn frame's.
  bool Changed() const { return hash_ != lastHash_; }
  // Whether nothing moved since the last frame this was asked for (only
  // the pictures' sources changed); `force` counts as moved.
  bool TakeRefinedOnly(bool force);

  // The last command whose picture covers `screen` opaquely, outside any
  // clip (what lies under it never shows); count() when none. `opaque` says
  // whether a sprite's picture is opaque (solid rectangles are).
  size_t CoveringCommand(const Mat2D& view, Rect screen,
                         const std::function<bool(const SpriteDraw&, const Mat2D&)>& opaque) const;

  // Whether this frame can be drawn over the last drawn one inside dirty()
  // only (`frame`: this frame's number, `window`: its size); on true,
  // bounds() holds every command's bounds.
  bool PlanPartial(int64_t frame, Vec2 window, const Bounds& bounds);
  // Every command's bounds measured afresh (a frame drawn whole).
  void MeasureAll(const Bounds& bounds);
  const std::vector<Rect>& dirty() const { return dirty_; }
  const std::vector<Rect>& bounds() const { return bounds_; }

  // The frame was drawn; `tracked`: its commands' bounds are kept for the
  // next partial frame.
  void Drawn(bool tracked);
  // The next frame is drawn whole even if nothing changed.
  void Invalidate() {
    lastHash_ = 0;
    drawnValid_ = false;
  }
  // The next frame is not drawn over this one (it may still be skipped).
  void ForgetDrawn() { drawnValid_ = false; }

  // A whole redraw at least this often during a run of partial ones: only
  // whole frames use every visible picture, so only they may evict what was
  // not used lately.
  static constexpr int kFullRedrawEvery = 120;

 private:
  // What the last drawn frame drew, per command.
  struct DrawnCommand {
    Kind kind;
    uint64_t hash = 0;
    Rect bounds;
  };
  Command& NewCommand(Kind k);

  std::vector<Command> commands_;
  size_t count_ = 0;
  uint64_t hash_ = 0, lastHash_ = 0;
  uint64_t motionHash_ = 0, lastMotionHash_ = 0;
  uint64_t prologueHash_ = 0, drawnPrologue_ = 0;
  bool drawnValid_ = false;  // the target holds the frame of drawn_
  std::vector<DrawnCommand> drawn_;
  std::vector<Rect> bounds_;  // this frame's, per command
  std::vector<Rect> dirty_;   // this frame's rectangles, apart
};
