#pragma once
// The activity selector's controller: lays out the strip of activity cards
// for one or two players, restores the scroll position (or plays the
// first-visit intro), moves the strip with the arrows, leaves for the menu or
// the robot screen, and starts an activity with a short show: the battery
// flies to the chosen card and explodes, the other cards switch off one after
// another, and the curtains close while the activity scene loads.
//
// Sections: creation and start, intro, scrolling and back key, leaving,
// starting an activity (transition, battery flight and growth).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/AnimationCurve.h"

class ActivityInMenu;
class AnimCanvasGroupPlayer;
class AnimationSO;
class BatteryManager;
class CanvasGroup;
class GameStatus;
class Image;
class LevelDropdownController;
class ParticleEffect;
class ScrollRect;
struct AudioEffectSO;

class ActivitySelectorManager : public Component {
 public:
  static ActivitySelectorManager* Instance() { return s_instance.get(); }

  GameStatus* gameStatusSO = nullptr;  // null: the game's
  Ref<BatteryManager> batteryManager;
  std::vector<Ref<ActivityInMenu>> activitiesList;
  Ref<SceneObject> activitiesContainer;
  Ref<SceneObject> inputBlocker;
  Ref<ScrollRect> _scrollRect;
  Ref<SceneObject> rightArrowGO, leftArrowGO;
  Ref<Image> centerBGImage;
  Ref<SceneObject> multiplayerTopHud, singlePlayerTopHud;
  Color multiplayerCenterBGColor = Color::Hex(0x8C5BD6);
  Color singleplayerCenterBGColor = Color::Hex(0x46B3E6);
  AnimationSO* turnOffSelectorAnim = nullptr;
  AnimationCurve moveAnimCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  float moveAnimSpeed = 0.8f;
  AnimationCurve scaleAnimCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  float scaleAnimSpeed = 0.8f;
  float targetScale = 1.8f;
  Ref<ParticleEffect> batteryExplosionParticles;
  const AudioEffectSO* batteryExplosionAudio = nullptr;
  const AudioEffectSO* batteryMoveAudio = nullptr;
  Ref<SceneObject> introParticlesGO;
  Ref<AnimCanvasGroupPlayer> hudInferiorAnimPlayer, hudSuperiorAnimPlayer;
  AnimationSO* turnOnActivitySelectorAnim = nullptr;
  Ref<::LevelDropdownController> LevelDropdownController;
  Ref<SceneObject> tutorialGO;
  Ref<CanvasGroup> tutorialCG;

  void StartPressed(ActivityInMenu* selectedActivity);
  void B_RightArrow();
  void B_LeftArrow();
  void B_BackToMenu();
  void GoToRobotCustomize();
  void B_LevelDropdown();
  void SaveScrollPos();
  void LoadScrollPos();
  void SetInputBlocker(bool status);
  // The card the big start button starts: the shown card nearest the middle
  // of the strip's viewport; null without one.
  ActivityInMenu* CardForStartButton() const;

  Routine FirstTimeAnim();
  Routine C_TransitionToActivity(ActivityInMenu* selectedActivityInMenu);
  Routine C_MoveBatt(SceneObject* usedBatteryTrasform, ActivityInMenu* selectedActivity);
  Routine C_ScaleBatt(SceneObject* usedBatteryTrasform);

  bool multiplayer() const;
  // Scene to load for the current mode ("1VS1" or "Actividad").
  const char* ActivitySceneName() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  GameStatus& Status() const;
  static inline Ref<ActivitySelectorManager> s_instance;
};
