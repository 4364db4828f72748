#include "platform/media/SpriteCache.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>

#include "platform/media/Sprite.h"
#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace {

bool Opaque(SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  if (!f->Amask) return f->BytesPerPixel >= 3 && !SDL_HasColorKey(s);
  if (f->BytesPerPixel != 4) return false;
  SDL_LockSurface(s);
  bool all = true;
  for (int y = 0; y < s->h && all; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & f->Amask) != f->Amask) {
        all = false;
        break;
      }
  }
  SDL_UnlockSurface(s);
  return all;
}

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// Where attribute `name` (a whole attribute name, not "stroke-width" for
// "width") starts at or after `from`, with the quotes of its value at
// `open` and `close`; npos when there is none (or its quote never closes).
size_t FindAttribute(const std::string& tag, const char* name, size_t from, size_t& open, size_t& close) {
  const size_t n = std::strlen(name);
  for (size_t pos = tag.find(name, from); pos != std::string::npos; pos = tag.find(name, pos + 1)) {
    if (pos > 0 && !std::isspace(static_cast<unsigned char>(tag[pos - 1]))) continue;
    size_t i = pos + n;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const size_t end = tag.find(tag[i], i + 1);
    if (end == std::string::npos) return std::string::npos;
    open = i;
    close = end;
    return pos;
  }
  return std::string::npos;
}

// Value of attribute `name` inside the tag text, or empty.
std::string Attribute(const std::string& tag, const char* name) {
  size_t open = 0, close = 0;
  if (FindAttribute(tag, name, 0, open, close) == std::string::npos) return {};
  return tag.substr(open + 1, close - open - 1);
}

// A length in user units ("120", "120px"); 0 for percentages and other units.
float Length(const std::string& v) {
  if (v.empty()) return 0;
  char* end = nullptr;
  const float f = std::strtof(v.c_str(), &end);
  std::string unit(end);
  while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.pop_back();
  if (!(unit.empty() || unit == "px") || !(f > 0)) return 0;
  return f;
}

// The pixels made white with their alpha kept (a silhouette); the surface
// comes back converted to ARGB8888. Takes the surface; null when the
// conversion fails.
SDL_Surface* Silhouette(SDL_Surface* surf) {
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surf);
  if (!conv) return nullptr;
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(conv->pixels) + y * conv->pitch);
    for (int x = 0; x < conv->w; ++x) row[x] |= 0x00FFFFFFu;
  }
  SDL_UnlockSurface(conv);
  return conv;
}

// The tag without attribute `name` (whole attribute names only).
std::string WithoutAttribute(std::string tag, const char* name) {
  size_t open = 0, close = 0;
  for (size_t pos = FindAttribute(tag, name, 0, open, close); pos != std::string::npos;
       pos = FindAttribute(tag, name, pos, open, close))
    tag.erase(pos, close + 1 - pos);
  return tag;
}

std::string Number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

