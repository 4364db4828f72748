// Particle effects under a fixed frame step: bursts, streams, motion, life
// and what they hand to the renderer.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/system/Resources.h"
#include "platform/ui/ParticleEffect.h"

namespace {

// Stands in for the renderer: it copies each sprite draw into a list so a test can read back what
// Populate hands over. Text and clip calls are dropped, as the checks here look at sprites alone.
class RecordingList : public DrawList {
 public:
  std::vector<SpriteDraw> sprites;
  void Draw(const SpriteDraw& s) override { sprites.push_back(s); }
  void Draw(const TextDraw&) override {}
  void PushClip(const Mat2D&, Rect) override {}
  void PopClip() override {}
};

// One emitter at (500, 300) with no gravity, firing along +x at 100 units a second for a life of 1
// s. A default step of 0.1 s therefore moves a particle 10 units, and ten steps use up its life.
// Each test changes just the settings it is about.
class ParticleEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Random::Seed(7);
    obj = SceneObject::Create("fx");
    obj->transform().SetLocalPosition({500, 300, 0});
    fx = obj->AddComponent<ParticleEffect>();
    fx->gravity = {0, 0};
    fx->speed = 100;
    fx->angle = 0;
    fx->lifetime = 1;
    fx->startSize = 20;
  }
  void TearDown() override { World::Get().Reset(); }
  static void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) World::Get().Tick(dt);
  }
  SceneObject* obj = nullptr;
  ParticleEffect* fx = nullptr;
};

TEST_F(ParticleEffectTest, ABurstFliesFromTheEmitterAndDiesAtTheEndOfItsLife) {
  fx->burstCount = 12;
  fx->Play();
  ASSERT_EQ(fx->particleCount(), 12);
  EXPECT_FALSE(fx->isPlaying());  // no stream
  for (const auto& p : fx->particles()) EXPECT_EQ(p.position, (Vec2{500, 300}));
  // 5 steps of 0.1 s at speed 100 cover 50 units: x goes from 500 to 550.
  Frames(5);
  for (const auto& p : fx->particles()) {
    EXPECT_NEAR(p.position.x, 550, 1e-3f);
    EXPECT_NEAR(p.position.y, 300, 1e-3f);
  }
  // Nine steps make 0.9 s, still short of the 1 s life; the tenth reaches it and removes the whole
  // burst.
  Frames(4);
  EXPECT_EQ(fx->particleCount(), 12);
  EXPECT_TRUE(fx->IsAlive());
  Frames(1);
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_FALSE(fx->IsAlive());
}

TEST_F(ParticleEffectTest, GravitySpinAndTheEmitterRotationShapeTheFlight) {
  fx->gravity = {0, -1000};
  fx->spin = 90;
  // Gravity stays in world axes: were it turned with the emitter, x would drift.
  obj->transform().SetLocalRotation(90);  // aims "angle 0" straight up
  fx->Emit(1);
  Frames(3);
  const auto& p = fx->particles().front();
  // Each step speeds up first, then moves: vy 0, -100, -200; y 300, 290, 270.
  EXPECT_NEAR(p.velocity.x, 0, 1e-3f);
  EXPECT_NEAR(p.velocity.y, 100 - 300, 1e-3f);
  EXPECT_NEAR(p.position.x, 500, 1e-3f);
  // The order within a step matters: moving before speeding up would end at 300, not 270.
  EXPECT_NEAR(p.position.y, 270, 1e-3f);
  // 90 degrees a second for 0.3 s; the emitter's own 90 degrees are not added to the particle's
  // rotation.
  EXPECT_NEAR(p.rotation, 27, 1e-3f);
}

