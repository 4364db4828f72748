/*
 * Shows one feedback bubble at a time and announces it through ActivitySignals. Each ShowMessage
 * method plays its sound, hides the other bubbles, starts the fade and switches on its own bubble,
 * then signals last, when the bubble is already up. Objects and an animator that are not set are
 * skipped, so the signal goes out even when nothing can be drawn.
 */
#include "gameplay/ActivityMessagesController.h"

#include <string>

#include "audio/AudioManager.h"
#include "exercises/ActivitySignals.h"
#include "localization/LocalizationManager.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

namespace {
void PlaySound(AudioEffectSO* effect) { AudioManager::PlayEffect(effect); }
void Show(const Ref<SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void ActivityMessagesController::Play(const char* state) {
  if (animator) animator->Play(state);
}

void ActivityMessagesController::ShowMessageRight() {
  PlaySound(rightFractionSound);
  DeactivateAllMessages();
  Play("FadeIn");
  Show(rightMessageGO, true);
  ActivitySignals::bubbleRight();
}

// With 10 points and a combo of 3 the bubble reads "+10" and "X3". A factor of 1 multiplies
// nothing, so its counter is hidden.
void ActivityMessagesController::ShowMessageRightWithScore(int baseScore, int comboCount) {
  PlaySound(rightFractionSound);
  DeactivateAllMessages();
  if (comboCountText) comboCountText->SetText("X" + std::to_string(comboCount));
  if (scoreBaseText) scoreBaseText->SetText("+" + std::to_string(baseScore));
  Show(comboCounterGO, comboCount != 1);
  Play("FadeIn");
  Show(rightMessageWithScoreGO, true);
  ActivitySignals::bubbleRight();
}

void ActivityMessagesController::ShowMessageWrong(float /*time*/) {
  DeactivateAllMessages();
  PlaySound(wrongFractionSound);
  Play("FadeIn");
  Show(wrongMessageGO, true);
  ActivitySignals::bubbleWrong();
}

void ActivityMessagesController::ShowMessageWrongAnswerShown(int answer) {
  DeactivateAllMessages();
  PlaySound(wrongFractionSound);
  Play("FadeIn");
  Show(wrongAnswerShownMessageGO, true);
  ActivitySignals::bubbleAnswerShown(answer);
}

void ActivityMessagesController::ShowMessageRecord(const std::string& fact) {
  PlaySound(rightFractionSound);
  DeactivateAllMessages();
  if (recordText) {
    std::string text = LocalizationManager::LocalizeString("New record for {0}!");
    // The placeholder is three characters long and may stand anywhere in the translated sentence;
    // a translation without it is shown unchanged.
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, fact);
    recordText->SetText(text);
  }
  Play("FadeIn");
  Show(recordMessageGO, true);
  // A record is also a right answer, so listeners get the same signal as for the plain bubble.
  ActivitySignals::bubbleRight();
}

// A new bubble object needs a line here, or it would stay up beside the next message.
void ActivityMessagesController::DeactivateAllMessages() {
  Show(recordMessageGO, false);
  Show(rightMessageGO, false);
  Show(rightMessageWithScoreGO, false);
  Show(wrongMessageGO, false);
  Show(wrongMessageWithTimeGO, false);
  Show(wrongAnswerShownMessageGO, false);
}

// Only the fade is started; the bubble's object stays active until the next message deactivates
// it.
void ActivityMessagesController::HideMessages() { Play("FadeOut"); }