std::set<std::string>& ReportedMissing() {
  static std::set<std::string> s;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- native sizes

Vec2 SpriteCache::SvgSize(const std::string& text) {
  const size_t start = text.find("<svg");
  if (start == std::string::npos) return {};
  const size_t end = text.find('>', start);
  if (end == std::string::npos) return {};
  const std::string tag = text.substr(start, end - start);
  const float w = Length(Attribute(tag, "width")), h = Length(Attribute(tag, "height"));
  if (w > 0 && h > 0) return {w, h};
  const std::string vb = Attribute(tag, "viewBox");
  float x = 0, y = 0, vw = 0, vh = 0;
  std::string cleaned = vb;
  for (char& c : cleaned)
    if (c == ',') c = ' ';
  if (std::sscanf(cleaned.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) == 4 && vw > 0 && vh > 0) {
    // One side given: keep the viewBox's aspect.
    if (w > 0) return {w, w * vh / vw};
    if (h > 0) return {h * vw / vh, h};
    return {vw, vh};
  }
  return {};
}

bool SpriteCache::Reshapable(const std::string& path) {
  // Asked on every draw of a picture at rest: known by assets folder and
  // path, without asking the file system again.
  static std::unordered_map<std::string, bool> known;
  const std::string full = Resources::Root() + "/" + path;
  if (auto it = known.find(full); it != known.end()) return it->second;
  bool ok = false;
  const Vec2 native = NativeSize(path);
  if (const auto text = Resources::LoadText(path, {}); text && native.x > 0 && native.y > 0) {
    const size_t start = text->find("<svg");
    const size_t end = start == std::string::npos ? start : text->find('>', start);
    if (end != std::string::npos) {
      const std::string tag = text->substr(start, end - start);
      std::string vb = Attribute(tag, "viewBox");
      for (char& c : vb)
        if (c == ',') c = ' ';
      float vx = 0, vy = 0, vw = 0, vh = 0;
      const bool box = std::sscanf(vb.c_str(), "%f %f %f %f", &vx, &vy, &vw, &vh) == 4 && vw > 0 && vh > 0;
      ok = Attribute(tag, "preserveAspectRatio").empty() &&
           (!box || std::abs(native.x / vw - native.y / vh) <= 1e-4f * (native.x / vw));
    }
  }
  known.emplace(full, ok);
  return ok;
}

Vec2 SpriteCache::NativeSize(const std::string& path) {
  static std::unordered_map<std::string, Vec2> known;
  if (auto it = known.find(path); it != known.end()) return it->second;
  Vec2 size{};
  const std::string full = Resources::Find(path);
  if (!full.empty()) {
    if (EndsWith(full, ".svg")) {
      if (auto text = Resources::LoadText(path, {})) size = SvgSize(*text);
    } else {
      // PNG: width and height are big-endian words at bytes 16..23 of IHDR.
      std::ifstream in(full, std::ios::binary);
      unsigned char head[24] = {};
      if (in.read(reinterpret_cast<char*>(head), 24) && std::memcmp(head + 1, "PNG", 3) == 0) {
        auto be = [&](int o) {
          return (uint32_t(head[o]) << 24) | (uint32_t(head[o + 1]) << 16) | (uint32_t(head[o + 2]) << 8) |
                 uint32_t(head[o + 3]);
        };
        size = {float(be(16)), float(be(20))};
      }
    }
  }
  known[path] = size;
  return size;
}

Vec2 SpriteNativeSize(const Sprite& sprite) {
  const Vec2 s = SpriteCache::NativeSize(sprite.path);
  if (s.x <= 0 || s.y <= 0) return {100, 100};
  // A sprite cut from a sheet is the part of the file its rectangle covers.
  return {s.x * sprite.textureRect.width, s.y * sprite.textureRect.height};
}

// ---------------------------------------------------------------- textures

SDL_Texture* MakeReadableTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE))
    return SDL_CreateTextureFromSurface(renderer, surface);
  SDL_Surface* argb = surface;
  if (surface->format->format == SDL_PIXELFORMAT_ABGR8888) {
    // Red and blue swapped where they lie (a converted copy of a backdrop
    // would hold a third copy of its pixels for a moment).
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch);
      for (int x = 0; x < surface->w; ++x) {
        const uint32_t p = row[x];
        row[x] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
      }
    }
    SDL_UnlockSurface(surface);
  } else if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  }
  if (!argb) return nullptr;
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
  if (t) {
    SDL_LockSurface(argb);
    SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch);
    SDL_UnlockSurface(argb);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  }
  if (argb != surface) SDL_FreeSurface(argb);
  return t;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}

SpriteCache::~SpriteCache() { Clear(); }

void SpriteCache::Clear() {
  for (auto& [path, list] : entries_)
    for (auto& e : list)
      if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
  entries_.clear();
  asks_.clear();
  if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
  placeholder_ = {};
}

size_t SpriteCache::textureCount() const {
  size_t n = 0;
  for (auto& [path, list] : entries_) n += list.size();
  return n;
}

void SpriteCache::DropLarge(size_t bytes) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto& list = it->second;
    std::erase_if(list, [&](Entry& e) {
      if (!e.tex.texture || size_t(e.tex.width) * size_t(e.tex.height) * 4 < bytes) return false;
      SDL_DestroyTexture(e.tex.texture);
      return true;
    });
    it = list.empty() ? entries_.erase(it) : std::next(it);
  }
}

void SpriteCache::DropAllBut(const std::unordered_set<std::string>& keep) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (keep.count(it->first)) {
      ++it;
      continue;
    }
    for (Entry& e : it->second)
      if (e.tex.texture) SDL_DestroyTexture(e.tex.texture);
    it = entries_.erase(it);
  }
}

bool SpriteCache::Holds(const SDL_Texture* texture) const {
  for (const auto& [path, list] : entries_)
    for (const Entry& e : list)
      if (e.tex.texture == texture) return true;
  return false;
}

