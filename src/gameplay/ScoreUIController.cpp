/*
 * Writes the total into its label and, when points arrive, also fills the "+N" label and starts
 * its fade; unassigned references are skipped.
 */
#include "gameplay/ScoreUIController.h"

#include <string>

#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

void ScoreUIController::SetScoreUIValue(int score) {
  if (currentScoreText) currentScoreText->SetText(std::to_string(score));
}

void ScoreUIController::GivePointsAnim(int newTotalScore, int scoreToAdd) {
  SetScoreUIValue(newTotalScore);
  if (scoreToAddText) scoreToAddText->SetText("+" + std::to_string(scoreToAdd));
  if (addScoreAnimator) addScoreAnimator->Play("FadeIn");
}
