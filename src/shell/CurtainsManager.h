#pragma once
// Scene changes behind curtains: coloured strips slide in one after another
// while fading in, the action runs while the screen is covered, and after
// waitBeforeOpen seconds the strips slide on and out while fading away.
//
//   CurtainsManager::BehindCurtains([] { Scenes::Load(SceneName::ActivitySelector); },
//                                   TypeOfCourtains::RIGHT_LEFT);
//
// One per program (SpawnPersistentServices creates it with Spawn()); it
// survives the scene changes it causes. Its first child is the loading canvas;
// the strips are that canvas's children, in order.
//
// A request while closing, covered or waiting to open is ignored. A request
// while the strips are opening is remembered (the latest wins) and starts as
// soon as the opening has finished, so two movements never share the strips.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "shell/TypeOfCourtains.h"

struct AudioEffectSO;

class CurtainsManager : public Component {
 public:
  using ActionWhenClosedDelegate = std::function<void()>;

  static CurtainsManager* Instance() { return s_curtainsManager.get(); }
  // Whether a transition is on screen (the loading canvas is active).
  // Without an instance: "CurtainManager: Instance is null" and false.
  static bool AreCurtainsCurrentlyActive();

  void ActivateCurtainsAndDo(ActionWhenClosedDelegate action, TypeOfCourtains newCurtainType, float waitBeforeOpen);
  // The action behind the curtains (open again 0.5 s after), or at once when
  // there are none, after `whenMissing` (a caller's log line): a child is
  // never left on a screen because the curtains are gone.
  static void BehindCurtains(ActionWhenClosedDelegate action, TypeOfCourtains type,
                             const std::function<void()>& whenMissing = {});
  // Hooks for animation clips.
  void animCurtainsAreClosed();
  void animCurtainsAreOpened();

  // The persistent object: manager, loading canvas (on top of every screen)
  // and seven strips in the game's palette, with the close and open sounds.
  static SceneObject* Spawn();

  const AudioEffectSO* curtainCloseSound = nullptr;
  const AudioEffectSO* curtainOpenSound = nullptr;
  bool openingCurtains = false;
  bool curtainsAreClosed = false;
  Ref<SceneObject> loadingCanvas;  // first child when left empty
  TypeOfCourtains typeOfCourtains = TypeOfCourtains::RIGHT_LEFT;
  float courtineOffset = 0.35f;  // stagger; multiplied by inTime once at start
  float inTime = 0.35f;          // seconds of one strip's slide
  std::vector<Vec2> courtainsInitPos;
  std::vector<Vec2> courtainsEndPos;
  float courtainWidth = 0;
  float courtainHeight = 0;
  int32_t sharedCourtainsAnimationEnd = 0;
  int32_t nCourtainsShowed = 0;

  // Whether a strip movement (closing or opening) is still running.
  bool movementRunning() const { return movementRunning_; }
  static bool created() { return created_; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  Routine CloseCourtains(ActionWhenClosedDelegate action, float waitBeforeOpen);
  Routine CourtineMovementManager(int startCourtine, bool reverse);
  Routine MoveCourtine(int index, Vec2 from, Vec2 to, bool reverse);
  void ComputeSizes(TypeOfCourtains type);
  void ComputePositions(TypeOfCourtains type);
  int StripCount() const;
  SceneObject* Strip(int index) const;
  Rect CanvasRect() const;
  void StartPendingIfAny();
  void CoverScreenAgain();

  static inline Ref<CurtainsManager> s_curtainsManager;
  static inline bool created_ = false;
  bool started_ = false;
  bool movementRunning_ = false;
  struct Pending {
    ActionWhenClosedDelegate action;
    TypeOfCourtains type;
    float wait;
  };
  std::vector<Pending> pending_;  // at most one: the latest request made while opening
};