TEST_F(ParticleEffectTest, AStreamEmitsItsRateForItsDurationAndLoopsUntilStopped) {
  fx->rate = 20;
  fx->duration = 0.5f;
  // Longer than the whole test, so no particle expires and the counts show emission alone.
  fx->lifetime = 10;
  fx->Play();
  Frames(10);
  EXPECT_EQ(fx->particleCount(), 10);  // 20 per second for half a second
  EXPECT_FALSE(fx->isPlaying());

  // Passing true also removes the living particles; otherwise the ten from the first run would add
  // to the 40 below.
  fx->Stop(true);
  fx->loop = true;
  fx->Play();
  // 2 s is four rounds of the 0.5 s duration, 10 particles each.
  Frames(20);
  EXPECT_EQ(fx->particleCount(), 40);
  EXPECT_TRUE(fx->isPlaying());
  fx->Stop();
  Frames(5);
  EXPECT_EQ(fx->particleCount(), 40);  // the living stay
  fx->maxParticles = 45;
  // 40 are alive, so the cap of 45 lets in just 5 of the 20.
  fx->Emit(20);
  EXPECT_EQ(fx->particleCount(), 45);
}

TEST_F(ParticleEffectTest, MovingTheEmitterMovesOnlyWhatItEmitsNext) {
  // Without speed, a shift could come only from the emitter's move.
  fx->speed = 0;
  fx->Emit(1);
  obj->transform().SetLocalPosition({100, 100, 0});
  fx->Emit(1);
  Frames(2);
  EXPECT_EQ(fx->particles()[0].position, (Vec2{500, 300}));
  EXPECT_EQ(fx->particles()[1].position, (Vec2{100, 100}));
}

TEST_F(ParticleEffectTest, ColourAlphaAndSizeChangeOverLifeInWhatIsDrawn) {
  fx->startColor = Color::Hex(0xFF0000);
  fx->endColor = Color(0, 0, 1, 1);
  fx->alphaOverLife = AnimationCurve::Linear(0, 1, 1, 0);
  fx->sizeOverLife = AnimationCurve::Linear(0, 1, 1, 2);
  fx->color = Color(1, 1, 1, 0.5f);
  fx->Emit(1);
  Frames(5);  // half its life
  RecordingList dl;
  fx->Populate(dl, 0.8f);
  ASSERT_EQ(dl.sprites.size(), 1u);
  const SpriteDraw& d = dl.sprites[0];
  EXPECT_NEAR(d.tint.r, 0.5f, 1e-4f);
  EXPECT_NEAR(d.tint.b, 0.5f, 1e-4f);
  // Three factors multiply: the curve at half life (0.5), the alpha given to Populate (0.8) and
  // the effect's own colour (0.5), making 0.2.
  EXPECT_NEAR(d.tint.a, 0.5f * 0.8f * 0.5f, 1e-4f);
  // The size curve is at 1.5 halfway, so 20 becomes 30.
  EXPECT_NEAR(d.local.width, 30, 1e-3f);
  const Vec2 centre = d.world.Apply({d.local.x + d.local.width / 2, d.local.y + d.local.height / 2});
  EXPECT_NEAR(centre.x, 550, 1e-3f);
  EXPECT_NEAR(centre.y, 300, 1e-3f);
}

TEST_F(ParticleEffectTest, HidingTheEffectClearsItAndPlayOnEnableBurstsAgain) {
  fx->burstCount = 5;
  fx->playOnEnable = true;
  // The component was enabled before the flag was set, so it takes an off and on to trigger the
  // burst.
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(fx->particleCount(), 5);
  obj->SetActive(false);
  EXPECT_EQ(fx->particleCount(), 0);
  Frames(3);
  obj->SetActive(true);
  EXPECT_EQ(fx->particleCount(), 5);
}

