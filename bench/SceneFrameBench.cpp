// Frame costs of the game's own screens at 1920x1080 with the software
// renderer, and the screen-level work around a frame:
//   - one frame (update + full redraw) of every registered scene, two
//     seconds after it was opened (BM_SceneFrame/<scene>), and of the two
//     activities in play (BM_PlayingFrame/<scene>);
//   - laying out and hit-testing the busiest screen (most graphics);
//   - a text label that changes every frame (a score), against the same
//     label unchanged;
//   - the main menu left untouched, paced and drawn as a window does it
//     (BM_IdleMenuWindow).
//
//   build/rel/robotablas_bench --benchmark_filter='SceneFrame|PlayingFrame|Busiest|Label|IdleMenu'

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchBoot.h"
#include "app/FramePacer.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/TableSelectorController.h"
#include "look/SceneKit.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/IdleMotion.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/Renderer.h"
#include "platform/media/Screen.h"
#include "platform/media/SpriteCache.h"
#include "platform/system/Log.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "scenes/RegisterScenes.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The game booted as the program boots it, with a software renderer on a
// 1920x1080 surface. The scene is opened by `open` and run for `warmup`
// seconds, so caches are warm and entry animations have settled.
struct SceneRig {
  BenchBoot boot{"scene"};
  SoftwareTarget target;

  SceneRig() { DataManager::SetHasSeenSelectorIntro(true); }
  void Open(const std::string& scene, float warmup = 2.0f) {
    Scenes::Load(scene);
    Run(warmup);
  }
  void Run(float seconds) {
    for (int i = 0; i < int(seconds / kStep); ++i) World::Get().Tick(kStep);
    // The screen turns upright for the race: the surface follows it.
    const Vec2 ref = Screen::referenceSize();
    const int w = ref.x > ref.y ? 1920 : 1080, h = ref.x > ref.y ? 1080 : 1920;
    if (target.surface->w != w) target.Resize(w, h);
    Screen::SetWindowSize({float(w), float(h)});
    target.renderer->RenderFrame(true);
  }
};

// `whole`: every frame drawn in full (the budget's measure); otherwise as a
// window draws them: only what changed, nothing when nothing did.
void FrameLoop(benchmark::State& state, SceneRig& rig, bool whole = true) {
  const size_t rasterised = rig.target.renderer->sprites().rasterisations();
  double redrawn = 0;
  for (auto _ : state) {
    World::Get().Tick(kStep);
    if (whole) rig.target.renderer->Invalidate();
    // A skipped frame redraws nothing.
    if (rig.target.renderer->RenderFrame()) redrawn += rig.target.renderer->lastRedrawnArea();
    SDL_RenderFlush(rig.target.sdl);
  }
  state.counters["draw_commands"] = double(rig.target.renderer->commandCount());
  state.counters["triangle_quads"] = rig.target.renderer->stats().geometryQuads;
  state.counters["cache_MB"] = double(rig.target.renderer->cachedBytes()) / (1024 * 1024);
  state.counters["redrawn_%"] = benchmark::Counter(
      100 * redrawn / (double(rig.target.surface->w) * rig.target.surface->h), benchmark::Counter::kAvgIterations);
  // Sprites rasterised again while the screen runs: should stay near 0.
  state.counters["rasterised/frame"] = benchmark::Counter(
      double(rig.target.renderer->sprites().rasterisations() - rasterised), benchmark::Counter::kAvgIterations);
}

void BM_SceneFrame(benchmark::State& state, std::string scene) {
  SceneRig rig;
  rig.Open(scene);
  FrameLoop(state, rig);
}

void BM_WindowFrame(benchmark::State& state, std::string scene) {
  SceneRig rig;
  rig.Open(scene);
  FrameLoop(state, rig, false);
}

