#include "platform/media/Display.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/media/Screen.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/system/Log.h"

// Sections: creation, events, drawing and pacing, pictures.

namespace {

// ---------------------------------------------------------------- keys

bool MapKey(SDL_Keycode k, Key& out) {
  if (k >= SDLK_0 && k <= SDLK_9) {
    out = Key(int(Key::D0) + (k - SDLK_0));
    return true;
  }
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) {
    out = Key(int(Key::Keypad1) + (k - SDLK_KP_1));
    return true;
  }
  switch (k) {
    case SDLK_KP_0:
      out = Key::Keypad0;
      return true;
    case SDLK_RETURN:
      out = Key::Return;
      return true;
    case SDLK_KP_ENTER:
      out = Key::KeypadEnter;
      return true;
    case SDLK_BACKSPACE:
      out = Key::BackSpace;
      return true;
    case SDLK_ESCAPE:
      out = Key::Escape;
      return true;
    case SDLK_AC_BACK:
      out = Key::Back;
      return true;
    case SDLK_UP:
      out = Key::Up;
      return true;
    case SDLK_DOWN:
      out = Key::Down;
      return true;
    case SDLK_LEFT:
      out = Key::Left;
      return true;
    case SDLK_RIGHT:
      out = Key::Right;
      return true;
    case SDLK_TAB:
      out = Key::Tab;
      return true;
    case SDLK_SPACE:
      out = Key::Space;
      return true;
    case SDLK_F11:
      out = Key::F11;
      return true;
    case SDLK_LSHIFT:  // focus: Shift+Tab
    case SDLK_RSHIFT:
      out = Key::Shift;
      return true;
    default:
      return false;
  }
}

// A GPU render node (Linux DRM); other systems are assumed to have a GPU.
bool HasGpuDevice() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}

// True when the renderer is OpenGL running on a CPU rasteriser (Mesa's
// llvmpipe or softpipe, or another software implementation).
bool RunsOnSoftwareGL(SDL_Renderer* r) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto glGetString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!glGetString) return false;
  const unsigned char* name = glGetString(0x1F01);  // GL_RENDERER
  if (!name) return false;
  const std::string n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string::npos || n.find("softpipe") != std::string::npos ||
         n.find("Software") != std::string::npos || n.find("SWR") != std::string::npos;
}

bool VideoDriverChosen() {
  const char* env = SDL_getenv("SDL_VIDEODRIVER");
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return (env && *env) || (hint && *hint);
}

// SDL's video drivers that draw into memory only.
bool IsInvisibleVideoDriver(const char* name) {
  return name && (SDL_strcasecmp(name, "offscreen") == 0 || SDL_strcasecmp(name, "dummy") == 0);
}

// SDL's video, set up for the game: fingers and pointer apart, smooth
// scaling, no minimising on focus loss.
bool StartVideo(std::string& error) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers only
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Measured: with the software renderer on X11 this cuts memory and the
  // first frame's time several times over. Environment settings still win.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  return true;
}

// 2/3 of the desktop, in the reference screen's shape.
void DefaultWindowSize(int& w, int& h) {
  SDL_DisplayMode mode;
  const Vec2 ref = Screen::referenceSize();
  float k = 0.5f;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) k = std::min(mode.w * 0.67f / ref.x, mode.h * 0.67f / ref.y);
  w = std::max(320, int(ref.x * k));
  h = std::max(180, int(ref.y * k));
}

SDL_Renderer* MakeRenderer(SDL_Window* window) {
  // Without a GPU device OpenGL could only be emulated on the CPU: go
  // straight to the software renderer rather than load the emulation.
  const bool chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  SDL_Renderer* sdl = nullptr;
  if (chosen || HasGpuDevice())
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (sdl && !chosen && RunsOnSoftwareGL(sdl)) {
    // OpenGL emulated on the CPU (no GPU, a virtual X server) costs about
    // three times the memory of SDL's own software renderer and draws no
    // faster: use that instead.
    SDL_DestroyRenderer(sdl);
    sdl = nullptr;
  }
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return sdl;
}

}  // namespace

// ---------------------------------------------------------------- creation

