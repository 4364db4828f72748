#pragma once
// Text to speech on a worker thread, so no frame ever waits for a voice.
//
//   uint64_t id = SpeechSynth::Speak("7 times 8", "en-us");
//   ...each frame:
//   SpeechSynth::Result r;
//   while (SpeechSynth::TakeFinished(r)) if (r.ok) PlayIt(r.samples, r.frequency);
//
// Requests are synthesised one after another in the order given. Cancel()
// drops everything queued, cuts short the sentence being synthesised and
// throws away finished results nobody took yet: after it, nothing asked for
// before it is ever handed out. Results are mono float PCM at `frequency`.
//
// Recording mode (headless runs, tests) keeps and logs each request instead of
// synthesising it; nothing is handed out. The synthesiser (espeak-ng with its
// voice data) is opened by the worker on the first real request; voices are
// the synthesiser's names ("en-us", "de", "ru"...). Every call is for the main
// thread; the worker only ever touches the synthesiser.
//
// In the browser there is no worker and no synthesiser of the game's own: the
// page's speech synthesis says the sentence itself in a device voice of that
// language (SpeechVoices picks it). Its Result comes when the voice starts,
// with `spoken` set and no samples; Busy() holds while it speaks; a device
// without a voice for the language gives a failed Result, and HasVoice()
// tells beforehand, so the game can leave reading aloud out there.

#include <cstdint>
#include <string>
#include <vector>

class SpeechSynth {
 public:
  struct Request {
    uint64_t id = 0;
    std::string text;
    std::string voice;
  };
  struct Result {
    uint64_t id = 0;
    bool ok = false;    // false: no voice data, unknown voice or a synthesis error
    std::string error;  // why, when not ok
    int frequency = 0;
    std::vector<float> samples;
    bool spoken = false;  // the device is saying it itself: nothing to play
  };
  struct Voice {
    int wordsPerMinute = 150;  // a little slower than the synthesiser's default, for young listeners
    int pitch = 55;            // 0..100, 50 is the voice's own
    // 0..1, for a device that speaks itself; the game's own samples are
    // played at the effects' volume by whoever plays them.
    float volume = 1;
  };

  // Queues a sentence (UTF-8) in a voice; the id is that of its Result.
  static uint64_t Speak(const std::string& text, const std::string& voice, const Voice& how);
  static uint64_t Speak(const std::string& text, const std::string& voice) { return Speak(text, voice, Voice()); }
  static void Cancel();
  // A finished sentence, oldest first; false when none is waiting.
  static bool TakeFinished(Result& out);
  // Queued or being synthesised.
  static bool Busy();
  // Blocks until nothing is queued or being synthesised, at most `maxMs`
  // (tools and tests that need the result; never called by a frame).
  static bool WaitIdle(int maxMs);
  // Whether `voice` can be spoken here: always with the desktop's own
  // synthesiser; in the browser, the device's voices as far as they have
  // loaded (they come a little after the page; ask again later).
  static bool HasVoice(const std::string& voice);

  static void SetRecording(bool on);
  static bool Recording();
  static std::vector<Request> Recorded();
  static void ClearRecorded();

  // Stops the worker, dropping what it had (the next Speak starts another).
  static void Shutdown();
};
