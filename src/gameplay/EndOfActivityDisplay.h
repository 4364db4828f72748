#pragma once
// A plain end panel with the score and a new-best decoration.

#include "platform/core/Component.h"

class Animator;
class GameStatus;
class Text;
struct AudioEffectSO;

class EndOfActivityDisplay : public Component {
 public:
  GameStatus* gameStatus = nullptr;
  Ref<Text> scoreTMP;
  Ref<SceneObject> newScoreGO;
  Ref<SceneObject> normalScoreGO;
  Ref<Animator> animator;
  AudioEffectSO* fadeIn = nullptr;
  AudioEffectSO* newScoreEffect = nullptr;

  void Show(bool bIsNewMaxScore);
  void Hide();
  void B_Menu();

 protected:
  void OnStart() override;
};