std::unique_ptr<Display> Display::Create(const DisplayOptions& o, std::string& error) {
  std::unique_ptr<Display> d(new Display());
  d->headless_ = o.headless;
  Display* self = d.get();
  // The orientation turns the window (or the headless surface) upright or flat.
  Screen::SetOrientationListener([self](ScreenOrientation so) { self->TurnTo(so == ScreenOrientation::Portrait); });

  if (o.headless) {
    const Vec2 ref = Screen::referenceSize();
    d->headlessSize_ = o.width > 0 ? Vec2{float(o.width), float(o.height)} : ref;
    Screen::SetWindowSize(d->headlessSize_);
    return d;
  }
  if (!StartVideo(error)) return nullptr;
  d->videoInit_ = true;
  // With no display SDL falls back to drivers that show nothing: a child
  // would wait before an invisible game. Only an explicit choice gets them.
  if (IsInvisibleVideoDriver(SDL_GetCurrentVideoDriver()) && !VideoDriverChosen()) {
    error = Display::kNoDisplay;
    return nullptr;
  }
  Device::ApplySleepTimeout();
  if (!d->OpenWindow(o, error)) return nullptr;
  return d;
}

bool Display::OpenWindow(const DisplayOptions& o, std::string& error) {
  int w = o.width, h = o.height;
  if (w <= 0 || h <= 0) DefaultWindowSize(w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, cw = w, ch = h;
  SDL_Rect screen;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (o.fullscreen && SDL_GetDisplayBounds(0, &screen) == 0) {
    // Made as big as the screen and where it is: without a window manager
    // nobody else would make a full-screen window cover it.
    x = screen.x, y = screen.y, cw = screen.w, ch = screen.h;
  }
  window_ = SDL_CreateWindow(o.title.c_str(), x, y, cw, ch, flags);
  if (!window_) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  fullscreen_ = o.fullscreen;
  windowed_ =
      Screen::orientation() == ScreenOrientation::Portrait ? Vec2{float(h), float(w)} : Vec2{float(w), float(h)};
  Log::Info(std::string("Display: window ") + std::to_string(cw) + "x" + std::to_string(ch) +
            (o.fullscreen ? " (full screen)" : ""));
  if (o.drawLater) {
    Resized();
    return true;
  }
  return StartDrawing(error);
}

bool Display::StartDrawing(std::string& error) {
  if (renderer_ && !softwareFrames_) return true;
  if (headless_) return EnsureOffscreen();
  StopSoftwareFrames();
  sdl_ = MakeRenderer(window_);
  if (!sdl_) {
    error = std::string("no renderer: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdl_, &info) == 0) {
    softwareWindow_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Log::Info(std::string("Display: renderer ") + info.name);
  }
  renderer_ = std::make_unique<Renderer>(sdl_);
  Resized();
  return true;
}

bool Display::StartDrawingInSoftware(FrameSink sink) {
  if (headless_ || !window_ || renderer_ || !sink) return false;
  sink_ = std::move(sink);
  softwareFrames_ = true;
  if (!MakeSoftwareFrames()) {
    softwareFrames_ = false;
    sink_ = nullptr;
    return false;
  }
  Log::Info("Display: first frames in software");
  Resized();
  return true;
}

// A surface of the window's pixel size, with a software renderer on it; made
// again when the window's size changes.
bool Display::MakeSoftwareFrames() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return EnsureOffscreen(std::max(1, w), std::max(1, h));
}

void Display::StopSoftwareFrames() {
  if (!softwareFrames_) return;
  softwareFrames_ = false;
  ReleaseRenderer();
  // sink_ stays until the window's renderer has shown a frame.
}

void Display::ReleaseRenderer() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (offscreen_) SDL_FreeSurface(offscreen_);
  sdl_ = nullptr;
  offscreen_ = nullptr;
}

#ifdef __EMSCRIPTEN__
// A canvas of its own over the game's (which keeps the input and, later, the
// WebGL context), one pixel per pixel of the surface; the rectangle's rows go
// over from the surface's BGRA bytes. (The formatter would split "!==".)
// clang-format off
EM_JS(void, robotablas_early_frame, (int sw, int sh, int x0, int y0, int w, int h, const void* pixels, int pitch), {
  var c = Module.robotablasEarly;
  if (!c) {
    c = document.createElement("canvas");
    c.setAttribute("aria-hidden", "true");
    c.style.cssText = "position:fixed;left:0;top:0;width:100%;height:100%;pointer-events:none";
    Module.canvas.parentNode.insertBefore(c, Module.canvas.nextSibling);
    Module.robotablasEarly = c;
  }
  if (c.width !== sw || c.height !== sh) {
    c.width = sw;
    c.height = sh;
    c.robotablasPen = null;
  }
  var g = c.robotablasPen || (c.robotablasPen = c.getContext("2d", {alpha: false}));
  var image = g.createImageData(w, h), d = image.data, o = 0;
  for (var y = 0; y < h; y++) {
    var p = pixels + (y0 + y) * pitch + x0 * 4;
    for (var x = 0; x < w; x++, p += 4, o += 4) {
      d[o] = HEAPU8[p + 2];
      d[o + 1] = HEAPU8[p + 1];
      d[o + 2] = HEAPU8[p];
      d[o + 3] = 255;
    }
  }
  g.putImageData(image, x0, y0);
});
EM_JS(void, robotablas_early_done, (), {
  if (Module.robotablasEarly) Module.robotablasEarly.remove();
  Module.robotablasEarly = null;
});
// clang-format on
#endif