size_t SpriteCache::textureBytes() const {
  size_t n = 0;
  for (auto& [path, list] : entries_)
    for (auto& e : list) n += size_t(e.tex.width) * size_t(e.tex.height) * 4;
  return n;
}

const SpriteTexture& SpriteCache::Placeholder() {
  if (!placeholder_.texture) {
    // 8x8 checks of magenta and black, drawn without smoothing so they stay sharp.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<uint32_t*>(s->pixels);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? 0xFF000000u : 0xFFFF00FFu;
    placeholder_.texture = SDL_CreateTextureFromSurface(renderer_, s);
    if (placeholder_.texture) SDL_SetTextureScaleMode(placeholder_.texture, SDL_ScaleModeNearest);
    placeholder_.width = placeholder_.height = 8;
    placeholder_.placeholder = true;
    SDL_FreeSurface(s);
  }
  return placeholder_;
}

SDL_Surface* SpriteCache::LoadSurface(const std::string& path, int w, int h, bool& isSvg) {
  const std::string full = Resources::Find(path);
  isSvg = EndsWith(path, ".svg");
  if (full.empty()) return nullptr;
  if (!isSvg) return IMG_Load(full.c_str());
  SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
  if (!rw) return nullptr;
  // SDL_image fits the drawing inside the asked box keeping its aspect; ask
  // for the box that covers the drawn size on both sides instead, so that a
  // stretched sprite is scaled down, never up.
  const Vec2 native = NativeSize(path);
  int rw_ = w, rh = h;
  if (native.x > 0 && native.y > 0) {
    const float s = std::max(w / native.x, h / native.y);
    rw_ = std::max(1, int(std::ceil(native.x * s)));
    rh = std::max(1, int(std::ceil(native.y * s)));
  }
  SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, rw_, rh);
  SDL_RWclose(rw);
  return surf;
}

size_t SpriteCache::bandBytes = 2u << 20;

// A whole-screen picture made in one piece is held twice while it is made
// (the rasteriser's surface and the texture: 16 MB at 1920x1080, the largest
// moment of a scene change). Big pictures are rasterised in bands of rows
// instead, each band an SVG of its own: the same drawing under a viewBox cut
// to those rows, at one pixel per pixel. Only for roots whose size and
// viewBox agree in shape and that set no aspect rule; others come whole.
//
// A picture drawn out of its shape is rasterised the same way, stretched to
// the drawn size by its viewBox (in one band when small): drawn 1:1 after,
// instead of a bigger picture in its own shape filtered down every frame.
namespace {

// A picture cut into bands: its finished size, the viewBox origin and the
// pixels per viewBox unit, the SVG text around its root tag (the tag without
// its size and viewBox), and the rows of one band.
struct BandPlan {
  int W = 0, H = 0;
  float vx = 0, vy = 0;
  double kx = 0, ky = 0;
  std::string before, tag, after;
  int rows = 0;
};

// How `path` is cut into bands for a request of w x h, or nothing when it is
// better made whole (small, or a root the bands cannot reproduce).
std::optional<BandPlan> PlanBands(const std::string& path, Vec2 native, int w, int h, bool stretch) {
  BandPlan b;
  b.W = w, b.H = h;
  float scale = 0;
  if (!stretch) {
    // The rasteriser's own sizing for the request LoadSurface makes.
    const float s = std::max(w / native.x, h / native.y);
    const int rw = std::max(1, int(std::ceil(native.x * s))), rh = std::max(1, int(std::ceil(native.y * s)));
    scale = std::min(float(rw) / native.x, float(rh) / native.y);
    b.W = int(std::ceil(native.x * scale)), b.H = int(std::ceil(native.y * scale));
    if (size_t(b.W) * size_t(b.H) * 4 <= SpriteCache::bandBytes) return std::nullopt;
  }
  const auto text = Resources::LoadText(path, {});
  if (!text) return std::nullopt;
  const size_t start = text->find("<svg");
  const size_t end = start == std::string::npos ? start : text->find('>', start);
  if (end == std::string::npos) return std::nullopt;
  std::string tag = text->substr(start, end - start);
  if (!Attribute(tag, "preserveAspectRatio").empty()) return std::nullopt;
  std::string vb = Attribute(tag, "viewBox");
  for (char& c : vb)
    if (c == ',') c = ' ';
  float vw = 0, vh = 0;
  if (std::sscanf(vb.c_str(), "%f %f %f %f", &b.vx, &b.vy, &vw, &vh) != 4 || vw <= 0 || vh <= 0) {
    b.vx = b.vy = 0;
    vw = native.x;
    vh = native.y;
  }
  if (std::abs(native.x / vw - native.y / vh) > 1e-4f * (native.x / vw)) return std::nullopt;
  // Pixels per viewBox unit in the finished picture, along and down.
  b.kx = stretch ? double(b.W) / vw : double(scale) * native.x / vw;
  b.ky = stretch ? double(b.H) / vh : b.kx;
  b.tag = WithoutAttribute(WithoutAttribute(WithoutAttribute(tag, "width"), "height"), "viewBox");
  if (stretch) b.tag += " preserveAspectRatio='none'";
  b.before = text->substr(0, start), b.after = text->substr(end);
  b.rows = size_t(b.W) * size_t(b.H) * 4 <= SpriteCache::bandBytes
               ? b.H
               : std::clamp(int((128u << 10) / (size_t(b.W) * 4)), 8, b.H);
  return b;
}

// Rows [y0, y0 + hb) of the planned picture as an ARGB surface (its
// silhouette if asked), or null; `opaque` is cleared when a pixel is not.
SDL_Surface* RasteriseBand(const BandPlan& b, int y0, int hb, bool silhouette, bool& opaque) {
  std::string band = b.before + b.tag + " width='" + std::to_string(b.W) + "' height='" + std::to_string(hb) +
                     "' viewBox='" + Number(b.vx) + " " + Number(b.vy + y0 / b.ky) + " " + Number(b.W / b.kx) + " " +
                     Number(hb / b.ky) + "'" + b.after;
  SDL_RWops* rwops = SDL_RWFromConstMem(band.data(), int(band.size()));
  SDL_Surface* surf = rwops ? IMG_LoadSizedSVG_RW(rwops, b.W, hb) : nullptr;
  if (rwops) SDL_RWclose(rwops);
  if (surf && (surf->w != b.W || surf->h != hb)) {
    SDL_FreeSurface(surf);
    surf = nullptr;
  }
  if (surf && silhouette) surf = Silhouette(surf);
  if (!surf) return nullptr;
  opaque = opaque && Opaque(surf);
  if (surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    surf = argb;
  }
  return surf;
}

}  // namespace

