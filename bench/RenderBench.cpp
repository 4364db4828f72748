// Drawing and frame costs of the developer gallery (the busiest engine
// screen): one software-rendered 1920x1080 frame, the recording step alone,
// and a headless frame that draws nothing.
//
//   build/rel/robotablas_bench --benchmark_filter=Gallery

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/AppBoot.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/Renderer.h"
#include "platform/system/Log.h"
#include "platform/ui/Screen.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The gallery booted as the program boots it, two seconds in (caches warm,
// particles flowing), with a software renderer on a 1920x1080 surface.
struct GalleryRig {
  std::filesystem::path dir;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<Renderer> renderer;

  GalleryRig() {
    Log::SetStderr(false);
    dir = std::filesystem::temp_directory_path() / ("robotablas-bench-" + std::to_string(::getpid()));
    BootOptions o;
    o.dataDir = dir.string();
    o.seed = 1;
    BootGameServices(o);
    Scenes::Load("Gallery");
    for (int i = 0; i < 120; ++i) World::Get().Tick(kStep);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdl = SDL_CreateSoftwareRenderer(surface);
    renderer = std::make_unique<Renderer>(sdl, surface);
    Screen::SetWindowSize({1920, 1080});
    renderer->RenderFrame(true);
  }
  ~GalleryRig() {
    renderer.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    ShutdownGameServices();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_GalleryFrameSoftware1080p(benchmark::State& state) {
  GalleryRig rig;
  for (auto _ : state) {
    World::Get().Tick(kStep);
    rig.renderer->Invalidate();  // drawn in full, not only what changed
    rig.renderer->RenderFrame();
    SDL_RenderFlush(rig.sdl);
  }
  state.counters["draw_commands"] = double(rig.renderer->commandCount());
}
BENCHMARK(BM_GalleryFrameSoftware1080p)->Unit(benchmark::kMillisecond);

void BM_GalleryRecordOnly(benchmark::State& state) {
  GalleryRig rig;
  for (auto _ : state) benchmark::DoNotOptimize(rig.renderer->Collect());
}
BENCHMARK(BM_GalleryRecordOnly)->Unit(benchmark::kMicrosecond);

void BM_GalleryHeadlessFrame(benchmark::State& state) {
  GalleryRig rig;
  for (auto _ : state) World::Get().Tick(kStep);
}
BENCHMARK(BM_GalleryHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
