#include "gameplay/ActivityMessagesController.h"

#include <string>

#include "access/Speech.h"
#include "audio/AudioManager.h"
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
  Speech::AnswerRight();  // speech: the bubble said aloud
}

void ActivityMessagesController::ShowMessageRightWithScore(int baseScore, int comboCount) {
  PlaySound(rightFractionSound);
  DeactivateAllMessages();
  if (comboCountText) comboCountText->SetText("X" + std::to_string(comboCount));
  if (scoreBaseText) scoreBaseText->SetText("+" + std::to_string(baseScore));
  Show(comboCounterGO, comboCount != 1);
  Play("FadeIn");
  Show(rightMessageWithScoreGO, true);
  Speech::AnswerRight();  // speech: the bubble said aloud
}

void ActivityMessagesController::ShowMessageWrong(float /*time*/) {
  DeactivateAllMessages();
  PlaySound(wrongFractionSound);
  Play("FadeIn");
  Show(wrongMessageGO, true);
  Speech::AnswerWrong();  // speech: the bubble said aloud
}

void ActivityMessagesController::ShowMessageWrongAnswerShown(int answer) {
  DeactivateAllMessages();
  PlaySound(wrongFractionSound);
  Play("FadeIn");
  Show(wrongAnswerShownMessageGO, true);
  Speech::AnswerShown(answer);  // speech: the bubble said aloud
}

void ActivityMessagesController::DeactivateAllMessages() {
  Show(rightMessageGO, false);
  Show(rightMessageWithScoreGO, false);
  Show(wrongMessageGO, false);
  Show(wrongMessageWithTimeGO, false);
  Show(wrongAnswerShownMessageGO, false);
}

void ActivityMessagesController::HideMessages() { Play("FadeOut"); }
