/*
 * Builds the loading screen shown first: the shared services, the start-up gate, the animated logo
 * with its gear and caption, and the manager that runs them. The gear, the jingle source and the
 * logo's animator are created first and then handed to QuickLoadSceneManager, which finds none of
 * them by name here.
 */
#include "scenes/LaunchScene.h"

#include "audio/AudioEffects.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/Scenes.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "scenes/PersistentServices.h"
#include "shell/NeverSleepTimeout.h"
#include "shell/QuickLoadSceneManager.h"
#include "shell/StartUpGate.h"
#include "uikit/ShineEffect.h"

void BuildLaunchScene() {
  SpawnPersistentServices();
  // Loading this scene again keeps the gate that already exists, so there is never a second one
  // from here.
  if (!StartUpGate::Instance()) StartUpGate::Spawn();
  SceneObject* canvas = SceneKit::CanvasRoot("Canvas", 0, Palette::Sky);
  canvas->AddComponent<NeverSleepTimeout>();
  // The logo, gear and caption share this parent, which also carries the CanvasGroup and the
  // animator, so they can be shown and faded as one.
  SceneObject* logo = SceneObject::CreateUI("Logo", canvas);
  logo->transform().SetStretch();
  logo->AddComponent<CanvasGroup>();
  Image* gameLogo =
      SceneKit::Picture(logo, "GameLogo", "sprites/shell/logo_robotablas.svg", {0.5f, 0.5f}, {0, 90}, {520, 520});
  // The shine material goes on the image before ShineEffect is added to the same object.
  gameLogo->material = std::make_shared<Material>("UI/Shine");
  auto* shine = gameLogo->owner()->AddComponent<ShineEffect>();
  shine->firstWait = 0.3f;
  shine->waitBetweenShines = 1.5f;
  Image* gear =
      SceneKit::Picture(logo, "LoadingGear", "sprites/shell/loading_gear.svg", {0.5f, 0}, {0, 150}, {150, 150});
  Localizator::Add(SceneKit::Label(logo, "Loading", "Loading...", 44, {0.5f, 0}, {0, 50}, {600, 70}, Palette::White));
  auto* animator = logo->AddComponent<Animator>();
  animator->LoadController("anim/launchLogo");

  SceneObject* managerObj = SceneObject::Create("QuickLoadSceneManager", canvas);
  auto* jingle = managerObj->AddComponent<AudioSource>();
  // Without an entry for the jingle the source stays without a clip, and the rest of the scene is
  // built as usual.
  if (const AudioEffectSO* fx = AudioEffects::Get("logoJingle")) jingle->SetClip(fx->GetAudioClip());
  auto* manager = managerObj->AddComponent<QuickLoadSceneManager>();
  manager->_loadingSprite = gear->owner();
  manager->_logoJingleAudioSource = jingle;
  manager->_logoAnimator = animator;
}

void RegisterLaunchScene() {
  Scenes::Register(SceneName::Launch, [] { BuildLaunchScene(); });
}
