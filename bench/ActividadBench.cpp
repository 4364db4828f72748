// A whole headless one-player activity: GO, the 3.5 s opening, 60 s of play
// answering (right, then wrong now and then), time over and the experience
// screen to its end. The "speedup" counter is game time over wall time (the
// budget asks for at least 1000).
//
//   build/rel/robotablas_bench --benchmark_filter=Actividad

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchBoot.h"
#include "answers/InputManager.h"
#include "exercises/Multiplicacion.h"
#include "gameplay/ExerciseManager.h"
#include "gameplay/Player.h"
#include "gameplay/TableSelectorController.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "progression/GiveExpController.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void BM_ActividadFromGoThroughTheExperienceScreen(benchmark::State& state) {
  BenchBoot boot("act");
  DataManager::SetHasSeenSelectorIntro(true);
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == 3 || t == 7);
  double gameSeconds = 0, wallSeconds = 0;
  int frames = 0;
  for (auto _ : state) {
    GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, 0);
    Scenes::Load("Actividad");
    World::Get().Tick(kStep);
    Ref<GiveExpController> exp(World::Get().FindComponent<GiveExpController>(true));
    const auto start = std::chrono::steady_clock::now();
    ExerciseManager* m = ExerciseManager::Instance();
    m->tableSelectorController->B_GO();
    Player* p = m->players[0];
    int n = 0;
    for (int f = 0; f < 60 * 90; ++f) {
      World::Get().Tick(kStep);
      ++frames;
      gameSeconds += kStep;
      // An answer every 1.5 s of play, one in four wrong.
      if (f % 90 == 0 && !p->input_manager->isInputBlocked && p->GetCurrentSol() >= 0) {
        const int answer = p->GetCurrentSol() + (++n % 4 == 0 ? 1 : 0);
        for (char c : std::to_string(answer)) p->input_manager->HandleInput(static_cast<VirtualKeyType>(c - '0'));
        p->input_manager->HandleInput(VirtualKeyType::CHECK);
      }
      if (m->PlayEnded() && exp && exp->sequenceDone()) break;
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!m->PlayEnded()) state.SkipWithError("the activity never ended");
  }
  state.counters["speedup"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ActividadFromGoThroughTheExperienceScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
