#pragma once

#include <string>
// One player's feedback bubbles: right (plain, or with the points and the
// combo factor) and wrong, with their sounds. The bubbles fade in and out
// through the animator's "FadeIn" and "FadeOut" states. A wrong pick of the
// two-answer variant has a bubble of its own: that exercise is over, so it
// shows the answer instead of asking for another try.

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
  Ref<SceneObject> wrongAnswerShownMessageGO;  // "Here's the answer!"
  Ref<SceneObject> recordMessageGO;            // a fact answered faster than ever
  Ref<Text> recordText;
  Ref<Text> timeText;
  Ref<Text> scoreBaseText;
  Ref<Text> comboCountText;
  AudioEffectSO* rightFractionSound = nullptr;
  AudioEffectSO* wrongFractionSound = nullptr;

  void ShowMessageRight();
  void ShowMessageRightWithScore(int baseScore, int comboCount);
  void ShowMessageWrong(float time);
  // A wrong pick that ends the exercise: the wrong sound and the bubble that
  // points at the answer written into the slot.
  void ShowMessageWrongAnswerShown(int answer);
  // A right answer quicker than any before for this fact ("7 × 8").
  void ShowMessageRecord(const std::string& fact);
  void DeactivateAllMessages();
  void HideMessages();

 private:
  void Play(const char* state);
};
