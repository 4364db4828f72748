/*
 * Shows both race banners at once and puts each on the right player's half. The scene's layout
 * serves a win by the upper player; for the other result, Show swaps the two banners before they
 * become visible.
 */
#include "gameplay/EndOfActivityDisplay1vs1.h"

#include "audio/AudioManager.h"
#include "gameplay/ExerciseManager1vs1.h"
#include "platform/ui/Animator.h"

void EndOfActivityDisplay1vs1::OnStart() {
  if (winner) winner->SetActive(false);
  if (loser) loser->SetActive(false);
}

void EndOfActivityDisplay1vs1::Show(bool upperPlayerWin) {
  if (_animator) _animator->Play("FadeIn1vs1", 0, 0);
  AudioManager::PlayEffect(winnerParticlesEffect);
  AudioManager::PlayEffect(fadeIn);
  if (!upperPlayerWin && winner && loser) {
    // The winner banner goes to the bottom player's half, turned to face them.
    Transform& w = winner->transform();
    Transform& l = loser->transform();
    // Both places are copied before either banner moves, since the first SetPosition would
    // overwrite a value the second needs. The swap starts from the current places, so a second
    // call for the same result would undo it.
    const Vec3 wp = w.position(), lp = l.position();
    const float wr = w.rotation(), lr = l.rotation();
    w.SetPosition(lp);
    w.SetRotation(lr);
    l.SetPosition(wp);
    l.SetRotation(wr);
  }
  if (winner) winner->SetActive(true);
  if (loser) loser->SetActive(true);
}

void EndOfActivityDisplay1vs1::Hide() {
  if (_animator) _animator->Play("FadeOut1vs1", 0, 0);
}

void EndOfActivityDisplay1vs1::B_Menu() {
  if (ExerciseManager1vs1* m = ExerciseManager1vs1::Instance()) m->GoToSelectorFromEndOfGamePanel();
  AudioManager::PlayButtonForwardEffect();
}
