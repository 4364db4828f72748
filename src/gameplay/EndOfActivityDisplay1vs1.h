#pragma once
// The end of a race: the winner banner on the winner's half, the loser banner
// on the other, with the panel's sound and the winner's fanfare.

#include "platform/core/Component.h"

class Animator;
struct AudioEffectSO;

class EndOfActivityDisplay1vs1 : public Component {
 public:
  Ref<SceneObject> winner;
  Ref<SceneObject> loser;
  Ref<Animator> _animator;
  AudioEffectSO* fadeIn = nullptr;
  AudioEffectSO* winnerParticlesEffect = nullptr;

  void Show(bool upperPlayerWin);
  void Hide();
  void B_Menu();

 protected:
  void OnStart() override;
};
