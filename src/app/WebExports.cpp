// What a browser test asks the running game: where an object is on the page
// (to tap it with real touch events) and which scene is showing.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/TapTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/Screen.h"

namespace {
char* Copy(const std::string& s) { return strdup(s.c_str()); }
}  // namespace

// "x y w h" in CSS pixels of the page (the caller frees it), or "" when no
// such object exists or a tap on it would not reach it. The names and paths
// are those a script's `tap` takes.
extern "C" EMSCRIPTEN_KEEPALIVE char* robotablas_where(const char* nameOrPath) {
  if (!nameOrPath) return Copy("");
  SceneObject* obj = World::Get().Find(nameOrPath);
  Vec2 at;
  std::string why;
  if (!obj || !ResolveTap(obj, at, why)) return Copy("");
  // The object's bounds in window pixels, around the point a tap takes.
  Vec2 lo = Screen::ReferenceToWindow(at), hi = lo;
  if (obj->transform().isRect())
    for (const Vec3& c : obj->transform().GetWorldCorners()) {
      const Vec2 p = Screen::ReferenceToWindow({c.x, c.y});
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
  // Window pixels are the canvas's drawing buffer; the page counts CSS pixels.
  const double sx = EM_ASM_DOUBLE({
    var c = Module.canvas;
    return c && c.width ? c.getBoundingClientRect().width / c.width : 1;
  });
  const double sy = EM_ASM_DOUBLE({
    var c = Module.canvas;
    return c && c.height ? c.getBoundingClientRect().height / c.height : 1;
  });
  const double left = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.getBoundingClientRect().left : 0; });
  const double top = EM_ASM_DOUBLE({ return Module.canvas ? Module.canvas.getBoundingClientRect().top : 0; });
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f %.1f", left + lo.x * sx, top + lo.y * sy, (hi.x - lo.x) * sx,
                (hi.y - lo.y) * sy);
  return Copy(buf);
}

// The name of the scene showing now (the caller frees it).
extern "C" EMSCRIPTEN_KEEPALIVE char* robotablas_scene() { return Copy(Scenes::ActiveSceneName()); }
#endif
