#pragma once
// The settings panel of the main menu and its credits panel: music and sound
// effects (the two share one 0.2 s press limit), three game options with
// check marks, and the links to the store page, the maker's other games and
// the privacy policy, each behind the grown-ups' gate.

#include "platform/core/Component.h"
#include "platform/media/Sprite.h"

class Animator;
class Canvas;
class Image;
class ParentalGate;
class Text;
struct AudioEffectSO;

class SettingsMenuController : public Component {
 public:
  const AudioEffectSO* onShowEffect = nullptr;
  const AudioEffectSO* onHideEffect = nullptr;
  Ref<Animator> creditsPanelAnimator;
  Ref<Animator> m_animator;
  Ref<Canvas> creditsPanelCanvas;
  float audioButtonCD = 0.2f;
  float currentAudioButtonCD = 0;
  Ref<Image> flickerLightCheckImage, showTutorialsCheckImage, timerCheckImage;
  SpriteRef musicOn, musicOff;
  Ref<Image> musicImage;
  Ref<Text> musicText;
  SpriteRef effectsOn, effectsOff;
  Ref<Image> effectImage;
  Ref<Text> effectText;
  bool bSettingsPanelOpen = false;
  Ref<ParentalGate> parentalGate;  // none: links stay closed

  void B_OpenSettings();
  void B_CloseSettings();
  void B_MusicToggle();
  void B_SoundEffectsToggle();
  void B_LightFlickerToggle();
  void B_ShowTutorialsToggle();
  void B_ShowTimerToggle();
  void SetMuiscOnOffUI(bool newState);
  void SetSoundEffectsOnOffUI(bool newState);
  void SetFlickerOnOffUI(bool newState);
  void SetShowTutorialsOnOffUI(bool newState);
  void SetTimerOnOffUI(bool newState);
  void B_OpenCredits();
  void B_CloseCredits();
  bool AreCreditsPanelOpen() const;
  void B_Review();
  void B_MoreGames();
  void B_PrivacyPolicy();

  // The credits animator's clip events switch the credits layer.
  bool OnAnimationEvent(std::string_view name) override;

 protected:
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void Gated(std::function<void()> link, int analyticsContext);
};
