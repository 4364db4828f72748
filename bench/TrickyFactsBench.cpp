// "My tricky facts": the boxes of every fact and one round's batch worked out
// from a child's fact record of 10,000, 100,000 and 1,000,000 answers
// (bench/RecordMaker.h). The goal is under 5 ms for 100,000. And the
// activity selector opened (built and its first frame run) for a child with
// no answers and with 100,000: the cards' mastered count must not slow it.
//
//   build/rel/robotablas_bench --benchmark_filter='Tricky|SelectorOpen'

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "BenchBoot.h"
#include "RecordMaker.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "profiles/FactRecorder.h"
#include "profiles/TrickyFacts.h"
#include "scenes/RegisterScenes.h"

namespace {

// `batch`: the boxes and the round's batch; else the boxes only.
void Run(benchmark::State& state, bool batch) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("robotablas-bench-tricky-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / ("record-" + std::to_string(state.range(0)) + ".sqlite3")).string();
  if (!MakeRecord(path, state.range(0)) || !FactRecorder::Open(path)) {
    state.SkipWithError("no record");
    return;
  }
  const std::string today = FactRecorder::DayOf(int64_t(std::time(nullptr)));
  size_t facts = 0;
  for (auto _ : state) {
    const TrickyFacts t = TrickyFacts::FromRecord(today);
    facts += batch ? t.Batch({6, 7, 8}).size() : size_t(t.Mastered());
    benchmark::DoNotOptimize(facts);
  }
  FactRecorder::Close();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
void BM_TrickyFactsBoxes(benchmark::State& state) { Run(state, false); }
void BM_TrickyFactsBatch(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_TrickyFactsBoxes)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrickyFactsBatch)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SelectorOpen(benchmark::State& state) {
  BenchBoot boot{"selector"};
  if (Scenes::Names().empty()) RegisterGameScenes();
  const std::string path = (boot.dir / "record.sqlite3").string();
  if (!MakeRecord(path, state.range(0)) || !FactRecorder::Open(path)) {
    state.SkipWithError("no record");
    return;
  }
  for (auto _ : state) {
    Scenes::Load("ActivitySelector");
    World::Get().Tick(1.0f / 60.0f);
  }
  FactRecorder::Close();
}
BENCHMARK(BM_SelectorOpen)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
