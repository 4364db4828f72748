// The display: headless pictures only when asked, the screen turned upright
// and back, and a window's events turned into the engine's input.

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/World.h"
#include "platform/media/Display.h"
#include "platform/media/Screen.h"
#include "platform/system/Device.h"
#include "platform/system/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EngineLinks.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

namespace {

// Counts what the pointer and the keys delivered to one full-screen image.
struct Catcher : Component {
  // These counters only ever go up, so a test compares totals since the catcher was made, not what
  // one frame delivered.
  int downs = 0, clicks = 0, ups = 0;
  // Filled together with `where` on each press, so index i in both lists belongs to the same
  // press; releases and clicks are counted without an id.
  std::vector<int> pointers;
  std::vector<Vec2> where;
  bool paused = false;
  int escapes = 0;
  uint32_t PointerEventMask() const override { return kPointerDown | kPointerUp | kPointerClick; }
  void OnPointerDown(PointerEventData& e) override {
    ++downs;
    pointers.push_back(e.pointerId);
    where.push_back(e.position);
  }
  void OnPointerUp(PointerEventData&) override { ++ups; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
  void OnPause(bool p) override { paused = p; }
  // Polls the key instead of receiving an event, so `escapes` can grow by at most one per Tick,
  // and only in a frame that sees Escape go down.
  void OnUpdate() override {
    if (Input::GetKeyDown(Key::Escape)) ++escapes;
  }
};

// The world, screen, device, event system and input are reached through static calls and outlive a
// test, so they are reset on both sides of each one. Tests build a scene, tick it, and read the
// results from the display or the catcher.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Screen::Reset();
    Device::ResetForTests();
    EventSystem::Install();
    EventSystem::Reset();
    LinkEngineLayers();
    Input::Reset();
  }
  // A test's Display is a local of the test body, so it is already destroyed when these resets
  // run.
  void TearDown() override {
    World::Get().Reset();
    EventSystem::Reset();
    Input::Reset();
    Device::ResetForTests();
    Screen::Reset();
  }
  // Builds a canvas with one stretched green image that also catches the pointer, giving pixel
  // checks a known colour and touches a target anywhere on the screen. The returned pointer is
  // borrowed from the scene; tests never delete it.
  Catcher* FullScreenCatcher() {
    ConstructionScope scope;
    SceneObject* root = SceneObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    SceneObject* o = SceneObject::CreateUI("Pad", root);
    // Stretching ties the pad to the canvas size, which lets the orientation test read the turned
    // screen's size from the pad's own rectangle.
    o->transform().SetStretch();
    o->AddComponent<Image>()->color = Color::Hex(0x3DBE5A);
    return o->AddComponent<Catcher>();
  }
  // Advances one frame at 60 per second. Pointer and key results are checked after a Tick that
  // follows PumpEvents, while pause and quit are checked straight after the pump.
  static void Tick() { World::Get().Tick(1 / 60.0f); }
};

}  // namespace

TEST_F(DisplayTest, HeadlessDrawsNothingUntilAPictureIsAsked) {
  std::string err;
  auto d = Display::Create({.headless = true}, err);
  ASSERT_TRUE(d) << err;
  FullScreenCatcher();
  for (int i = 0; i < 30; ++i) {
    Tick();
    EXPECT_FALSE(d->Present());
  }
  // This has to be checked before Capture, which makes the renderer on demand and leaves it in
  // place, as the last expectation shows.
  EXPECT_EQ(d->renderer(), nullptr) << "no surface or renderer is even made";
  EXPECT_EQ(d->framesDrawn(), 0);
  // The caller owns the captured surface and must free it with SDL_FreeSurface.
  SDL_Surface* s = d->Capture();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 1920);
  EXPECT_EQ(s->h, 1080);
  SDL_FreeSurface(s);
  EXPECT_NE(d->renderer(), nullptr);
}

