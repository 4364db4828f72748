// How long a child waits between an exercise showing and its speech being
// ready to play: one exercise sentence synthesised on the worker thread, per
// voice (the frame itself only queues the request and later takes the PCM).
//
//   build/rel/robotablas_bench --benchmark_filter=Speech

#include <benchmark/benchmark.h>

#include <string>

#include "platform/media/SpeechSynth.h"

static void BM_SpeechSentence(benchmark::State& state, const char* text, const char* voice) {
  SpeechSynth::SetRecording(false);
  double seconds = 0;
  for (auto _ : state) {
    SpeechSynth::Speak(text, voice);
    if (!SpeechSynth::WaitIdle(60000)) {
      state.SkipWithError("worker stuck");
      break;
    }
    SpeechSynth::Result r;
    if (!SpeechSynth::TakeFinished(r) || !r.ok) {
      state.SkipWithError(("no speech: " + r.error).c_str());
      break;
    }
    seconds = double(r.samples.size()) / r.frequency;
  }
  state.counters["speech_s"] = seconds;  // length of what is said
  SpeechSynth::Shutdown();
}
BENCHMARK_CAPTURE(BM_SpeechSentence, en, "7 times 8", "en-us")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpeechSentence, de_missing, "7 mal wie viel ist 56?", "de")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpeechSentence, ru_missing, "7 умножить на сколько будет 56?", "ru")
    ->Unit(benchmark::kMillisecond);
// The per-frame cost while nothing is ready: one look at the finished queue.
static void BM_SpeechPollIdle(benchmark::State& state) {
  SpeechSynth::Result r;
  for (auto _ : state) benchmark::DoNotOptimize(SpeechSynth::TakeFinished(r));
}
BENCHMARK(BM_SpeechPollIdle);
