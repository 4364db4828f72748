#pragma once
// The review prompt: a panel that asks the player to rate the game in the
// store and remembers a refusal (DataManager::CanBeAskedForReview). It opens
// in front of the child, so its "Yes" leads to the store only through the
// grown-ups' gate, as the settings links do; a build without a review page
// only records the answer.
//
//   AskReviewManager::CheckForOpenAskForReview();   // opens it when still allowed
//   if (auto* r = AskReviewManager::Instance()) r->GoToReviewPage();
//
// One per program (SpawnPersistentServices builds it with Spawn()); a later
// copy destroys its whole object when created. The panel's animator plays
// "FadeIn" and "FadeOut" (assets/anim/askReviewPanel.json).

#include <functional>

#include "platform/core/Component.h"

struct AudioEffectSO;
class Animator;
class ParentalGate;

class AskReviewManager : public Component {
 public:
  static AskReviewManager* Instance() { return s_instance.get(); }
  static bool created() { return created_; }

  // Opens the panel when the player may still be asked; "AskreviewManager
  // instance is null" without an instance.
  static void CheckForOpenAskForReview();

  void OpenAskForReviewPanel();
  void CloseAskForReviewPanel();
  // Never asks again, then opens the store's review page (when this build has one).
  void GoToReviewPage();

  void B_YesToReview();
  void B_AskLater();
  void B_Never();

  // Whether the panel is showing (the last state asked was "FadeIn").
  bool isOpen() const { return open_; }

  // The persistent object: manager, animator and the panel (a friendly robot,
  // a question and three buttons) on a canvas above every screen, with its
  // own grown-ups' gate above the panel. `drawRobot` puts the robot on the
  // panel's card (the robot kit sits above the shell, so the caller brings it)
  // when the panel first opens: built at every start for a prompt seldom
  // shown, it cost a browser's start a twentieth of a second.
  static SceneObject* Spawn(const std::function<void(SceneObject* card)>& drawRobot = {});

  const AudioEffectSO* onShowEffect = nullptr;
  const AudioEffectSO* onHideEffect = nullptr;
  Ref<Animator> m_animator;
  Ref<ParentalGate> parentalGate;  // in front of the panel

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  static inline Ref<AskReviewManager> s_instance;
  static inline bool created_ = false;
  bool open_ = false;
  std::function<void(SceneObject* card)> drawRobot_;  // until the panel first opens
  Ref<SceneObject> card_;
};
