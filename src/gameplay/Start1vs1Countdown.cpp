/*
 * Runs the count as two nested coroutines. The outer one resets both halves to their starting look
 * and awaits the inner one, which steps the numbers, swaps them for the GO objects and starts the
 * fade. The canvas is enabled on creation and disabled when the fade ends, or at once if no fade
 * is assigned.
 */
#include "gameplay/Start1vs1Countdown.h"

#include "audio/AudioManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "uikit/AnimCanvasGroupPlayer.h"

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void ShowLabel(const Ref<Text>& t, bool on) {
  if (t) t->owner()->SetActive(on);
}
}  // namespace

void Start1vs1Countdown::OnCreate() {
  if (canvas) canvas->SetEnabled(true);
}

Routine Start1vs1Countdown::C_PlayerIntroAnimation() {
  Show(goUpperPlayerGO, false);
  Show(goBottomPlayerGO, false);
  ShowLabel(countdownUpperPlayerText, true);
  ShowLabel(countdownBottomPlayerText, true);
  if (countDownCG) countDownCG->alpha = 1;
  co_await C_IntroCountdown();
  // The fade is started but not awaited, so it runs during this pause; the caller resumes after
  // about 3 x 1.0 + 0.2 + 0.8 = 4 seconds.
  co_await Seconds(0.8f);
}

Routine Start1vs1Countdown::C_IntroCountdown() {
  for (const char* n : {"3", "2", "1"}) {
    if (countdownUpperPlayerText) countdownUpperPlayerText->SetText(n);
    if (countdownBottomPlayerText) countdownBottomPlayerText->SetText(n);
    AudioManager::PlayEffect(countdownSecondEffect);
    co_await Seconds(1.0f);
  }
  ShowLabel(countdownUpperPlayerText, false);
  ShowLabel(countdownBottomPlayerText, false);
  Show(goUpperPlayerGO, true);
  Show(goBottomPlayerGO, true);
  AudioManager::PlayEffect(countdownGoffect);
  co_await Seconds(0.2f);
  if (countDownFadeOutAnim) {
    // The callback holds its own Ref rather than `this`, so it doesn't depend on this component
    // still existing when the fade ends.
    Ref<Canvas> layer = canvas;
    countDownFadeOutAnim->PlayAnim(nullptr, [layer] {
      if (layer) layer->SetEnabled(false);
    });
  } else if (canvas) {
    canvas->SetEnabled(false);
  }
}
