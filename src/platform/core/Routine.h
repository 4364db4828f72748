#pragma once
// Routines: behaviour that spans frames, written as C++20 coroutines.
//
//   Routine Blink(Image* img) {
//     for (int i = 0; i < 3; ++i) {
//       img->SetEnabled(false);
//       co_await Seconds(0.2f);
//       img->SetEnabled(true);
//       co_await NextFrame();
//     }
//   }
//   StartRoutine(Blink(img));
//
// A started routine runs at once up to its first wait. `co_await Seconds(t)`
// resumes in the first frame whose time has advanced by at least t (t <= 0
// waits one frame); `co_await NextFrame()` resumes in the next frame;
// `co_await Until(pred)` continues at once when pred() holds, otherwise in the
// first later frame where it does; `co_await OtherRoutine()` runs the child to
// its end. Stopping a routine destroys its frame (and those of the routines it
// awaits), so RAII cleans up. Only these awaitables can be awaited.

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/system/StdShims.h"  // coroutines where the library keeps them aside

// Control passes from a routine to the one it awaits, and back when that one
// ends, by a symmetric transfer: a tail call. WebAssembly without tail calls
// (browsers before 2023) resumes the other routine from inside instead, one
// stack level per routine awaited.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define ROBOTABLAS_ROUTINES_RESUME_INLINE 1
using RoutineTransfer = void;
#else
using RoutineTransfer = std::coroutine_handle<>;
#endif

using RoutineId = uint64_t;
struct RoutineState;
struct RoutineChildAwaiter;

struct Seconds {
  float seconds;
  explicit Seconds(float s) : seconds(s) {}
};
struct NextFrame {};
struct Until {
  std::function<bool()> predicate;
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
};

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    RoutineTransfer await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct WaitAwaiter;

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitAwaiter await_transform(Seconds s);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(Until u);
    RoutineChildAwaiter await_transform(Routine&& child);
  };

  struct WaitAwaiter {
    int kind;  // 0 next frame, 1 seconds, 2 until
    float seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() { return kind == 2 && predicate && predicate(); }
    void await_suspend(Handle h);
    void await_resume() {}
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  friend struct RoutineChildAwaiter;
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

struct RoutineChildAwaiter {
  Routine child;
  bool await_ready() { return !child.handle_ || child.handle_.done(); }
  RoutineTransfer await_suspend(Routine::Handle parent);
  void await_resume() {}
};
