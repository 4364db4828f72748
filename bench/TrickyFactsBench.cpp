// "My tricky facts": the boxes of every fact and one round's batch worked out
// from a child's fact record of 10,000, 100,000 and 1,000,000 answers
// (bench/RecordMaker.h). The goal is under 5 ms for 100,000.
//
//   build/rel/robotablas_bench --benchmark_filter=Tricky

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "RecordMaker.h"
#include "profiles/FactRecorder.h"
#include "profiles/TrickyFacts.h"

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

}  // namespace