// A whole-screen picture made in one piece is held twice while it is made
// (the rasteriser's surface and the texture: 16 MB at 1920x1080, the largest
// moment of a scene change). Big pictures are rasterised in bands of rows
// instead, each band an SVG of its own: the same drawing under a viewBox cut
// to those rows, at one pixel per pixel. Only for roots whose size and
// viewBox agree in shape and that set no aspect rule; others come whole.
//
// A picture drawn out of its shape is rasterised the same way, stretched to
// the drawn size by its viewBox (in one band when small): drawn 1:1 after,
// instead of a bigger picture in its own shape filtered down every frame.
SDL_Texture* SpriteCache::InBands(const std::string& path, int w, int h, bool stretch, bool silhouette, int& outW,
                                  int& outH, bool& opaque, bool& handled) {
  handled = false;
  const Vec2 native = NativeSize(path);
  if (native.x <= 0 || native.y <= 0) return nullptr;
  const std::optional<BandPlan> plan = PlanBands(path, native, w, h, stretch);
  if (!plan) return nullptr;
  const int W = plan->W, H = plan->H;
  // The same kind of texture MakeReadableTexture makes.
  SDL_RendererInfo info{};
  const bool software = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  SDL_Texture* tex = nullptr;
  bool allOpaque = !silhouette;
  for (int y0 = 0; y0 < H; y0 += plan->rows) {
    const int hb = std::min(plan->rows, H - y0);
    // A band that fails: the whole picture the usual way, then.
    SDL_Surface* surf = RasteriseBand(*plan, y0, hb, silhouette, allOpaque);
    if (!surf) {
      if (tex) SDL_DestroyTexture(tex);
      return nullptr;
    }
    if (!tex) {
      tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                              software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, W, H);
      if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect r{0, y0, W, hb};
    const bool ok = tex && SDL_UpdateTexture(tex, &r, surf->pixels, surf->pitch) == 0;
    SDL_FreeSurface(surf);
    if (!ok) {
      if (tex) SDL_DestroyTexture(tex);
      return nullptr;
    }
  }
  handled = true;
  opaque = allOpaque;
  ++banded_;
  outW = W;
  outH = H;
  return tex;
}

