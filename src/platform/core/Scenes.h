#pragma once
// Scene registry: a builder per scene name. A builder creates the scene's root
// objects (inside a construction scope, so fields are set before OnCreate).
//
// Load(name) replaces every scene except objects kept across scenes; it takes
// effect at the end of the current frame (at once when called between frames).
// LoadAdditiveAsync(name) adds a scene on top of the open ones; the scene is
// built only once its operation's allowSceneActivation is true.

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct AsyncSceneLoad {
  std::string sceneName;
  bool allowSceneActivation = false;
  bool isDone = false;
  // 0.9 while waiting for activation, 1 once built (as loaders usually report).
  float progress = 0.9f;
};

class Scenes {
 public:
  using Builder = std::function<void()>;

  static void Register(const std::string& name, Builder builder);
  static bool Exists(const std::string& name);
  static std::vector<std::string> Names();

  static void Load(const std::string& name);
  static std::shared_ptr<AsyncSceneLoad> LoadAdditiveAsync(const std::string& name);

  // Name of the scene loaded last in single mode (the active scene).
  static const std::string& ActiveSceneName();
  // Names of every loaded scene, oldest first.
  static std::vector<std::string> LoadedSceneNames();
  // Called once per scene build, after the builder ran and the objects woke up.
  static void SetOnSceneLoaded(std::function<void(const std::string&)> fn);

  // Engine side.
  static void ProcessPending();
  static void ResetState();  // forgets loaded scenes (not the registry)
};
