// Saved data and the experience screen, measured:
//   a checked read (presence test, three store reads, one SHA-1), a checked
//   write (two rows to the SQLite file), and the whole experience screen run
//   headless (about 10 s of game time per iteration).
//
//   build/rel/robotablas_bench --benchmark_filter='SavedData|ExpScreen'

#include <benchmark/benchmark.h>

#include "BenchBoot.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/World.h"
#include "platform/system/Prefs.h"
#include "progression/GiveExpController.h"

namespace {
constexpr float kStep = 1.0f / 60.0f;

void BM_SavedDataCheckedRead(benchmark::State& state) {
  BenchBoot b("data");
  DataManager::SetTableXP(4, 230);
  for (auto _ : state) benchmark::DoNotOptimize(DataManager::GetTableXP(4));
}
BENCHMARK(BM_SavedDataCheckedRead)->Unit(benchmark::kMicrosecond);

void BM_SavedDataCheckedWrite(benchmark::State& state) {
  BenchBoot b("data");
  int v = 0;
  for (auto _ : state) DataManager::SetTableXP(4, ++v);
}
BENCHMARK(BM_SavedDataCheckedWrite)->Unit(benchmark::kMicrosecond);

// Game seconds per wall second is 10 s / (time per iteration).
void BM_ExpScreenHeadless(benchmark::State& state) {
  BenchBoot b("data");
  GameStatus& gs = GameStatus::Get();
  for (auto _ : state) {
    gs.CleanSolvedExercices();
    gs.currentScore = 1500;  // the longer bonus path
    for (int t = 1; t <= 9; ++t) {
      auto e = std::make_shared<EjercicioMultiplicacion>(ActivityKind::TABLE_RANDOM);
      e->tabla = e->mult1 = t;
      gs.AddSolvedExercised(e);
    }
    GiveExpController* exp = BuildExpCanvas(nullptr);
    exp->ShowExpCanvas(true);
    for (int f = 0; f < 600; ++f) World::Get().Tick(kStep);
    SceneObject::Destroy(exp->owner());
    World::Get().Tick(kStep);
  }
}
BENCHMARK(BM_ExpScreenHeadless)->Unit(benchmark::kMillisecond);
}  // namespace
