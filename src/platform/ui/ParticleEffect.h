#pragma once
// Particle effects: bursts and streams of small sprites with a speed, a
// direction spread, gravity, spin, and colour, alpha and size over their life.
// The effect emits from its object's world position (move the object to move
// the effect); emitted particles live in world space and stay where they fly.
// It draws where its object sits in the canvas order and never catches the
// pointer. Particles advance once per frame after OnUpdate.
//
//   auto* fx = obj->AddComponent<ParticleEffect>();
//   fx->LoadPreset("fx/sparkle");   // or set the fields one by one
//   fx->Play();
//
// Presets are JSON files under assets/fx/ (sparkle, confetti, explosion,
// smoke, stars_rain) whose keys are the field names below: numbers, ranges as
// a number or [min, max], vectors as [x, y], colours as "#RRGGBB[AA]" or
// [r, g, b, a], "palette" as a list of colours, curves in AnimationCurve's
// JSON form, "sprite" as a path under assets/. Keys left out keep their value.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/Graphic.h"

struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleEffect : public Graphic {
 public:
  ParticleEffect() { raycastTarget = false; }

  SpriteRef sprite;    // none: small solid squares of the colour
  int burstCount = 0;  // particles emitted at once by Play()
  float rate = 0;      // particles per second while playing (stream)
  float duration = 1;  // seconds the stream emits
  bool loop = false;   // stream again after `duration`, until Stop()
  bool playOnEnable = false;
  int maxParticles = 200;

  FloatRange lifetime{1.0f};       // seconds
  FloatRange speed{200, 400};      // reference units per second
  FloatRange angle{0, 360};        // direction, degrees counter-clockwise from +x
  FloatRange startSize{24, 40};    // reference units (square)
  FloatRange startRotation{0, 0};  // degrees
  FloatRange spin{0, 0};           // degrees per second
  Vec2 gravity{0, -600};           // reference units per second squared
  Vec2 emitArea{0, 0};             // width/height of the emission rectangle (centred)
  // Over the particle's life (0..1). Colour goes from startColor to endColor,
  // or, with a palette, each particle keeps one colour picked from it; the
  // curves multiply alpha and size (empty curve: 1).
  Color startColor = Color::White();
  Color endColor = Color::White();
  std::vector<Color> palette;
  AnimationCurve alphaOverLife;
  AnimationCurve sizeOverLife;

  // Sets the fields from a preset under assets/ ("fx/confetti"). False, one
  // error line and the fields untouched when it is missing or malformed.
  bool LoadPreset(const std::string& path);
  bool ApplyJson(const std::string& text, std::string* error = nullptr);

  // Emits burstCount at once and starts the stream (when rate > 0).
  void Play();
  // Emits `n` particles now.
  void Emit(int n);
  // Stops emitting; with `clear` the living particles vanish too.
  void Stop(bool clear = false);
  bool isPlaying() const { return playing_; }  // the stream is emitting
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  struct Particle {
    Vec2 position;  // world
    Vec2 velocity;
    float rotation = 0;
    float spin = 0;
    float size = 0;
    float age = 0;
    float lifetime = 1;
    int paletteIndex = -1;  // colour from the palette, or -1
  };
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances by dt seconds; the engine calls this once per frame.
  void Simulate(float dt);

  void Populate(DrawList& dl, float alpha) override;
  bool DrawsSomething() const override { return !particles_.empty(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Spawn();
  std::vector<Particle> particles_;
  bool playing_ = false;
  float streamTime_ = 0;
  float emitCarry_ = 0;
  bool registered_ = false;
  int64_t playFrame_ = -1;  // frame in which Play() ran, when inside a frame
};
