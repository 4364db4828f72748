/*
 * Runs the review prompt on the one live instance: the static check opens the panel while
 * DataManager still allows asking, and the button handlers close it. Yes and Never clear the
 * stored permission, while Later leaves it set, so the next check can open the panel again.
 * Opening and closing keep open_, the sound and the animator state in step, so open_ should change
 * nowhere else.
 */
#include "services/AskReviewManager.h"

#include "audio/AudioEffects.h"
#include "audio/AudioManager.h"
#include "model/DataManager.h"
#include "platform/core/OnePerProgram.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/ui/Animator.h"
#include "services/PelimboGameStatic.h"

void AskReviewManager::OnCreate() {
  if (!ClaimOnePerProgram(this, s_instance, created_)) return;
  if (!m_animator) m_animator = gameObject()->GetComponent<Animator>();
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
  Device::OpenURL(PelimboGameStatic::GetAppReviewPage());
}

void AskReviewManager::B_YesToReview() {
  DataManager::SetCanBeAskedForReview(false);
  CloseAskForReviewPanel();
  // GoToReviewPage clears the permission again, because it can also be called without passing
  // through this handler.
  GoToReviewPage();
}

void AskReviewManager::B_AskLater() { CloseAskForReviewPanel(); }

void AskReviewManager::B_Never() {
  DataManager::SetCanBeAskedForReview(false);
  CloseAskForReviewPanel();
}
