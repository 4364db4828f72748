/*
 * Ties the settings and credits panels to the stored options and the links out of the game.
 * OnEnable copies the stored values into the icons and check marks; each toggle reads the stored
 * value, writes the opposite, updates its mark and reports it, so the images hold no state of
 * their own. The settings panel is tracked by a flag, the credits by whether their canvas is
 * enabled. Links go through Gated, which hands them to the grown-ups' gate to run later.
 */
#include "shell/SettingsMenuController.h"

#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "services/AnalyticsManager.h"
#include "services/PelimboGameStatic.h"
#include "shell/AskReviewManager.h"
#include "shell/ParentalGate.h"

namespace {
const char* OnOff(bool on) { return on ? "on" : "off"; }
void Send(const std::string& name) { AnalyticsManager::SendAction(GameAnalyticScene::home, name); }
}  // namespace

// Runs at each enabling, so options changed elsewhere show correctly the next time.
void SettingsMenuController::OnEnable() {
  SetFlickerOnOffUI(DataManager::ReduceLightFlicker());
  SetShowTutorialsOnOffUI(DataManager::ShowTutorials());
  SetTimerOnOffUI(DataManager::ShowActivityTimer());
  SetMuiscOnOffUI(AudioManager::Music());
  SetSoundEffectsOnOffUI(AudioManager::SoundEffects());
}

// Time since the last accepted audio toggle, shared by the music and the sound effects button.
void SettingsMenuController::OnUpdate() { currentAudioButtonCD += Time::deltaTime(); }

// ---------------------------------------------------------------- panels

void SettingsMenuController::B_OpenSettings() {
  AudioManager::PlayEffect(onShowEffect);
  AudioManager::PlayButtonForwardEffect();
  // Set at once and not at the end of the fade, so the back key in MenuController already goes by
  // the new state. B_CloseSettings does the same.
  bSettingsPanelOpen = true;
  if (m_animator) m_animator->Play("FadeIn", 0, 0);
}

void SettingsMenuController::B_CloseSettings() {
  AudioManager::PlayEffect(onHideEffect);
  AudioManager::PlayButtonBackEffect();
  bSettingsPanelOpen = false;
  if (m_animator) m_animator->Play("FadeOut", 0, 0);
}

void SettingsMenuController::B_OpenCredits() {
  // The layer is on from the first frame, so the back key sees the panel at once.
  if (creditsPanelCanvas) creditsPanelCanvas->SetEnabled(true);
  if (creditsPanelAnimator) creditsPanelAnimator->Play("FadeIn", 0, 0);
  AudioManager::PlayButtonForwardEffect();
}

void SettingsMenuController::B_CloseCredits() {
  // With an animator the canvas stays enabled during the fade, and the panel counts as open until
  // A_CreditsHidden arrives. Without one no clip would send that event, so the canvas is switched
  // off here.
  if (creditsPanelAnimator)
    creditsPanelAnimator->Play("FadeOut", 0, 0);
  else if (creditsPanelCanvas)
    creditsPanelCanvas->SetEnabled(false);
  AudioManager::PlayButtonBackEffect();
}

bool SettingsMenuController::AreCreditsPanelOpen() const { return creditsPanelCanvas && creditsPanelCanvas->enabled(); }

