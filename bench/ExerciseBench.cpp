// The exercise side of play and the string table, measured:
//   - one weighted draw of a second factor (difficulty band of a table's
//     level, with the no-repeat check);
//   - a batch of random exercises as GO makes it (13 for two tables, drawn
//     through the sequencer of the activity scene);
//   - a string lookup in the current language (a hit and a missing key).
//
//   build/rel/robotablas_bench --benchmark_filter='WeightedDraw|ExerciseBatch|StringLookup'

#include <benchmark/benchmark.h>

#include <string>

#include "BenchBoot.h"
#include "gameplay/MultiplicationManager.h"
#include "localization/LocalizationManager.h"
#include "model/ActivitySO.h"
#include "model/DataManager.h"
#include "model/Difficulty.h"
#include "model/GameSettingsSO.h"
#include "model/GameStatus.h"
#include "model/LevelingSystem.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"

namespace {

void BM_WeightedDraw(benchmark::State& state) {
  BenchBoot b("ex");
  LevelingSystem& ls = *GameSettingsSO::Game().levelingSystem;
  Difficulty* band = ls.GetDificultad(int(state.range(0)));
  int table = 2, sum = 0;
  for (auto _ : state) {
    sum += band->GetWeightRandomOperand(table);
    table = table == 9 ? 2 : table + 1;
  }
  benchmark::DoNotOptimize(sum);
  state.SetLabel("experience " + std::to_string(state.range(0)));
}
BENCHMARK(BM_WeightedDraw)->Arg(0)->Arg(450)->Unit(benchmark::kNanosecond);

void BM_ExerciseBatch(benchmark::State& state) {
  BenchBoot b("ex");
  for (int t = 1; t <= 9; ++t) DataManager::SetTableSelectedStatus(t, t == 3 || t == 7);
  GameStatus::Get().activity_selected = ActivitySO::Find(ActivityKind::TABLE_RANDOM, 0);
  Scenes::Load("Actividad");
  World::Get().Tick(1.0f / 60);
  MultiplicationManager* m = World::Get().FindComponent<MultiplicationManager>(true);
  if (!m) {
    state.SkipWithError("no sequencer in the activity scene");
    return;
  }
  // GO sets the batch size; the bench makes the batch without pressing it.
  if (m->nEjercicios == 0) m->nEjercicios = GameSettingsSO::Game().nEjercicios;
  m->UpdateTablasActivas();
  size_t made = 0;
  for (auto _ : state) {
    m->ejercicios.clear();
    m->GenerateRandomExercises();
    made = m->ejercicios.size();
  }
  if (made == 0) state.SkipWithError("the batch came out empty");
  state.counters["exercises"] = double(made);
}
BENCHMARK(BM_ExerciseBatch)->Unit(benchmark::kMicrosecond);

void BM_StringLookup(benchmark::State& state) {
  BenchBoot b("ex");
  LocalizationManager::CambiarIdioma("es");
  const std::string key = state.range(0) ? "Choose at least one table from 2 to 9." : "No such text in the table";
  size_t length = 0;
  for (auto _ : state) length += LocalizationManager::LocalizeString(key).size();
  benchmark::DoNotOptimize(length);
  state.SetLabel(state.range(0) ? "present (es)" : "missing key");
}
BENCHMARK(BM_StringLookup)->Arg(1)->Arg(0)->Unit(benchmark::kNanosecond);

}  // namespace
