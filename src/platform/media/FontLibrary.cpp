/*
 * Resolves a family name and weight to a font file, then opens that file with SDL_ttf at a pixel
 * size, outline and bold style, caching both steps. Open must call FindFile first, because that
 * call also records whether the file found has a bold weight, which decides if bold is
 * synthesised. An optional warm-up fills a shared set of answers beforehand, and the constructor
 * joins its thread before FindFile reads them without a lock. Opened fonts read from file bytes
 * held in memory, and EndFrame closes those unused for longest.
 */
#include "platform/media/FontLibrary.h"

#ifndef ROBOTABLAS_FONT_FILES_DIR
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"
#include "platform/system/StdShims.h"

namespace {
constexpr const char* kFallbackFamily = "DejaVu Sans";

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of UTF-8 names become where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

#ifdef ROBOTABLAS_FONT_FILES_DIR
// A build without fontconfig (the browser's) carries the game's font files
// in one folder, under the names Debian gives them.
struct KnownFont {
  const char* family;  // lower case
  bool bold;
  const char* file;
};
constexpr KnownFont kKnownFonts[] = {
    {"andika", false, "Andika-Regular.ttf"},
    {"andika", true, "Andika-Bold.ttf"},
    {"dejavu sans", false, "DejaVuSans.ttf"},
    {"dejavu sans", true, "DejaVuSans-Bold.ttf"},
};

void StartLookup() {}

// The file of a family there; a non-exact match takes DejaVu Sans (the
// sans font of the set) when the family is not there.
std::string Match(const std::string& family, bool bold, bool exact) {
  const std::string want = Lower(family);
  // An exact search lists the wanted name twice, so the fallback is never tried; otherwise DejaVu
  // Sans is the second choice.
  for (const std::string& f : {want, exact ? want : std::string(kFallbackFamily)})
    for (const KnownFont& k : kKnownFonts) {
      const std::string file = std::string(ROBOTABLAS_FONT_FILES_DIR) + "/" + k.file;
      // With an error_code a missing or unreadable path counts as not found instead of throwing.
      std::error_code ec;
      if (Lower(f) == k.family && k.bold == bold && std::filesystem::is_regular_file(file, ec)) return file;
    }
  return {};
}

// Compares whole paths, so it recognises only paths spelled the way Match builds them.
bool FileIsBold(const std::string& file) {
  for (const KnownFont& k : kKnownFonts)
    if (k.bold && file == std::string(ROBOTABLAS_FONT_FILES_DIR) + "/" + k.file) return true;
  return false;
}
#else
// FcInit does nothing once the configuration is loaded, so both the warm-up and the constructor
// can call this.
void StartLookup() { FcInit(); }

// Asks fontconfig for a family; returns the file only when the match really is
// that family (fontconfig always answers with something).
std::string Match(const std::string& family, bool bold, bool exact) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddString(pat, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res = FcResultNoMatch;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  std::string file;
  if (m) {
    FcChar8* fam = nullptr;
    FcChar8* f = nullptr;
    if (FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch &&
        FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch) {
      // Both strings belong to the matched pattern, so the path is copied out before the pattern
      // is destroyed below.
      if (!exact || Lower(reinterpret_cast<const char*>(fam)) == Lower(family)) file = reinterpret_cast<const char*>(f);
    }
    FcPatternDestroy(m);
  }
  FcPatternDestroy(pat);
  return file;
}

// Weight of a font file as fontconfig sees it.
bool FileIsBold(const std::string& file) {
  FcPattern* p = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, nullptr);
  if (!p) return false;
  int w = 0;
  // Demi-bold and heavier count as bold; a file without a readable weight does not.
  const bool bold = FcPatternGetInteger(p, FC_WEIGHT, 0, &w) == FcResultMatch && w >= FC_WEIGHT_DEMIBOLD;
  FcPatternDestroy(p);
  return bold;
}
#endif

// What the warm-up thread found: exact matches of the game's families and
// the weights of their files. Written by that thread only, read after it
// was joined.
struct WarmAnswers {
  std::map<std::pair<std::string, bool>, std::string> exact;  // (lower family, bold) -> file
  std::map<std::string, bool> bold;                           // file -> has a bold weight
};
struct WarmUpState {
  WarmAnswers answers;
  bool started = false;
  bool libraryMade = false;  // too late to warm up: the library asks fontconfig itself
  std::jthread thread;       // last: joined before the answers go
};
WarmUpState& Warm() {
  static WarmUpState w;
  return w;
}

// Stores an empty path for a family that was not found as well, so FindFile takes that as an
// answer and does not search again.
void FindGameFonts(WarmAnswers& a) {
  StartLookup();
  for (const char* family : {"Andika", kFallbackFamily})
    for (const bool bold : {false, true}) {
      const std::string file = Match(family, bold, true);
      a.exact[{Lower(family), bold}] = file;
      if (bold && !file.empty()) a.bold[file] = FileIsBold(file);
    }
}
}  // namespace

void FontLibrary::WarmUp() {
  WarmUpState& w = Warm();
  if (w.started || w.libraryMade) return;
  w.started = true;
#ifdef __EMSCRIPTEN__
  // No threads in the browser; there the files are found by path at once.
  FindGameFonts(w.answers);
#else
  // The reference stays valid because the answers live in a static object, whose thread member is
  // joined first on destruction.
  w.thread = std::jthread([&a = w.answers] { FindGameFonts(a); });
#endif
}

void FontLibrary::FinishWarmUp() {
  if (Warm().thread.joinable()) Warm().thread.join();
}

FontLibrary& FontLibrary::Get() {
  static FontLibrary lib;
  return lib;
}

