// A whole headless two-player race: GO on the upright screen, the 3-2-1
// countdown, both players answering the shared exercises (the bottom one
// every 1.5 s, the upper one every 2.5 s with one in three wrong) until the
// bottom player wins, and the winner's banner. "speedup" is game time over
// wall time.
//
//   build/rel/robotablas_bench --benchmark_filter=Race

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "BenchBoot.h"
#include "answers/InputManager.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "gameplay/Player.h"
#include "gameplay/TableSelectorController.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

void Answer(Player* p, bool right) {
  if (p->input_manager->isInputBlocked || p->GetCurrentSol() < 0) return;
  for (char c : std::to_string(p->GetCurrentSol() + (right ? 0 : 1)))
    p->input_manager->HandleInput(static_cast<VirtualKeyType>(c - '0'));
  p->input_manager->HandleInput(VirtualKeyType::CHECK);
}

void BM_RaceFromGoToTheWinner(benchmark::State& state) {
  BenchBoot boot("race");
  DataManager::SetHasSeenSelectorIntro(true);
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    GameStatus::Get().multiplayerMode = true;
    GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_PRACTICE, 0);
    Scenes::Load("1VS1");
    World::Get().Tick(kStep);
    const auto start = std::chrono::steady_clock::now();
    ExerciseManager1vs1* m = ExerciseManager1vs1::Instance();
    m->tableSelectorController->B_GO();
    Player* upper = m->players[0].get();
    Player* bottom = m->players[1].get();
    int n = 0;
    // Race to the end, then two seconds of the winner's banner.
    int framesAfterEnd = 0;
    for (int f = 0; f < 60 * 120 && framesAfterEnd < 120; ++f) {
      World::Get().Tick(kStep);
      gameSeconds += kStep;
      if (m->RaceEnded()) {
        ++framesAfterEnd;
        continue;
      }
      if (f % 90 == 0) Answer(bottom, true);
      if (f % 150 == 0) Answer(upper, ++n % 3 != 0);
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!m->RaceEnded()) state.SkipWithError("the race never ended");
  }
  state.counters["speedup"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaceFromGoToTheWinner)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
