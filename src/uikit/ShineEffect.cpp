#include "uikit/ShineEffect.h"

#include <algorithm>

#include "platform/core/IdleMotion.h"
#include "platform/core/Math.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteRenderer.h"

namespace {

struct Ids {
  int rect, percentage, slope, width, show;
};
Ids LookUpIds() {
  return {Material::PropertyToID("_Rect"), Material::PropertyToID("_ShinePercentage"), Material::PropertyToID("_Slope"),
          Material::PropertyToID("_ShineWidth"), Material::PropertyToID("_ShowShine")};
}

// Finds the picture and gives it a material of its own (a copy of the one it
// had), which the effect then drives.
template <class Effect>
void SetUp(Effect& e, SceneObject* obj) {
  const Ids ids = LookUpIds();
  e.rectID = ids.rect;
  e.shinePercentageID = ids.percentage;
  e.shineSlopeID = ids.slope;
  e.shineWidthID = ids.width;
  e.showShineID = ids.show;
  e._spriteRenderer = obj->GetComponent<SpriteRenderer>();
  e._image = obj->GetComponent<Image>();
  Graphic* g = e._spriteRenderer ? static_cast<Graphic*>(e._spriteRenderer.get()) : e._image.get();
  if (g && g->material) {
    g->material = g->material->Clone();
    e._myMaterial = g->material;
  }
  if (e._myMaterial) e._myMaterial->SetVector(e.rectID, Vec4{0, 0, 0, 0});
}

template <class Effect>
void WriteUV(Effect& e) {
  const Sprite* sprite = nullptr;
  if (e._spriteRenderer)
    sprite = e._spriteRenderer->sprite.get();
  else if (e._image)
    sprite = e._image->sprite.get();
  if (!e._spriteRenderer && !e._image) {
    Log::Error("ShineEffect: Cannot set UV cuz there isnt a sprite renderer or image");
    return;
  }
  if (!e._myMaterial) return;
  const Rect r = sprite ? sprite->textureRect : Rect{0, 0, 1, 1};
  e._myMaterial->SetVector(e.rectID, Vec4{r.xMin(), r.yMin(), r.xMax(), r.yMax()});
}

}  // namespace

// ---------------------------------------------------------------- ShineEffect

void ShineEffect::OnCreate() { SetUp(*this, owner()); }

void ShineEffect::OnEnable() {
  if (activateOnEnable) ActivateShine();
}

void ShineEffect::SetLocalUV() { WriteUV(*this); }

void ShineEffect::RestartBand() {
  currentPercentage = inverseDirection ? 1.5f : -0.5f;
  targetPercentage = inverseDirection ? -0.5f : 1.5f;
  if (!_myMaterial) return;
  _myMaterial->SetFloat(shinePercentageID, currentPercentage);
  _myMaterial->SetFloat(shineWidthID, shineWidth);
  _myMaterial->SetFloat(shineSlopeID, slope);
}

void ShineEffect::ActivateShine() {
  SetLocalUV();
  RestartBand();
  StopAllRoutines();
  StartRoutine(Sweep());
  if (_myMaterial) _myMaterial->SetFloat(showShineID, 1);
}

void ShineEffect::DeactivateShine() {
  StopAllRoutines();
  SetLocalUV();
  RestartBand();
  if (_myMaterial) _myMaterial->SetFloat(showShineID, 0);
}

Routine ShineEffect::Sweep() {
  if (firstWait != 0) co_await Seconds(firstWait);
  while (true) {
    while (inverseDirection ? currentPercentage > targetPercentage : currentPercentage < targetPercentage) {
      const float step = shineSpeed * IdleMotion::Delta();  // frames: decorative, slower while the screen is still
      currentPercentage += inverseDirection ? -step : step;
      if (_myMaterial) _myMaterial->SetFloat(shinePercentageID, currentPercentage);
      co_await NextFrame();
    }
    while (IdleMotion::Delta() <= 0) co_await NextFrame();  // frames: parked on a decorative step too
    RestartBand();
    const double sweptAt = Time::time();
    co_await Seconds(waitBetweenShines);
    // On a settled screen a glint comes as seldom as a resting loop fidgets (counted
    // from this one or from the calm's start, whichever is later): each sweep
    // redraws the button a dozen times for nobody's hand.
    while (IdleMotion::settled() && std::min(Time::time() - sweptAt, IdleMotion::calmTime()) < IdleMotion::fidgetEvery)
      co_await NextFrame();
  }
}

// ---------------------------------------------------------------- ShineEffectWithAnim

void ShineEffectWithAnim::OnCreate() { SetUp(*this, owner()); }

void ShineEffectWithAnim::SetLocalUV() { WriteUV(*this); }

void ShineEffectWithAnim::OnUpdate() {
  if (_myMaterial) _myMaterial->SetFloat(shinePercentageID, currentPercentage);
}
