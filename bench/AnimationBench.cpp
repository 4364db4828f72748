// Per-frame cost of the engine's motion: animators posing clips, value tweens
// and particle effects, advanced by World::Tick with nothing drawn.
//
//   build/rel/robotablas_bench --benchmark_filter=Motion

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/Tween.h"

namespace {

// Builds a fixed scene of moving objects, runs it to a steady state, then times single world
// ticks. The rig's constructor clears the world and fills it, the benchmark advances it by this
// same step before and during timing, and the destructor empties it again, so nothing carries over
// through the shared world.
constexpr float kStep = 1.0f / 60.0f;

// A looping clip of six tracks on three children, like a robot reaction.
const char* kClip = R"({"defaultState": "Loop", "states": {"Loop": {"loop": true, "length": 1.2,
  "tracks": [
    {"path": "a", "property": "position", "keys": [[0, [0, 0]], {"t": 0.6, "v": [0, 40], "ease": "outQuad"}, [1.2, [0, 0]]]},
    {"path": "a", "property": "rotation", "keys": [[0, -8], [0.6, 8], [1.2, -8]]},
    {"path": "b", "property": "scale", "keys": [[0, 1], [0.3, 1.1], [1.2, 1]]},
    {"path": "b", "property": "color", "keys": [[0, "#FFFFFF"], [0.6, "#FFD23F"], [1.2, "#FFFFFF"]]},
    {"path": "c", "property": "position", "keys": [[0, [0, 0]], [0.4, [10, 0]], [1.2, [0, 0]]]},
    {"path": "", "property": "alpha", "keys": [[0, 1], [0.6, 0.8], [1.2, 1]]}],
  "events": [{"t": 0.6, "name": "Beat"}]}}})";

// 40 animated objects, 120 ping-pong tweens, 6 effects streaming 60 particles a second each.
struct MotionRig {
  MotionRig() {
    Log::SetStderr(false);
    World::Get().Reset();
    Random::Seed(1);
    // Parsed once and shared read-only by all 40 animators.
    auto ctrl = std::make_shared<const AnimatorController>(*AnimatorController::FromJson(kClip));
    // Lives until the constructor returns, so the whole rig is set up inside one scope.
    ConstructionScope scope;
    SceneObject* root = SceneObject::CreateUI("root");
    for (int i = 0; i < 40; ++i) {
      SceneObject* o = SceneObject::CreateUI("anim" + std::to_string(i), root);
      o->AddComponent<CanvasGroup>();
      // These names must match the track paths in kClip, or the tracks find no child to pose.
      for (const char* n : {"a", "b", "c"}) SceneObject::CreateUI(n, o)->AddComponent<Image>();
      o->AddComponent<Animator>()->controller = ctrl;
    }
    for (int i = 0; i < 120; ++i) {
      SceneObject* o = SceneObject::CreateUI("tween" + std::to_string(i), root);
      // Durations run from 0.5 s to 1.69 s (i = 119), so the tweens do not all turn around on the
      // same frame.
      Tween::Scale(o, 1.2f, 0.5f + 0.01f * i).SetEase(Ease::InOutQuad).SetLoopPingPong(-1);
    }
    for (int i = 0; i < 6; ++i) {
      SceneObject* o = SceneObject::CreateUI("fx" + std::to_string(i), root);
      auto* fx = o->AddComponent<ParticleEffect>();
      fx->rate = 60;
      fx->loop = true;
      fx->lifetime = {1.0f, 1.5f};
      fx->alphaOverLife = AnimationCurve::Linear(0, 1, 1, 0);
      fx->playOnEnable = true;
    }
  }
  ~MotionRig() {
    // Tweens go first, while the objects they scale still exist.
    Tween::KillAll();
    World::Get().Reset();
  }
};

void BM_MotionFrame(benchmark::State& state) {
  MotionRig rig;
  // 120 steps are 2 s, longer than the 1.5 s maximum lifetime, so particles already die as fast as
  // they appear: 60 to 90 alive per effect.
  for (int i = 0; i < 120; ++i) World::Get().Tick(kStep);  // particles at their steady count
  for (auto _ : state) World::Get().Tick(kStep);
}
BENCHMARK(BM_MotionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
