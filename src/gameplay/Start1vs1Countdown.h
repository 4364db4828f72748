#pragma once
// The 3-2-1-GO before a race, shown on both halves with a tick per number and
// the go sound, then faded out.

#include "platform/core/Component.h"

class AnimCanvasGroupPlayer;
class Canvas;
class CanvasGroup;
class Text;
struct AudioEffectSO;

class Start1vs1Countdown : public Component {
 public:
  Ref<AnimCanvasGroupPlayer> countDownFadeOutAnim;
  Ref<CanvasGroup> countDownCG;
  Ref<Canvas> canvas;
  Ref<Text> countdownUpperPlayerText;
  Ref<Text> countdownBottomPlayerText;
  Ref<SceneObject> goUpperPlayerGO;
  Ref<SceneObject> goBottomPlayerGO;
  AudioEffectSO* countdownSecondEffect = nullptr;
  AudioEffectSO* countdownGoffect = nullptr;

  Routine C_PlayerIntroAnimation();
  Routine C_IntroCountdown();

 protected:
  void OnCreate() override;
};
