#pragma once
// Where the world is shown: an SDL window with its renderer, letterboxed to
// the reference screen (resizable, full screen on F11, turned portrait or
// landscape with the screen orientation), or, headless, an offscreen software
// surface made only when a picture is asked for.
//
// The window's events become the engine's input: mouse and every finger as
// EventSystem pointers (in reference units), keys through Input, minimise
// and restore as pause notifications, closing as a quit request.

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/media/Renderer.h"

struct DisplayOptions {
  bool headless = false;
  int width = 0, height = 0;  // 0: a size that fits the desktop (headless: the reference size)
  bool fullscreen = false;
  std::string title = "Robotablas";
  // The window opens without its renderer; StartDrawing() makes it. A
  // browser makes its graphics context in another process, and the first
  // one can take half a second: the first scene is built meanwhile.
  bool drawLater = false;
};

class Display {
 public:
  // Why a window is refused when SDL found no screen to show it on; an
  // explicit SDL_VIDEODRIVER still gets any driver it names.
  static constexpr const char* kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY, or use --headless";
  // Null (with `error` filled) when no window could be made.
  static std::unique_ptr<Display> Create(const DisplayOptions& options, std::string& error);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool headless() const { return headless_; }
  // Window events to engine input; call once per frame before World::Tick.
  void PumpEvents();
  // Makes a window's renderer when it opened without one (drawLater), or in
  // place of the software frames below; false, with `error` filled, when
  // none can be made.
  bool StartDrawing(std::string& error);
  bool drawing() const { return renderer_ != nullptr; }
  // Until StartDrawing, a window opened to draw later can draw its frames in
  // software into a surface of its pixel size: `sink` gets the surface and
  // the rectangle each drawn frame changed, and once the window's own
  // renderer has shown its first frame, a null surface (the software frames
  // can go). A browser shows its first frame this way while its graphics
  // process still starts; WebGL is asked for at the next frame.
  using FrameSink = std::function<void(const SDL_Surface* pixels, const SDL_Rect& changed)>;
  bool StartDrawingInSoftware(FrameSink sink);
  bool drawingInSoftware() const { return softwareFrames_; }
  // The sink that shows software frames on the browser's page, over its
  // canvas (null elsewhere).
  static FrameSink PageSink();
  // Draws and presents the frame when it changed (window only). True when drawn.
  bool Present();
  // Waits until `interval` seconds after the frame's start (a 60th by
  // default), waking early for input.
  void Pace(uint64_t frameStartTicks, double interval = 1.0 / 60);
  // Draws the world now and writes it to a PNG file.
  bool Screenshot(const std::string& path, std::string& error);
  // Draws the world now into a fresh surface of the display's size (tests,
  // benchmarks). The caller frees it.
  SDL_Surface* Capture();

  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // The window's last size out of full screen, in window points, turned
  // landscape (an upright screen's window counts as its flat size); 0x0 headless.
  Vec2 windowedSize() const { return windowed_; }
  Vec2 size() const;  // pixels
  Renderer* renderer() { return renderer_.get(); }
  SDL_Window* window() const { return window_; }  // null headless

  // Where a window of w x h goes on a display whose usable area is `area`:
  // shrunk, keeping its shape, to at most 90 % of the area, and centred on it,
  // so no edge (nor the buttons near it) is ever off the display.
  static SDL_Rect PlaceOnDisplay(int w, int h, const SDL_Rect& area);
  // Where pointer events go, in reference units (pointer -1 is the mouse):
  // wired by the layer above; unset, they are dropped.
  struct PointerSink {
    void (*down)(int pointer, Vec2 at);
    void (*move)(int pointer, Vec2 at);
    void (*up)(int pointer, Vec2 at);
    void (*wheel)(Vec2 at, Vec2 notches);
  };
  static void SetPointerSink(PointerSink sink) { pointers_ = sink; }
  int framesDrawn() const { return framesDrawn_; }
  int framesSkipped() const { return framesSkipped_; }

 private:
  Display() = default;
  // The window and its renderer (Create's windowed half).
  bool OpenWindow(const DisplayOptions& o, std::string& error);
  void Resized();
  void TurnTo(bool portrait);
  bool EnsureOffscreen();
  bool EnsureOffscreen(int w, int h);
  void ReleaseRenderer();
  bool MakeSoftwareFrames();
  bool PresentRedrawn();
  void PresentToSink();
  void StopSoftwareFrames();
  int FingerPointer(SDL_FingerID id, bool create);
  void OnWindowEvent(const SDL_WindowEvent& w);
  void OnMouseEvent(const SDL_Event& e, Vec2 k);
  void OnFingerEvent(const SDL_TouchFingerEvent& f, Vec2 win);
  void OnKeyEvent(const SDL_KeyboardEvent& key);
  static void Down(int pointer, Vec2 at);
  static void Move(int pointer, Vec2 at);
  static void Up(int pointer, Vec2 at);

  bool headless_ = true;
  bool fullscreen_ = false;
  bool minimised_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  bool softwareWindow_ = false;  // sdl_ draws into the window's own surface
  SDL_Surface* offscreen_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  FrameSink sink_;               // software frames before the window's renderer
  bool softwareFrames_ = false;  // renderer_ draws into offscreen_ for sink_
  Vec2 headlessSize_{};
  std::map<SDL_FingerID, int> fingers_;
  int framesDrawn_ = 0, framesSkipped_ = 0;
  bool videoInit_ = false;
  Vec2 windowed_{};
  Vec2 flatBeforeUpright_{};
  static inline PointerSink pointers_;  // the landscape window's size when it last turned upright
};
