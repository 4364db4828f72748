#include "platform/media/SpriteCache.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"
#include "platform/ui/Sprite.h"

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

// Value of attribute `name` inside the tag text, or empty.
std::string Attribute(const std::string& tag, const char* name) {
  const size_t n = std::strlen(name);
  for (size_t pos = tag.find(name); pos != std::string::npos; pos = tag.find(name, pos + 1)) {
    // Whole attribute names only ("width", not "stroke-width").
    if (pos > 0 && !std::isspace(static_cast<unsigned char>(tag[pos - 1]))) continue;
    size_t i = pos + n;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const char q = tag[i];
    const size_t end = tag.find(q, i + 1);
    if (end == std::string::npos) return {};
    return tag.substr(i + 1, end - i - 1);
  }
  return {};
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
  SDL_Texture* t =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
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
  if (placeholder_.texture) SDL_DestroyTexture(placeholder_.texture);
  placeholder_ = {};
}

size_t SpriteCache::textureCount() const {
  size_t n = 0;
  for (auto& [path, list] : entries_) n += list.size();
  return n;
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
      for (int x = 0; x < 8; ++x)
        px[y * (s->pitch / 4) + x] = ((x / 2 + y / 2) % 2) ? 0xFF000000u : 0xFFFF00FFu;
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

const SpriteTexture& SpriteCache::Get(const std::string& path, int w, int h) {
  return Lookup(path, w, h, false);
}

const SpriteTexture& SpriteCache::GetTinted(const std::string& path, int w, int h, uint32_t tint) {
  return Lookup(path, w, h, false, tint & 0xFFFFFF);
}

const SpriteTexture& SpriteCache::GetSilhouette(const std::string& path, int w, int h) {
  return Lookup(path, w, h, true);
}

const SpriteTexture& SpriteCache::Lookup(const std::string& path, int w, int h, bool silhouette,
                                         uint32_t tint) {
  w = std::clamp(w, 1, 4096);
  h = std::clamp(h, 1, 4096);
  auto& list = entries_[path];
  const bool svg = EndsWith(path, ".svg");
  // The size an SVG rasterises at for this request (covering both sides).
  int tw = w, th = h;
  if (const Vec2 native = NativeSize(path); svg && native.x > 0 && native.y > 0) {
    const float s = std::max(w / native.x, h / native.y);
    tw = std::max(1, int(std::ceil(native.x * s)));
    th = std::max(1, int(std::ceil(native.y * s)));
  }
  // Reuse a rasterisation within 3% of that size (any size for PNG).
  Entry* best = nullptr;
  for (auto& e : list) {
    if (e.silhouette != silhouette || e.tint != tint) continue;
    if (e.tex.placeholder || !svg) {
      best = &e;
      break;
    }
    if (std::abs(e.tex.width - tw) <= std::max(1.0f, 0.03f * tw) &&
        std::abs(e.tex.height - th) <= std::max(1.0f, 0.03f * th)) {
      best = &e;
      break;
    }
  }
  if (best) {
    best->lastUsed = frame_;
    return best->tex.placeholder ? Placeholder() : best->tex;
  }

  bool isSvg = false;
  SDL_Surface* surf = LoadSurface(path, w, h, isSvg);
  Entry e;
  e.silhouette = silhouette;
  e.tint = tint;
  e.lastUsed = frame_;
  if (!surf) {
    if (ReportedMissing().insert(path).second) Log::Error("Sprite not found or unreadable: " + path);
    e.tex.placeholder = true;
    list.push_back(e);
    return Placeholder();
  }
  ++rasterisations_;
  if (silhouette) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    surf = conv;
    if (!surf) {
      e.tex.placeholder = true;
      list.push_back(e);
      return Placeholder();
    }
    SDL_LockSurface(surf);
    for (int y = 0; y < surf->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
      for (int x = 0; x < surf->w; ++x) row[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(surf);
  }
  if (tint != 0xFFFFFF && !silhouette) {
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    surf = conv;
    if (!surf) {
      e.tex.placeholder = true;
      list.push_back(e);
      return Placeholder();
    }
    const uint32_t tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    SDL_LockSurface(surf);
    for (int y = 0; y < surf->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
      for (int x = 0; x < surf->w; ++x) {
        const uint32_t p = row[x];
        const uint32_t r = ((p >> 16) & 0xFF) * tr / 255, g = ((p >> 8) & 0xFF) * tg / 255,
                       b = (p & 0xFF) * tb / 255;
        row[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
      }
    }
    SDL_UnlockSurface(surf);
  }
  e.tex.opaque = !silhouette && Opaque(surf);
  e.tex.texture = MakeReadableTexture(renderer_, surf);
  e.tex.width = surf->w;
  e.tex.height = surf->h;
  SDL_FreeSurface(surf);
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

void SpriteCache::EndFrame(int frames) {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    auto& list = it->second;
    for (size_t i = list.size(); i-- > 0;) {
      if (frame_ - list[i].lastUsed > frames) {
        if (list[i].tex.texture) SDL_DestroyTexture(list[i].tex.texture);
        list.erase(list.begin() + long(i));
      }
    }
    it = list.empty() ? entries_.erase(it) : std::next(it);
  }
}
