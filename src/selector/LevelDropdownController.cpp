/*
 * Folds and unfolds the dropdown with tweens that run side by side, steered by two flags.
 * animPlaying is set when a move starts and cleared by its completion callback, and isShown picks
 * the direction of the next press. Only the two press handlers check the lock; ShowDropdown and
 * HideDropdown start at once when called directly.
 */
#include "selector/LevelDropdownController.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Tween.h"

void LevelDropdownController::OnStart() {
  isShown = false;
  animPlaying = false;
  if (dropdownCanvas) dropdownCanvas->SetEnabled(false);
  if (dropdownCanvasGroup) dropdownCanvasGroup->alpha = 0;
  // The folded pose: no height for the body and no width for the arrow, the axes that the tweens
  // open to 1.
  if (dropdownGO) dropdownGO->transform().SetLocalScale({1, 0, 1});
  if (arrowGO) arrowGO->transform().SetLocalScale({0, 1, 1});
}

void LevelDropdownController::DropdownButtonPressed() {
  if (animPlaying) return;
  if (isShown)
    HideDropdown();
  else
    ShowDropdown();
}

void LevelDropdownController::ShowDropdown() {
  isShown = true;
  animPlaying = true;
  if (dropdownCanvas) dropdownCanvas->SetEnabled(true);
  if (dropdownCanvasGroup) Tween::Alpha(dropdownCanvasGroup, 1, kAnimTime);
  if (dropdownGO) {
    const Vec3 s = dropdownGO->transform().localScale();
    Tween::Scale(dropdownGO, Vec3{s.x, 1, s.z}, kAnimTime);
  }
  // The callback may run after this component is gone, so it holds a Ref it can test.
  Ref<LevelDropdownController> self(this);
  auto done = [self] {
    if (self) self->animPlaying = false;
  };
  // The tweens last equally long, so one callback is enough. Without an arrow the lock is released
  // at once, or later presses would stay ignored.
  if (arrowGO) {
    const Vec3 s = arrowGO->transform().localScale();
    Tween::Scale(arrowGO, Vec3{1, s.y, s.z}, kAnimTime).OnComplete(done);
  } else {
    done();
  }
}

void LevelDropdownController::B_TapOutside() {
  if (isShown && !animPlaying) HideDropdown();
}

void LevelDropdownController::HideDropdown() {
  animPlaying = true;
  if (dropdownCanvasGroup) Tween::Alpha(dropdownCanvasGroup, 0, kAnimTime);
  if (arrowGO) {
    const Vec3 s = arrowGO->transform().localScale();
    Tween::Scale(arrowGO, Vec3{0, s.y, s.z}, kAnimTime);
  }
  Ref<LevelDropdownController> self(this);
  auto done = [self] {
    if (!self) return;
    // Switched off only after folding, so that the closing can be seen.
    if (self->dropdownCanvas) self->dropdownCanvas->SetEnabled(false);
    self->isShown = false;
    self->animPlaying = false;
  };
  if (dropdownGO) {
    const Vec3 s = dropdownGO->transform().localScale();
    Tween::Scale(dropdownGO, Vec3{s.x, 0, s.z}, kAnimTime).OnComplete(done);
  } else {
    done();
  }
}
