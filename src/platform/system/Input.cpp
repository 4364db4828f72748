/*
 * Turns injected key edges into per-frame key state. InjectKeyDown and InjectKeyUp only append to
 * a queue; ApplyQueued, registered through Install, replays that queue once per frame into the
 * held, down and up bits that the getters read. Until it has run, an injected key is not seen.
 */
#include "platform/system/Input.h"

#include <bitset>

namespace {
constexpr size_t kKeys = static_cast<size_t>(Key::Count);

struct KeyEdge {
  Key key;
  bool down;
};

struct State {
  std::bitset<kKeys> held, down, up;
  std::vector<KeyEdge> queue;
  bool installed = false;
};

State& S() {
  static State s;
  return s;
}

// Out-of-range keys fall back to slot 0, which is a real key, so callers check Valid first.
size_t Index(Key k) { return static_cast<size_t>(k) < kKeys ? static_cast<size_t>(k) : 0; }
bool Valid(Key k) { return static_cast<size_t>(k) < kKeys; }

void ApplyQueued() {
  State& s = S();
  s.down.reset();
  s.up.reset();
  // Replayed in order: down then up for a free key sets both edge bits and leaves it not held. An
  // up for a key not held is ignored.
  for (const KeyEdge& e : s.queue) {
    const size_t i = Index(e.key);
    if (e.down) {
      // A down while held is a window-system repeat, not a new press.
      if (!s.held[i]) s.down[i] = true;
      s.held[i] = true;
    } else if (s.held[i]) {
      s.up[i] = true;
      s.held[i] = false;
    }
  }
  s.queue.clear();
}
}  // namespace

bool Input::GetKeyDown(Key k) { return Valid(k) && S().down[Index(k)]; }
bool Input::GetKeyUp(Key k) { return Valid(k) && S().up[Index(k)]; }
bool Input::GetKey(Key k) { return Valid(k) && S().held[Index(k)]; }
bool Input::BackKeyDown() { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }

int Input::DigitDown() {
  for (int d = 0; d <= 9; ++d)
    if (GetKeyDown(Key(static_cast<int>(Key::D0) + d)) || GetKeyDown(Key(static_cast<int>(Key::Keypad0) + d))) return d;
  return -1;
}

void Input::InjectKeyDown(Key k) {
  if (Valid(k)) S().queue.push_back({k, true});
}
void Input::InjectKeyUp(Key k) {
  if (Valid(k)) S().queue.push_back({k, false});
}

void Input::Install(const std::function<void(std::function<void()>)>& addFrameStep) {
  State& s = S();
  if (s.installed) return;
  s.installed = true;
  s.queue.reserve(16);
  addFrameStep([] { ApplyQueued(); });
}

// Leaves installed set, so the frame step is not added a second time.
void Input::Reset() {
  State& s = S();
  s.held.reset();
  s.down.reset();
  s.up.reset();
  s.queue.clear();
}
