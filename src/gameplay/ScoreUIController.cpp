#include "gameplay/ScoreUIController.h"

#include <string>

#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

void ScoreUIController::SetScoreUIValue(int score) {
  if (currentScoreText) currentScoreText->SetText(std::to_string(score));
}

void ScoreUIController::GivePointsAnim(int newTotalScore, int scoreToAdd) {
  SetScoreUIValue(newTotalScore);
  // append(), not "literal" + temporary: GCC 12 warns falsely (-Wrestrict) on that.
  if (scoreToAddText) scoreToAddText->SetText(std::string("+").append(std::to_string(scoreToAdd)));
  if (addScoreAnimator) addScoreAnimator->Play("FadeIn");
}
