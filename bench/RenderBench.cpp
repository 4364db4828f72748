// Drawing and frame costs of the developer gallery (the busiest engine
// screen): one software-rendered 1920x1080 frame, the recording step alone,
// and a headless frame that draws nothing.
//
//   build/rel/robotablas_bench --benchmark_filter=Gallery

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchBoot.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/media/Renderer.h"
#include "platform/media/Screen.h"
#include "platform/system/Log.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// The gallery booted as the program boots it, two seconds in (caches warm,
// particles flowing), with a software renderer on a 1920x1080 surface.
struct GalleryRig {
  BenchBoot boot{"gallery"};
  SoftwareTarget target;

  GalleryRig() {
    Scenes::Load("Gallery");
    for (int i = 0; i < 120; ++i) World::Get().Tick(kStep);
    Screen::SetWindowSize({1920, 1080});
    target.renderer->RenderFrame(true);
  }
};

void BM_GalleryFrameSoftware1080p(benchmark::State& state) {
  GalleryRig rig;
  for (auto _ : state) {
    World::Get().Tick(kStep);
    rig.target.renderer->Invalidate();  // drawn in full, not only what changed
    rig.target.renderer->RenderFrame();
    SDL_RenderFlush(rig.target.sdl);
  }
  state.counters["draw_commands"] = double(rig.target.renderer->commandCount());
}
BENCHMARK(BM_GalleryFrameSoftware1080p)->Unit(benchmark::kMillisecond);

void BM_GalleryRecordOnly(benchmark::State& state) {
  GalleryRig rig;
  for (auto _ : state) benchmark::DoNotOptimize(rig.target.renderer->Collect());
}
BENCHMARK(BM_GalleryRecordOnly)->Unit(benchmark::kMicrosecond);

void BM_GalleryHeadlessFrame(benchmark::State& state) {
  GalleryRig rig;
  for (auto _ : state) World::Get().Tick(kStep);
}
BENCHMARK(BM_GalleryHeadlessFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
