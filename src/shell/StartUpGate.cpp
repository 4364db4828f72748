/*
 * Runs two coroutines side by side: one fetches the remote settings, the other polls the
 * DynamicSettings flags and then either sets AllowLoadMenu or shows the update message. The
 * message's button leads through the grown-ups' gate to the store page. Spawn builds the object
 * tree in code and fills in the component's references after adding it.
 */
#include "shell/StartUpGate.h"

#include "audio/AudioManager.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/core/OnePerProgram.h"
#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/DynamicSettings.h"
#include "services/PelimboGameStatic.h"
#include "shell/ParentalGate.h"
#include "uikit/ButtonAnimated.h"

void StartUpGate::OnCreate() {
  if (!ClaimOnePerProgram(this, s_instance, created)) return;
}

void StartUpGate::OnDestroy() { ReleaseOnePerProgram(this, s_instance, created); }

void StartUpGate::OnStart() {
  // Just the instance that holds the claim goes on, so a duplicate starts neither a second fetch
  // nor a second wait.
  if (s_instance.get() != this) return;
  StartRoutine(DynamicSettings::GetInfoFromServer());
  StartRoutine(C_WaitForSettings());
}

Routine StartUpGate::C_WaitForSettings() {
  const double start = Time::time();
  // The flags are tested before the first sleep, so settings that are already there cause no
  // delay.
  while (!DynamicSettings::dataFromServerReceived && !DynamicSettings::dataRescuedFromLocal) {
    if (Time::time() - start >= maxWaitSeconds) {
      Log::Warning("StartUpGate: no remote settings after " + std::to_string(int(maxWaitSeconds)) +
                   " s, going on with the local copy");
      AllowLoadMenu = true;
      // Ends the wait for good: a server answer that arrives later is not looked at here, even if
      // it demands an update.
      co_return;
    }
    // Flags and deadline are checked about once a second, so data arriving after 3.2 s is noticed
    // at about 4 s.
    co_await Seconds(1.0f);
  }
  // A local copy never blocks the menu, whatever its forceUpdate says. In the blocking case
  // AllowLoadMenu is left as it is.
  if (DynamicSettings::dataFromServerReceived && DynamicSettings::data.forceUpdate)
    ShowUpdateMessage();
  else
    AllowLoadMenu = true;
}

void StartUpGate::ShowUpdateMessage() {
  if (UpdateText) UpdateText->SetEnabled(true);
  // A build without a store page has nothing to open: the message alone.
  if (UpdateButton) UpdateButton->SetActive(PelimboGameStatic::HasAppReviewPage());
  // Spawn leaves the message object inactive with alpha 0, and this class does not switch it on
  // itself: showing it rests on the FadeIn state.
  if (msgAnimator) msgAnimator->Play("FadeIn", 0, 0);
}

void StartUpGate::B_Update() {
  AudioManager::PlayButtonForwardEffect();
  if (parentalGate)
    parentalGate->Ask([this] { OpenStorePage(); });
  else
    Log::Warning("StartUpGate: no grown-ups' gate, the store page stays closed");
}

void StartUpGate::OpenStorePage() {
  // Asked again here because B_Update is public and does not depend on the button being shown.
  if (PelimboGameStatic::HasAppReviewPage()) Device::OpenURL(PelimboGameStatic::GetAppReviewPage());
}

SceneObject* StartUpGate::Spawn() {
  SceneObject* root = SceneObject::CreateUI("StartUpGate");
  root->AddComponent<Canvas>()->sortingOrder = SortOrder::Dialog;  // over the logos
  SceneObject* msg = SceneObject::CreateUI("UpdateMessage", root);
  msg->transform().SetStretch();
  msg->AddComponent<CanvasGroup>()->alpha = 0;
  Image* dim = msg->AddComponent<Image>();
  dim->color = Palette::Night.WithAlpha(0.6f);
  Image* card = SceneKit::Panel(msg, "Card", {0.5f, 0.5f}, {0, 0}, {1200, 720});
  SceneKit::Picture(card->owner(), "Robot", "sprites/shell/update_robot.svg", {0.5f, 1}, {0, -140}, {220, 220});
  Text* text =
      SceneKit::Label(card->owner(), "UpdateText", "A new version is ready! Please update the game to keep playing.",
                      54, {0.5f, 0.5f}, {0, 10}, {1040, 180});
  Localizator::Add(text);
  text->SetEnabled(false);
  auto button = UIKit::AnimatedButton(card->owner(), "UpdateButton", "Update", "icon_play", {0.5f, 0}, {0, 110},
                                      {460, 150}, Palette::Green);
  Localizator::Add(button.label);
  button.object->SetActive(false);
  msg->SetActive(false);
  auto* animator = root->AddComponent<Animator>();
  animator->LoadController("anim/startUpGate");
  auto* gate = root->AddComponent<StartUpGate>();
  gate->UpdateText = text;
  gate->UpdateButton = button.object;
  gate->msgAnimator = animator;
  gate->parentalGate = ParentalGate::Build(root, 650);
  // The listener holds a plain pointer to the gate; button and gate sit under the same root.
  button.animated->OnClickFunction.AddListener([gate] { gate->B_Update(); });
  return root;
}
