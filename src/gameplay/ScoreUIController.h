#pragma once
// A small score widget: the total, and a "+N" that pops in when points come.

#include "platform/core/Component.h"

class Animator;
class Text;

class ScoreUIController : public Component {
 public:
  Ref<Text> currentScoreText;
  Ref<Text> scoreToAddText;
  Ref<Animator> addScoreAnimator;

  void SetScoreUIValue(int score);
  void GivePointsAnim(int newTotalScore, int scoreToAdd);
};
