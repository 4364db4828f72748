/*
 * Drives the activity selector, from numbering the cards to loading the chosen activity's scene.
 * OnCreate collects the cards, and the later steps work on that list; OnStart then sets up one- or
 * two-player mode and either restores the strip's position or plays a one-time intro. A start
 * press stores the choice in the shared status, blocks input and runs a coroutine that flies the
 * battery, dims the other cards and closes the curtains. The input blocker is shared by intro and
 * transition and also silences the back key.
 */
#include "selector/ActivitySelectorManager.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioManager.h"
#include "look/Names.h"
#include "model/DataManager.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Random.h"
#include "platform/system/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ParticleEffect.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Tween.h"
#include "progression/TableLevelViewer.h"
#include "selector/ActivityInMenu.h"
#include "selector/BatteryManager.h"
#include "selector/LevelDropdownController.h"
#include "selector/StartButtonUI.h"
#include "services/AnalyticsManager.h"
#include "shell/CurtainsManager.h"
#include "uikit/AnimCanvasGroupPlayer.h"

namespace {
// Behind the curtains, or at once when there are none.
void BehindCurtains(std::function<void()> action, TypeOfCourtains type) {
  CurtainsManager::BehindCurtains(std::move(action), type, [] { Log::Error("Curtains isntace is null"); });
}
}  // namespace

GameStatus& ActivitySelectorManager::Status() const { return gameStatusSO ? *gameStatusSO : GameStatus::Get(); }
bool ActivitySelectorManager::multiplayer() const { return Status().multiplayerMode; }
const char* ActivitySelectorManager::ActivitySceneName() const {
  return multiplayer() ? SceneName::Versus : SceneName::Actividad;
}

// ---------------------------------------------------------------- creation and start

void ActivitySelectorManager::OnCreate() {
  // Set before the early return, so Instance() works even when there is no container to collect
  // cards from.
  s_instance = this;
  activitiesList.clear();
  if (!activitiesContainer) return;
  std::vector<ActivityInMenu*> cards;
  activitiesContainer->GetComponentsInChildren(cards);  // active ones, hierarchy order
  for (ActivityInMenu* c : cards) activitiesList.emplace_back(c);
}

void ActivitySelectorManager::OnDestroy() {
  // Clears the pointer only if it still names this manager; one that has registered since keeps
  // its place.
  if (s_instance.get() == this) s_instance = nullptr;
}

void ActivitySelectorManager::OnStart() {
  AudioManager::PlayMusic(PossibleMusics::MENU, 0);
  AnalyticsManager::SendEnterScene(GameAnalyticScene::activitySelector);
  if (multiplayer()) {
    if (centerBGImage) centerBGImage->color = multiplayerCenterBGColor;
    if (multiplayerTopHud) multiplayerTopHud->SetActive(true);
    if (singlePlayerTopHud) singlePlayerTopHud->SetActive(false);
    // Numbers stay without gaps for the cards that remain: if the second of three cards is not for
    // two players, the others read 1 and 2. For the removed card its holder is switched off, so
    // its place in the strip goes too.
    int counter = 1;
    for (auto& card : activitiesList) {
      if (!card) continue;
      if (card->activitySO && card->activitySO->canBePlayedInMultiplayer) {
        card->SetActivityNumber(counter++);
      } else if (SceneObject* holder = card->owner()->parent()) {
        holder->SetActive(false);  // the card itself stays enabled
      }
    }
  } else {
    if (centerBGImage) centerBGImage->color = singleplayerCenterBGColor;
    if (multiplayerTopHud) multiplayerTopHud->SetActive(false);
    if (singlePlayerTopHud) singlePlayerTopHud->SetActive(true);
    int counter = 1;
    for (auto& card : activitiesList)
      if (card) card->SetActivityNumber(counter++);
    if (DataManager::IsThereANewPiece() && !DataManager::HasDonePieceTutorial() && tutorialGO) {
      tutorialGO->SetActive(true);
      if (tutorialCG) {
        // Starts from zero so that the tutorial fades in over half a second instead of flashing up
        // at full strength.
        tutorialCG->alpha = 0;
        Tween::Alpha(tutorialCG, 1, 0.5f);
      }
    }
  }
  if (DataManager::HasSeenSelectorIntro()) {
    LoadScrollPos();
  } else {
    TableLevelViewer::ChooseTableOneForANewPlayer();  // before the intro counts as seen
    // Marked as seen before the animation runs, so leaving the scene halfway does not bring the
    // intro back next time.
    DataManager::SetHasSeenSelectorIntro(true);
    StartRoutine(FirstTimeAnim());
  }
}

