/*
 * Emits particles into a vector, ages and moves them each step, and turns each visible one into a
 * sprite draw. Play resets the stream and fires the burst; Simulate then moves the living
 * particles before it emits the stream's new ones, all through Emit and its cap. Particles hold
 * world positions, so the object's transform matters only at the moment of spawning. Presets are
 * read through a table of setters into a temporary effect and copied over only once every key has
 * been accepted.
 */
#include "platform/ui/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/FrameRegistry.h"
#include "platform/core/HtmlColor.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/system/Resources.h"
#include "platform/system/Time.h"

// Sections: registry and frame hook, presets, emitting, simulating, drawing.

namespace {

void SimulateEffect(ParticleEffect& fx, float dt) { fx.Simulate(dt); }
using Registry = FrameRegistry<ParticleEffect, SimulateEffect>;

float Pick(FloatRange r) {
  // Equal ends skip the random draw, and swapped ends are put in order, so [5, 2] works like [2,
  // 5].
  return r.min == r.max ? r.min : Random::Range(std::min(r.min, r.max), std::max(r.min, r.max));
}

float CurveOr1(const AnimationCurve& c, float t) { return c.empty() ? 1.0f : c.Evaluate(t); }

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

}  // namespace

// ---------------------------------------------------------------- registry

void ParticleEffect::OnEnable() {
  Registry::Enable(this, registered_);
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
  Registry::Disable(this, registered_);
  // The living particles go too, so an effect enabled again starts empty.
  playing_ = false;
  particles_.clear();
}

// ---------------------------------------------------------------- presets

namespace {

using nlohmann::json;

// Thrown by the readers below and turned into the error text by ApplyJson, so it does not leave
// this file.
struct PresetError {
  std::string what;
};

float Num(const json& v, const char* key) {
  if (!v.is_number()) throw PresetError{std::string(key) + ": expected a number"};
  return v.get<float>();
}

FloatRange RangeOf(const json& v, const char* key) {
  if (v.is_number()) return FloatRange(v.get<float>());
  if (v.is_array() && v.size() == 2) return FloatRange(Num(v[0], key), Num(v[1], key));
  throw PresetError{std::string(key) + ": expected a number or [min, max]"};
}

Vec2 VecOf(const json& v, const char* key) {
  if (v.is_array() && v.size() == 2) return {Num(v[0], key), Num(v[1], key)};
  throw PresetError{std::string(key) + ": expected [x, y]"};
}

Color ColorOf(const json& v, const char* key) {
  Color c;
  // A string that does not parse falls through to the error at the end.
  if (v.is_string() && HtmlColor::TryParse(v.get<std::string>(), c)) return c;
  if (v.is_array() && (v.size() == 3 || v.size() == 4))
    return {Num(v[0], key), Num(v[1], key), Num(v[2], key), v.size() == 4 ? Num(v[3], key) : 1.0f};
  throw PresetError{std::string(key) + ": expected a colour"};
}

AnimationCurve CurveOf(const json& v, const char* key) {
  std::string err;
  auto c = AnimationCurve::FromJson(v, &err);
  if (!c) throw PresetError{std::string(key) + ": " + err};
  return *c;
}

bool BoolOf(const json& v, const char* key) {
  if (!v.is_boolean()) throw PresetError{std::string(key) + ": expected true or false"};
  return v.get<bool>();
}

// The settings a preset may hold, each with how it is read.
using Setter = void (*)(ParticleEffect&, const json&, const char*);
// Built once, on first use. The lambdas capture nothing, which lets them convert to plain function
// pointers. A setting added here must be added to CopySettings as well.
const std::map<std::string, Setter>& Setters() {
  using P = ParticleEffect;
  using J = json;
  static const std::map<std::string, Setter> setters = {
      {"sprite",
       [](P& p, const J& v, const char*) {
         if (!v.is_string()) throw PresetError{"sprite: expected a path"};
         p.sprite = LoadSprite(v.get<std::string>());
       }},
      {"burstCount", [](P& p, const J& v, const char* k) { p.burstCount = static_cast<int>(Num(v, k)); }},
      {"rate", [](P& p, const J& v, const char* k) { p.rate = Num(v, k); }},
      {"duration", [](P& p, const J& v, const char* k) { p.duration = Num(v, k); }},
      {"loop", [](P& p, const J& v, const char* k) { p.loop = BoolOf(v, k); }},
      {"playOnEnable", [](P& p, const J& v, const char* k) { p.playOnEnable = BoolOf(v, k); }},
      {"maxParticles", [](P& p, const J& v, const char* k) { p.maxParticles = static_cast<int>(Num(v, k)); }},
      {"lifetime", [](P& p, const J& v, const char* k) { p.lifetime = RangeOf(v, k); }},
      {"speed", [](P& p, const J& v, const char* k) { p.speed = RangeOf(v, k); }},
      {"angle", [](P& p, const J& v, const char* k) { p.angle = RangeOf(v, k); }},
      {"startSize", [](P& p, const J& v, const char* k) { p.startSize = RangeOf(v, k); }},
      {"startRotation", [](P& p, const J& v, const char* k) { p.startRotation = RangeOf(v, k); }},
      {"spin", [](P& p, const J& v, const char* k) { p.spin = RangeOf(v, k); }},
      {"gravity", [](P& p, const J& v, const char* k) { p.gravity = VecOf(v, k); }},
      {"emitArea", [](P& p, const J& v, const char* k) { p.emitArea = VecOf(v, k); }},
      {"startColor", [](P& p, const J& v, const char* k) { p.startColor = ColorOf(v, k); }},
      {"endColor", [](P& p, const J& v, const char* k) { p.endColor = ColorOf(v, k); }},
      {"palette",
       [](P& p, const J& v, const char* k) {
         if (!v.is_array()) throw PresetError{"palette: expected a list of colours"};
         // The temporary starts with the current palette; without this the preset's colours would
         // be appended to it.
         p.palette.clear();
         for (const json& c : v) p.palette.push_back(ColorOf(c, k));
       }},
      {"alphaOverLife", [](P& p, const J& v, const char* k) { p.alphaOverLife = CurveOf(v, k); }},
      {"sizeOverLife", [](P& p, const J& v, const char* k) { p.sizeOverLife = CurveOf(v, k); }},
  };
  return setters;
}

// The preset's settings only (not the particles, nor the component's state).
void CopySettings(const ParticleEffect& from, ParticleEffect& to) {
  // A field missing from this list would be parsed from a preset and then lost, since ApplyJson
  // copies through here in both directions.
  to.sprite = from.sprite;
  to.burstCount = from.burstCount;
  to.rate = from.rate;
  to.duration = from.duration;
  to.loop = from.loop;
  to.playOnEnable = from.playOnEnable;
  to.maxParticles = from.maxParticles;
  to.lifetime = from.lifetime;
  to.speed = from.speed;
  to.angle = from.angle;
  to.startSize = from.startSize;
  to.startRotation = from.startRotation;
  to.spin = from.spin;
  to.gravity = from.gravity;
  to.emitArea = from.emitArea;
  to.startColor = from.startColor;
  to.endColor = from.endColor;
  to.palette = from.palette;
  to.alphaOverLife = from.alphaOverLife;
  to.sizeOverLife = from.sizeOverLife;
}

}  // namespace

