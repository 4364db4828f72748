// The desktop's speech: espeak-ng on a worker thread; the browser's is
// SpeechSynthWeb.cpp.
#ifndef __EMSCRIPTEN__

#include "platform/media/SpeechSynth.h"

#include <espeak-ng/espeak_ng.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/media/SpeechVoices.h"
#include "platform/system/Log.h"

namespace {

struct Job {
  SpeechSynth::Request request;
  SpeechSynth::Voice how;
};

struct State {
  std::mutex m;
  std::condition_variable wake;  // a job arrived or the worker must stop
  std::condition_variable idle;  // the worker went idle
  std::deque<Job> queue;
  std::deque<SpeechSynth::Result> finished;
  std::thread worker;
  bool stop = false;
  bool working = false;
  uint64_t nextId = 1;
  // Every job with an id up to this one was cancelled; read by the
  // synthesiser's callback to cut a sentence short.
  std::atomic<uint64_t> cancelledUpTo{0};
  bool recording = false;
  std::vector<SpeechSynth::Request> recorded;
};

// Never destroyed: a worker still running at exit must not meet a freed state.
State& S() {
  static State* s = new State;
  return *s;
}

// ---------------------------------------------------------------- worker side
// Only the worker thread calls the synthesiser; these live on it.
bool g_open = false;
std::string g_openError;
int g_rate = 0;
uint64_t g_currentId = 0;
std::vector<float>* g_out = nullptr;

std::string StatusText(espeak_ng_STATUS st) {
  char buf[512] = {0};
  espeak_ng_GetStatusCodeMessage(st, buf, sizeof buf);
  return buf;
}

int OnSamples(short* wav, int count, espeak_EVENT*) {
  if (g_currentId <= S().cancelledUpTo.load()) return 1;  // cancelled: stop synthesising
  if (wav && g_out)
    for (int i = 0; i < count; ++i) g_out->push_back(float(wav[i]) / 32768.0f);
  return 0;
}

bool Open() {
  if (g_open) return true;
  if (!g_openError.empty()) return false;
  espeak_ng_InitializePath(nullptr);  // the packaged voice data (or ESPEAK_DATA_PATH)
  espeak_ng_ERROR_CONTEXT ctx = nullptr;
  espeak_ng_STATUS st = espeak_ng_Initialize(&ctx);
  if (st != ENS_OK) {
    g_openError = "no voice data: " + StatusText(st);
    espeak_ng_ClearErrorContext(&ctx);
    return false;
  }
  st = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (st != ENS_OK) {
    g_openError = "cannot synthesise: " + StatusText(st);
    espeak_ng_Terminate();
    return false;
  }
  espeak_SetSynthCallback(OnSamples);
  g_rate = espeak_ng_GetSampleRate();
  g_open = true;
  return true;
}

// The synthesiser stays open for the rest of the process once opened:
// espeak_ng_Terminate of this library version waits forever on its own
// internal thread after synchronous use, and opening it again costs time.
// Only the failure is forgotten, so a later worker may try again.
void Close() { g_openError.clear(); }

SpeechSynth::Result Synthesise(const Job& job) {
  SpeechSynth::Result r;
  r.id = job.request.id;
  if (!Open()) {
    r.error = g_openError;
    return r;
  }
  espeak_ng_STATUS st = espeak_ng_SetVoiceByName(job.request.voice.c_str());
  if (st != ENS_OK) {
    r.error = "no voice " + job.request.voice + ": " + StatusText(st);
    return r;
  }
  espeak_ng_SetParameter(espeakRATE, job.how.wordsPerMinute, 0);
  espeak_ng_SetParameter(espeakPITCH, job.how.pitch, 0);
  g_currentId = job.request.id;
  g_out = &r.samples;
  const std::string& text = job.request.text;
  st = espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  g_out = nullptr;
  if (st != ENS_OK && st != ENS_SPEECH_STOPPED) {
    r.error = "synthesis failed: " + StatusText(st);
    r.samples.clear();
    return r;
  }
  r.frequency = g_rate;
  r.ok = true;
  return r;
}

void WorkerLoop() {
  State& s = S();
  std::unique_lock lock(s.m);
  for (;;) {
    s.wake.wait(lock, [&] { return s.stop || !s.queue.empty(); });
    if (s.stop) break;
    Job job = std::move(s.queue.front());
    s.queue.pop_front();
    s.working = true;
    lock.unlock();
    SpeechSynth::Result r = Synthesise(job);
    lock.lock();
    s.working = false;
    if (job.request.id > s.cancelledUpTo.load()) s.finished.push_back(std::move(r));
    if (s.queue.empty()) s.idle.notify_all();
  }
  Close();
  s.working = false;
  s.idle.notify_all();
}

}  // namespace

uint64_t SpeechSynth::Speak(const std::string& text, const std::string& voice, const Voice& how) {
  State& s = S();
  std::lock_guard lock(s.m);
  Job job{{s.nextId++, text, voice}, how};
  if (s.recording) {
    Log::Info("SpeechSynth: [" + voice + "] " + text);
    s.recorded.push_back(job.request);
    return job.request.id;
  }
  if (!s.worker.joinable()) {
    s.stop = false;
    s.worker = std::thread(WorkerLoop);
  }
  const uint64_t id = job.request.id;
  s.queue.push_back(std::move(job));
  s.wake.notify_one();
  return id;
}

void SpeechSynth::Cancel() {
  State& s = S();
  std::lock_guard lock(s.m);
  s.cancelledUpTo.store(s.nextId - 1);
  s.queue.clear();
  s.finished.clear();
  if (!s.working) s.idle.notify_all();
}

bool SpeechSynth::TakeFinished(Result& out) {
  State& s = S();
  std::lock_guard lock(s.m);
  if (s.finished.empty()) return false;
  out = std::move(s.finished.front());
  s.finished.pop_front();
  return true;
}

bool SpeechSynth::Busy() {
  State& s = S();
  std::lock_guard lock(s.m);
  return s.working || !s.queue.empty();
}

bool SpeechSynth::WaitIdle(int maxMs) {
  State& s = S();
  std::unique_lock lock(s.m);
  return s.idle.wait_for(lock, std::chrono::milliseconds(maxMs), [&] { return !s.working && s.queue.empty(); });
}

bool SpeechSynth::HasVoice(const std::string& voice) { return SpeechVoices::Available(voice); }

void SpeechSynth::SetRecording(bool on) {
  State& s = S();
  std::lock_guard lock(s.m);
  s.recording = on;
}

bool SpeechSynth::Recording() {
  State& s = S();
  std::lock_guard lock(s.m);
  return s.recording;
}

std::vector<SpeechSynth::Request> SpeechSynth::Recorded() {
  State& s = S();
  std::lock_guard lock(s.m);
  return s.recorded;
}

void SpeechSynth::ClearRecorded() {
  State& s = S();
  std::lock_guard lock(s.m);
  s.recorded.clear();
}

void SpeechSynth::Shutdown() {
  State& s = S();
  std::thread worker;
  {
    std::lock_guard lock(s.m);
    s.cancelledUpTo.store(s.nextId - 1);
    s.queue.clear();
    s.finished.clear();
    s.stop = true;
    s.wake.notify_all();
    worker = std::move(s.worker);
  }
  if (worker.joinable()) worker.join();
  std::lock_guard lock(s.m);
  s.stop = false;
}

#endif  // !__EMSCRIPTEN__