// ---------------------------------------------------------------- intro

Routine ActivitySelectorManager::FirstTimeAnim() {
  // Input stays blocked until the last line of the routine. The waits add up to 1.8 seconds plus
  // 0.2 for each card that takes its turn, so eight cards make about 3.4 seconds.
  SetInputBlocker(true);
  for (auto& card : activitiesList)
    if (card && card->activityCanvasGroupPlayer && card->activityCanvasGroupPlayer->targetCG)
      card->activityCanvasGroupPlayer->targetCG->alpha = 0.1f;
  if (hudInferiorAnimPlayer) hudInferiorAnimPlayer->SetInitialState();
  if (hudSuperiorAnimPlayer) hudSuperiorAnimPlayer->SetInitialState();
  co_await Seconds(0.5f);
  for (size_t i = 0; i < activitiesList.size(); ++i) {
    ActivityInMenu* card = activitiesList[i].get();
    if (!card || !card->owner()->activeSelf()) continue;
    if (card->activityCanvasGroupPlayer) card->activityCanvasGroupPlayer->PlayAnim(turnOnActivitySelectorAnim);
    co_await Seconds(0.2f);
  }
  co_await Seconds(0.3f);
  co_await Seconds(0.3f);
  if (hudInferiorAnimPlayer) hudInferiorAnimPlayer->PlayAnim();
  if (hudSuperiorAnimPlayer) hudSuperiorAnimPlayer->PlayAnim();
  if (introParticlesGO) introParticlesGO->SetActive(true);
  if (!multiplayer()) AudioManager::PlayButtonForwardEffect();
  co_await Seconds(0.7f);
  SetInputBlocker(false);
}

// ---------------------------------------------------------------- scrolling and back key

void ActivitySelectorManager::OnUpdate() {
  if (_scrollRect) {
    const float x = _scrollRect->horizontalNormalizedPosition();
    // A strip that fits the screen cannot scroll: no arrows at all.
    const bool scrolls = _scrollRect->ContentBounds().width > _scrollRect->ViewRect().width + 0.5f;
    if (leftArrowGO) leftArrowGO->SetActive(scrolls && !(x < 0.01f));
    if (rightArrowGO) rightArrowGO->SetActive(scrolls && !(x > 0.98f));
  }
  const bool blocked = inputBlocker && inputBlocker->activeSelf();
  if (Device::BackKeyDown() && !blocked && !CurtainsManager::AreCurtainsCurrentlyActive()) {
    // An open level list closes first, as the menu's panels do.
    if (LevelDropdownController && LevelDropdownController->isShown) {
      // While the list is still moving the key is used up without effect; it neither hides the
      // list again nor leaves the scene.
      if (!LevelDropdownController->animPlaying) LevelDropdownController->HideDropdown();
    } else {
      B_BackToMenu();
    }
  }
}

// One press moves a tenth of the whole scroll range, whatever the strip's length. The clamp stops
// at the end: 0.95 goes to 1, not 1.05.
void ActivitySelectorManager::B_RightArrow() {
  if (_scrollRect)
    _scrollRect->SetHorizontalNormalizedPosition(
        std::clamp(_scrollRect->horizontalNormalizedPosition() + 0.1f, 0.0f, 1.0f));
}

void ActivitySelectorManager::B_LeftArrow() {
  if (_scrollRect)
    _scrollRect->SetHorizontalNormalizedPosition(
        std::clamp(_scrollRect->horizontalNormalizedPosition() - 0.1f, 0.0f, 1.0f));
}