Display::FrameSink Display::PageSink() {
#ifdef __EMSCRIPTEN__
  return [](const SDL_Surface* pixels, const SDL_Rect& r) {
    if (pixels)
      robotablas_early_frame(pixels->w, pixels->h, r.x, r.y, r.w, r.h, pixels->pixels, pixels->pitch);
    else
      robotablas_early_done();
  };
#else
  return nullptr;
#endif
}

Display::~Display() {
  Screen::SetOrientationListener(nullptr);
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (offscreen_) SDL_FreeSurface(offscreen_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Vec2 Display::size() const {
  if (headless_) return headlessSize_;
  int w = 0, h = 0;
  if (sdl_)
    SDL_GetRendererOutputSize(sdl_, &w, &h);
  else
    SDL_GetWindowSizeInPixels(window_, &w, &h);  // what the renderer will draw
  return {float(w), float(h)};
}

void Display::Resized() {
  if (window_ && !fullscreen_ && !minimised_ &&
      !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (Screen::orientation() == ScreenOrientation::Portrait) std::swap(w, h);
    if (w > 0 && h > 0) windowed_ = {float(w), float(h)};
  }
  if (softwareFrames_ && !MakeSoftwareFrames()) Log::Warning("Display: no surface for the window's new size");
  Screen::SetWindowSize(size());
  if (renderer_) renderer_->Invalidate();
}

void Display::TurnTo(bool portrait) {
  if (headless_) {
    Vec2 s = headlessSize_;
    if ((s.y > s.x) != portrait) std::swap(s.x, s.y);
    headlessSize_ = s;
    Screen::SetWindowSize(s);
    return;
  }
  if (!window_) return;
  if (!fullscreen_) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if ((h > w) != portrait) {
      // Turned: upright, the flat window's shape stood on end; flat again, the
      // size it had before (a race must not leave a smaller window behind).
      int nw = h, nh = w;
      if (portrait) {
        flatBeforeUpright_ = {float(w), float(h)};
      } else if (flatBeforeUpright_.x > 0) {
        nw = int(flatBeforeUpright_.x);
        nh = int(flatBeforeUpright_.y);
      }
      // Either way the window stays on its display: a 1920-wide window
      // centred on a 1080-wide screen would start at x = -420.
      const int index = std::max(0, SDL_GetWindowDisplayIndex(window_));
      SDL_Rect area;
      if (SDL_GetDisplayUsableBounds(index, &area) != 0 && SDL_GetDisplayBounds(index, &area) != 0)
        area = {0, 0, nw, nh};
      const SDL_Rect place = PlaceOnDisplay(nw, nh, area);
      SDL_SetWindowSize(window_, place.w, place.h);
      SDL_SetWindowPosition(window_, place.x, place.y);
    }
  }
  Resized();
}

SDL_Rect Display::PlaceOnDisplay(int w, int h, const SDL_Rect& area) {
  w = std::max(1, w), h = std::max(1, h);
  const float room = 0.9f;
  const float k = std::min({1.0f, area.w * room / float(w), area.h * room / float(h)});
  SDL_Rect r;
  r.w = std::max(1, int(float(w) * k));
  r.h = std::max(1, int(float(h) * k));
  r.x = area.x + (area.w - r.w) / 2;
  r.y = area.y + (area.h - r.h) / 2;
  return r;
}

void Display::SetFullscreen(bool on) {
  if (headless_ || !window_ || on == fullscreen_) return;
  // startup: a full-screen request alone is left to the window manager; with
  // none (a bare X server, a kiosk) the window would keep its size while SDL
  // draws for the whole screen, showing only its top-left part. So the
  // window is also moved and sized to cover the screen first, and given its
  // own size back afterwards.
  SDL_Rect screen;
  if (on && SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0) {
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  if (!on && !fullscreen_ && windowed_.x > 0 && windowed_.y > 0) {
    Vec2 s = windowed_;
    if (Screen::orientation() == ScreenOrientation::Portrait) std::swap(s.x, s.y);
    SDL_SetWindowSize(window_, int(s.x), int(s.y));
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  Resized();
}

// ---------------------------------------------------------------- events

namespace {
void Send(void (*to)(int, Vec2), int pointer, Vec2 at) {
  if (to) to(pointer, at);
}
}  // namespace

void Display::Down(int pointer, Vec2 at) { Send(pointers_.down, pointer, at); }
void Display::Move(int pointer, Vec2 at) { Send(pointers_.move, pointer, at); }
void Display::Up(int pointer, Vec2 at) { Send(pointers_.up, pointer, at); }

int Display::FingerPointer(SDL_FingerID id, bool create) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  if (!create) return -2;
  // Small, stable ids per finger for as long as it touches (the mouse is -1).
  int n = 0;
  for (bool taken = true; taken; ++n) {
    taken = false;
    for (auto& [f, p] : fingers_)
      if (p == n) taken = true;
    if (!taken) break;
  }
  fingers_[id] = n;
  return n;
}

// One window event: size, exposure, minimising and restoring.
void Display::OnWindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      Resized();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      if (renderer_) renderer_->Invalidate();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      Device::NotifyPause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (minimised_) {
        minimised_ = false;
        Device::NotifyPause(false);
      }
      Resized();
      break;
    default:
      break;
  }
}

