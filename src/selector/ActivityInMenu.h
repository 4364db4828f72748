#pragma once
// One card of the activity selector: one activity in one variant. Shows the
// card's number in the strip, a picture of the answer mode and, for one
// player, the best score; its play button starts the activity.

#include "model/ActivitySO.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class AnimCanvasGroupPlayer;
class GameStatus;
class Image;
class TextGraphic;
struct CenterAnimationVariantButtonSettingsSO;

class ActivityInMenu : public Component {
 public:
  ActivitySO::Ref activitySO;
  GameStatus* gameStatus = nullptr;  // null: the game's
  Ref<TextGraphic> maxScoreText;
  Ref<SceneObject> variant0KeyboardGO;
  Ref<SceneObject> variant1TwoOptionsGO;
  Ref<SceneObject> exercesiceUIGO;
  Ref<SceneObject> highScoreGO;
  float yPosWithoutHighScore = 0;
  Ref<Image> marcoImage;
  Ref<SceneObject> batteryPos;
  Ref<AnimCanvasGroupPlayer> activityCanvasGroupPlayer;
  Ref<TextGraphic> titleText;
  Ref<TextGraphic> numberText;
  Ref<Image> startTargetGlow;  // lit while the big start button would start this card
  CenterAnimationVariantButtonSettingsSO* animSettingsSO = nullptr;  // null: the game's

  void B_PlayGame();
  void UpdateMaxScores();
  void SetActivityNumber(int number);
  void HighlightSelectedVariant(Color selectedColor);
  void DeselectVariantsUI(Color deselectedColor);
  void PlayCenterVariantButtonAnim() {}
  Routine C_CenterVariantButtonAnim(SceneObject* variantButtonRT);
  Routine C_FadeVariantButtonAnim(SceneObject* variantButtonRT);

  // "-" for a card never played, else the best score truncated.
  static std::string ScoreText(float best);

 protected:
  void OnStart() override;

 private:
  GameStatus& Status() const;
  CenterAnimationVariantButtonSettingsSO& AnimSettings() const;
};