const SpriteTexture& SpriteCache::Get(const std::string& path, int w, int h) { return Lookup(path, w, h, false); }

const SpriteTexture& SpriteCache::GetSilhouette(const std::string& path, int w, int h) {
  return Lookup(path, w, h, true);
}

namespace {

// The size a picture of `native` size comes out at, scaled by `s` (covering
// both sides). The side that decides comes out at its own size (1.2f * 100
// is a hair over 120: a picture one pixel too big is stretched on every draw).
void Cover(Vec2 native, float s, int& tw, int& th) {
  tw = std::clamp(int(std::ceil(native.x * s - 1e-3f)), 1, 4096);
  th = std::clamp(int(std::ceil(native.y * s - 1e-3f)), 1, 4096);
}

}  // namespace

SpriteCache::Request SpriteCache::Plan(const std::string& path, int w, int h, bool silhouette) {
  Request r;
  r.w = w, r.h = h, r.tw = w, r.th = h;
  r.svg = EndsWith(path, ".svg");
  // The size an SVG rasterises at for this request (covering both sides).
  const Vec2 native = r.svg ? NativeSize(path) : Vec2{};
  const bool shaped = r.svg && native.x > 0 && native.y > 0;
  const float scale = shaped ? std::max(w / native.x, h / native.y) : 1;
  if (shaped) Cover(native, scale, r.tw, r.th);
  r.steady = r.svg && !silhouette && AtRest(path, w, h);
  r.moving = shaped && !silhouette && !r.steady && Moving(path);
  const bool outOfShape = r.tw > w + std::max(1.0f, 0.03f * w) || r.th > h + std::max(1.0f, 0.03f * h);
  if (r.moving) {
    // Growing or shrinking: made in its own shape at the next step up of a
    // ladder of sizes kHeadroom apart and drawn scaled from it, so a zoom or
    // a squash and stretch makes a picture every fifth or so, not every 3%;
    // the same request always finds the same step, whatever was drawn before.
    const float step = std::log(1 + kHeadroom);
    Cover(native, std::exp(std::ceil(std::log(scale) / step - 1e-4f) * step), r.tw, r.th);
    // Far out of its shape, the shape would hold more than twice the pixels.
    if (double(r.tw) * r.th > 2.0 * w * h && Reshapable(path)) {
      r.tw = w, r.th = h;
      r.stretch = true;
    }
    r.w = r.tw, r.h = r.th;
  } else if (r.svg && (r.steady || outOfShape) && Reshapable(path)) {
    // At rest, or drawn out of its shape by more than 3%: at exactly the
    // drawn size where the drawing allows (copied, not stretched, from then on).
    r.tw = w, r.th = h;
    r.stretch = true;
  }
  return r;
}

SpriteCache::Entry* SpriteCache::Find(std::vector<Entry>& list, const Request& r, bool silhouette) {
  // A rasterisation within 3% of the size serves (any size for PNG).
  Entry* best = nullptr;
  for (auto& e : list) {
    if (e.silhouette != silhouette) continue;
    if (e.tex.placeholder || !r.svg || (e.tex.width == r.tw && e.tex.height == r.th) ||
        (e.askedW == r.w && e.askedH == r.h && e.askedStretch == r.stretch))
      return &e;
    // (A step of the ladder may come out a pixel off its size.)
    const float slack = r.moving ? 0.01f : 0.03f;
    if (!best && !r.steady && std::abs(e.tex.width - r.tw) <= std::max(1.0f, slack * r.tw) &&
        std::abs(e.tex.height - r.th) <= std::max(1.0f, slack * r.th))
      best = &e;
  }
  return best;
}

bool SpriteCache::Rasterise(const std::string& path, const Request& r, bool silhouette, Entry& e) {
  bool found = false;
  e.tex.texture =
      r.svg ? InBands(path, r.w, r.h, r.stretch, silhouette, e.tex.width, e.tex.height, e.tex.opaque, found) : nullptr;
  if (found) return true;
  bool isSvg = false;
  SDL_Surface* surf = LoadSurface(path, r.w, r.h, isSvg);
  if (!surf) return false;
  if (silhouette) surf = Silhouette(surf);
  if (surf) {
    e.tex.opaque = !silhouette && Opaque(surf);
    e.tex.texture = MakeReadableTexture(renderer_, surf);
    e.tex.width = surf->w;
    e.tex.height = surf->h;
    SDL_FreeSurface(surf);
  }
  return true;
}