bool SettingsMenuController::OnAnimationEvent(std::string_view name) {
  if (name == "A_CreditsShown" || name == "A_CreditsHidden") {
    // Serves both events: A_CreditsShown enables the canvas, A_CreditsHidden disables it.
    if (creditsPanelCanvas) creditsPanelCanvas->SetEnabled(name == "A_CreditsShown");
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- options

void SettingsMenuController::B_MusicToggle() {
  // A tap counts only when more than audioButtonCD seconds have passed since either audio option
  // was switched, so a music toggle also holds back the sound effects button.
  if (currentAudioButtonCD <= audioButtonCD) return;
  const bool now = !AudioManager::Music();
  AudioManager::SetMusic(now);
  SetMuiscOnOffUI(now);
  AudioManager::PlayButtonForwardEffect();
  // Refused taps return before this, so quick tapping does not lengthen the wait.
  currentAudioButtonCD = 0;
  Send(std::string("settings_music_") + OnOff(now));
}

void SettingsMenuController::B_SoundEffectsToggle() {
  if (currentAudioButtonCD <= audioButtonCD) return;
  const bool now = !AudioManager::SoundEffects();
  AudioManager::SetSoundEffects(now);
  SetSoundEffectsOnOffUI(now);
  AudioManager::PlayButtonForwardEffect();  // obeys the option just stored
  currentAudioButtonCD = 0;
  Send(std::string("settings_soundEffect_") + OnOff(now));
}

// This toggle and the two after it have no waiting time, unlike the audio ones.
void SettingsMenuController::B_LightFlickerToggle() {
  const bool now = !DataManager::ReduceLightFlicker();
  DataManager::SetReduceLightFlicker(now);
  AudioManager::PlayButtonForwardEffect();
  SetFlickerOnOffUI(now);
  Send(std::string("settings_reduceFlicker_") + OnOff(now));
}

void SettingsMenuController::B_ShowTutorialsToggle() {
  const bool now = !DataManager::ShowTutorials();
  DataManager::SetShowTutorials(now);
  AudioManager::PlayButtonForwardEffect();
  SetShowTutorialsOnOffUI(now);
  Send(std::string("settings_tutorial_") + OnOff(now));
}

void SettingsMenuController::B_ShowTimerToggle() {
  const bool now = !DataManager::ShowActivityTimer();
  DataManager::SetShowActivityTimer(now);
  AudioManager::PlayButtonForwardEffect();
  SetTimerOnOffUI(now);
  Send(std::string("settings_timer_") + OnOff(now));
}

// The two audio options show their state by swapping sprites, the other three by showing or hiding
// a check mark. A missing image is skipped, and the option still changes.
void SettingsMenuController::SetMuiscOnOffUI(bool on) {
  if (musicImage) musicImage->sprite = on ? musicOn : musicOff;
}

void SettingsMenuController::SetSoundEffectsOnOffUI(bool on) {
  if (effectImage) effectImage->sprite = on ? effectsOn : effectsOff;
}

void SettingsMenuController::SetFlickerOnOffUI(bool on) {
  if (flickerLightCheckImage) flickerLightCheckImage->SetEnabled(on);
}

void SettingsMenuController::SetShowTutorialsOnOffUI(bool on) {
  if (showTutorialsCheckImage) showTutorialsCheckImage->SetEnabled(on);
}

void SettingsMenuController::SetTimerOnOffUI(bool on) {
  if (timerCheckImage) timerCheckImage->SetEnabled(on);
}

// ---------------------------------------------------------------- links

void SettingsMenuController::Gated(std::function<void()> link, int context) {
  // No link out without a grown-up.
  if (!parentalGate) {
    Log::Warning("SettingsMenuController: no grown-ups' gate, the link stays closed");
    return;
  }
  // A negative context leaves this empty, and the gate then sends no analytics of its own. Values
  // from 0 up are cast without a range check, so callers must pass a real enum value.
  std::optional<GameAnalyticParentalControl> c;
  if (context >= 0) c = static_cast<GameAnalyticParentalControl>(context);
  parentalGate->Ask(std::move(link), c);
}

// A link this build does not have shows no button (MenuScene); a call that
// comes all the same opens nothing.

void SettingsMenuController::B_Review() {
  if (!PelimboGameStatic::HasAppReviewPage()) return;
  // Tested before the gate opens, so no one holds the button for nothing, and again inside the
  // link, because the manager could be gone by the time the hold is done.
  if (!AskReviewManager::Instance()) {
    Log::Warning("AskReviewManager.Instance is null");
    return;
  }
  Gated(
      [] {
        // Sent only after the gate is passed, so it counts completed holds and not taps on the
        // button.
        Send("settings_review");
        AudioManager::PlayButtonForwardEffect();
        if (AskReviewManager* r = AskReviewManager::Instance()) r->GoToReviewPage();
      },
      static_cast<int>(GameAnalyticParentalControl::review));
}

void SettingsMenuController::B_MoreGames() {
  if (!PelimboGameStatic::HasAppMoreGamesPage()) return;
  Gated(
      [] {
        AudioManager::PlayButtonForwardEffect();
        Send("settings_moregames");
        // The lambda captures nothing: the address is fetched when the gate is passed, and this
        // component need not exist any more by then.
        Device::OpenURL(PelimboGameStatic::GetAppMoreGamesPage());
      },
      static_cast<int>(GameAnalyticParentalControl::moregames));
}

void SettingsMenuController::B_PrivacyPolicy() {
  if (!PelimboGameStatic::HasGamePrivacyPolicy()) return;
  Gated(
      [] {
        // Unlike the other two links, this one sends no action, and its -1 keeps the gate from
        // reporting too.
        AudioManager::PlayButtonForwardEffect();
        Device::OpenURL(PelimboGameStatic::gameAndroidPrivacyPolicyURL());
      },
      -1);
}