TEST_F(DisplayTest, TurningTheDeviceUprightTurnsThePictureAndTheCanvases) {
  std::string err;
  auto d = Display::Create({.headless = true}, err);
  ASSERT_TRUE(d) << err;
  Catcher* pad = FullScreenCatcher();
  // Each step swaps width and height against the one before, so a picture or canvas left at its
  // previous size fails at the very next turn.
  const struct {
    Device::Orientation o;
    int w, h;
  } turns[] = {
      {Device::Orientation::Portrait, 1080, 1920},
      {Device::Orientation::LandscapeRight, 1920, 1080},
      {Device::Orientation::PortraitUpsideDown, 1080, 1920},
      {Device::Orientation::LandscapeLeft, 1920, 1080},
  };
  for (const auto& t : turns) {
    Device::SetOrientation(t.o);
    Tick();
    SDL_Surface* s = d->Capture();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, t.w);
    EXPECT_EQ(s->h, t.h);
    // The full-screen pad covers the whole turned screen: its far corner is green.
    const uint32_t far = static_cast<uint32_t*>(s->pixels)[(s->h - 2) * (s->pitch / 4) + (s->w - 2)];
    // The pitch is in bytes, so a quarter of it is the pixels per row. In an unpadded 1080x1920
    // picture the pixel read is 1918 * 1080 + 1078 = 2072518, two in from the right and bottom
    // edges. The mask drops the top byte and leaves the colour.
    EXPECT_EQ(far & 0xFFFFFF, 0x3DBE5Au) << t.w << "x" << t.h;
    SDL_FreeSurface(s);
    const Rect r = pad->transform().WorldRect();
    EXPECT_FLOAT_EQ(r.width, float(t.w));
    EXPECT_FLOAT_EQ(r.height, float(t.h));
  }
}

// A real window on SDL's dummy video driver: no X needed, events pushed in.
class WindowTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // Must be set before Display::Create, because SDL reads the variable when its video part
    // starts. The 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override {
    DisplayTest::TearDown();
    unsetenv("SDL_VIDEODRIVER");
  }
  // SDL copies the event into its queue, so passing the address of the parameter is fine. Nothing
  // reaches the engine until PumpEvents drains the queue.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  // SDL gives finger positions as fractions of the window measured from the top left, so x and y
  // run from 0 to 1 whatever the window's size.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  // Sets the key code but no modifier state; the Shift test fills that in itself.
  static SDL_Event KeyEvent(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    return e;
  }
};

