/*
 * Presents the final score with one of two decorations, normal or new best. OnStart hides both,
 * Show reads the score from gameStatus at that moment and switches on the one that applies, and
 * B_Menu hands the exit to ExerciseManager.
 */
#include "gameplay/EndOfActivityDisplay.h"

#include <string>

#include "audio/AudioManager.h"
#include "gameplay/ExerciseManager.h"
#include "model/GameStatus.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

void EndOfActivityDisplay::OnStart() {
  if (normalScoreGO) normalScoreGO->SetActive(false);
  if (newScoreGO) newScoreGO->SetActive(false);
}

void EndOfActivityDisplay::Show(bool bIsNewMaxScore) {
  AudioManager::PlayEffect(fadeIn);
  if (animator) animator->Play("FadeIn");
  if (scoreTMP && gameStatus) scoreTMP->SetText(std::to_string(gameStatus->currentScore));
  if (normalScoreGO) normalScoreGO->SetActive(!bIsNewMaxScore);
  if (newScoreGO) newScoreGO->SetActive(bIsNewMaxScore);
  if (bIsNewMaxScore) AudioManager::PlayEffect(newScoreEffect);
}

void EndOfActivityDisplay::Hide() {
  if (animator) animator->Play("FadeOut");
}

void EndOfActivityDisplay::B_Menu() {
  // Sounds on each press, even when the manager ignores a repeated request to leave.
  AudioManager::PlayButtonForwardEffect();
  if (ExerciseManager* em = ExerciseManager::Instance()) em->GoToSelectorFromEndOfGamePanel();
}