bool ParticleEffect::ApplyJson(const std::string& text, std::string* error) {
  try {
    const json j = json::parse(text);
    if (!j.is_object()) throw PresetError{"expected an object"};
    // Parse into a copy of the settings first, so a bad preset changes nothing.
    ParticleEffect tmp;
    // Starting from the current values is what lets keys left out keep theirs.
    CopySettings(*this, tmp);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const auto setter = Setters().find(it.key());
      // One unknown key rejects the whole preset, so a misspelt setting is reported instead of
      // ignored.
      if (setter == Setters().end()) throw PresetError{"unknown key " + it.key()};
      setter->second(tmp, it.value(), it.key().c_str());
    }
    CopySettings(tmp, *this);
    return true;
  } catch (const PresetError& e) {
    // The caller may pass no error string; the return value still tells of the failure.
    if (error) *error = e.what;
  } catch (const json::exception& e) {
    if (error) *error = e.what();
  }
  return false;
}

bool ParticleEffect::LoadPreset(const std::string& path) {
  auto text = Resources::LoadText(path, {".json"});
  if (!text) {
    Log::Error("ParticleEffect: preset not found: " + path);
    return false;
  }
  std::string err;
  if (!ApplyJson(*text, &err)) {
    Log::Error("ParticleEffect: bad preset " + path + ": " + err);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- emitting

void ParticleEffect::Play() {
  // Remembers the frame so that Simulate skips the rest of it. Outside a frame there is nothing to
  // skip, and -1 says so.
  playFrame_ = World::Get().inFrame() ? Time::frameCount() : -1;
  streamTime_ = 0;
  emitCarry_ = 0;
  // Without a positive rate and duration there is only the burst, and isPlaying stays false.
  // Particles from an earlier Play live on.
  playing_ = rate > 0 && duration > 0;
  Emit(burstCount);
}

void ParticleEffect::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleEffect::Emit(int n) {
  // At the cap the rest of the request is dropped; living particles are not replaced. A zero or
  // negative count emits nothing.
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleEffect::Spawn() {
  if (!owner()) return;
  const Transform& t = transform();
  Particle p;
  p.position = t.position().xy();
  // The offset is added along the world axes: the object's rotation turns the direction of flight
  // below, but not this area. An area of 20 by 10 spreads at most 10 and 5 units from the centre.
  if (emitArea.x > 0 || emitArea.y > 0)
    p.position += Vec2{(Random::Value() - 0.5f) * emitArea.x, (Random::Value() - 0.5f) * emitArea.y};
  const float dir = (Pick(angle) + t.rotation()) * kDegToRad;
  const float v = Pick(speed);
  p.velocity = {std::cos(dir) * v, std::sin(dir) * v};
  p.rotation = Pick(startRotation);
  p.spin = Pick(spin);
  p.size = Pick(startSize);
  // The floor keeps Populate from dividing by zero when it works out age over lifetime.
  p.lifetime = std::max(0.001f, Pick(lifetime));
  // Only the index is kept, so a later change to the palette also recolours living particles.
  if (!palette.empty()) p.paletteIndex = Random::Range(0, static_cast<int>(palette.size()));
  particles_.push_back(p);
}

// ---------------------------------------------------------------- simulating

void ParticleEffect::Simulate(float dt) {
  // The skip lasts for that one frame; the reset below lets later calls through.
  if (playFrame_ >= 0 && playFrame_ == Time::frameCount()) return;  // played this frame: nothing elapsed
  playFrame_ = -1;
  // Age and move; the dead are dropped, keeping the others in order.
  size_t w = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    // Velocity is updated before position, so gravity already acts in a particle's first step.
    // Swapping the two would change the flight paths.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
    // Survivors slide down over the dead: if the second of three dies, the third moves to slot 1
    // and the resize cuts the list to two. Keeping the order also keeps the drawing order steady.
    particles_[w++] = p;
  }
  particles_.resize(w);

  if (!playing_) return;
  float step = dt;
  // The last step of a stream that does not loop counts only up to its end: with duration 0.5,
  // time 0.45 and dt 0.1, only 0.05 s emits.
  if (streamTime_ + step >= duration && !loop) step = std::max(0.0f, duration - streamTime_);
  streamTime_ += dt;
  // Fractions carry over between frames. At 20 per second and steps of 0.02 s each adds 0.4, so
  // the third step reaches 1.2, emits one and keeps 0.2.
  emitCarry_ += rate * step;
  // A hair of slack: sums of fixed steps drift, and 20/s for 0.5 s is 10.
  const int n = static_cast<int>(emitCarry_ + 1e-4f);
  // The slack can round up past the carry, which would leave it slightly negative.
  emitCarry_ = std::max(0.0f, emitCarry_ - static_cast<float>(n));
  // Comes after the movement pass, so new particles are first drawn at age 0 where they spawned.
  Emit(n);
  // The small tolerance ends the stream on the expected step even if the summed time falls just
  // short. Particles already in flight live out their time.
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
    // Runs from 0 at birth to 1 at death and drives the colour blend and both curves.
    const float life = Clamp01(p.age / p.lifetime);
    // The range check matters when the palette was shortened after spawning; such particles fall
    // back to the start and end colours.
    Color c = (p.paletteIndex >= 0 && p.paletteIndex < static_cast<int>(palette.size())
                   ? palette[p.paletteIndex]
                   : Color::Lerp(startColor, endColor, life)) *
              color;
    c.a *= alpha * CurveOr1(alphaOverLife, life);
    if (c.a <= 0) continue;
    const float size = p.size * CurveOr1(sizeOverLife, life);
    if (size <= 0) continue;
    SpriteDraw d;
    d.sprite = sprite.get();
    // Unit scale: the object's own scale does not resize particles.
    d.world = Mat2D::TRS(p.position, p.rotation, {1, 1});
    // Centred on the origin, so the particle spins about its middle.
    d.local = {-size / 2, -size / 2, size, size};
    d.tint = c;
    d.material = material.get();
    d.mode = SpriteDrawMode::PreserveAspect;
    dl.Draw(d);
  }
}
