// The look of the review prompt (AskReviewManager::Spawn).
#include "services/AskReviewManager.h"

#include "audio/AudioEffects.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "scenes/SceneKit.h"

// Builds the object tree from the root down: the manager sits on the root, the dimmed background
// and the card sit in a panel under it. The caller gets the root.
SceneObject* AskReviewManager::Spawn() {
  // Above every screen, below the curtains.
  SceneObject* root = SceneKit::CanvasRoot("AskReviewManager", 900, Color{0, 0, 0, 0});
  auto* manager = root->AddComponent<AskReviewManager>();
  manager->onShowEffect = AudioEffects::Get("panelShow");
  manager->onHideEffect = AudioEffects::Get("panelHide");

  SceneObject* panel = SceneObject::CreateUI("Panel", root);
  panel->transform().SetStretch();
  auto* group = panel->AddComponent<CanvasGroup>();
  // Starts fully transparent, so nothing shows until the group's alpha is raised.
  group->alpha = 0;
  SceneObject* dim = SceneObject::CreateUI("Dim", panel);
  dim->transform().SetStretch();
  dim->AddComponent<Image>()->color = Color{Palette::Night.r, Palette::Night.g, Palette::Night.b, 0.55f};

  SceneKit::Panel(panel, "Card", {0.5f, 0.5f}, {0, 0}, {1100, 720});
  SceneObject* card = panel->Find("Card");
  SceneKit::Picture(card, "Robot", "sprites/review/robot_stars.svg", {0.5f, 1}, {0, -170}, {300, 260});
  SceneKit::Label(card, "Question", "Do you like the game?", 72, {0.5f, 1}, {0, -370}, {1000, 100});
  SceneKit::Label(card, "Hint", "Tell us with a few stars!", 48, {0.5f, 1}, {0, -460}, {1000, 80});
  // The three buttons are 300 wide and their offsets are 330 apart, which leaves 30 between
  // neighbours; a wider button needs new offsets.
  auto yes = SceneKit::BigButton(card, "Yes", "Yes", "", {0.5f, 0}, {-330, 120}, {300, 140}, Palette::Green);
  auto later = SceneKit::BigButton(card, "Later", "Later", "", {0.5f, 0}, {0, 120}, {300, 140}, Palette::Blue);
  auto never = SceneKit::BigButton(card, "Never", "Never", "", {0.5f, 0}, {330, 120}, {300, 140}, Palette::Grey,
                                   Palette::TextDark);
  // The listeners keep this reference and test it on each click, so a click that comes after the
  // manager is gone does nothing.
  Ref<AskReviewManager> self = manager;
  yes.button->onClick.AddListener([self] { if (self) self->B_YesToReview(); });
  later.button->onClick.AddListener([self] { if (self) self->B_AskLater(); });
  never.button->onClick.AddListener([self] { if (self) self->B_Never(); });

  auto* animator = root->AddComponent<Animator>();
  animator->LoadController("anim/askReviewPanel");
  // The animator joins the root after the manager, so it is handed over here instead of relying on
  // the lookup in OnCreate.
  manager->m_animator = animator;
  // OpenAskForReviewPanel does not activate the panel itself, it only plays FadeIn, so showing it
  // rests on the animator.
  panel->SetActive(false);
  return root;
}
