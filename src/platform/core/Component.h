#pragma once
// Behaviour attached to a scene object. The engine calls the hooks:
//   OnCreate   once, when the object is first active in the hierarchy (after a
//              scene builder has set the fields)
//   OnEnable   each time the component becomes enabled and active
//   OnStart    once, before its first update
//   OnUpdate / OnLateUpdate   every frame while enabled and active
//   OnDisable  when disabled, deactivated or destroyed
//   OnDestroy  once, when destroyed
//   OnPause    when the application is paused (true) or resumed (false)
// Hooks never need to call the base version: the base OnUpdate and
// OnLateUpdate only tell the world that this component has no such step, and
// it is not called for that step again (a frame costs what moves).

#include <cstdint>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

struct PointerEventData;

// Bits returned by Component::PointerEventMask().
enum PointerEventBits : uint32_t {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerClick = 1u << 2,
  kBeginDrag = 1u << 3,
  kDrag = 1u << 4,
  kEndDrag = 1u << 5,
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject* owner() const { return owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Its object active in the scene and the component enabled: what takes part in frames.
  bool isLive() const { return live_; }

  // Starts a routine on this component. It runs at once up to its first wait.
  // A routine cannot start on an inactive object (a warning is logged).
  RoutineId StartRoutine(Routine r);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineId id) const;

  // What the frame's walk over the canvases looks for on an object (the
  // CanvasRole bits), asked once per component instead of a cast per kind:
  // casts that miss cost a string compare each, every frame.
  enum CanvasRole : uint32_t { kCanvasRoot = 1, kCanvasGroupRole = 2, kClipRole = 4, kGraphicRole = 8 };
  virtual uint32_t CanvasRoles() const { return 0; }

  // Pointer events from the UI event system. Override PointerEventMask() to
  // receive them.
  virtual uint32_t PointerEventMask() const { return 0; }
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}

  // Named events fired by animation clips. Return true when handled.
  virtual bool OnAnimationEvent(std::string_view /*name*/) { return false; }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() { noUpdate_ = true; }
  virtual void OnLateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnPause(bool /*paused*/) {}

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;   // the component's own flag
  bool created_ = false;  // OnCreate has run
  bool started_ = false;  // OnStart has run
  bool live_ = false;     // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
  bool noUpdate_ = false;      // learned from the base OnUpdate
  bool noLateUpdate_ = false;  // learned from the base OnLateUpdate
  // Where the component sits in each of the world's lists (World::StepList).
  uint32_t slots_[4] = {~0u, ~0u, ~0u, ~0u};
};
