/*
 * Asks the manager every frame which card the start button would start, lights that card's glow
 * and switches the other cards' glows off. Without a target, all go off.
 */
#include "selector/StartTargetGlow.h"

#include <cmath>

#include "platform/system/Time.h"
#include "platform/ui/Image.h"
#include "selector/ActivityInMenu.h"
#include "selector/ActivitySelectorManager.h"
#include "selector/StartButtonUI.h"

void StartTargetGlow::OnUpdate() {
  ActivityInMenu* target = nullptr;
  if (manager && startButtonUI && startButtonUI->bPingPongActive) target = manager->CardForStartButton();
  // Phase 0 is the cosine's peak, so a newly marked card starts bright.
  if (target != marked_.get()) phase_ = 0;
  marked_ = target;
  phase_ += Time::deltaTime() * pulseSpeed;
  // Maps the cosine to 0..1; halfway, the default alpha is 0.55 + 0.45 * 0.5 = 0.775.
  const float wave = 0.5f + 0.5f * std::cos(phase_ * 6.2831853f);
  const float alpha = minimumAlpha + (1 - minimumAlpha) * wave;
  if (!manager) return;
  for (const auto& card : manager->activitiesList) {
    if (!card || !card->startTargetGlow) continue;
    const bool on = card.get() == target;
    card->startTargetGlow->SetEnabled(on);
    if (on) card->startTargetGlow->color.a = alpha;
  }
}
