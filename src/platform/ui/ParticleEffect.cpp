#include "platform/ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/system/Random.h"

// Sections: registry and frame hook, emitting, simulating, drawing.

namespace {

std::vector<Ref<ParticleEffect>>& Live() {
  static std::vector<Ref<ParticleEffect>> v;
  return v;
}

void InstallHook() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  World::Get().AddHook(HookPhase::PostUpdate, [] {
    std::vector<Ref<ParticleEffect>> now = Live();
    const float dt = Time::deltaTime();
    for (auto& p : now)
      if (ParticleEffect* fx = p.get(); fx && fx->isActiveAndEnabled()) fx->Simulate(dt);
  });
}

float Pick(FloatRange r) { return r.min == r.max ? r.min : Random::Range(std::min(r.min, r.max), std::max(r.min, r.max)); }

float CurveOr1(const AnimationCurve& c, float t) { return c.empty() ? 1.0f : c.Evaluate(t); }

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

}  // namespace

// ---------------------------------------------------------------- registry

void ParticleEffect::OnEnable() {
  InstallHook();
  if (!registered_) {
    Live().push_back(this);
    registered_ = true;
  }
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  auto& v = Live();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const Ref<ParticleEffect>& r) { return !r || r.get() == this; }),
          v.end());
  registered_ = false;
  playing_ = false;
  particles_.clear();
}

// ---------------------------------------------------------------- emitting

void ParticleEffect::Play() {
  playFrame_ = World::Get().inFrame() ? Time::frameCount() : -1;
  streamTime_ = 0;
  emitCarry_ = 0;
  playing_ = rate > 0 && duration > 0;
  Emit(burstCount);
}

void ParticleEffect::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleEffect::Emit(int n) {
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleEffect::Spawn() {
  if (!gameObject()) return;
  const Transform& t = transform();
  Particle p;
  p.position = t.position().xy();
  if (emitArea.x > 0 || emitArea.y > 0)
    p.position += Vec2{(Random::Value() - 0.5f) * emitArea.x, (Random::Value() - 0.5f) * emitArea.y};
  const float dir = (Pick(angle) + t.rotation()) * kDegToRad;
  const float v = Pick(speed);
  p.velocity = {std::cos(dir) * v, std::sin(dir) * v};
  p.rotation = Pick(startRotation);
  p.spin = Pick(spin);
  p.size = Pick(startSize);
  p.lifetime = std::max(0.001f, Pick(lifetime));
  particles_.push_back(p);
}

// ---------------------------------------------------------------- simulating

void ParticleEffect::Simulate(float dt) {
  if (playFrame_ >= 0 && playFrame_ == Time::frameCount()) return;  // played this frame: nothing elapsed
  playFrame_ = -1;
  // Age and move; the dead are dropped, keeping the others in order.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    particles_[w++] = p;
  }
  particles_.resize(w);

  if (!playing_) return;
  float step = dt;
  if (streamTime_ + step >= duration && !loop) step = std::max(0.0f, duration - streamTime_);
  streamTime_ += dt;
  emitCarry_ += rate * step;
  // A hair of slack: sums of fixed steps drift, and 20/s for 0.5 s is 10.
  const int n = static_cast<int>(emitCarry_ + 1e-4f);
  emitCarry_ = std::max(0.0f, emitCarry_ - static_cast<float>(n));
  Emit(n);
  if (streamTime_ >= duration - 1e-5f) {
    if (loop)
      streamTime_ = std::fmod(streamTime_, duration);
    else
      playing_ = false;
  }
}

// ---------------------------------------------------------------- drawing

void ParticleEffect::Populate(DrawList& dl, float alpha) {
  for (const Particle& p : particles_) {
    const float life = Clamp01(p.age / p.lifetime);
    Color c = Color::Lerp(startColor, endColor, life) * color;
    c.a *= alpha * CurveOr1(alphaOverLife, life);
    if (c.a <= 0) continue;
    const float size = p.size * CurveOr1(sizeOverLife, life);
    if (size <= 0) continue;
    SpriteDraw d;
    d.sprite = sprite.get();
    d.world = Mat2D::TRS(p.position, p.rotation, {1, 1});
    d.local = {-size / 2, -size / 2, size, size};
    d.tint = c;
    d.material = material.get();
    d.mode = SpriteDrawMode::PreserveAspect;
    dl.Draw(d);
  }
}
