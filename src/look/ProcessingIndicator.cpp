/*
 * Builds and runs the busy overlay. Spawn makes the object tree and wires the component, the
 * static show and hide calls find the one instance and change its state, and the per-frame update
 * turns the spinner while that state is visible. One flag, bIndicatorIsVisible, links them; calls
 * are not counted, so two shows are ended by one hide. Spawn has to come first: without an
 * instance, show and hide log a warning and do nothing.
 */
#include "look/ProcessingIndicator.h"

#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/OnePerProgram.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

void ProcessingIndicator::OnCreate() {
  if (!ClaimOnePerProgram(this, s_instance, created)) return;
}

void ProcessingIndicator::OnDestroy() { ReleaseOnePerProgram(this, s_instance, created); }

void ProcessingIndicator::OnUpdate() {
  // The step is per frame, not per second, so the speed follows the frame rate: 4 degrees at 60
  // frames a second is 240 degrees a second. Subtracting makes the turn clockwise.
  if (bIndicatorIsVisible && indicatorRT)
    indicatorRT->transform().SetLocalRotation(indicatorRT->transform().localRotation() - rotateSpeed);
}

void ProcessingIndicator::ShowProcessIndicator() {
  ProcessingIndicator* self = Instance();
  if (!self) {
    Log::Warning("ShowProcessIndicator instance is null");
    return;
  }
  // A repeated show stops here, so neither the fade nor the sound starts again over a visible
  // overlay.
  if (self->bIndicatorIsVisible) {
    Log::Warning("Processin indicator already visible");
    return;
  }
  if (self->m_animator) self->m_animator->Play("FadeIn", 0, 0);
  self->bIndicatorIsVisible = true;
  if (self->onShowEffect) AudioManager::PlayEffect(self->onShowEffect);
}

void ProcessingIndicator::HideProcessIndicator() {
  ProcessingIndicator* self = Instance();
  if (!self) {
    Log::Warning("ShowProcessIndicator instance is null");
    return;
  }
  if (!self->bIndicatorIsVisible) {
    Log::Warning("Processin indicator already not visible");
    return;
  }
  if (self->onHideEffect) AudioManager::PlayEffect(self->onHideEffect);
  if (self->m_animator) self->m_animator->Play("FadeOut", 0, 0);
  // The flag drops as soon as the fade-out starts, so the spinner stands still while the overlay
  // fades.
  self->bIndicatorIsVisible = false;
}

SceneObject* ProcessingIndicator::Spawn() {
  SceneObject* root = SceneObject::CreateUI("ProcessingIndicator");
  root->AddComponent<Canvas>()->sortingOrder = SortOrder::Overlay;  // over the screens, under the curtains
  SceneObject* panel = SceneObject::CreateUI("Panel", root);
  panel->transform().SetStretch();
  panel->AddComponent<CanvasGroup>()->alpha = 0;
  auto* dim = panel->AddComponent<Image>();  // stops taps while busy
  dim->color = Palette::Night.WithAlpha(0.55f);
  SceneObject* spinner = SceneObject::CreateUI("Spinner", panel);
  spinner->transform().SetFixed({0.5f, 0.5f}, {0, 0}, {220, 220});
  auto* img = spinner->AddComponent<Image>();
  img->sprite = LoadSprite("sprites/shell/spinner.svg");
  img->preserveAspect = true;
  img->raycastTarget = false;
  // Starts hidden. Show and hide do not touch the panel themselves; they leave its appearance to
  // the animator's states.
  panel->SetActive(false);
  auto* animator = root->AddComponent<Animator>();
  animator->LoadController("anim/processingIndicator");
  auto* pi = root->AddComponent<ProcessingIndicator>();
  pi->m_animator = animator;
  pi->indicatorRT = spinner;
  pi->onShowEffect = AudioEffects::Get("panelShow");
  pi->onHideEffect = AudioEffects::Get("panelHide");
  return root;
}
