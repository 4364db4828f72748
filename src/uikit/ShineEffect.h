#pragma once
// A bright band that sweeps across a picture again and again: from -0.5 to
// 1.5 (or back, with inverseDirection) at shineSpeed units per second, then a
// pause of waitBetweenShines (on a settled screen, IdleMotion::fidgetEvery
// from the end of one sweep to the next at the least). Drawn by the "UI/Shine" material of the picture
// (a sprite renderer, else an image, on the same object); the effect works on
// its own copy of that material so pictures sharing one do not sweep alike.

#include "platform/core/Component.h"
#include "platform/media/Material.h"

class Image;
class SpriteRenderer;

class ShineEffect : public Component {
 public:
  bool activateOnEnable = true;
  float currentPercentage = 0;
  Ref<SpriteRenderer> _spriteRenderer;
  Ref<Image> _image;
  float shineWidth = 0.343f;
  float slope = 1.54f;
  bool inverseDirection = false;
  float shineSpeed = 2.2f;
  float waitBetweenShines = 1;
  float firstWait = 0;
  float targetPercentage = 0;
  MaterialRef _myMaterial;
  int rectID = 0, shinePercentageID = 0, shineSlopeID = 0, shineWidthID = 0, showShineID = 0;

  void ActivateShine();
  void DeactivateShine();
  // "_Rect" = the sprite's rectangle in its texture, as fractions.
  void SetLocalUV();

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void RestartBand();
  Routine Sweep();
};

// The variant whose band position (currentPercentage) is moved by an
// animation clip; each frame it hands the position to the material.
class ShineEffectWithAnim : public Component {
 public:
  bool activateOnEnable = true;
  float currentPercentage = 0;
  Ref<SpriteRenderer> _spriteRenderer;
  Ref<Image> _image;
  float shineWidth = 0.02f;
  float slope = 0.02f;
  bool inverseDirection = false;
  float targetPercentage = 0;
  MaterialRef _myMaterial;
  int rectID = 0, shinePercentageID = 0, shineSlopeID = 0, shineWidthID = 0, showShineID = 0;

  void SetupShine() { SetLocalUV(); }
  void SetLocalUV();

 protected:
  void OnCreate() override;
  void OnEnable() override { SetLocalUV(); }
  void OnUpdate() override;
};