const SpriteTexture& SpriteCache::Lookup(const std::string& path, int w, int h, bool silhouette) {
  auto& list = entries_[path];
  const Request r = Plan(path, std::clamp(w, 1, 4096), std::clamp(h, 1, 4096), silhouette);
  if (Entry* best = Find(list, r, silhouette)) {
    best->lastUsed = frame_;
    best->leftBehind = false;
    return best->tex.placeholder ? Placeholder() : best->tex;
  }
  // A new size: the other sizes of this picture not drawn in this frame (so
  // far) are left behind; EndFrame frees them if nothing draws them after all.
  if (r.svg)
    for (auto& e : list)
      if (e.silhouette == silhouette && !e.tex.placeholder && e.lastUsed < frame_) e.leftBehind = true;

  Entry e;
  e.silhouette = silhouette;
  e.lastUsed = frame_;
  e.askedW = r.w, e.askedH = r.h, e.askedStretch = r.stretch;
  if (!Rasterise(path, r, silhouette, e)) {
    if (ReportedMissing().insert(path).second) Log::Error("Sprite not found or unreadable: " + path);
    e.tex.placeholder = true;
    list.push_back(e);
    return Placeholder();
  }
  ++rasterisations_;
  if (!e.tex.texture) {
    Log::Error(std::string("Sprite texture failed: ") + path + ": " + SDL_GetError());
    e.tex.placeholder = true;
    list.push_back(e);
    return Placeholder();
  }
  SDL_SetTextureBlendMode(e.tex.texture, silhouette ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  list.push_back(e);
  return list.back().tex;
}

void SpriteCache::StartRecording() {
  // Whether the recording that ended resized a picture, looked up or not.
  for (auto& [path, asks] : asks_) NoteResize(asks);
  ++recorded_;
  // A size not recorded in the frame before no longer holds still; a picture
  // neither recorded nor resized for a while is forgotten.
  for (auto it = asks_.begin(); it != asks_.end();) {
    auto& sizes = it->second.sizes;
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [&](const Ask& a) { return a.last < recorded_ - 1; }),
                sizes.end());
    it = sizes.empty() && recorded_ - it->second.resized >= kSteadyFrames ? asks_.erase(it) : std::next(it);
  }
}

bool SpriteCache::NoteDrawnSize(const std::string& path, int w, int h) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  Asks& asks = asks_[path];
  for (Ask& a : asks.sizes)
    if (a.width == w && a.height == h) {
      a.last = recorded_;
      return recorded_ - a.first >= kSteadyFrames;
    }
  asks.sizes.push_back({w, h, recorded_, recorded_});
  return false;
}

void SpriteCache::NoteResize(Asks& asks) {
  if (asks.checked == recorded_) return;
  asks.checked = recorded_;
  bool fresh = false, gone = false;
  for (const Ask& a : asks.sizes) {
    fresh = fresh || a.first == recorded_;
    gone = gone || a.last == recorded_ - 1;
  }
  if (fresh && gone) asks.resized = recorded_;
}

bool SpriteCache::Moving(const std::string& path) {
  auto it = asks_.find(path);
  if (it == asks_.end()) return false;
  // Every size of a frame is noted before any is drawn: by the first look-up
  // it is known which sizes are new and which of the frame before went.
  NoteResize(it->second);
  return recorded_ - it->second.resized < kSteadyFrames;
}

uint8_t SpriteCache::Source(const std::string& path, int w, int h) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  if (AtRest(path, w, h)) return 1;
  return Moving(path) ? 2 : 0;
}

bool SpriteCache::AtRest(const std::string& path, int w, int h) const {
  auto it = asks_.find(path);
  if (it == asks_.end()) return false;
  for (const Ask& a : it->second.sizes)
    if (a.width == w && a.height == h) return a.last == recorded_ && recorded_ - a.first >= kSteadyFrames;
  return false;
}

void SpriteCache::EndFrame(int frames) {
  const int64_t ended = frame_++;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;) {
      if (frame_ - list[i].lastUsed > frames || (list[i].leftBehind && list[i].lastUsed < ended)) {
        if (list[i].tex.texture) SDL_DestroyTexture(list[i].tex.texture);
        list.erase(list.begin() + long(i));
      }
    }
    it = list.empty() ? entries_.erase(it) : std::next(it);
  }
}
