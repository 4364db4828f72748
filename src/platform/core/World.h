#pragma once
// The running world: root objects of every loaded scene, the registry of live
// components, the routine scheduler and the frame loop.
//
// One frame (Tick):
//   1. Time advances.
//   2. Input hooks (platform events, pointer dispatch).
//   3. OnStart of components that have not started.
//   4. OnUpdate.
//   5. Post-update hooks (tweens, animators, particles).
//   6. Routines whose wait is over resume.
//   7. OnLateUpdate.
//   8. End of frame: deferred destroys, scene loads, end-of-frame hooks.
// Drawing is the app's business and happens after Tick.
//
// Steps 3, 4 and 7 each walk a list of their own, in the order components
// were made: the components still to start, and those with an update or a
// late update (a component leaves such a list the first time the base hook
// runs, Component.h). Most components of a screen have neither, so a frame
// costs what moves rather than what exists.
//
// Scene builders run inside a construction scope: objects and components made
// there get their OnCreate/OnEnable only when the outermost scope closes, so a
// builder can set every field first (as an editor would).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

struct RoutineState {
  RoutineId id = 0;
  Component* owner = nullptr;
  Routine::Handle top;
  std::coroutine_handle<> leaf;
  int waitKind = -1;  // -1 none, 0 next frame, 1 seconds, 2 until
  double resumeAt = 0;
  std::function<bool()> predicate;
  int64_t suspendFrame = 0;
  int running = 0;
  bool stopRequested = false;
};

enum class HookPhase { Input, PostUpdate, EndOfFrame };

class World {
 public:
  static World& Get();

  // Destroys every object and routine and resets time; hooks stay (they belong
  // to engine subsystems installed once). Used between tests and at shutdown.
  void Reset();

  void Tick(float dt);
  bool inFrame() const { return inFrame_; }

  // Pause notifications (window minimised / restored).
  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  int AddHook(HookPhase phase, std::function<void()> fn);
  void RemoveHook(int id);

  // Construction scopes (see the header comment).
  void BeginConstruction();
  void EndConstruction();
  bool constructing() const { return constructionDepth_ > 0; }

  // Roots of all loaded scenes, in creation order.
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // Object by name or path of names from a root ("Canvas/Keypad/Key7"). A
  // bare name is searched depth-first in every root. Active objects win over
  // inactive ones of the same name.
  SceneObject* Find(std::string_view pathOrName) const;

  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (auto& r : roots_) {
      if (r->pendingDestroy()) continue;
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_)
      if (!r->pendingDestroy()) r->GetComponentsInChildren(out, includeInactive);
    return out;
  }

  // Scene bookkeeping used by Scenes.
  int currentSceneId() const { return currentSceneId_; }
  void SetCurrentSceneId(int id) { currentSceneId_ = id; }
  void DestroySceneRootsNow(std::function<bool(SceneObject*)> which);
  void ProcessDestroyQueue();
  int64_t liveObjectCount() const { return liveObjects_; }
  size_t liveComponentCount() const;
  // Components on the lists of steps 3, 4 and 7 (tests, benchmarks).
  size_t componentsToStart() const;
  size_t componentsUpdating() const;
  size_t componentsLateUpdating() const;
  size_t routineCount() const { return routines_.size(); }

  // Routine scheduler (Component forwards here).
  RoutineId StartRoutine(Component* owner, Routine r);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(Component* owner);
  bool IsRoutineRunning(RoutineId id) const;
  RoutineState* FindRoutine(RoutineId id) const;

 private:
  friend class SceneObject;
  friend class Component;
  World() = default;

  void AddRoot(std::unique_ptr<SceneObject> obj);
  std::unique_ptr<SceneObject> DetachRoot(SceneObject* obj);
  void QueueDestroy(SceneObject* obj);
  void DestroyNow(SceneObject* obj);
  void DisableTree(SceneObject* obj);   // OnDisable down a subtree going inactive
  void ActivateTree(SceneObject* obj);  // OnCreate/OnEnable down a subtree going active
  void CreateAndEnable(Component* c);
  void DisableComponent(Component* c);
  void Register(Component* c);
  void Unregister(Component* c);
  void TickRoutines();
  void Resume(RoutineState* s);
  void FinishOrDrop(RoutineState* s);
  void RunHooks(HookPhase phase);

  // The registry of every created component and the lists of the steps;
  // a component that goes leaves an empty slot, squeezed out at frame end.
  enum StepListId { kAllComponents = 0, kToStart = 1, kUpdating = 2, kLateUpdating = 3 };
  struct StepList {
    std::vector<Component*> items;
    bool holes = false;
  };
  void Enlist(StepListId list, Component* c);
  void Delist(StepListId list, Component* c);
  void SqueezeLists();
  size_t CountIn(StepListId list) const;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  StepList lists_[4];
  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::vector<Ref<SceneObject>> destroyQueue_;
  struct Hook {
    int id;
    HookPhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  RoutineId nextRoutineId_ = 1;
  int constructionDepth_ = 0;
  int currentSceneId_ = 0;
  int64_t liveObjects_ = 0;
  bool inFrame_ = false;
  bool paused_ = false;
};

// RAII construction scope for scene builders and prefabs.
class ConstructionScope {
 public:
  ConstructionScope() { World::Get().BeginConstruction(); }
  ~ConstructionScope() { World::Get().EndConstruction(); }
  ConstructionScope(const ConstructionScope&) = delete;
  ConstructionScope& operator=(const ConstructionScope&) = delete;
};
