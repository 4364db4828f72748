// A child's fact record as it grows (10,000, 100,000 and 1,000,000 answers,
// made once per size by bench/RecordMaker.h), and what depends on its size:
//   - opening the child's database as start-up does (saved data with its
//     check, then the record) — must not grow with the record;
//   - the parents' view: its figures, and the whole screen built and drawn
//     once in software at 1920x1080;
//   - the CSV export (`rows_per_s`);
//   - one answer recorded (the insert with the figures the database keeps).
// Whole-process figures (first frames, resident memory) are bench/records.sh.
//
//   build/rel/robotablas_bench --benchmark_filter=FactRecord

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <string>

#include "BenchBoot.h"
#include "RecordMaker.h"
#include "model/DataManager.h"
#include "platform/core/Scenes.h"
#include "platform/core/World.h"
#include "platform/system/Prefs.h"
#include "profiles/FactRecorder.h"
#include "profiles/FactStats.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// One record per size for the whole run, in a folder that goes with it.
struct Records {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("robotablas-bench-answers-" + std::to_string(::getpid()));
  std::map<int64_t, std::string> made;
  ~Records() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A fresh copy of the record of `count` answers (a benchmark may write to it).
  std::string Copy(int64_t count) {
    std::string& master = made[count];
    if (master.empty()) {
      std::filesystem::create_directories(dir);
      master = (dir / ("master-" + std::to_string(count) + ".sqlite3")).string();
      MakeRecord(master, count);
    }
    const std::string copy = (dir / ("copy-" + std::to_string(count) + ".sqlite3")).string();
    std::filesystem::copy_file(master, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
  }
};
Records& TheRecords() {
  static Records r;
  return r;
}

std::string Today() { return FactRecorder::DayOf(int64_t(std::time(nullptr))); }

void BM_FactRecordStartUpOpen(benchmark::State& state) {
  BenchBoot boot("records");
  const std::string path = TheRecords().Copy(state.range(0));
  for (auto _ : state) {
    DataManager::InitFile(path);
    FactRecorder::Open(path);
    state.PauseTiming();
    FactRecorder::Close();  // waits for the check of the answers, which runs on its own thread
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FactRecordStartUpOpen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FactRecordParentsViewFigures(benchmark::State& state) {
  BenchBoot boot("records");
  FactRecorder::Open(TheRecords().Copy(state.range(0)));
  const std::string today = Today();
  for (auto _ : state) benchmark::DoNotOptimize(FactStats::FromRecord(today, 14));
}
BENCHMARK(BM_FactRecordParentsViewFigures)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FactRecordParentsViewScreen(benchmark::State& state) {
  BenchBoot boot("records");
  SoftwareTarget target;
  FactRecorder::Open(TheRecords().Copy(state.range(0)));
  for (auto _ : state) {
    Scenes::Load("ParentsView");
    World::Get().Tick(kStep);  // the load happens at the frame's end
    World::Get().Tick(kStep);
    target.renderer->RenderFrame(true);
  }
  state.counters["draw_commands"] = double(target.renderer->commandCount());
}
BENCHMARK(BM_FactRecordParentsViewScreen)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FactRecordExport(benchmark::State& state) {
  BenchBoot boot("records");
  FactRecorder::Open(TheRecords().Copy(state.range(0)));
  for (auto _ : state) {
    const std::string path = FactStats::ExportCsv(boot.dir.string(), 1, "bench");
    if (path.empty()) state.SkipWithError("the export failed");
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FactRecordExport)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FactRecordOneAnswer(benchmark::State& state) {
  BenchBoot boot("records");
  FactRecorder::Open(TheRecords().Copy(state.range(0)));
  FactAnswer f{int64_t(std::time(nullptr)), Today(), 7, 8, FactOutcome::Right, 2.5, 0, 1};
  for (auto _ : state) FactRecorder::Record(f);
}
BENCHMARK(BM_FactRecordOneAnswer)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
