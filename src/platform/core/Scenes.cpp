/*
 * Builds registered scenes, either replacing the open ones or adding to them. Requests made during
 * a frame are stored, and ProcessPending carries them out: first the single load, then the
 * additive loads that have been allowed to activate. Both kinds go through Build, which gives the
 * scene a fresh id, runs its builder and reports the result.
 */
#include "platform/core/Scenes.h"

#include <map>
#include <optional>

#include "platform/core/World.h"
#include "platform/system/Log.h"

namespace {
struct LoadedScene {
  int id;
  std::string name;
};
struct SceneState {
  std::map<std::string, Scenes::Builder> registry;
  std::vector<LoadedScene> loaded;
  std::string active;
  // Holds one name, so of several loads requested in a frame only the last is built.
  std::optional<std::string> pendingSingle;
  std::vector<std::shared_ptr<AsyncSceneLoad>> pendingAdditive;
  std::function<void(const std::string&)> onLoaded;
  int nextId = 1;
};
SceneState& S() {
  static SceneState s;
  return s;
}

void Build(const std::string& name, bool single) {
  auto it = S().registry.find(name);
  if (it == S().registry.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
    return;
  }
  World& w = World::Get();
  if (single) {
    w.DestroySceneRootsNow([](SceneObject* r) { return !r->keepAcrossScenes(); });
    w.ProcessDestroyQueue();
    S().loaded.clear();
  }
  const int id = S().nextId++;
  // New roots take the current scene id, so it must change before the builder runs. An additive
  // build restores it afterwards, and later roots again belong to the previous scene.
  const int previous = w.currentSceneId();
  w.SetCurrentSceneId(id);
  S().loaded.push_back({id, name});
  if (single) S().active = name;
  {
    ConstructionScope scope;
    it->second();
  }
  if (!single) w.SetCurrentSceneId(previous);
  w.ProcessDestroyQueue();
  if (S().onLoaded) S().onLoaded(name);
}
}  // namespace

void Scenes::Register(const std::string& name, Builder builder) { S().registry[name] = std::move(builder); }

bool Scenes::Exists(const std::string& name) { return S().registry.count(name) > 0; }

std::vector<std::string> Scenes::Names() {
  std::vector<std::string> out;
  for (auto& [k, v] : S().registry) out.push_back(k);
  return out;
}

void Scenes::Load(const std::string& name) {
  if (World::Get().inFrame())
    S().pendingSingle = name;
  else
    Build(name, true);
}

std::shared_ptr<AsyncSceneLoad> Scenes::LoadAdditiveAsync(const std::string& name) {
  auto op = std::make_shared<AsyncSceneLoad>();
  op->sceneName = name;
  S().pendingAdditive.push_back(op);
  return op;
}

const std::string& Scenes::ActiveSceneName() { return S().active; }

std::vector<std::string> Scenes::LoadedSceneNames() {
  std::vector<std::string> out;
  for (auto& l : S().loaded) out.push_back(l.name);
  return out;
}

void Scenes::SetOnSceneLoaded(std::function<void(const std::string&)> fn) { S().onLoaded = std::move(fn); }

void Scenes::ProcessPending() {
  if (S().pendingSingle) {
    std::string name = *S().pendingSingle;
    // Cleared before building, so that a load requested during the build is not wiped.
    S().pendingSingle.reset();
    Build(name, true);
  }
  // Iterates over a copy because a build may append further operations, which would invalidate the
  // iterators. Those wait for the next call.
  auto ops = S().pendingAdditive;
  for (auto& op : ops) {
    if (op->isDone || !op->allowSceneActivation) continue;
    Build(op->sceneName, false);
    op->isDone = true;
    op->progress = 1.0f;
  }
  auto& pa = S().pendingAdditive;
  pa.erase(std::remove_if(pa.begin(), pa.end(), [](auto& o) { return o->isDone; }), pa.end());
}

void Scenes::ResetState() {
  S().loaded.clear();
  S().active.clear();
  S().pendingSingle.reset();
  S().pendingAdditive.clear();
}
