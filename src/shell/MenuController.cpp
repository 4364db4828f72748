/*
 * Turns the menu's taps and the back key into scene changes and closed panels. Both play buttons
 * first pass BeginLeaving, then store the mode in gameStatus and have the curtains load the
 * activity selector. bLeaving is not set back here, so one menu instance leaves by its buttons at
 * most once.
 */
#include "shell/MenuController.h"

#include "access/AccessSettings.h"
#include "audio/AudioManager.h"
#include "localization/LanguagePanelController.h"
#include "look/Names.h"
#include "model/GameStatus.h"
#include "platform/core/Scenes.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "services/AnalyticsManager.h"
#include "shell/CurtainsManager.h"
#include "shell/ParentalGate.h"
#include "shell/SettingsMenuController.h"

void MenuController::OnStart() {
  AudioManager::PlayMusic(AudioManager::PossibleMusics::MENU, 0);
  AnalyticsManager::SendEnterScene(GameAnalyticScene::home);
}

void MenuController::B_1Player() {
  if (!BeginLeaving()) return;
  AudioManager::PlayButtonForwardEffect();
  // The mode has to be stored before the load is requested, because without curtains the scene is
  // loaded straight away.
  if (gameStatus) gameStatus->multiplayerMode = false;
  LoadActivitySelector();
  AnalyticsManager::SendAction(GameAnalyticScene::home, "1Player");
}

void MenuController::B_1vs1Player() {
  if (!BeginLeaving()) return;
  AudioManager::PlayButtonForwardEffect();
  if (gameStatus) gameStatus->multiplayerMode = true;
  AnalyticsManager::SendAction(GameAnalyticScene::home, "1vs1Player");
  LoadActivitySelector();
}

bool MenuController::BeginLeaving() {
  // The first choice wins: a second tap (or the other button) while the
  // curtains close must not switch the mode under the child's finger.
  if (bLeaving || CurtainsManager::AreCurtainsCurrentlyActive()) return false;
  // Also covers a program without curtains, where the check above finds nothing active.
  bLeaving = true;
  return true;
}

// Does not call BeginLeaving itself, so a direct call skips the guard against double taps.
void MenuController::LoadActivitySelector() {
  CurtainsManager::BehindCurtains([] { Scenes::Load(SceneName::ActivitySelector); }, TypeOfCourtains::RIGHT_LEFT,
                                  [] { Log::Error("Curtains isntace is null"); });
}

void MenuController::OnUpdate() {
  if (!Device::BackKeyDown() || CurtainsManager::AreCurtainsCurrentlyActive()) return;
  // One press runs one branch. The access page is tested before the settings panel because both
  // count as open then; the other way round the page would not get its B_Back.
  if (parentalGate && parentalGate->IsOpen())
    parentalGate->B_Close();
  else if (languagePanelController && languagePanelController->bLanguagePanelOpen)
    languagePanelController->B_CloseLanguagePanel();
  else if (settingsMenuController && settingsMenuController->AreCreditsPanelOpen())
    settingsMenuController->B_CloseCredits();
  else if (settingsMenuController && settingsMenuController->bSettingsPanelOpen && accessSettings &&
           accessSettings->IsOpen())  // settings: the access page goes back to the card's main page first
    accessSettings->B_Back();
  else if (settingsMenuController && settingsMenuController->bSettingsPanelOpen)
    settingsMenuController->B_CloseSettings();
  else
    Device::Quit();
}
