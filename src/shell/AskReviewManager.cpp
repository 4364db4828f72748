/*
 * Runs the review prompt and puts the grown-ups' gate between "Yes" and the store. The check opens
 * the panel on the single instance, and the first opening also draws the robot that Spawn left as
 * a stored function. Yes, once the gate is passed, and Never clear the permission in DataManager,
 * while Later only closes the panel. Spawn must have handed over the gate, or Yes stops with a
 * warning where a review page exists.
 */
#include "shell/AskReviewManager.h"

#include <utility>

#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "platform/core/OnePerProgram.h"
#include "platform/core/World.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "services/GameAnalyticScene.h"
#include "services/PelimboGameStatic.h"
#include "shell/ParentalGate.h"

void AskReviewManager::OnCreate() {
  if (!ClaimOnePerProgram(this, s_instance, created_)) return;
  if (!m_animator) m_animator = owner()->GetComponent<Animator>();
}

void AskReviewManager::OnDestroy() { ReleaseOnePerProgram(this, s_instance, created_); }

void AskReviewManager::CheckForOpenAskForReview() {
  AskReviewManager* m = Instance();
  if (!m) {
    Log::Info("AskreviewManager instance is null");
    return;
  }
  if (DataManager::CanBeAskedForReview()) m->OpenAskForReviewPanel();
}

void AskReviewManager::OpenAskForReviewPanel() {
  // The exchange empties drawRobot_, so later openings skip this block and whatever the function
  // captured is released once the drawing is done.
  if (auto draw = std::exchange(drawRobot_, nullptr); draw && card_) {
    // Under the question and the buttons, as the card's first children.
    SceneObject* card = card_;
    const size_t before = card->childCount();
    {
      ConstructionScope scope;
      draw(card);
    }
    const size_t added = card->childCount() - before;
    // Each pass moves the last child to the front, which keeps the new children in their own
    // order. With Q and S present and A and B added, Q S A B becomes B Q S A and then A B Q S.
    for (size_t i = 0; i < added; ++i) card->child(card->childCount() - 1)->SetSiblingIndex(0);
  }
  AudioManager::PlayEffect(onShowEffect);
  open_ = true;
  if (m_animator) m_animator->Play("FadeIn", 0, 0.f);
}

void AskReviewManager::CloseAskForReviewPanel() {
  AudioManager::PlayEffect(onHideEffect);
  open_ = false;
  if (m_animator) m_animator->Play("FadeOut", 0, 0.f);
}

void AskReviewManager::GoToReviewPage() {
  DataManager::SetCanBeAskedForReview(false);
  if (PelimboGameStatic::HasAppReviewPage()) Device::OpenURL(PelimboGameStatic::GetAppReviewPage());
}

void AskReviewManager::B_YesToReview() {
  // Nothing to open in this build: the answer is recorded, as a yes.
  if (!PelimboGameStatic::HasAppReviewPage()) {
    DataManager::SetCanBeAskedForReview(false);
    CloseAskForReviewPanel();
    return;
  }
  // No link out without a grown-up: closing the gate leaves the question open.
  if (!parentalGate) {
    Log::Warning("AskReviewManager: no grown-ups' gate, the review page stays closed");
    return;
  }
  // The gate may answer later, so the callback tests this reference before touching the panel. The
  // permission is cleared only there, which keeps the prompt allowed until a grown-up has passed.
  Ref<AskReviewManager> self(this);
  parentalGate->Ask(
      [self] {
        if (!self) return;
        DataManager::SetCanBeAskedForReview(false);
        self->CloseAskForReviewPanel();
        self->GoToReviewPage();
      },
      GameAnalyticParentalControl::review);
}

void AskReviewManager::B_AskLater() { CloseAskForReviewPanel(); }

void AskReviewManager::B_Never() {
  DataManager::SetCanBeAskedForReview(false);
  CloseAskForReviewPanel();
}