// Stores the container's own x offset, not the scroll view's 0 to 1 position; LoadScrollPos puts
// back the same quantity. The two modes have separate slots because they show different sets of
// cards, so an offset from one need not suit the other.
void ActivitySelectorManager::SaveScrollPos() {
  if (!activitiesContainer) return;
  const float x = activitiesContainer->transform().anchoredPosition().x;
  if (multiplayer())
    DataManager::SetScrollRectLastMultiPlayerHorPos(x);
  else
    DataManager::SetScrollRectLastSinglePlayerHorPos(x);
}

void ActivitySelectorManager::LoadScrollPos() {
  if (!activitiesContainer) return;
  const float x =
      multiplayer() ? DataManager::ScrollRectLastMultiPlayerHorPos() : DataManager::ScrollRectLastSinglePlayerHorPos();
  Transform& t = activitiesContainer->transform();
  t.SetAnchoredPosition({x, t.anchoredPosition().y});
}

// Finds the visible card whose x is nearest to the middle of the viewport. With the middle at 540
// and cards at 300 and 620, the distances are 240 and 80 and the second wins. On a tie the earlier
// card stays. The result is null without a viewport or a visible card.
ActivityInMenu* ActivitySelectorManager::CardForStartButton() const {
  if (!_scrollRect || !_scrollRect->viewport) return nullptr;
  const float middle = _scrollRect->viewport->transform().position().x;
  ActivityInMenu* best = nullptr;
  float bestDistance = 0;
  for (const auto& card : activitiesList) {
    // Asks for the whole hierarchy, because OnStart hides a card through its holder and leaves the
    // card's own flag on.
    if (!card || !card->owner()->activeInHierarchy()) continue;
    const float d = std::abs(card->transform().position().x - middle);
    if (!best || d < bestDistance) {
      best = card.get();
      bestDistance = d;
    }
  }
  return best;
}

void ActivitySelectorManager::SetInputBlocker(bool status) {
  if (inputBlocker) inputBlocker->SetActive(status);
}

// ---------------------------------------------------------------- leaving

void ActivitySelectorManager::B_BackToMenu() {
  AudioManager::PlayButtonBackEffect();
  BehindCurtains([] { Scenes::Load(SceneName::Menu); }, TypeOfCourtains::LEFT_RIGHT);
}

void ActivitySelectorManager::GoToRobotCustomize() {
  BehindCurtains([] { Scenes::Load(SceneName::RobotCustomize); }, TypeOfCourtains::RIGHT_LEFT);
}

void ActivitySelectorManager::B_LevelDropdown() {
  AudioManager::PlayButtonForwardEffect();
  if (LevelDropdownController) LevelDropdownController->DropdownButtonPressed();
}

// ---------------------------------------------------------------- starting an activity

void ActivitySelectorManager::StartPressed(ActivityInMenu* selectedActivity) {
  if (!selectedActivity) return;
  SaveScrollPos();
  AudioManager::PlayButtonForwardEffect();
  if (batteryManager && batteryManager->startButtonUI) batteryManager->startButtonUI->DeactivatePingPong();
  // Must be stored before the scene changes, since the next scene takes its activity from the
  // shared status.
  Status().activity_selected = selectedActivity->activitySO;
  // Raised before the routine starts, so a second tap during the battery flight cannot begin
  // another transition.
  if (inputBlocker) inputBlocker->SetActive(true);
  StartRoutine(C_TransitionToActivity(selectedActivity));
}