TEST_F(ParticleEffectTest, RandomRangesStayInsideTheirBoundsAndRepeatWithTheSeed) {
  fx->speed = {100, 200};
  fx->angle = {30, 60};
  fx->startSize = {10, 20};
  fx->lifetime = {0.5f, 2};
  fx->Emit(50);
  std::vector<Vec2> first;
  for (const auto& p : fx->particles()) {
    const float v = p.velocity.Length();
    const float deg = std::atan2(p.velocity.y, p.velocity.x) * 180 / 3.14159265f;
    EXPECT_GE(v, 100 - 1e-2f);
    EXPECT_LE(v, 200 + 1e-2f);
    EXPECT_GE(deg, 30 - 1e-2f);
    EXPECT_LE(deg, 60 + 1e-2f);
    EXPECT_GE(p.size, 10);
    EXPECT_LE(p.size, 20);
    first.push_back(p.velocity);
  }
  fx->Stop(true);
  // The same seed as in SetUp. The exact match below also needs nothing to draw a random number
  // between SetUp's seeding and the first Emit.
  Random::Seed(7);
  fx->Emit(50);
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(fx->particles()[i].velocity, first[i]);
}

TEST_F(ParticleEffectTest, EveryShippedPresetLoadsWithItsSprite) {
  int n = 0;
  for (const auto& f : std::filesystem::directory_iterator(Resources::Root() + "/fx")) {
    if (f.path().extension() != ".json") continue;
    const std::string name = "fx/" + f.path().stem().string();
    SCOPED_TRACE(name);
    // A fresh component for each preset, so a value set by one cannot make up for a key lacking in
    // the next.
    ParticleEffect* e = obj->AddComponent<ParticleEffect>();
    LogCapture log;
    ASSERT_TRUE(e->LoadPreset(name));
    EXPECT_TRUE(log.lines().empty());
    ASSERT_TRUE(e->sprite);
    EXPECT_FALSE(Resources::Find(e->sprite->path).empty()) << e->sprite->path;
    EXPECT_TRUE(e->burstCount > 0 || e->rate > 0);  // it shows something when played
    ++n;
  }
  // Keeps the test from passing on an empty folder, where the loop would check nothing.
  EXPECT_GE(n, 5);
}

TEST_F(ParticleEffectTest, APresetSetsOnlyItsKeysAndABadOneChangesNothing) {
  fx->burstCount = 3;
  std::string err;
  ASSERT_TRUE(fx->ApplyJson(R"({"speed": [1, 2], "palette": ["#FF0000", [0, 0, 1]], "loop": true})", &err)) << err;
  EXPECT_EQ(fx->burstCount, 3);
  EXPECT_FLOAT_EQ(fx->speed.max, 2);
  EXPECT_TRUE(fx->loop);
  ASSERT_EQ(fx->palette.size(), 2u);
  fx->Emit(40);
  RecordingList dl;
  fx->Populate(dl, 1);
  // Each particle takes one palette entry whole; a blend of red and blue would fail.
  for (const SpriteDraw& d : dl.sprites) {
    const bool red = d.tint == Color(1, 0, 0, 1), blue = d.tint == Color(0, 0, 1, 1);
    EXPECT_TRUE(red || blue);
  }

  // The first row puts a valid speed before the bad rate: speed.max must still be 2 afterwards, so
  // nothing may be applied until the whole preset has been accepted. An unknown key is refused
  // too, and the error has to name the culprit.
  const struct {
    const char* json;
    const char* reason;
  } bad[] = {
      {R"({"speed": [5, 6], "rate": "fast"})", "rate"},
      {R"({"gravity": [0]})", "gravity"},
      {R"({"startColor": "#nothex"})", "startColor"},
      {R"({"sparkliness": 3})", "sparkliness"},
      {R"([1, 2])", "object"},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.json);
    EXPECT_FALSE(fx->ApplyJson(b.json, &err));
    EXPECT_NE(err.find(b.reason), std::string::npos) << err;
    EXPECT_FLOAT_EQ(fx->speed.max, 2);
    EXPECT_FLOAT_EQ(fx->gravity.y, 0);
  }
  LogCapture log;
  EXPECT_FALSE(fx->LoadPreset("fx/no_such_effect"));
  EXPECT_EQ(log.Count(LogLevel::Error, "ParticleEffect: preset not found: fx/no_such_effect"), 1);
}

}  // namespace
