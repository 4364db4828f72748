#include "platform/media/Sprite.h"

#include <map>
#include <tuple>

std::string Sprite::name() const {
  const size_t slash = path.find_last_of("/\\");
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.rfind('.');
  if (dot != std::string::npos && dot > 0) file.resize(dot);
  return file;
}

// Sprites are small descriptions (the media layer owns the pixels), so the
// cache keeps every one for the run: the same path and border always give the
// same shared sprite.
SpriteRef LoadSprite(const std::string& path, Vec4 border) {
  using Key = std::tuple<std::string, float, float, float, float>;
  static std::map<Key, SpriteRef> cache;
  Key key{path, border.x, border.y, border.z, border.w};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto sprite = std::make_shared<Sprite>();
  sprite->path = path;
  sprite->border = border;
  SpriteRef ref = sprite;
  cache.emplace(std::move(key), ref);
  return ref;
}