TEST_F(WindowTest, TwoFingersInOneFrameAreTwoPointersInReferenceUnits) {
  std::string err;
  auto d = Display::Create({.width = 960, .height = 540}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  Catcher* pad = FullScreenCatcher();
  Tick();
  Push(Finger(SDL_FINGERDOWN, 11, 0.25f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 12, 0.75f, 0.25f));
  // Both presses are queued before this single pump, so one frame has to keep two fingers apart.
  d->PumpEvents();
  Tick();
  ASSERT_EQ(pad->downs, 2);
  // The ids only have to differ; they need not equal SDL's finger ids 11 and 12.
  EXPECT_NE(pad->pointers[0], pad->pointers[1]);
  // Positions arrive in the 1920x1080 reference units, not in the window's 960x540 pixels: 0.25 *
  // 1920 = 480, where window pixels would give 240. The second finger gives 0.75 * 1920 = 1440 and
  // (1 - 0.25) * 1080 = 810.
  EXPECT_NEAR(pad->where[0].x, 480, 1);
  EXPECT_NEAR(pad->where[0].y, 540, 1);
  EXPECT_NEAR(pad->where[1].x, 1440, 1);
  EXPECT_NEAR(pad->where[1].y, 810, 1) << "y up: a quarter from the top is three quarters up";
  Push(Finger(SDL_FINGERUP, 11, 0.25f, 0.5f));
  Push(Finger(SDL_FINGERUP, 12, 0.75f, 0.25f));
  d->PumpEvents();
  Tick();
  EXPECT_EQ(pad->ups, 2);
  EXPECT_EQ(pad->clicks, 2);
}

// A window opened to draw later (the browser builds its first scene while
// its graphics context starts): sized and taking input before its renderer,
// drawing nothing until StartDrawing, then drawing at the same size.
TEST_F(WindowTest, AWindowOpenedToDrawLaterIsSizedBeforeItsRendererAndDrawsAfter) {
  std::string err;
  auto d = Display::Create({.width = 960, .height = 540, .drawLater = true}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  EXPECT_FALSE(d->drawing());
  EXPECT_EQ(d->size(), Vec2(960, 540));
  EXPECT_EQ(Screen::windowSize(), Vec2(960, 540));
  Catcher* pad = FullScreenCatcher();
  Tick();
  Push(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  // An expose event normally asks for a redraw; here it arrives while there is no renderer, and
  // pumping it must neither draw nor fail.
  Push(Window(SDL_WINDOWEVENT_EXPOSED));
  d->PumpEvents();
  Tick();
  EXPECT_EQ(pad->downs, 1) << "a touch before the renderer still arrives";
  EXPECT_FALSE(d->Present());
  EXPECT_EQ(d->framesDrawn(), 0);
  ASSERT_TRUE(d->StartDrawing(err)) << err;
  ASSERT_TRUE(d->drawing());
  EXPECT_TRUE(d->StartDrawing(err)) << "a second call keeps the renderer";
  EXPECT_EQ(d->size(), Vec2(960, 540));
  Tick();
  EXPECT_TRUE(d->Present());
  EXPECT_EQ(d->framesDrawn(), 1);
  SDL_Surface* s = d->Capture();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[(s->h / 2) * (s->pitch / 4) + s->w / 2] & 0xFFFFFF, 0x3DBE5Au);
  SDL_FreeSurface(s);
}

// The browser's first frames: drawn in software into a surface of the
// window's size and handed over with what changed; once the window's own
// renderer shows a frame, the sink hears so once and gets nothing more.
TEST_F(WindowTest, SoftwareFramesGoToTheSinkUntilTheWindowDrawsItself) {
  std::string err;
  auto d = Display::Create({.width = 640, .height = 360, .drawLater = true}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  struct Seen {
    int w, h;
    SDL_Rect r;
    uint32_t centre;
  };
  std::vector<Seen> seen;
  int done = 0;
  // The sink has two kinds of call: a surface with its changed rectangle for each software frame,
  // and a null surface once the window draws itself. It copies out the size, rectangle and centre
  // pixel and does not keep the surface pointer.
  ASSERT_TRUE(d->StartDrawingInSoftware([&](const SDL_Surface* s, const SDL_Rect& r) {
    if (!s) return void(++done);
    const uint32_t c = static_cast<const uint32_t*>(s->pixels)[(s->h / 2) * (s->pitch / 4) + s->w / 2];
    seen.push_back({s->w, s->h, r, c & 0xFFFFFF});
  }));
  EXPECT_TRUE(d->drawingInSoftware());
  EXPECT_EQ(d->size(), Vec2(640, 360));
  Catcher* pad = FullScreenCatcher();
  Image* dot;
  {
    ConstructionScope scope;
    SceneObject* o = SceneObject::CreateUI("Dot", pad->owner()->parent());
    // The dot is centred over the pad and starts in the same green. At 640 pixels for 1920 units
    // its 100 units are about 33 pixels, so recolouring it later changes only a small part of the
    // frame.
    o->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {100, 100});
    dot = o->AddComponent<Image>();
    dot->color = Color::Hex(0x3DBE5A);
  }
  Tick();
  ASSERT_TRUE(d->Present());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].w, 640);
  EXPECT_EQ(seen[0].h, 360);
  EXPECT_EQ(seen[0].centre, 0x3DBE5Au);
  EXPECT_TRUE(seen[0].r.w == 640 && seen[0].r.h == 360) << "the first frame is drawn whole";
  Tick();
  EXPECT_FALSE(d->Present()) << "nothing changed, nothing handed over";
  // A touch still reaches the game while it draws in software.
  Push(Finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f));
  d->PumpEvents();
  Tick();
  // The touch lands at about x = 192, y = 972 in reference units, well clear of the dot, which
  // spans 910 to 1010 across and 490 to 590 up, so the pad is what receives it.
  EXPECT_EQ(pad->downs, 1);
  // Then a smaller change: only its rectangle goes over.
  dot->color = Color::Hex(0xFF0000);
  Tick();
  // Assigning the image's colour and ticking is enough to make a frame due; no explicit
  // invalidation is needed.
  ASSERT_TRUE(d->Present());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_LT(seen[1].r.w, 640);
  EXPECT_LT(seen[1].r.h, 360);
  EXPECT_EQ(seen[1].centre, 0xFF0000u);
  EXPECT_EQ(done, 0);
  ASSERT_TRUE(d->StartDrawing(err)) << err;
  EXPECT_FALSE(d->drawingInSoftware());
  EXPECT_EQ(d->size(), Vec2(640, 360));
  Tick();
  EXPECT_EQ(done, 0) << "told only once the window has drawn";
  ASSERT_TRUE(d->Present());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(seen.size(), 2u);
  // The scene has not changed since the last frame, so this forces another one, to show that the
  // sink's closing call is not repeated with each window frame.
  d->renderer()->Invalidate();
  Tick();
  ASSERT_TRUE(d->Present());
  EXPECT_EQ(done, 1);
  EXPECT_EQ(seen.size(), 2u);
}

