/*
 * Holds a callback back until a button has been held long enough. Ask stores the callback and
 * shows the panel, and OnUpdate adds up the holding time frame by frame. A full hold hides the
 * panel and runs the callback; B_Close hides it and drops the callback. Whether the gate is open
 * is read from the panel's active state alone.
 */
#include "shell/ParentalGate.h"

#include "audio/AudioManager.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/system/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/FocusFirst.h"
#include "platform/ui/Image.h"
#include "services/AnalyticsManager.h"
#include "uikit/ButtonAnimated.h"

// Asking again while open replaces the waiting callback, which then does not run, and starts the
// hold from zero. Without a panel the gate never counts as open, so the callback stays unused.
void ParentalGate::Ask(std::function<void()> onPassed, std::optional<GameAnalyticParentalControl> context) {
  onPassed_ = std::move(onPassed);
  context_ = context;
  heldFor = 0;
  if (ring) ring->fillAmount = 0;
  if (panel) panel->SetActive(true);
}

bool ParentalGate::IsOpen() const { return panel && panel->activeSelf(); }

void ParentalGate::B_Close() {
  // Closing a gate that is not open makes no sound and sends no analytics.
  if (!IsOpen()) return;
  AudioManager::PlayButtonBackEffect();
  panel->SetActive(false);
  onPassed_ = nullptr;
  if (context_) AnalyticsManager::SendActionControlParentalCerrar(*context_);
}

void ParentalGate::OnUpdate() {
  if (!IsOpen()) return;
  // Only an unbroken hold counts: after 2.9 s, one frame without the press starts it again from 0.
  // At 1.5 s of the default 3 the ring is half full.
  if (holdButton && EventSystem::IsPressing(holdButton.get()))
    heldFor += Time::deltaTime();
  else
    heldFor = 0;
  if (ring) ring->fillAmount = Clamp01(heldFor / holdSeconds);
  if (heldFor < holdSeconds) return;
  panel->SetActive(false);
  heldFor = 0;
  if (context_) AnalyticsManager::SendActionControlParentalOk(*context_);
  // Moved out and emptied before the call, with the panel already hidden. A callback that calls
  // Ask again thus keeps its new callback and its open panel.
  std::function<void()> passed = std::move(onPassed_);
  onPassed_ = nullptr;
  if (passed) passed();
}

ParentalGate* ParentalGate::Build(SceneObject* parent, int sortingOrder) {
  SceneObject* root = SceneObject::CreateUI("ParentalGate", parent);
  root->transform().SetStretch();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  canvas->overrideSorting = parent != nullptr;
  SceneObject* panel = SceneObject::CreateUI("Panel", root);
  panel->transform().SetStretch();
  auto* dim = panel->AddComponent<Image>();  // the screen behind takes no taps meanwhile
  dim->color = Palette::Night.WithAlpha(0.7f);
  Image* card = SceneKit::Panel(panel, "Card", {0.5f, 0.5f}, {0, 0}, {1100, 760});
  SceneObject* c = card->owner();
  Localizator::Add(SceneKit::Label(c, "Title", "For grown-ups only", 72, {0.5f, 1}, {0, -90}, {980, 100}));
  Localizator::Add(
      SceneKit::Label(c, "Task", "Hold the button for three seconds", 48, {0.5f, 1}, {0, -185}, {980, 80}));
  Localizator::Add(
      SceneKit::Label(c, "Hint", "This opens a web page.", 36, {0.5f, 0}, {0, 70}, {980, 60}, Palette::SkyDeep));
  // The ring: a grey track with a filling band over it, the hold button inside.
  SceneObject* ringObj = SceneObject::CreateUI("Ring", c);
  ringObj->transform().SetFixed({0.5f, 0.5f}, {0, -20}, {300, 300});
  auto* track = ringObj->AddComponent<Image>();
  track->sprite = LoadSprite("sprites/shell/ring.svg");
  track->color = Palette::Grey;
  // The track and the band are only drawn; presses inside the ring are meant for the hold button.
  track->raycastTarget = false;
  SceneObject* fillObj = SceneObject::CreateUI("Fill", ringObj);
  fillObj->transform().SetStretch();
  auto* fill = fillObj->AddComponent<Image>();
  fill->sprite = LoadSprite("sprites/shell/ring.svg");
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Vertical;
  fill->fillAmount = 0;
  fill->color = Palette::Green;
  fill->raycastTarget = false;
  auto hold =
      UIKit::AnimatedRoundButton(ringObj, "HoldButton", "icon_lock", {0.5f, 0.5f}, {0, 0}, 190, Palette::Orange);
  hold.object->AddComponent<FocusFirst>();  // focus: the keyboard starts on the button to hold
  auto close = UIKit::AnimatedRoundButton(c, "CloseButton", "icon_close", {1, 1}, {-40, -40}, 130, Palette::Red);
  // Sits on the root and not on the panel, so hiding the panel leaves the component's own object
  // active.
  auto* gate = root->AddComponent<ParentalGate>();
  gate->panel = panel;
  gate->holdButton = hold.object;
  gate->ring = fill;
  // The plain pointer is enough, as the close button belongs to the same object tree as the gate.
  close.animated->OnClickFunction.AddListener([gate] { gate->B_Close(); });
  panel->SetActive(false);
  return gate;
}
