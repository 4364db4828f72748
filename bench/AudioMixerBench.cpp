// Cost of mixing: one device block (1024 frames) with the game's busiest
// sound — the streamed menu music plus effects on four pitched sources —,
// with the menu music alone (the idle menu), with the music switched off
// (sources there, nothing sounding), and the null device's per-frame step.
//
//   build/rel/robotablas_bench --benchmark_filter=Audio

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/media/AudioMixer.h"
#include "platform/media/AudioSource.h"

namespace {
struct MixRig {
  AudioSource music;
  std::vector<std::unique_ptr<AudioSource>> fx;
  MixRig() {
    music.SetClip(AudioClip::LoadStreamed("audio/music/menu.ogg"));
    music.SetLoop(true);
    music.Play();
    const char* clips[] = {"audio/fx/right_1.ogg", "audio/fx/combo_1.ogg", "audio/fx/robotHappy_1.ogg",
                           "audio/fx/keyTap_1.ogg"};
    float pitch = 0.9f;
    for (const char* c : clips) {
      auto s = std::make_unique<AudioSource>();
      s->SetPitch(pitch += 0.1f);
      clip.push_back(AudioClip::Load(c));
      fx.push_back(std::move(s));
    }
  }
  void Retrigger() {
    for (size_t i = 0; i < fx.size(); ++i)
      if (!fx[i]->isPlaying()) fx[i]->PlayOneShot(clip[i], 0.8f);
  }
  std::vector<AudioClipRef> clip;
};
}  // namespace

// One 1024-frame device block mixed per iteration; `retrigger` keeps the
// effects sounding.
static void MixBlocks(benchmark::State& state, MixRig& rig, bool retrigger) {
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    if (retrigger) rig.Retrigger();
    std::fill(out.begin(), out.end(), 0.f);
    AudioMixer::Render(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}

static void BM_AudioMixBlock(benchmark::State& state) {
  MixRig rig;
  MixBlocks(state, rig, true);
}
BENCHMARK(BM_AudioMixBlock);

static void BM_AudioMixMenuMusicBlock(benchmark::State& state) {
  MixRig rig;
  MixBlocks(state, rig, false);
}
BENCHMARK(BM_AudioMixMenuMusicBlock);

static void BM_AudioMixSilentBlock(benchmark::State& state) {
  MixRig rig;
  rig.music.Stop();
  MixBlocks(state, rig, false);
}
BENCHMARK(BM_AudioMixSilentBlock);

static void BM_AudioNullDeviceFrame(benchmark::State& state) {
  MixRig rig;
  for (auto _ : state) {
    rig.Retrigger();
    AudioMixer::Update(1.0f / 60.0f);
  }
}
BENCHMARK(BM_AudioNullDeviceFrame);