FontLibrary::FontLibrary() {
  // Set before the join, so a later WarmUp returns at once and cannot write the answers while
  // FindFile reads them.
  Warm().libraryMade = true;
  FinishWarmUp();
  StartLookup();
  // When this fails the object still works as a file finder, but OpenFile returns null for every
  // request.
  ttfReady_ = TTF_WasInit() || TTF_Init() == 0;
  if (!ttfReady_) Log::Error(std::string("Fonts unavailable: ") + TTF_GetError());
  assets_["Andika SDF"] = "Andika";
}

FontLibrary::~FontLibrary() { CloseAll(); }

void FontLibrary::CloseAll() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
  fonts_.clear();
  bytes_.clear();  // after the fonts that read them
}

void FontLibrary::EndFrame(size_t keep) {
  // Fonts used in the frame just finished carry this number, so only smaller ones may be closed.
  // With keep at 10, 12 fonts open and 11 of them used in this frame, one is closed and the loop
  // then stops at 11.
  const int64_t ended = frame_++;
  while (fonts_.size() > keep) {
    auto oldest = fonts_.end();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->second.lastUsed < ended && (oldest == fonts_.end() || it->second.lastUsed < oldest->second.lastUsed))
        oldest = it;
    if (oldest == fonts_.end()) return;  // all used in this frame
    TTF_CloseFont(oldest->second.font);
    fonts_.erase(oldest);
  }
}

// The result is cached under the family asked for even when it is a fallback's file, so the
// warning appears once per family and weight until the program ends.
std::string FontLibrary::FindFile(const std::string& family, bool bold) {
  const auto key = std::make_pair(Lower(family), bold);
  if (auto it = files_.find(key); it != files_.end()) return it->second;
  const WarmAnswers& warm = Warm().answers;
  auto warmFile = warm.exact.find(key);
  std::string file = warmFile != warm.exact.end() ? warmFile->second : Match(family, bold, true);
  if (file.empty()) {
    Log::Warning("Font family not found, using " + std::string(kFallbackFamily) + ": " + family);
    file = Match(kFallbackFamily, bold, true);
  }
  if (file.empty()) file = Match("sans-serif", bold, false);
  files_[key] = file;
  auto warmBold = warm.bold.find(file);
  // The weight is read from the chosen file, since fontconfig may answer a bold request with a
  // regular face of the right family. The entry for a regular request is plain false; callers look
  // at the bold entry.
  hasBoldFace_[key] = bold && !file.empty() && (warmBold != warm.bold.end() ? warmBold->second : FileIsBold(file));
  return file;
}

bool FontLibrary::SynthesisesBold(const std::string& family) {
  // Called for its side effect of filling the bold entry read below.
  FindFile(family, true);
  return !hasBoldFace_[std::make_pair(Lower(family), true)];
}

std::string FontLibrary::FamilyOfAsset(std::string_view assetName) const {
  if (auto it = assets_.find(assetName); it != assets_.end()) return it->second;
  std::string s(assetName);
  // Suffixes are tried once each in this order, so "X Atlas SDF" becomes "X" while "X SDF Atlas"
  // becomes "X SDF". A name that is nothing but a suffix is kept.
  for (const char* suffix : {" SDF", " Atlas", " Font"}) {
    const std::string suf(suffix);
    if (s.size() > suf.size() && s.compare(s.size() - suf.size(), suf.size(), suf) == 0) s.erase(s.size() - suf.size());
  }
  return s;
}

void FontLibrary::RegisterFontAsset(const std::string& assetName, const std::string& family) {
  assets_[assetName] = family;
}

bool FontLibrary::IsFallbackFamily(const std::string& family) const { return Lower(family) == Lower(kFallbackFamily); }

TTF_Font* FontLibrary::OpenFile(const std::string& file, int px, int outline, bool synthBold) {
  if (file.empty() || !ttfReady_) return nullptr;
  // Clamped before the key is made, so requests for 1000 and 1200 pixels share one cached font.
  px = std::clamp(px, 1, 1000);
  const auto key = std::make_tuple(file, px, outline, synthBold);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.lastUsed = frame_;
    return it->second.font;
  }
  auto bytes = bytes_.find(file);
  if (bytes == bytes_.end()) {
    std::vector<char> data;
    // A failed read leaves an empty entry, so the file is not read again and later opens of it
    // fail below.
    if (auto whole = Resources::ReadWhole(file)) data.assign(whole->begin(), whole->end());
    bytes = bytes_.emplace(file, std::move(data)).first;
  }
  // SDL reads straight from this buffer without copying it, so the bytes must stay unchanged until
  // the font is closed. The 1 lets SDL_ttf free the stream wrapper, not the buffer.
  TTF_Font* f = bytes->second.empty()
                    ? nullptr
                    : TTF_OpenFontRW(SDL_RWFromConstMem(bytes->second.data(), int(bytes->second.size())), 1, px);
  if (!f) {
    Log::Error("Font could not be opened: " + file + ": " + TTF_GetError());
    return nullptr;
  }
  if (outline > 0) TTF_SetFontOutline(f, outline);
  if (synthBold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // Only successful opens are cached; the current frame number protects the font from this frame's
  // EndFrame.
  fonts_[key] = {f, frame_};
  return f;
}

TTF_Font* FontLibrary::Open(const std::string& family, bool bold, int px, int outline) {
  const std::string file = FindFile(family, bold);
  // Read after FindFile, which has just filled this entry when bold is asked for; for regular text
  // the lookup is skipped.
  const bool synth = bold && !hasBoldFace_[std::make_pair(Lower(family), true)];
  return OpenFile(file, px, outline, synth);
}

TTF_Font* FontLibrary::Fallback(int px, bool bold, int outline) { return Open(kFallbackFamily, bold, px, outline); }