// The activities in play: GO pressed, past the opening, exercises showing;
// drawn whole, or as a window draws them (`window`: only what changed).
void PlayingFrames(benchmark::State& state, const std::string& scene, bool window) {
  SceneRig rig;
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == 3 || t == 7);
  GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, 0);
  rig.Open(scene, 0.5f);
  TableSelectorController* go = nullptr;
  if (auto* m = ExerciseManager::Instance()) go = m->tableSelectorController.get();
  if (auto* m = ExerciseManager1vs1::Instance()) go = m->tableSelectorController.get();
  if (!go) {
    state.SkipWithError("no table selector in the scene");
    return;
  }
  go->B_GO();
  rig.Run(6.0f);
  FrameLoop(state, rig, !window);
}
// The first seconds of play as a window draws them: GO, the opening, the
// first exercise and the robot's greeting, frame by frame at 60 a second,
// every frame ticked and drawn (only what changed). `core_%` is the share of
// one core those seconds cost.
void BM_PlayingWindowFromGo(benchmark::State& state, std::string scene) {
  SceneRig rig;
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == 3 || t == 7);
  GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_PRACTICE, 0);
  const int frames = int(state.range(0) / kStep);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.Open(scene, 0.5f);
    TableSelectorController* go = nullptr;
    if (auto* m = ExerciseManager::Instance()) go = m->tableSelectorController.get();
    if (!go) {
      state.SkipWithError("no table selector in the scene");
      return;
    }
    state.ResumeTiming();
    go->B_GO();
    for (int f = 0; f < frames; ++f) {
      World::Get().Tick(kStep);
      rig.target.renderer->RenderFrame();
      SDL_RenderFlush(rig.target.sdl);
    }
    seconds += frames * kStep;
  }
  state.counters["core_%"] =
      benchmark::Counter(100 * seconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A window's frames from `now` until `until` (seconds of its clock) with
// nobody touching it: each starts when the pacer says, is ticked by the time
// since the last one (at most a tenth of a second, as the app does) and drawn
// when something changed. Counts the frames and the drawn ones.
struct UntouchedWindow {
  SceneRig& rig;
  FramePacer pacer;
  double now = 0, last = 0;
  int frames = 0, drawn = 0;

  void RunUntil(double until) {
    while (now < until) {
      const bool calm = pacer.Calm(now);
      IdleMotion::SetCalm(calm);
      World::Get().Tick(float(std::min(0.1, now - last)));
      last = now;
      const bool d = rig.target.renderer->RenderFrame();
      if (d) SDL_RenderFlush(rig.target.sdl);
      ++frames;
      drawn += d;
      now = pacer.EndFrame(now, calm, d && !rig.target.renderer->refinedOnly(), IdleMotion::stepped(),
                           IdleMotion::untilNextStep());
    }
  }
};

// Kept apart so an instruction count can be limited to it
// (valgrind --tool=callgrind --toggle-collect='*MeasuredIdleSeconds*').
[[gnu::noinline]] void MeasuredIdleSeconds(UntouchedWindow& w, double until) { w.RunUntil(until); }

// The main menu left alone in a window: its arrival, the calm, the settled
// screen. Timed: 10 s from 2.6 s after it opened, where bench/compare-peers
// measures the idle menu (10-20 s after launch; the menu opens about 7.4 s
// in, after the logos). Only the main thread's work: with no sound device
// here the music is moved on, not decoded.
void BM_IdleMenuWindow(benchmark::State& state) {
  SceneRig rig;
  constexpr double kFrom = 2.6, kTo = 12.6;
  int frames = 0, drawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Scenes::Load("Menu");
    UntouchedWindow w{rig};
    w.RunUntil(kFrom);
    const int framesBefore = w.frames, drawnBefore = w.drawn;
    state.ResumeTiming();
    MeasuredIdleSeconds(w, kTo);
    state.PauseTiming();
    frames += w.frames - framesBefore;
    drawn += w.drawn - drawnBefore;
    IdleMotion::SetCalm(false);
    state.ResumeTiming();
  }
  // The time of an iteration is that of 10 s: 10 ms is 0.1 % of a core.
  const double iterations = double(state.iterations());
  state.counters["frames"] = frames / iterations;
  state.counters["drawn"] = drawn / iterations;
}
BENCHMARK(BM_IdleMenuWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlayingFrame(benchmark::State& state, std::string scene) { PlayingFrames(state, scene, false); }
void BM_PlayingWindowFrame(benchmark::State& state, std::string scene) { PlayingFrames(state, scene, true); }

// One benchmark per registered scene, named after it; the registry is the
// one the program fills at boot.
const bool kRegistered = [] {
  RegisterGameScenes();
  for (const std::string& name : Scenes::Names())
    benchmark::RegisterBenchmark(("BM_SceneFrame/" + name).c_str(), BM_SceneFrame, name)->Unit(benchmark::kMillisecond);
  for (const char* name : {"Menu", "ActivitySelector", "RobotCustomize"})
    benchmark::RegisterBenchmark((std::string("BM_WindowFrame/") + name).c_str(), BM_WindowFrame, std::string(name))
        ->Unit(benchmark::kMillisecond);
  for (const char* name : {"Actividad", "1VS1"}) {
    benchmark::RegisterBenchmark((std::string("BM_PlayingFrame/") + name).c_str(), BM_PlayingFrame, std::string(name))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_PlayingWindowFrame/") + name).c_str(), BM_PlayingWindowFrame,
                                 std::string(name))
        ->Unit(benchmark::kMillisecond);
  }
  // Seconds from GO: the opening alone, and on into the first exercise.
  benchmark::RegisterBenchmark("BM_PlayingWindowFromGo/Actividad", BM_PlayingWindowFromGo, std::string("Actividad"))
      ->Arg(4)
      ->Arg(8)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

// Counts the graphics drawn on the open screen.
size_t GraphicCount() {
  std::vector<GraphicEntry> entries;
  CanvasWalk::Collect(entries);
  return entries.size();
}

// Of the game's screens (developer scenes left out), the one that draws the
// most graphics two seconds after opening.
std::string BusiestScene(SceneRig& rig) {
  std::string best;
  size_t most = 0;
  for (const char* name : {"Menu", "ActivitySelector", "Actividad", "1VS1", "RobotCustomize"}) {
    rig.Open(name);
    const size_t n = GraphicCount();
    if (n > most) most = n, best = name;
  }
  return best;
}

// Layout: every layout group laid out again, then the draw-order walk with
// every graphic's world corners (what drawing and touching both start from).
void BM_BusiestScreenLayout(benchmark::State& state) {
  SceneRig rig;
  const std::string scene = BusiestScene(rig);
  rig.Open(scene);
  std::vector<LayoutGroup*> groups = World::Get().FindComponents<LayoutGroup>();
  std::vector<GraphicEntry> entries;
  for (auto _ : state) {
    for (LayoutGroup* g : groups) g->ApplyLayout();
    CanvasWalk::Collect(entries);
    float sum = 0;
    for (const GraphicEntry& e : entries) sum += e.graphic->transform().WorldRect().width;
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(scene);
  state.counters["graphics"] = double(entries.size());
  state.counters["layout_groups"] = double(groups.size());
}
BENCHMARK(BM_BusiestScreenLayout)->Unit(benchmark::kMicrosecond);

// Hit-testing: the topmost touchable graphic and the click target under each
// point of a 16x9 grid over the reference screen (144 touches a iteration).
void BM_BusiestScreenHitTest(benchmark::State& state) {
  SceneRig rig;
  const std::string scene = BusiestScene(rig);
  rig.Open(scene);
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 16; ++x) {
        const Vec2 p{60.0f + x * 120.0f, 60.0f + y * 120.0f};
        hits += EventSystem::RaycastAt(p) != nullptr;
        benchmark::DoNotOptimize(EventSystem::ClickTargetAt(p));
      }
  }
  state.SetLabel(scene);
  state.counters["touches_hit"] = hits;
  state.SetItemsProcessed(state.iterations() * 144);
}
BENCHMARK(BM_BusiestScreenHitTest)->Unit(benchmark::kMicrosecond);

// A big score label over the menu's sky; `changing` sets a new number every
// frame (layout, rasterising the new run), otherwise the text stays; the
// frame is drawn in full either way.
void BM_Label(benchmark::State& state, bool changing) {
  SceneRig rig;
  Text* label = nullptr;
  Scenes::Register("BenchLabel", [&label] {
    SceneObject* root = SceneKit::CanvasRoot("Canvas");
    label = SceneKit::Label(root, "Score", "0", 96, {0.5f, 0.5f}, {0, 0}, {900, 160});
  });
  rig.Open("BenchLabel", 0.1f);
  int score = 0;
  for (auto _ : state) {
    if (changing) label->SetText(std::to_string(score += 10));
    World::Get().Tick(kStep);
    rig.target.renderer->Invalidate();
    rig.target.renderer->RenderFrame();
    SDL_RenderFlush(rig.target.sdl);
  }
  state.counters["text_rasterisations"] = rig.target.renderer->stats().textRasterisations;
}
BENCHMARK_CAPTURE(BM_Label, Changing, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Label, Unchanged, false)->Unit(benchmark::kMicrosecond);

}  // namespace
