/*
 * Runs one card of the selector. On start it shows the picture for its answer mode and either the
 * best score or, for two players, a layout without it. A press on play is passed to the selector
 * manager, which does the actual start. Two coroutines slide or fade a button object over several
 * frames.
 */
#include "selector/ActivityInMenu.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "model/GameStatus.h"
#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "selector/ActivitySelectorManager.h"
#include "selector/CenterAnimationVariantButtonSettingsSO.h"

GameStatus& ActivityInMenu::Status() const { return gameStatus ? *gameStatus : GameStatus::Get(); }

CenterAnimationVariantButtonSettingsSO& ActivityInMenu::AnimSettings() const {
  return animSettingsSO ? *animSettingsSO : CenterAnimationVariantButtonSettingsSO::Game();
}

// The fraction is cut off, so 12.7 reads "12". A best score of 0.9 becomes 0 and shows the dash,
// just like no score.
std::string ActivityInMenu::ScoreText(float best) {
  const int score = static_cast<int>(best);  // toward zero
  return score == 0 ? "-" : std::to_string(score);
}

void ActivityInMenu::OnStart() {
  // A card without an activity counts as not keypad and shows the two-options picture.
  const bool keypad = activitySO && activitySO->variant == 0;
  if (variant0KeyboardGO) variant0KeyboardGO->SetActive(keypad);
  if (variant1TwoOptionsGO) variant1TwoOptionsGO->SetActive(!keypad);
  UpdateMaxScores();
  if (!Status().multiplayerMode) {
    if (highScoreGO) highScoreGO->SetActive(true);
  } else {
    if (highScoreGO) highScoreGO->SetActive(false);
    if (exercesiceUIGO) {
      Transform& t = exercesiceUIGO->transform();
      t.SetAnchoredPosition({t.anchoredPosition().x, yPosWithoutHighScore});
    }
  }
}

void ActivityInMenu::UpdateMaxScores() {
  if (!maxScoreText || !activitySO) return;
  maxScoreText->SetText(ScoreText(Status().GetExerciseScore(activitySO->activity_type, activitySO->variant)));
}

void ActivityInMenu::SetActivityNumber(int number) {
  if (numberText) numberText->SetText(std::to_string(number));
}

void ActivityInMenu::HighlightSelectedVariant(Color selectedColor) {
  if (marcoImage) marcoImage->color = selectedColor;
}

void ActivityInMenu::DeselectVariantsUI(Color deselectedColor) {
  if (marcoImage) marcoImage->color = deselectedColor;
}

void ActivityInMenu::B_PlayGame() {
  AudioManager::PlayButtonForwardEffect();
  if (ActivitySelectorManager* m = ActivitySelectorManager::Instance()) m->StartPressed(this);
}

Routine ActivityInMenu::C_CenterVariantButtonAnim(SceneObject* variantButtonRT) {
  Ref<SceneObject> rt(variantButtonRT);
  if (!rt) co_return;
  const CenterAnimationVariantButtonSettingsSO& s = AnimSettings();
  float progress = 0;
  const Vec2 start = rt->transform().anchoredPosition();
  const Vec2 end{0, start.y};
  while (progress < 1) {
    // The object can be destroyed while the coroutine waits, so the Ref is tested again in each
    // round.
    if (!rt) co_return;
    const float t = std::clamp(s.moveVariantButtonCurve.Evaluate(progress), 0.0f, 1.0f);
    // From x = 200 with t = 0.25 the button stands at 150; y never changes.
    rt->transform().SetAnchoredPosition(start + (end - start) * t);
    progress += Time::deltaTime() * s.moveVariantButtonSpeed;
    co_await NextFrame();
  }
  // The loop ends without drawing progress 1, so the exact end is set here.
  if (rt) rt->transform().SetAnchoredPosition(end);
}

Routine ActivityInMenu::C_FadeVariantButtonAnim(SceneObject* variantButtonRT) {
  Ref<SceneObject> rt(variantButtonRT);
  if (!rt) co_return;
  Ref<CanvasGroup> cg(rt->GetComponent<CanvasGroup>());
  const CenterAnimationVariantButtonSettingsSO& s = AnimSettings();
  float progress = 0;
  while (progress < 1) {
    // Without a CanvasGroup the routine ends here and nothing fades.
    if (!cg) co_return;
    const float t = std::clamp(s.fadeVariantButtonCurve.Evaluate(progress), 0.0f, 1.0f);
    // This is 1 - t: the fade starts from full alpha, whatever the group had before.
    cg->alpha = 1 + (0 - 1) * t;
    progress += Time::deltaTime() * s.fadeVariantButtonSpeed;
    co_await NextFrame();
  }
  if (cg) cg->alpha = 0;
}