// A picture asked of a window that has no renderer yet makes it first.
TEST_F(WindowTest, APictureOfAWindowNotYetDrawingIsStillDrawn) {
  std::string err;
  auto d = Display::Create({.width = 640, .height = 360, .drawLater = true}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  FullScreenCatcher();
  Tick();
  // StartDrawing is never called here: Capture has to make the renderer itself, at the window's
  // 640x360 and not the reference size.
  SDL_Surface* s = d->Capture();
  ASSERT_NE(s, nullptr) << SDL_GetError();
  EXPECT_EQ(s->w, 640);
  EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[(s->h / 2) * (s->pitch / 4) + s->w / 2] & 0xFFFFFF, 0x3DBE5Au);
  SDL_FreeSurface(s);
  EXPECT_TRUE(d->drawing());
}

TEST_F(WindowTest, MinimiseAndRestorePauseAndResumeAndKeysArrive) {
  std::string err;
  auto d = Display::Create({.width = 640, .height = 360}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  Catcher* pad = FullScreenCatcher();
  Tick();
  Push(Window(SDL_WINDOWEVENT_MINIMIZED));
  d->PumpEvents();
  // No Tick lies between the pump and this check, so the pause has to reach components while the
  // events are being handled.
  EXPECT_TRUE(pad->paused);
  EXPECT_TRUE(World::Get().paused());
  EXPECT_FALSE(d->Present()) << "nothing is drawn while minimised";
  Push(Window(SDL_WINDOWEVENT_RESTORED));
  d->PumpEvents();
  EXPECT_FALSE(pad->paused);
  Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  d->PumpEvents();
  // A Tick with the key down and another after its release make one full press. Counting the key
  // as newly down in both frames would give 2.
  Tick();
  Push(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
  d->PumpEvents();
  Tick();
  EXPECT_EQ(pad->escapes, 1);
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  d->PumpEvents();
  // Quitting only raises a flag for the main loop to read; the pump returns as usual.
  EXPECT_TRUE(Device::quitRequested());
}

// The keyboard focus's keys: the navigation keys map one to one; Shift is
// held while either Shift key is, whatever order they go down and up in.
TEST_F(WindowTest, NavigationKeysAndEitherShiftKeyReachInput) {
  std::string err;
  auto d = Display::Create({.width = 960, .height = 540}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  const struct {
    SDL_Keycode sdl;
    Key key;
  } keys[] = {{SDLK_TAB, Key::Tab},   {SDLK_LEFT, Key::Left},   {SDLK_RIGHT, Key::Right},  {SDLK_UP, Key::Up},
              {SDLK_DOWN, Key::Down}, {SDLK_SPACE, Key::Space}, {SDLK_RETURN, Key::Return}};
  for (const auto& k : keys) {
    SCOPED_TRACE(int(k.key));
    Push(KeyEvent(SDL_KEYDOWN, k.sdl));
    d->PumpEvents();
    // Down and up each get their own pump and Tick, because GetKeyDown and GetKeyUp report changes
    // within a frame. Each key is released before the next is tried.
    Tick();
    EXPECT_TRUE(Input::GetKeyDown(k.key));
    Push(KeyEvent(SDL_KEYUP, k.sdl));
    d->PumpEvents();
    Tick();
    EXPECT_TRUE(Input::GetKeyUp(k.key));
  }
  // Sends one Shift event carrying the modifiers still held after it, as SDL reports them, and
  // returns whether the engine then sees Shift as held.
  auto shift = [&](Uint32 type, SDL_Keycode k, Uint16 modAfter) {
    SDL_Event e = KeyEvent(type, k);
    e.key.keysym.mod = modAfter;
    Push(e);
    d->PumpEvents();
    Tick();
    return Input::GetKey(Key::Shift);
  };
  EXPECT_TRUE(shift(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT));
  EXPECT_TRUE(shift(SDL_KEYDOWN, SDLK_RSHIFT, KMOD_LSHIFT | KMOD_RSHIFT));
  // The left key goes up while the right one is still down. Treating either key's release as the
  // end of Shift would fail here.
  EXPECT_TRUE(shift(SDL_KEYUP, SDLK_LSHIFT, KMOD_RSHIFT));
  EXPECT_FALSE(shift(SDL_KEYUP, SDLK_RSHIFT, KMOD_NONE));
}

TEST_F(WindowTest, TheWindowTurnsUprightAndTheScreenSaverFollowsTheSetting) {
  std::string err;
  // Set before the window exists, so Create has to pick up the current setting; the later change
  // must take effect at once, without a pump.
  Device::SetSleepTimeout(Device::kNeverSleep);
  auto d = Display::Create({.width = 800, .height = 450}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  Device::SetSleepTimeout(Device::kSystemSleep);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  Device::SetOrientation(Device::Orientation::Portrait);
  // Unlike the sleep setting, the turn is checked only after a pump has run.
  d->PumpEvents();
  const Vec2 s = d->size();
  EXPECT_GT(s.y, s.x) << s.x << "x" << s.y;
  EXPECT_EQ(Screen::windowSize().x, s.x);
  // The portrait screen fills the turned window (its shape is kept).
  EXPECT_NEAR(Screen::scale() * 1080, s.x, 2);
}

TEST(DisplayPlacementTest, AWindowIsShrunkToItsDisplayAndCentredOnIt) {
  struct Case {
    int w, h;
    // A window too large for its area ends up with 90% of the area's width or height on the
    // tighter side, keeping its shape: 0.9 * 1080 = 972 wide, 972 * 9 / 16 = 546 high after
    // truncation. It is then centred: (1080 - 972) / 2 = 54 and (1920 - 546) / 2 = 687. The area's
    // own origin is added, so the last row gives 1920 + 54 = 1974 and 40 + (1880 - 546) / 2 = 707.
    SDL_Rect area, place;
  } cases[] = {
      // Back to landscape after a race, on a screen standing upright: was at x = -420.
      {1920, 1080, {0, 0, 1080, 1920}, {54, 687, 972, 546}},
      {1080, 1920, {0, 0, 1920, 1080}, {687, 54, 546, 972}},
      // Room enough: the size is kept.
      {800, 450, {0, 0, 1920, 1080}, {560, 315, 800, 450}},
      // A second display to the right, a task bar above.
      {1920, 1080, {1920, 40, 1080, 1880}, {1974, 707, 972, 546}},
  };
  for (const Case& c : cases) {
    // Pure arithmetic on the sizes given, so this test needs no window or video driver.
    const SDL_Rect r = Display::PlaceOnDisplay(c.w, c.h, c.area);
    EXPECT_EQ(r.x, c.place.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.place.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.place.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.place.h) << c.w << "x" << c.h;
    EXPECT_TRUE(r.x >= c.area.x && r.y >= c.area.y && r.x + r.w <= c.area.x + c.area.w &&
                r.y + r.h <= c.area.y + c.area.h);
  }
}

TEST_F(WindowTest, AfterARaceTheWindowIsBackOnItsDisplayAtItsSize) {
  std::string err;
  auto d = Display::Create({.width = 1920, .height = 1080}, err);
  if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
  SDL_Window* win = d->window();
  SDL_Rect area;
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0);
  // On a display at least 1920 wide the flat window need not be shrunk in width, and the case this
  // test is about would not arise.
  if (!win || area.w >= 1920) GTEST_SKIP() << "the dummy display is large enough for the window";
  for (auto o : {Device::Orientation::Portrait, Device::Orientation::LandscapeLeft}) {
    Device::SetOrientation(o);
    d->PumpEvents();
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(win, &x, &y);
    SDL_GetWindowSize(win, &w, &h);
    EXPECT_TRUE(x >= area.x && y >= area.y && x + w <= area.x + area.w && y + h <= area.y + area.h)
        << "window at " << x << "," << y << " " << w << "x" << h << " on " << area.w << "x" << area.h;
    EXPECT_EQ(h > w, o == Device::Orientation::Portrait);
  }
  // Upright and back give the window the flat size it had (as far as the display holds it).
  int w = 0, h = 0;
  SDL_GetWindowSize(win, &w, &h);
  // The expected size is worked out from the 1920x1080 first asked for, not from the upright
  // window, so a window that shrank again with each turn would fail.
  const SDL_Rect fit = Display::PlaceOnDisplay(1920, 1080, area);
  EXPECT_EQ(w, fit.w);
  EXPECT_EQ(h, fit.h);
}

TEST_F(WindowTest, FullScreenCoversTheScreenAndF11BothWaysGivesTheWindowItsSizeBack) {
  // Started full screen, and started in a window then F11: both cover the
  // screen; leaving gives the window the size it had (or would have had).
  struct Case {
    const char* name;
    DisplayOptions options;
  } cases[] = {{"started in a window", {.width = 800, .height = 450}},
               {"started full screen", {.width = 800, .height = 450, .fullscreen = true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    auto d = Display::Create(c.options, err);
    if (!d) GTEST_SKIP() << "no dummy video driver here: " << err;
    SDL_Rect screen;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0);
    // With a screen exactly 800 wide, the window and full screen could not be told apart by width.
    ASSERT_NE(screen.w, 800);
    const Vec2 full{float(screen.w), float(screen.h)};
    // Three presses visit both modes from either start: window, full, window, or the reverse.
    // Sizes are checked before each press, so the state after the third is checked only through
    // the fullscreen flag.
    for (int press = 0; press < 3; ++press) {
      const bool nowFull = d->fullscreen();
      EXPECT_EQ(d->size(), nowFull ? full : Vec2(800, 450)) << "before F11 number " << press + 1;
      EXPECT_EQ(Screen::windowSize(), d->size());
      // The windowed size must read the same in both modes, even when the display started full
      // screen and has never shown a window of that size.
      EXPECT_EQ(d->windowedSize(), Vec2(800, 450));
      Push(KeyEvent(SDL_KEYDOWN, SDLK_F11));
      // The toggle happens in the pump itself, with no Tick. The release is pumped separately and
      // must not toggle back, or the mode would end up unchanged.
      d->PumpEvents();
      Push(KeyEvent(SDL_KEYUP, SDLK_F11));
      d->PumpEvents();
      EXPECT_NE(d->fullscreen(), nowFull);
    }
  }
}