// The left mouse button and the wheel as pointer -1; the touches SDL also
// reports as mouse events come as fingers instead. `k` turns window points
// into output pixels.
void Display::OnMouseEvent(const SDL_Event& e, Vec2 k) {
  auto mouseRef = [&](int x, int y) { return Screen::WindowToReference({x * k.x, y * k.y}); };
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Down(-1, mouseRef(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
        Move(-1, mouseRef(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Up(-1, mouseRef(e.button.x, e.button.y));
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        if (pointers_.wheel) pointers_.wheel(mouseRef(mx, my), {flip * e.wheel.x, flip * e.wheel.y});
      }
      break;
    default:
      break;
  }
}

void Display::OnFingerEvent(const SDL_TouchFingerEvent& f, Vec2 win) {
  // Finger positions are fractions of the window.
  const Vec2 ref = Screen::WindowToReference({f.x * win.x, f.y * win.y});
  if (f.type == SDL_FINGERDOWN) {
    Down(FingerPointer(f.fingerId, true), ref);
  } else if (const int id = FingerPointer(f.fingerId, false); id >= 0) {
    if (f.type == SDL_FINGERMOTION) {
      Move(id, ref);
    } else {
      Up(id, ref);
      fingers_.erase(f.fingerId);
    }
  }
}

void Display::OnKeyEvent(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  Key k;
  if (!MapKey(key.keysym.sym, k)) return;
  if (k == Key::Shift) {
    // focus: held while either Shift key is (the event's modifiers
    // already count this key's own change).
    if (key.keysym.mod & KMOD_SHIFT)
      Input::InjectKeyDown(k);
    else
      Input::InjectKeyUp(k);
    return;
  }
  if (key.type == SDL_KEYDOWN) {
    Input::InjectKeyDown(k);
    if (k == Key::F11) SetFullscreen(!fullscreen_);
  } else {
    Input::InjectKeyUp(k);
  }
}

void Display::PumpEvents() {
  if (headless_) return;
  SDL_Event e;
  const Vec2 win = size();
  int winW = 0, winH = 0;
  SDL_GetWindowSize(window_, &winW, &winH);
  // Mouse coordinates are in window points; the renderer's output may be in
  // (high-density) pixels.
  const Vec2 k{winW > 0 ? win.x / winW : 1, winH > 0 ? win.y / winH : 1};
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        Device::Quit();
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(e.window);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEWHEEL:
        OnMouseEvent(e, k);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        OnFingerEvent(e.tfinger, win);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        OnKeyEvent(e.key);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        Device::NotifyPause(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        Device::NotifyPause(false);
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------- drawing and pacing

bool Display::Present() {
  if (headless_ || minimised_ || !renderer_) return false;
  if (!renderer_->RenderFrame()) {
    ++framesSkipped_;
    return false;
  }
  if (softwareFrames_) {
    PresentToSink();
  } else if (!PresentRedrawn()) {
    SDL_RenderPresent(sdl_);
  }
  ++framesDrawn_;
  if (!softwareFrames_ && sink_) std::exchange(sink_, nullptr)(nullptr, SDL_Rect{});
  return true;
}

void Display::PresentToSink() {
  SDL_RenderFlush(sdl_);
  const Rect r = renderer_->lastRedrawn();
  const int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
  const int x1 = std::min(offscreen_->w, int(std::ceil(r.x + r.width)));
  const int y1 = std::min(offscreen_->h, int(std::ceil(r.y + r.height)));
  if (x0 < x1 && y0 < y1) sink_(offscreen_, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
}

// A software renderer draws into the window's own surface; only what it
// redrew goes to the screen. Presenting the whole window had the X server
// copy 8 MB a frame for a breathing robot.
bool Display::PresentRedrawn() {
  if (!softwareWindow_) return false;
  SDL_RenderFlush(sdl_);
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  const Rect r = renderer_->lastRedrawn();
  const int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
  const int x1 = std::min(surface->w, int(std::ceil(r.x + r.width)));
  const int y1 = std::min(surface->h, int(std::ceil(r.y + r.height)));
  if (x0 >= x1 || y0 >= y1) return false;
  const SDL_Rect changed{x0, y0, x1 - x0, y1 - y0};
  return SDL_UpdateWindowSurfaceRects(window_, &changed, 1) == 0;
}

void Display::Pace(uint64_t frameStart, double interval) {
#ifdef __EMSCRIPTEN__
  return;  // the browser calls for each frame when the screen wants one
#endif
  if (headless_) return;
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t target = frameStart + uint64_t(interval * double(freq));
  for (;;) {
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= target) return;
    const int ms = int((target - now) * 1000 / freq);
    if (ms < 1) return;
    // Returns early when input arrives; the next frame then handles it.
    if (SDL_WaitEventTimeout(nullptr, ms)) return;
  }
}

// ---------------------------------------------------------------- pictures

bool Display::EnsureOffscreen() { return EnsureOffscreen(int(headlessSize_.x), int(headlessSize_.y)); }

bool Display::EnsureOffscreen(int w, int h) {
  if (offscreen_ && offscreen_->w == w && offscreen_->h == h) return true;
  ReleaseRenderer();
  offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!offscreen_) return false;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  sdl_ = SDL_CreateSoftwareRenderer(offscreen_);
  if (!sdl_) return false;
  renderer_ = std::make_unique<Renderer>(sdl_, offscreen_);
  return true;
}

SDL_Surface* Display::Capture() {
  if (headless_) {
    if (!EnsureOffscreen()) return nullptr;
    renderer_->RenderFrame(true);
    SDL_RenderFlush(sdl_);
    return SDL_DuplicateSurface(offscreen_);
  }
  if (softwareFrames_) {
    renderer_->RenderFrame(true);
    PresentToSink();
    ++framesDrawn_;
    return SDL_DuplicateSurface(offscreen_);
  }
  std::string error;
  if (!StartDrawing(error)) return nullptr;
  renderer_->RenderFrame(true);
  const Vec2 s = size();
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, int(s.x), int(s.y), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, surf->pixels, surf->pitch) != 0) {
    SDL_FreeSurface(surf);
    return nullptr;
  }
  SDL_RenderPresent(sdl_);
  ++framesDrawn_;
  return surf;
}

bool Display::Screenshot(const std::string& path, std::string& error) {
  // Headless, the offscreen surface itself is saved (no second copy of it).
  SDL_Surface* s = nullptr;
  if (headless_) {
    if (EnsureOffscreen()) {
      renderer_->RenderFrame(true);
      SDL_RenderFlush(sdl_);
      s = offscreen_;
    }
  } else {
    s = Capture();
  }
  if (!s) {
    error = std::string("could not draw the picture: ") + SDL_GetError();
    return false;
  }
  const int rc = IMG_SavePNG(s, path.c_str());
  if (s != offscreen_) SDL_FreeSurface(s);
  if (rc != 0) {
    error = "could not write " + path + ": " + IMG_GetError();
    return false;
  }
  Log::Info("Screenshot saved: " + path);
  return true;
}
