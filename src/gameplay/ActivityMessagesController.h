#pragma once
// One player's feedback bubbles: right (plain, or with the points and the
// combo factor) and wrong, with their sounds. The bubbles fade in and out
// through the animator's "FadeIn" and "FadeOut" states.

#include "platform/core/Component.h"

class Animator;
struct AudioEffectSO;
class Text;

class ActivityMessagesController : public Component {
 public:
  Ref<Animator> animator;
  Ref<SceneObject> rightMessageGO;
  Ref<SceneObject> rightMessageWithScoreGO;
  Ref<SceneObject> comboCounterGO;
  Ref<SceneObject> wrongMessageGO;
  Ref<SceneObject> wrongMessageWithTimeGO;
  Ref<Text> timeText;
  Ref<Text> scoreBaseText;
  Ref<Text> comboCountText;
  AudioEffectSO* rightFractionSound = nullptr;
  AudioEffectSO* wrongFractionSound = nullptr;

  void ShowMessageRight();
  void ShowMessageRightWithScore(int baseScore, int comboCount);
  void ShowMessageWrong(float time);
  void DeactivateAllMessages();
  void HideMessages();

 private:
  void Play(const char* state);
};
