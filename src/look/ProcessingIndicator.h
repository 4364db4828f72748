#pragma once
// The busy overlay: a dimmed screen with a spinning picture, faded in and out
// by the "FadeIn" and "FadeOut" states of its animator. One per program
// (SpawnPersistentServices builds it with Spawn()).
//
//   ProcessingIndicator::ShowProcessIndicator();
//   ...
//   ProcessingIndicator::HideProcessIndicator();

#include "platform/core/Component.h"

class Animator;
struct AudioEffectSO;

class ProcessingIndicator : public Component {
 public:
  static ProcessingIndicator* Instance() { return s_instance.get(); }
  static void ShowProcessIndicator();
  static void HideProcessIndicator();
  static SceneObject* Spawn();

  Ref<Animator> m_animator;
  Ref<SceneObject> indicatorRT;  // the spinner
  const AudioEffectSO* onShowEffect = nullptr;
  const AudioEffectSO* onHideEffect = nullptr;
  bool bIndicatorIsVisible = false;
  float rotateSpeed = 4;  // degrees per frame, clockwise

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

 private:
  static inline Ref<ProcessingIndicator> s_instance;
  static inline bool created = false;
};