Routine ActivitySelectorManager::C_TransitionToActivity(ActivityInMenu* selectedActivityInMenu) {
  Ref<ActivityInMenu> chosen(selectedActivityInMenu);
  SceneObject* battery = nullptr;
  if (batteryManager && batteryManager->startButtonUI) battery = batteryManager->startButtonUI->GetBatteryByIndex(0);
  Ref<SceneObject> batt(battery);
  if (batt) {
    // Scaling runs on its own while the flight is awaited, so both happen together. Only the
    // flight holds up the sequence; a slower scaling simply goes on behind it.
    StartRoutine(C_ScaleBatt(batt));
    co_await C_MoveBatt(batt, chosen);
  }
  if (batteryExplosionParticles) {
    // The burst happens where the battery landed. Without a battery the flight is skipped and the
    // particles play where they already stand.
    if (batt) batteryExplosionParticles->transform().SetPosition(batt->transform().position());
    batteryExplosionParticles->Play();
  }
  AudioManager::PlayEffect(batteryExplosionAudio);
  co_await Seconds(0.35f);
  DataManager::FlushSave();

  int switchedOff = 0;
  for (size_t i = 0; i < activitiesList.size(); ++i) {
    ActivityInMenu* card = activitiesList[i].get();
    // Compares activities and not cards, so a second card with the same activity would stay lit as
    // well. If the chosen card is gone, all the others are switched off.
    if (!card || (chosen && card->activitySO == chosen->activitySO)) continue;
    // The first card goes out at once and each later one after a random pause of up to 0.2
    // seconds; seven cards take at most 6 x 0.2 = 1.2 seconds. The pointer is fetched again after
    // the pause because the card may have vanished meanwhile.
    if (switchedOff > 0) {
      const float gap = Random::Range(0.0f, 0.2f);
      if (gap > 0) co_await Seconds(gap);
      card = activitiesList[i].get();
      if (!card) continue;
    }
    AnimCanvasGroupPlayer* player = card->activityCanvasGroupPlayer.get();
    // Clears the card's own delay so that the pauses of this loop alone set the rhythm.
    if (player) player->playDelay = 0;
    ++switchedOff;
    const bool animate = !multiplayer() || (card->activitySO && card->activitySO->canBePlayedInMultiplayer);
    if (animate && player) player->PlayAnim(turnOffSelectorAnim);
  }
  co_await Seconds(1.0f);
  // The name is worked out now and copied into the action, which therefore does not need this
  // manager when the curtains run it.
  const std::string scene = ActivitySceneName();
  BehindCurtains([scene] { Scenes::Load(scene); }, TypeOfCourtains::RIGHT_LEFT);
  SetInputBlocker(false);
}

Routine ActivitySelectorManager::C_MoveBatt(SceneObject* usedBatteryTrasform, ActivityInMenu* selectedActivity) {
  Ref<SceneObject> batt(usedBatteryTrasform);
  Ref<ActivityInMenu> card(selectedActivity);
  if (!batt) co_return;
  float progress = 0;
  const Vec3 start = batt->transform().position();
  // The target is read once, at the start. A missing card or battery place makes it equal to the
  // start, so the battery stays put but the routine takes its usual time.
  const Vec3 end = card && card->batteryPos ? card->batteryPos->transform().position() : start;
  AudioManager::PlayEffect(batteryMoveAudio);
  while (progress < 1) {
    if (!batt) co_return;
    const float t = std::clamp(moveAnimCurve.Evaluate(progress), 0.0f, 1.0f);
    batt->transform().SetPosition(start + (end - start) * t);
    const Vec2 ap = batt->transform().anchoredPosition();
    // The world position can carry a depth that differs from the battery's own plane; setting z to
    // 0 keeps it flat in its parent while x and y follow the path.
    batt->transform().SetAnchoredPosition3D({ap.x, ap.y, 0});
    // The speed is in flights per second: at 2 the move lasts half a second, whatever the
    // distance.
    progress += Time::deltaTime() * moveAnimSpeed;
    co_await NextFrame();
  }
  if (!batt) co_return;
  batt->transform().SetPosition(end);
  // One more frame lets the battery be seen at its target before the caller sets off the
  // explosion.
  co_await NextFrame();
}

Routine ActivitySelectorManager::C_ScaleBatt(SceneObject* usedBatteryTrasform) {
  Ref<SceneObject> batt(usedBatteryTrasform);
  if (!batt) co_return;
  const Vec3 start = batt->transform().localScale();
  // All three axes go to the same target, whatever the starting scale was. From 1 to a target of
  // 0.5, t = 0.5 gives 0.75.
  const Vec3 end{targetScale, targetScale, targetScale};
  float progress = 0;
  while (progress < 1) {
    if (!batt) co_return;
    const float t = std::clamp(scaleAnimCurve.Evaluate(progress), 0.0f, 1.0f);
    batt->transform().SetLocalScale(start + (end - start) * t);
    progress += Time::deltaTime() * scaleAnimSpeed;
    co_await NextFrame();
  }
  if (!batt) co_return;
  batt->transform().SetLocalScale(end);
  co_await NextFrame();
}
