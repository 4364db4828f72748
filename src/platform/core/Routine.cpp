/*
 * Turns each co_await into an entry in the routine's shared RoutineState: which frame is
 * suspended, what it waits for and from when. Awaiting a child hands that state down and records
 * the parent as continuation, so a chain of routines waits as one. When a frame ends, its final
 * awaiter passes control back to the parent.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"

RoutineTransfer Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
#ifdef ROBOTABLAS_ROUTINES_RESUME_INLINE
  if (auto c = h.promise().continuation) c.resume();
#else
  if (auto c = h.promise().continuation) return c;
  // The outermost routine has no continuation; the no-op handle returns control to whoever resumed
  // it.
  return std::noop_coroutine();
#endif
}

void Routine::promise_type::unhandled_exception() {
  // No exception may escape a frame: the routine simply ends.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

Routine::WaitAwaiter Routine::promise_type::await_transform(Seconds s) { return WaitAwaiter{1, s.seconds, nullptr}; }
Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) { return WaitAwaiter{0, 0, nullptr}; }
Routine::WaitAwaiter Routine::promise_type::await_transform(Until u) {
  return WaitAwaiter{2, 0, std::move(u.predicate)};
}
RoutineChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return RoutineChildAwaiter{std::move(child)};
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
  RoutineState* s = h.promise().state;
  assert(s && "a routine must be started with StartRoutine before it can wait");
  s->leaf = h;
  s->waitKind = kind;
  // Negative waits count as zero: at time 10, Seconds(-1) gives 10 and Seconds(2) gives 12.
  s->resumeAt = Time::time() + (seconds > 0 ? seconds : 0);
  s->predicate = std::move(predicate);
  s->suspendFrame = Time::frameCount();
}

RoutineTransfer RoutineChildAwaiter::await_suspend(Routine::Handle parent) {
  auto& p = child.handle_.promise();
  // Must be set before the child runs, since its first wait asserts on this state.
  p.state = parent.promise().state;
  p.continuation = parent;
#ifdef ROBOTABLAS_ROUTINES_RESUME_INLINE
  child.handle_.resume();
#else
  return child.handle_;
#endif
}
