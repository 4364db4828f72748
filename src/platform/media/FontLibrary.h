#pragma once
// Fonts: families found through fontconfig (Andika by default, DejaVu Sans as
// the fallback for a missing family and for characters a font lacks), opened
// with SDL_ttf at pixel sizes and cached. Font asset names used by rich
// labels ("Andika SDF") map to families; other folders can register theirs.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class FontLibrary {
 public:
  static FontLibrary& Get();
  // Starts reading fontconfig's configuration and finding the game's font
  // files on a thread of its own (about 10 ms that the first frame would
  // otherwise wait for); Get() takes the answers, waiting if it must. Once
  // per program; only fontconfig runs on that thread, never SDL_ttf.
  static void WarmUp();
  // Waits for the warm-up thread (before the program stops).
  static void FinishWarmUp();

  // File of a family (bold when asked and available); falls back to DejaVu
  // Sans, then to any sans font fontconfig offers. Empty when none at all.
  std::string FindFile(const std::string& family, bool bold);
  // Family of a font asset name: registered names first, else the name
  // without a trailing " SDF" / " Atlas" part.
  std::string FamilyOfAsset(std::string_view assetName) const;
  void RegisterFontAsset(const std::string& assetName, const std::string& family);

  // An open font for a family at a pixel size (null only when no font file
  // exists on the machine). `outline` in pixels (0: plain glyphs).
  TTF_Font* Open(const std::string& family, bool bold, int pixelSize, int outline = 0);
  // The fallback font at the same size, for characters `font` lacks.
  TTF_Font* Fallback(int pixelSize, bool bold, int outline = 0);
  bool IsFallbackFamily(const std::string& family) const;
  // Whether the font synthesises bold (the family has no bold face).
  bool SynthesisesBold(const std::string& family);

  size_t openFonts() const { return fonts_.size(); }
  void CloseAll();
  // After a drawn frame: closes the fonts used longest ago beyond `keep`
  // open ones (each holds its face, shaper and glyph cache: a screen with
  // labels fitted at many sizes would otherwise keep dozens). Never one used
  // in this frame; a closed font opens again when asked for.
  void EndFrame(size_t keep = 10);

 private:
  FontLibrary();
  ~FontLibrary();
  TTF_Font* OpenFile(const std::string& file, int pixelSize, int outline, bool synthBold);

  std::map<std::pair<std::string, bool>, std::string> files_;  // (family, bold) -> file
  std::map<std::pair<std::string, bool>, bool> hasBoldFace_;
  struct OpenFont {
    TTF_Font* font = nullptr;
    int64_t lastUsed = 0;
  };
  std::map<std::tuple<std::string, int, int, bool>, OpenFont> fonts_;
  // Each font file read once: every size of it opens from memory, and its
  // glyphs load without a seek and a read of the file each.
  std::map<std::string, std::vector<char>> bytes_;
  int64_t frame_ = 0;
  std::map<std::string, std::string, std::less<>> assets_;
  bool ttfReady_ = false;
};
